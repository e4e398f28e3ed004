#include "DDSFormat.h"

#include <cstring>

namespace {

// Byte offsets inside the 124-byte header (after the magic).
constexpr size_t kHeightOffset = 8;
constexpr size_t kWidthOffset = 12;
constexpr size_t kMipmapCountOffset = 24;
constexpr size_t kFourCCOffset = 80;

std::uint32_t readLE32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Header fields are unsigned on disk; the members keep them as int like the file's C layout.
int headerInt(const unsigned char* header, size_t offset) {
    std::uint32_t value = readLE32(header + offset);
    int result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

}  // namespace

DDSHeaderResult parseDDSHeader(const unsigned char* bytes, size_t size, DDSHeaderInfo& info) {
    // A file too short to hold the magic is not a DDS file either.
    if (size < kDDSMagicSize || std::memcmp(bytes, "DDS ", kDDSMagicSize) != 0)
        return DDSHeaderResult::NOT_DDS;
    if (size < kDDSPrefixSize) return DDSHeaderResult::SHORT_HEADER;

    const unsigned char* header = bytes + kDDSMagicSize;
    DDSHeaderInfo found;
    const unsigned char* fourCC = header + kFourCCOffset;
    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        found.internalFormat = kDDSFormatDXT1;
        found.components = 3;
    } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        found.internalFormat = kDDSFormatDXT3;
        found.components = 4;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        found.internalFormat = kDDSFormatDXT5;
        found.components = 4;
    } else {
        return DDSHeaderResult::UNSUPPORTED;
    }
    found.height = headerInt(header, kHeightOffset);
    found.width = headerInt(header, kWidthOffset);
    found.mipmapCount = headerInt(header, kMipmapCountOffset);
    info = found;
    return DDSHeaderResult::OK;
}
