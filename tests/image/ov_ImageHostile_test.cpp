// Small hostile files that claim huge pictures. Each reader must refuse them
// cleanly, and must do so before committing memory to the claim: the peak
// the load allocates stays small. One case per way a reader used to be
// talked into a large allocation.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

// jpeglib.h expects FILE and size_t to be declared already.
#include <jpeglib.h>

#include "image/ov_Image.h"
#include "ov_ImageTestUtil.h"
#include "support/ov_AllocationMeter.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr size_t kSmallPeak = size_t{1} << 20;  // 1 MiB

void putBE32(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Appends a PNG chunk. length: the declared length, which may differ from
// the data given (a chunk that runs past the end of the file).
void chunk(Bytes& png, const char* type, const Bytes& data, uint32_t length) {
    putBE32(png, length);
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    if (length == data.size())
        putBE32(png, static_cast<uint32_t>(crc32(0, png.data() + start, 4 + data.size())));
}
void chunk(Bytes& png, const char* type, const Bytes& data) {
    chunk(png, type, data, static_cast<uint32_t>(data.size()));
}

// Signature and header of a PNG.
Bytes pngStart(uint32_t width, uint32_t height, int bitDepth, int colorType) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putBE32(ihdr, width);
    putBE32(ihdr, height);
    ihdr.push_back(static_cast<unsigned char>(bitDepth));
    ihdr.push_back(static_cast<unsigned char>(colorType));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    chunk(png, "IHDR", ihdr);
    return png;
}

Bytes zlibCompress(const Bytes& raw, int level) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level),
              Z_OK);
    out.resize(size);
    return out;
}

class ImageHostile : public ImageFileTest {
  protected:
    enum Reader { BMP_FILE, BMP_MEMORY, PNG_FILE, PNG_MEMORY, JPEG_FILE };

    // Loads bytes with one reader into image, measuring the peak allocation.
    bool load(Reader reader, const Bytes& bytes, ov_Image& image, size_t& peak) {
        writeBytes(path("in"), bytes);
        auto copy = exactCopy(bytes, bytes.size());
        ov_AllocationMeter::start();
        bool ok = false;
        switch (reader) {
            case BMP_FILE:
                ok = image.loadBMPFile(path("in").c_str());
                break;
            case BMP_MEMORY:
                ok = image.loadBMPMemory(copy.get(), bytes.size());
                break;
            case PNG_FILE:
                ok = image.loadPNGFile(path("in").c_str());
                break;
            case PNG_MEMORY:
                ok = image.loadPNGMemory(copy.get(), bytes.size());
                break;
            case JPEG_FILE:
                ok = image.loadJPEGFile(path("in").c_str());
                break;
        }
        peak = ov_AllocationMeter::peakSinceStart();
        return ok;
    }

    // Every reader in readers refuses bytes with status, allocating little.
    void expectRefusedSmall(const std::vector<Reader>& readers, const Bytes& bytes,
                            int status = ov_Image::STATUS_FORMAT) {
        for (Reader reader : readers) {
            SCOPED_TRACE(testing::Message() << "reader " << reader);
            ov_Image image;
            size_t peak = 0;
            EXPECT_FALSE(load(reader, bytes, image, peak));
            EXPECT_EQ(image.getFileStatus(), status);
            EXPECT_FALSE(image.holdsStorage());
            EXPECT_LT(peak, kSmallPeak);
        }
    }
};

// The meter itself: a plain allocation shows in the peak.
TEST_F(ImageHostile, MeterSeesAnAllocation) {
    ov_AllocationMeter::start();
    { ov_Image image(1000, 1000); }
    EXPECT_GE(ov_AllocationMeter::peakSinceStart(), size_t{1024} * 1024 * 4);
}

// A 54-byte BMP with bit count 0 and the largest storage: the bit count is
// refused before the row size or the storage is worked out.
TEST_F(ImageHostile, BmpBitCountCheckedBeforeAllocation) {
    for (uint16_t bits : {0, 2, 16}) {
        SCOPED_TRACE(bits);
        Bytes b(54, 0);
        b[0] = 'B';
        b[1] = 'M';
        b[10] = 54;
        b[14] = 40;
        b[20] = 2;  // width 131072
        b[24] = 2;  // height 131072
        b[26] = 1;
        b[28] = static_cast<unsigned char>(bits);
        expectRefusedSmall({BMP_FILE, BMP_MEMORY}, b);
    }
}

// Ancillary chunks whose declared length runs far past the end of the file:
// the chunks the engine does not use are skipped, not allocated.
TEST_F(ImageHostile, PngChunkPastTheEndIsNotAllocated) {
    // Lengths just below the library's own chunk-size limit and far above it.
    for (uint32_t length : {7900000u, 0x7FFFFFF0u})
        for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "eXIf", "tIME", "abCd"}) {
            SCOPED_TRACE(testing::Message() << type << " " << length);
            Bytes png = pngStart(16, 16, 8, PNG_COLOR_TYPE_RGB);
            chunk(png, type, {}, length);
            ASSERT_EQ(png.size(), 41u);
            expectRefusedSmall({PNG_FILE, PNG_MEMORY}, png);
        }
}

// A header claiming a 8192 x 4096 picture, padded to 3.8 kB by a chunk that
// is not image data: only the image data counts towards what may be inflated.
TEST_F(ImageHostile, PngPaddingDoesNotCountAsImageData) {
    Bytes png = pngStart(8192, 4096, 1, PNG_COLOR_TYPE_GRAY);
    chunk(png, "pAdd", Bytes(3700, 0));
    chunk(png, "IDAT", zlibCompress(Bytes(64, 0), 9));
    chunk(png, "IEND", {});
    ASSERT_LT(png.size(), 3900u);
    expectRefusedSmall({PNG_FILE, PNG_MEMORY}, png);
}

// Image data large enough for the header by the deflate ratio, but which
// does not inflate to the picture: refused before the 128 MiB storage is
// allocated. The same size made of real, highly compressible data reads.
TEST_F(ImageHostile, PngStorageNeedsTheDataToHoldThePicture) {
    const uint32_t w = 8192, h = 4096;
    // 3.9 kB of stored (uncompressed) deflate data inflates to 3.9 kB only.
    Bytes noise(3900);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(i * 7919 >> 3);
    Bytes bomb = pngStart(w, h, 1, PNG_COLOR_TYPE_GRAY);
    chunk(bomb, "IDAT", zlibCompress(noise, 0));
    chunk(bomb, "IEND", {});
    expectRefusedSmall({PNG_FILE, PNG_MEMORY}, bomb);

    // Every row: filter byte 0 and all-white pixels, a few kilobytes deflated.
    Bytes raw;
    for (uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), w / 8, 0xFF);
    }
    Bytes real = pngStart(w, h, 1, PNG_COLOR_TYPE_GRAY);
    chunk(real, "IDAT", zlibCompress(raw, 9));
    chunk(real, "IEND", {});
    ASSERT_LT(real.size(), 16000u);
    for (Reader reader : {PNG_FILE, PNG_MEMORY}) {
        ov_Image image;
        size_t peak = 0;
        ASSERT_TRUE(load(reader, real, image, peak));
        EXPECT_EQ(image.getWidth(), 8192);
        EXPECT_EQ(image.getRed(8191, 4095), 255);
    }
}

// A progressive JPEG whose frame header claims 4097 x 4097 pixels, padded
// to 25 kB: its first scan must code every block with at least one bit,
// which 25 kB cannot hold.
TEST_F(ImageHostile, JpegProgressiveClaimNeedsItsBits) {
    FILE* f = std::fopen(path("p.jpg").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = 64;
    cinfo.image_height = 64;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(64 * 3, 128);
    for (int y = 0; y < 64; ++y) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    ASSERT_EQ(std::fclose(f), 0);

    Bytes jpeg = readBytes(path("p.jpg"));
    size_t sof = 0;
    while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC2)) ++sof;
    ASSERT_LT(sof + 9, jpeg.size());
    jpeg[sof + 5] = jpeg[sof + 7] = 0x10;  // 4097 = 0x1001
    jpeg[sof + 6] = jpeg[sof + 8] = 0x01;
    // Comment segments after the start marker bring the file to 25 kB.
    Bytes padded(jpeg.begin(), jpeg.begin() + 2);
    while (padded.size() + jpeg.size() < 25000) {
        padded.insert(padded.end(), {0xFF, 0xFE, 0x10, 0x00});
        padded.insert(padded.end(), 0x1000 - 2, 'x');
    }
    padded.insert(padded.end(), jpeg.begin() + 2, jpeg.end());
    ASSERT_GT(padded.size(), 24000u);
    expectRefusedSmall({JPEG_FILE}, padded);
}

// Decoding holds one full-size buffer, the storage, and no second copy of
// the picture: the peak of a load is the storage and little more.
TEST_F(ImageHostile, LoadsHoldOneFullSizeBuffer) {
    const int size = 1024;
    const size_t storage = size_t{4} * size * size;
    ov_Image source;
    fillPattern(source, size, size, false);
    ASSERT_TRUE(source.saveJPEGFile(path("a.jpg").c_str(), 90));

    // A grey PNG is widened row by row.
    Bytes raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);
        for (int x = 0; x < size; ++x) raw.push_back(static_cast<unsigned char>(x ^ y));
    }
    Bytes grey = pngStart(size, size, 8, PNG_COLOR_TYPE_GRAY);
    chunk(grey, "IDAT", zlibCompress(raw, 6));
    chunk(grey, "IEND", {});

    struct Case {
        const char* name;
        Reader reader;
        Bytes bytes;
    };
    const Case cases[] = {{"JPEG", JPEG_FILE, readBytes(path("a.jpg"))},
                          {"grey PNG file", PNG_FILE, grey},
                          {"grey PNG memory", PNG_MEMORY, grey}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_Image image;
        size_t peak = 0;
        ASSERT_TRUE(load(c.reader, c.bytes, image, peak));
        EXPECT_EQ(image.getWidth(), size);
        EXPECT_GE(peak, storage);
        EXPECT_LT(peak, storage + storage / 8);
    }
}

// Files above the decoded-pixel limit fail with their own status before any
// storage is allocated; the image is left as it was.
TEST_F(ImageHostile, PixelLimitRefusesLargePictures) {
    ov_Image source;
    fillPattern(source, 300, 200, false);
    ASSERT_TRUE(source.saveJPEGFile(path("a.jpg").c_str(), 90));
    ASSERT_TRUE(source.savePNGFile(path("a.png").c_str(), false));
    const Bytes jpeg = readBytes(path("a.jpg"));
    const Bytes png = readBytes(path("a.png"));

    ov_Image::setMaxDecodedPixels(300 * 200 - 1);
    for (Reader reader : {PNG_FILE, PNG_MEMORY, JPEG_FILE}) {
        SCOPED_TRACE(testing::Message() << "reader " << reader);
        ov_Image image(4, 4);
        image.fill(5, 5, 5, 5);
        size_t peak = 0;
        EXPECT_FALSE(load(reader, reader == JPEG_FILE ? jpeg : png, image, peak));
        EXPECT_EQ(image.getFileStatus(), ov_Image::STATUS_TOO_LARGE);
        EXPECT_EQ(image.getWidth(), 4);
        EXPECT_EQ(image.getRed(3, 3), 5);
        EXPECT_LT(peak, kSmallPeak);
    }
    ov_Image::setMaxDecodedPixels(300 * 200);
    for (Reader reader : {PNG_FILE, PNG_MEMORY, JPEG_FILE}) {
        ov_Image image;
        size_t peak = 0;
        EXPECT_TRUE(load(reader, reader == JPEG_FILE ? jpeg : png, image, peak));
    }
    ov_Image::setMaxDecodedPixels(0);
    EXPECT_EQ(ov_Image::getMaxDecodedPixels(), ov_Image::DEFAULT_MAX_DECODED_PIXELS);
}

}  // namespace
