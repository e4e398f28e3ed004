// The DDS header and mipmap-level parsing over arbitrary bytes: every level
// it hands out must lie inside the payload.
#include <cstddef>
#include <cstdint>

#include "DDSFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DDSHeaderInfo info;
    if (parseDDSHeader(data, size, info) != DDSHeaderResult::OK) return 0;
    const uint8_t* payload = data + kDDSPrefixSize;
    const uint64_t payloadSize = size - kDDSPrefixSize;
    unsigned sum = 0;
    forEachDDSLevel(info.internalFormat, info.width, info.height, info.mipmapCount, payloadSize,
                    [&](const DDSLevel& level) {
                        // A header width or height of 0 gives levels without blocks.
                        if (level.size == 0) return;
                        // The first and last byte of the level, as the upload would read them.
                        sum += payload[level.offset];
                        sum += payload[level.offset + level.size - 1];
                    });
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}
