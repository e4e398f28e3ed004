#pragma once

#include <cstddef>

// Heap bytes the process holds, counted at malloc, calloc, realloc, the
// aligned forms and free (operator new and the C libraries' allocations
// included), for tests that bound the peak an operation allocates. Link
// ov_AllocationMeter.cpp into the test program: it replaces the allocator's
// entry points (or, under AddressSanitizer, installs the sanitizer's hooks).
namespace ov_AllocationMeter {

// Starts a measurement: the peak becomes the bytes held now.
void start();
// Largest number of bytes held at once since start(), above what was held then.
size_t peakSinceStart();

}  // namespace ov_AllocationMeter
