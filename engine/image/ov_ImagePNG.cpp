// PNG reading and writing for ov_Image through libpng.
//
// libpng reports errors by long-jumping back to the setjmp in the function
// that called it, so the functions holding a setjmp below keep every resource
// in a plain struct owned by their caller and create no C++ objects with
// destructors: the caller cleans up whichever way the call returned.

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/ov_Image.h"

namespace {

// The deflate format cannot expand data by more than about 1032 to 1; a
// header that promises more pixel data than that from the image data chunks
// at hand is refused before the image is allocated.
constexpr uint64_t kMaxInflateRatio = 1100;
constexpr uint64_t kInflateSlack = 4096;
constexpr uint64_t kSignatureBytes = 8;
// Storage up to this many times the compressed image data (plus the slack)
// is allocated on the header's word; beyond it the data is inflated once
// first to show that it holds the whole picture.
constexpr uint64_t kTrustedStorageRatio = 64;
constexpr uint64_t kTrustedStorageSlack = uint64_t{16} << 20;

// A PNG's bytes by position, from a file or from memory.
struct PngBytes {
    FILE* file = nullptr;
    const unsigned char* memory = nullptr;
    uint64_t total = 0;

    bool readAt(uint64_t at, unsigned char* dst, size_t n) const {
        if (at > total || n > total - at) return false;
        if (file == nullptr) {
            std::memcpy(dst, memory + at, n);
            return true;
        }
        return std::fseek(file, static_cast<long>(at), SEEK_SET) == 0 &&
               std::fread(dst, 1, n, file) == n;
    }
};

struct PngReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    const unsigned char* memory = nullptr;
    size_t memoryLength = 0;
    size_t memoryCursor = 0;
    PngBytes bytes;               // the whole PNG, for the checks before allocating
    uint64_t imageDataBytes = 0;  // bytes of the IDAT chunks
    unsigned char* rowBlock = nullptr;
    png_bytep* rows = nullptr;
    ov_Image* image = nullptr;  // set while rows are decoded into its storage
};

struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    unsigned char* rowBlock = nullptr;
    png_bytep* rows = nullptr;
};

void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

void pngReadMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* st = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (length > st->memoryLength - st->memoryCursor)
        png_error(png, "read past the end of the PNG bytes");
    std::memcpy(data, st->memory + st->memoryCursor, length);
    st->memoryCursor += length;
}

uint32_t be32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// Calls visit(start, length) for the part of each IDAT chunk that is present,
// in file order, until visit returns false. Other chunks, padding included,
// are passed over.
template <class Visit>
void forEachImageDataChunk(const PngBytes& src, Visit visit) {
    if (src.total < kSignatureBytes) return;
    uint64_t position = kSignatureBytes;
    unsigned char chunk[8];
    while (src.total - position >= 8 && src.readAt(position, chunk, 8)) {
        const uint64_t length = be32(chunk);
        const uint64_t start = position + 8;
        const uint64_t present = std::min(length, src.total - start);
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0 && !visit(start, present)) return;
        if (std::memcmp(chunk + 4, "IEND", 4) == 0 || present < length ||
            src.total - start - length < 4)
            return;
        position = start + length + 4;  // past the CRC
    }
}

uint64_t countImageData(const PngBytes& src) {
    uint64_t sum = 0;
    forEachImageDataChunk(src, [&sum](uint64_t, uint64_t length) {
        sum += length;
        return true;
    });
    return sum;
}

// True when the image data inflates to at least needed bytes. Only run for
// pictures whose storage would dwarf their compressed data, so that such a
// file must really hold its picture before the storage is allocated.
bool inflatesTo(const PngBytes& src, uint64_t needed) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    unsigned char in[16384];
    unsigned char out[65536];
    uint64_t produced = 0;
    bool ended = false;
    bool broken = false;
    forEachImageDataChunk(src, [&](uint64_t start, uint64_t length) {
        for (uint64_t done = 0; done < length && !ended && !broken && produced < needed;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof in, length - done));
            if (!src.readAt(start + done, in, n)) {
                broken = true;
                break;
            }
            done += n;
            z.next_in = in;
            z.avail_in = static_cast<uInt>(n);
            while (z.avail_in > 0 && produced < needed) {
                z.next_out = out;
                z.avail_out = sizeof out;
                const int ret = inflate(&z, Z_NO_FLUSH);
                produced += sizeof out - z.avail_out;
                if (ret == Z_STREAM_END) {
                    ended = true;
                    break;
                }
                if (ret != Z_OK) {
                    broken = true;
                    break;
                }
            }
        }
        return !ended && !broken && produced < needed;
    });
    inflateEnd(&z);
    return produced >= needed;
}

void destroyRead(PngReadState& st) {
    if (st.image != nullptr) st.image->allocate(st.image->getWidth(), st.image->getHeight(), true);
    if (st.png != nullptr)
        png_destroy_read_struct(&st.png, st.info != nullptr ? &st.info : nullptr, nullptr);
    std::free(st.rows);
    std::free(st.rowBlock);
    if (st.file != nullptr) std::fclose(st.file);
    st = PngReadState();
}

// Decodes the PNG set up in st into image. Returns a FileStatus.
int readPNG(ov_Image& image, PngReadState& st) {
    st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (st.png == nullptr) return ov_Image::STATUS_FORMAT;
    st.info = png_create_info_struct(st.png);
    if (st.info == nullptr) return ov_Image::STATUS_FORMAT;
    if (setjmp(png_jmpbuf(st.png))) return ov_Image::STATUS_FORMAT;

    // The engine uses no ancillary chunk (text, profiles, suggested palettes,
    // ...). Skipped chunks are read past in small pieces; kept ones would be
    // allocated at their declared length before their bytes are even read.
    png_set_keep_unknown_chunks(st.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    if (st.file != nullptr) {
        png_init_io(st.png, st.file);
        png_set_sig_bytes(st.png, 4);
    } else {
        png_set_read_fn(st.png, &st, pngReadMemory);
    }
    png_read_info(st.png, st.info);
    const int colorType = png_get_color_type(st.png, st.info);
    const int bitDepth = png_get_bit_depth(st.png, st.info);
    if (bitDepth == 16) return ov_Image::STATUS_FORMAT;

    const png_uint_32 width = png_get_image_width(st.png, st.info);
    const png_uint_32 height = png_get_image_height(st.png, st.info);
    if (width == 0 || height == 0 || width > static_cast<png_uint_32>(ov_Image::MAX_DIMENSION) ||
        height > static_cast<png_uint_32>(ov_Image::MAX_DIMENSION))
        return ov_Image::STATUS_FORMAT;
    // The inflated image data the header asks for: every row of every pass
    // has a filter byte; interlaced pictures are counted without them (a
    // lower bound is enough).
    const uint64_t bitsPerPixel =
        static_cast<uint64_t>(bitDepth) * png_get_channels(st.png, st.info);
    const bool interlaced = png_get_interlace_type(st.png, st.info) != PNG_INTERLACE_NONE;
    const uint64_t rowBits = static_cast<uint64_t>(width) * bitsPerPixel;
    const uint64_t rawBytes = interlaced ? rowBits * height / 8 : ((rowBits + 7) / 8 + 1) * height;
    if (rawBytes > st.imageDataBytes * kMaxInflateRatio + kInflateSlack)
        return ov_Image::STATUS_FORMAT;
    if (!ov_Image::withinDecodedPixelLimit(width, height)) return ov_Image::STATUS_TOO_LARGE;
    const uint64_t storageBytes = 4 * static_cast<uint64_t>(ov_Image::storageSize(width)) *
                                  static_cast<uint64_t>(ov_Image::storageSize(height));
    if (storageBytes > st.imageDataBytes * kTrustedStorageRatio + kTrustedStorageSlack) {
        // The file is read by position here; libpng reads on from where it was.
        const long resume = st.file != nullptr ? std::ftell(st.file) : 0;
        const bool holds = inflatesTo(st.bytes, rawBytes);
        if (st.file != nullptr && (resume < 0 || std::fseek(st.file, resume, SEEK_SET) != 0))
            return ov_Image::STATUS_FORMAT;
        if (!holds) return ov_Image::STATUS_FORMAT;
    }

    if (!image.allocate(static_cast<int>(width), static_cast<int>(height), true))
        return ov_Image::STATUS_MEMORY;

    const bool supported =
        (bitDepth == 8 &&
         (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA ||
          colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_PALETTE)) ||
        (bitDepth == 1 && colorType == PNG_COLOR_TYPE_GRAY);
    if (!supported) return ov_Image::STATUS_FORMAT;  // image stays allocated and cleared

    png_colorp palette = nullptr;
    int paletteCount = 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE &&
        png_get_PLTE(st.png, st.info, &palette, &paletteCount) == 0)
        return ov_Image::STATUS_FORMAT;

    png_set_interlace_handling(st.png);
    const size_t stride = 4 * static_cast<size_t>(image.getBufferSize().width);
    st.image = &image;  // a failure from here on clears the picture again

    // True-colour rows are decoded straight into the storage (RGB with an
    // opaque filler byte): no second copy of the picture. PNG row r is
    // picture row r, storage row height - 1 - r.
    if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
        if (colorType == PNG_COLOR_TYPE_RGB) png_set_filler(st.png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(st.png, st.info);
        st.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
        if (st.rows == nullptr) return ov_Image::STATUS_MEMORY;
        for (png_uint_32 r = 0; r < height; ++r)
            st.rows[r] = image.getPixelBuffer() + stride * (height - 1 - r);
        png_read_image(st.png, st.rows);
        png_read_end(st.png, nullptr);
        st.image = nullptr;
        return ov_Image::STATUS_OK;
    }

    // Grey and palette rows are widened one row at a time; interlaced files
    // revisit every row in each pass and so need all their rows at once.
    png_read_update_info(st.png, st.info);
    const size_t rowBytes = png_get_rowbytes(st.png, st.info);
    const png_uint_32 heldRows = interlaced ? height : 1;
    st.rowBlock = static_cast<unsigned char*>(std::malloc(rowBytes * heldRows));
    if (st.rowBlock == nullptr) return ov_Image::STATUS_MEMORY;
    if (interlaced) {
        st.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
        if (st.rows == nullptr) return ov_Image::STATUS_MEMORY;
        for (png_uint_32 r = 0; r < height; ++r) st.rows[r] = st.rowBlock + rowBytes * r;
        png_read_image(st.png, st.rows);
    }

    for (png_uint_32 r = 0; r < height; ++r) {
        const unsigned char* in = st.rowBlock;
        if (interlaced)
            in = st.rows[r];
        else
            png_read_row(st.png, st.rowBlock, nullptr);
        unsigned char* out = image.getPixelBuffer() + stride * (height - 1 - r);
        switch (colorType) {
            case PNG_COLOR_TYPE_PALETTE:
                for (png_uint_32 x = 0; x < width; ++x, out += 4) {
                    // An index beyond the palette fails the read; the failure
                    // clears what was converted so far.
                    if (in[x] >= paletteCount) return ov_Image::STATUS_FORMAT;
                    const png_color& c = palette[in[x]];
                    out[0] = c.red;
                    out[1] = c.green;
                    out[2] = c.blue;
                    out[3] = 255;
                }
                break;
            default:  // grey, 8 or 1 bits
                for (png_uint_32 x = 0; x < width; ++x, out += 4) {
                    const unsigned char v =
                        bitDepth == 1 ? (((in[x >> 3] >> (7 - (x & 7))) & 1u) ? 255 : 0) : in[x];
                    out[0] = out[1] = out[2] = v;
                    out[3] = 255;
                }
                break;
        }
    }
    png_read_end(st.png, nullptr);
    st.image = nullptr;
    return ov_Image::STATUS_OK;
}

int writePNG(const ov_Image& image, PngWriteState& st, bool transparency) {
    st.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (st.png == nullptr) return ov_Image::STATUS_FORMAT;
    st.info = png_create_info_struct(st.png);
    if (st.info == nullptr) return ov_Image::STATUS_FORMAT;
    if (setjmp(png_jmpbuf(st.png))) return ov_Image::STATUS_FORMAT;

    const int width = image.getWidth();
    const int height = image.getHeight();
    png_init_io(st.png, st.file);
    png_set_IHDR(st.png, st.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 8, transparency ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(st.png, st.info);

    const size_t rowBytes = png_get_rowbytes(st.png, st.info);
    st.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<size_t>(height)));
    st.rowBlock = static_cast<unsigned char*>(std::malloc(rowBytes * static_cast<size_t>(height)));
    if (st.rows == nullptr || st.rowBlock == nullptr) return ov_Image::STATUS_MEMORY;

    const size_t stride = 4 * static_cast<size_t>(image.getBufferSize().width);
    for (int r = 0; r < height; ++r) {
        unsigned char* out = st.rowBlock + rowBytes * static_cast<size_t>(r);
        st.rows[r] = out;
        const unsigned char* in =
            image.getPixelBuffer() + stride * static_cast<size_t>(height - 1 - r);
        if (transparency) {
            std::memcpy(out, in, 4 * static_cast<size_t>(width));
        } else {
            for (int x = 0; x < width; ++x, in += 4, out += 3) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            }
        }
    }
    png_write_image(st.png, st.rows);
    png_write_end(st.png, nullptr);
    return ov_Image::STATUS_OK;
}

uint64_t fileSize(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return 0;
    return static_cast<uint64_t>(end);
}

}  // namespace

bool ov_Image::loadPNGFile(const char* fileName) {
    PngReadState st;
    st.file = fileName != nullptr ? std::fopen(fileName, "rb") : nullptr;
    if (st.file == nullptr) {
        fileStatus = STATUS_OPEN;
        return false;
    }
    const uint64_t total = fileSize(st.file);
    unsigned char signature[4];
    if (std::fread(signature, 1, 4, st.file) != 4 || png_sig_cmp(signature, 0, 4) != 0) {
        fileStatus = STATUS_FORMAT;
    } else {
        st.bytes.file = st.file;
        st.bytes.total = total;
        st.imageDataBytes = countImageData(st.bytes);
        if (std::fseek(st.file, 4, SEEK_SET) != 0) st.imageDataBytes = 0;
        fileStatus = readPNG(*this, st);
    }
    destroyRead(st);
    return fileStatus == STATUS_OK;
}

bool ov_Image::loadPNGMemory(const unsigned char* bytes, size_t length) {
    if (bytes == nullptr || length < 4 || png_sig_cmp(bytes, 0, 4) != 0) {
        fileStatus = STATUS_FORMAT;
        return false;
    }
    PngReadState st;
    st.memory = bytes;
    st.memoryLength = length;
    st.bytes.memory = bytes;
    st.bytes.total = length;
    st.imageDataBytes = countImageData(st.bytes);
    fileStatus = readPNG(*this, st);
    destroyRead(st);
    return fileStatus == STATUS_OK;
}

bool ov_Image::savePNGFile(const char* fileName, bool transparency) const {
    if (!holdsStorage() || fileName == nullptr) {
        fileStatus = STATUS_FORMAT;
        return false;
    }
    PngWriteState st;
    st.file = std::fopen(fileName, "wb");
    if (st.file == nullptr) {
        fileStatus = STATUS_OPEN;
        return false;
    }
    int status = writePNG(*this, st, transparency);
    if (st.png != nullptr)
        png_destroy_write_struct(&st.png, st.info != nullptr ? &st.info : nullptr);
    std::free(st.rows);
    std::free(st.rowBlock);
    if (std::fclose(st.file) != 0 && status == STATUS_OK) status = STATUS_OPEN;
    fileStatus = status;
    return status == STATUS_OK;
}
