/*
 * Supplies 32-bit millisecond readings through one process-wide function pointer, which points at
 * the steady system clock until another source is installed.
 */
#include "base/ov_Clock.h"

#include <chrono>

namespace {
ov_Clock::Source activeSource = &ov_Clock::systemMilliseconds;
}

uint32_t ov_Clock::now() {
    return activeSource();
}

void ov_Clock::setSource(Source source) {
    // Null never reaches the pointer, so now() can call it unchecked.
    activeSource = source ? source : &ov_Clock::systemMilliseconds;
}

ov_Clock::Source ov_Clock::getSource() {
    return activeSource;
}

uint32_t ov_Clock::systemMilliseconds() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Truncation is intended: readings wrap like a 32-bit tick counter.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}
