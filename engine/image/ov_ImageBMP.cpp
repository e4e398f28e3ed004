// BMP reading and writing for ov_Image: uncompressed files with a 40-byte
// information header, 1, 4, 8, 24 and 32 bits per pixel. The 32-bit form
// stores 255 - alpha in its fourth byte (0 there means opaque).

#include <cstdio>
#include <cstring>
#include <vector>

#include "image/ov_Image.h"

namespace {

constexpr uint64_t kHeaderBytes = 54;  // file header (14) + information header (40)

uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// The bytes of one BMP, from a file or from memory. size() is known up front
// so that header values can be checked against it before any allocation.
class BmpSource {
  public:
    virtual ~BmpSource() = default;
    // Reads exactly n bytes or fails.
    virtual bool read(unsigned char* dst, size_t n) = 0;
    virtual bool seek(uint64_t position) = 0;
    uint64_t size() const { return total; }

  protected:
    uint64_t total = 0;
};

class FileSource : public BmpSource {
  public:
    explicit FileSource(FILE* f) : file(f) {}
    bool measure() {
        if (std::fseek(file, 0, SEEK_END) != 0) return false;
        const long end = std::ftell(file);
        if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
        total = static_cast<uint64_t>(end);
        return true;
    }
    bool read(unsigned char* dst, size_t n) override { return std::fread(dst, 1, n, file) == n; }
    bool seek(uint64_t position) override {
        return position <= total && std::fseek(file, static_cast<long>(position), SEEK_SET) == 0;
    }

  private:
    FILE* file;
};

class MemorySource : public BmpSource {
  public:
    MemorySource(const unsigned char* b, size_t n) : bytes(b) { total = n; }
    bool read(unsigned char* dst, size_t n) override {
        if (n > total - cursor) return false;
        std::memcpy(dst, bytes + cursor, n);
        cursor += n;
        return true;
    }
    bool seek(uint64_t position) override {
        if (position > total) return false;
        cursor = position;
        return true;
    }

  private:
    const unsigned char* bytes;
    uint64_t cursor = 0;
};

bool supportedBitCount(uint16_t bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
}

// Parses a whole BMP into image (already released). rowsAtOffset: pixel rows
// of paletted files start at the header's pixel-data offset (memory form)
// rather than right after the palette (file form); the two agree for every
// well-formed file. Every header field is checked, against the bytes the
// source really holds, before the image is allocated.
int parseBMP(ov_Image& image, BmpSource& src, bool rowsAtOffset) {
    unsigned char header[kHeaderBytes];
    if (!src.read(header, sizeof header)) return ov_Image::STATUS_FORMAT;
    if (header[0] != 'B' || header[1] != 'M') return ov_Image::STATUS_FORMAT;

    const uint32_t dataOffset = le32(header + 10);
    const uint32_t infoSize = le32(header + 14);
    const int32_t width = static_cast<int32_t>(le32(header + 18));
    const int32_t height = static_cast<int32_t>(le32(header + 22));
    const uint16_t bitCount = le16(header + 28);
    const uint32_t compression = le32(header + 30);

    // Other header layouts put the palette and the pixels elsewhere, and
    // compressed rows are not plain rows: reading them would give a wrong
    // picture rather than an error.
    if (infoSize != 40 || compression != 0) return ov_Image::STATUS_FORMAT;
    if (height == 0) return ov_Image::STATUS_OK;  // nothing to read: empty image
    // A negative height stores the rows top-down; its magnitude is the height.
    const bool topDown = height < 0;
    const int64_t rows = topDown ? -static_cast<int64_t>(height) : height;
    if (width <= 0 || width > ov_Image::MAX_DIMENSION || rows > ov_Image::MAX_DIMENSION)
        return ov_Image::STATUS_FORMAT;
    if (!supportedBitCount(bitCount)) return ov_Image::STATUS_FORMAT;

    const uint64_t total = src.size();
    uint64_t paletteCount = 0;
    if (bitCount <= 8 && dataOffset > kHeaderBytes) paletteCount = (dataOffset - kHeaderBytes) / 4;
    const uint64_t paletteBytes = paletteCount * 4;
    // Without a palette no index of a paletted file can be resolved.
    if (bitCount <= 8 && paletteCount == 0) return ov_Image::STATUS_FORMAT;
    uint64_t pixelStart;
    if (bitCount <= 8)
        pixelStart = rowsAtOffset ? dataOffset : kHeaderBytes + paletteBytes;
    else  // a colour table or a gap may sit between the headers and the rows
        pixelStart = dataOffset > kHeaderBytes && dataOffset < total ? dataOffset : kHeaderBytes;
    uint64_t rowSize = (static_cast<uint64_t>(bitCount) * static_cast<uint64_t>(width) + 7) / 8;
    rowSize = (rowSize + 3) & ~static_cast<uint64_t>(3);

    // Everything the header promises must be in the source; checked as
    // subtractions from what is there so nothing can overflow.
    if (paletteBytes > total - kHeaderBytes) return ov_Image::STATUS_FORMAT;
    if (pixelStart > total) return ov_Image::STATUS_FORMAT;
    if (rowSize > (total - pixelStart) / static_cast<uint64_t>(rows))
        return ov_Image::STATUS_FORMAT;
    if (!ov_Image::withinDecodedPixelLimit(static_cast<uint64_t>(width),
                                           static_cast<uint64_t>(rows)))
        return ov_Image::STATUS_TOO_LARGE;

    unsigned char palette[256][4] = {};
    const uint64_t usable = paletteCount < 256 ? paletteCount : 256;
    if (usable > 0 && !src.read(&palette[0][0], static_cast<size_t>(usable * 4)))
        return ov_Image::STATUS_FORMAT;
    if (!src.seek(pixelStart)) return ov_Image::STATUS_FORMAT;

    if (!image.allocate(width, static_cast<int>(rows), true)) return ov_Image::STATUS_MEMORY;

    std::vector<unsigned char> row(static_cast<size_t>(rowSize));
    const size_t stride = 4 * static_cast<size_t>(image.getBufferSize().width);
    unsigned char* base = image.getPixelBuffer();
    // Bottom-up files start with the bottom picture row, which is storage
    // row 0; top-down files start with the top row, storage row rows - 1.
    for (int64_t i = 0; i < rows; ++i) {
        if (!src.read(row.data(), row.size())) return ov_Image::STATUS_FORMAT;
        const int64_t storageRow = topDown ? rows - 1 - i : i;
        unsigned char* out = base + stride * static_cast<size_t>(storageRow);
        const unsigned char* in = row.data();
        switch (bitCount) {
            case 24:
                for (int32_t x = 0; x < width; ++x, in += 3, out += 4) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out[3] = 255;
                }
                break;
            case 32:
                for (int32_t x = 0; x < width; ++x, in += 4, out += 4) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out[3] = static_cast<unsigned char>(255 - in[3]);
                }
                break;
            default:
                for (int32_t x = 0; x < width; ++x, out += 4) {
                    unsigned index;
                    if (bitCount == 1)
                        index = (in[x >> 3] >> (7 - (x & 7))) & 1u;
                    else if (bitCount == 4)
                        index = (x & 1) ? (in[x >> 1] & 15u) : (in[x >> 1] >> 4);
                    else
                        index = in[x];
                    if (index >= paletteCount) return ov_Image::STATUS_FORMAT;
                    out[0] = palette[index][2];
                    out[1] = palette[index][1];
                    out[2] = palette[index][0];
                    out[3] = 255;
                }
                break;
        }
    }
    return ov_Image::STATUS_OK;
}

}  // namespace

bool ov_Image::loadBMPFile(const char* fileName) {
    release();
    if (fileName == nullptr || fileName[0] == '\0') {
        fileStatus = STATUS_OK;
        return true;
    }
    FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) {
        fileStatus = STATUS_FORMAT;
        return false;
    }
    FileSource src(file);
    fileStatus = src.measure() ? parseBMP(*this, src, false) : STATUS_FORMAT;
    std::fclose(file);
    return fileStatus == STATUS_OK;
}

bool ov_Image::loadBMPMemory(const unsigned char* bytes, size_t length) {
    release();
    if (bytes == nullptr) {
        fileStatus = STATUS_OK;
        return true;
    }
    MemorySource src(bytes, length);
    fileStatus = parseBMP(*this, src, true);
    return fileStatus == STATUS_OK;
}

bool ov_Image::saveBMPFile(const char* fileName, bool transparency) const {
    if (!holdsStorage() || fileName == nullptr) {
        fileStatus = STATUS_FORMAT;
        return false;
    }
    const size_t bytesPerPixel = transparency ? 4 : 3;
    const size_t rowSize =
        (static_cast<size_t>(width) * bytesPerPixel + 3) & ~static_cast<size_t>(3);
    const uint64_t fileSize =
        kHeaderBytes + static_cast<uint64_t>(rowSize) * static_cast<uint64_t>(height);
    if (fileSize > 0xFFFFFFFFu) {  // the size field has 32 bits
        fileStatus = STATUS_FORMAT;
        return false;
    }
    FILE* file = std::fopen(fileName, "wb");
    if (file == nullptr) {
        fileStatus = STATUS_OPEN;
        return false;
    }

    unsigned char header[kHeaderBytes] = {};
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, static_cast<uint32_t>(fileSize));
    put32(header + 10, static_cast<uint32_t>(kHeaderBytes));
    put32(header + 14, 40);
    put32(header + 18, static_cast<uint32_t>(width));
    put32(header + 22, static_cast<uint32_t>(height));
    put16(header + 26, 1);
    put16(header + 28, transparency ? 32 : 24);
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;

    std::vector<unsigned char> row(rowSize, 0);
    for (int i = 0; ok && i < height; ++i) {
        const unsigned char* in = storageRow(i);  // storage row 0 is the bottom picture row
        unsigned char* out = row.data();
        for (int x = 0; x < width; ++x, in += 4, out += bytesPerPixel) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (transparency) out[3] = static_cast<unsigned char>(255 - in[3]);
        }
        ok = std::fwrite(row.data(), 1, rowSize, file) == rowSize;
    }
    if (std::fclose(file) != 0) ok = false;
    fileStatus = ok ? STATUS_OK : STATUS_OPEN;
    return ok;
}
