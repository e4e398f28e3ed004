#pragma once

#include <cstdint>

// Millisecond clock used for frame pacing. Readings are unsigned 32-bit and
// wrap around, so callers compare them the way the pacing code does. The
// source is replaceable so that tests can drive the clock by hand.
class ov_Clock {
  public:
    using Source = uint32_t (*)();

    // Current reading of the active source.
    static uint32_t now();
    // Installs a source; null restores the system clock.
    static void setSource(Source source);
    static Source getSource();
    // Milliseconds of a monotonic system clock, truncated to 32 bits.
    static uint32_t systemMilliseconds();
};
