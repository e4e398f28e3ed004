#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/ov_Error.h"

// Runs read on the bytes as an open stream, then closes it. The reports of
// refused inputs are built (so their text is exercised) but not kept.
template <class Read>
void ov_FuzzReadBytes(const uint8_t* data, size_t size, Read read) {
    ov_SetErrorOutput(0);
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr) return;
    read(file);
    std::fclose(file);
}
