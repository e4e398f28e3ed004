#pragma once

#include <cstddef>
#include <cstdint>

// The parts of a DDS file that need no OpenGL: the header checks and the
// layout of the mipmap levels in the payload. DDSTexture reads files with
// them; they work on bytes in memory.

// Compressed texture formats, with the values of the OpenGL enumerants
// GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, _DXT3_EXT and _DXT5_EXT.
constexpr int kDDSFormatDXT1 = 0x83F1;
constexpr int kDDSFormatDXT3 = 0x83F2;
constexpr int kDDSFormatDXT5 = 0x83F3;

// Magic (4 bytes) and header (124 bytes); the payload follows.
constexpr size_t kDDSMagicSize = 4;
constexpr size_t kDDSHeaderSize = 124;
constexpr size_t kDDSPrefixSize = kDDSMagicSize + kDDSHeaderSize;

// No dimension that fits in 32 bits has a longer chain; a header asking for
// more levels than this would only make OpenGL reject the extra ones.
constexpr int kDDSMaxLevels = 32;

enum class DDSHeaderResult {
    OK,
    NOT_DDS,       // fewer than 4 bytes, or a magic other than "DDS "
    SHORT_HEADER,  // the magic without the whole 124-byte header
    UNSUPPORTED    // a four-character code other than DXT1, DXT3 and DXT5
};

struct DDSHeaderInfo {
    int internalFormat = 0;
    int components = 0;
    int width = 0;
    int height = 0;
    int mipmapCount = 0;
};

// Checks the first size bytes of a file (magic, then header) and, when they
// hold a supported header, fills info. info is left alone otherwise.
DDSHeaderResult parseDDSHeader(const unsigned char* bytes, size_t size, DDSHeaderInfo& info);

// One mipmap level: its size in pixels and where its blocks are in the payload.
struct DDSLevel {
    int level;
    uint64_t width;
    uint64_t height;
    uint64_t offset;
    uint64_t size;
};

// Calls visit(const DDSLevel&) for each level of the chain, level 0 first,
// stopping at the first level that does not fit in the payload's bytes.
template <class Visit>
void forEachDDSLevel(int internalFormat, int width, int height, int mipmapCount,
                     uint64_t payloadSize, Visit visit) {
    const uint64_t blockSize = internalFormat == kDDSFormatDXT1 ? 8 : 16;
    // The header's sizes are unsigned 32-bit values; 64-bit arithmetic keeps
    // every product below exact.
    uint64_t w = static_cast<uint32_t>(width);
    uint64_t h = static_cast<uint32_t>(height);
    uint64_t offset = 0;
    for (int level = 0; level < mipmapCount && level < kDDSMaxLevels; ++level) {
        const uint64_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
        // Compared by division against what is left, so a lying header can
        // neither overflow the size nor point past the payload.
        if (blocks > (payloadSize - offset) / blockSize) break;
        const uint64_t size = blocks * blockSize;
        visit(DDSLevel{level, w, h, offset, size});
        w /= 2;
        h /= 2;
        if (w == 0) w = 1;
        if (h == 0) h = 1;
        offset += size;
    }
}
