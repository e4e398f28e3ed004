/*
 * Checks that ov_Image pictures keep their colours through a PNG file, and that unsupported,
 * damaged or missing input is refused in a known state. Round trips, fixtures and corrupted files
 * go through loadBoth, which gives the same bytes to the file reader and the memory reader and
 * expects matching results. PngFixture calls libpng directly, so the reader is also tested against
 * files our writer did not make. A failed load either keeps the old picture or leaves the new size
 * with zeroed storage, and the tests pin down which.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <vector>

#include "image/ov_Image.h"
#include "ov_ImageTestUtil.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Writes a PNG straight through libpng, for fixtures our writer cannot make.
// rows: packed sample rows as PNG stores them, top row first.
struct PngFixture {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_GRAY;
    int bitDepth = 8;
    // There must be height rows, each with at least width * samples * bitDepth / 8 bytes, rounded
    // up, because libpng reads that much without knowing the vector's size. Eleven 1-bit pixels
    // need 2 bytes.
    std::vector<Bytes> rows;
    std::vector<png_color> palette;
    Bytes transparency;  // tRNS entries for a palette

    bool write(const std::string& fileName) const {
        FILE* f = std::fopen(fileName.c_str(), "wb");
        if (f == nullptr) return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng reports an error by jumping back here with a nonzero value, so the jump target
        // has to be set before the calls below, and this branch must release the structs and the
        // file itself.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(f);
            return false;
        }
        png_set_benign_errors(png, 1);  // allow indices beyond the palette
        png_init_io(png, f);
        png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (!palette.empty())
            png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (!transparency.empty())
            png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()),
                         nullptr);
        png_write_info(png, info);
        for (const Bytes& row : rows) png_write_row(png, row.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        // Buffered bytes may reach the disk only here, so a failing close counts as a failed
        // write.
        return std::fclose(f) == 0;
    }
};

// Pixel (x, y) gets x * 20 + y * 3, so swapped axes or flipped rows change the picture; the 5 by 4
// case peaks at 80 + 9 = 89. A size of 0 by 0 gives a blank grey fixture for other cases to fill
// in.
PngFixture grey8(int w, int h) {
    PngFixture f;
    f.width = w;
    f.height = h;
    for (int y = 0; y < h; ++y) {
        Bytes row;
        for (int x = 0; x < w; ++x) row.push_back(static_cast<unsigned char>(x * 20 + y * 3));
        f.rows.push_back(row);
    }
    return f;
}

class ImagePNG : public ImageFileTest {
  protected:
    // Loads the file through the file reader and the memory reader.
    bool loadBoth(const std::string& file, ov_Image& fromFile, ov_Image& fromMemory) {
        const bool fileOk = fromFile.loadPNGFile(file.c_str());
        const Bytes bytes = readBytes(file);
        auto copy = exactCopy(bytes, bytes.size());
        const bool memOk = fromMemory.loadPNGMemory(copy.get(), bytes.size());
        EXPECT_EQ(fileOk, memOk);
        EXPECT_EQ(fromFile.getFileStatus(), fromMemory.getFileStatus());
        EXPECT_EQ(fromFile.getWidth(), fromMemory.getWidth());
        // This also runs after a failed load, so callers must pass two images in the same starting
        // state; differing sizes would give 1000.
        EXPECT_EQ(maxDifference(fromFile, fromMemory), 0);
        return fileOk;
    }
};

TEST_F(ImagePNG, RoundTripsRGBAndRGBA) {
    for (bool transparency : {false, true}) {
        SCOPED_TRACE(transparency);
        ov_Image image;
        fillPattern(image, 70, 33, true);
        ASSERT_TRUE(image.savePNGFile(path("p.png").c_str(), transparency));
        ov_Image fromFile, fromMemory;
        ASSERT_TRUE(loadBoth(path("p.png"), fromFile, fromMemory));
        // Without transparency the file has no alpha channel, so alpha is left out of the
        // comparison and must read back as 255; the pattern itself has 15 + 85 + 1 = 101 at (5,
        // 5).
        EXPECT_EQ(maxDifference(image, fromFile, transparency), 0);
        if (!transparency) {
            EXPECT_EQ(fromFile.getAlpha(5, 5), 255);
        }
        EXPECT_EQ(fromFile.getBufferSize().width, 128);

        // The file really holds the colour type asked for, top row first.
        png_image check{};
        check.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&check, path("p.png").c_str()));
        EXPECT_EQ(check.format, transparency ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB);
        Bytes raw(PNG_IMAGE_SIZE(check));
        ASSERT_TRUE(png_image_finish_read(&check, nullptr, raw.data(), 0, nullptr));
        // Storage is bottom-up, so a writer that did not flip the rows would put picture row 32
        // first: red 96 and green 136 instead of 0 and 40.
        EXPECT_EQ(raw[0], image.getRed(0, 0));
        EXPECT_EQ(raw[1], image.getGreen(0, 0));
    }
}

TEST_F(ImagePNG, FixtureOutcomes) {
    // FAILS_CLEARED means the image took the file's size but its storage is zero; FAILS_UNCHANGED
    // means it still has its earlier size and pixels.
    enum Outcome { READS, FAILS_CLEARED, FAILS_UNCHANGED };
    struct Case {
        const char* name;
        PngFixture fixture;
        Outcome outcome;
        // Expected red, green, blue of (x, y) for readable cases.
        std::function<std::array<int, 3>(int, int)> colour;
    };
    PngFixture bits = grey8(0, 0);
    bits.width = 11;
    bits.height = 2;
    bits.bitDepth = 1;
    bits.rows = {{0xA5, 0xC0}, {0x0F, 0x20}};
    // The leftmost pixel is in the highest bit. For x = 9 in row 0 this takes byte 1, 0xC0, shifts
    // it by 6 to get 3 and keeps the low bit, 1. The last five bits of each row are padding.
    auto bitAt = [rows = bits.rows](int x, int y) { return (rows[y][x / 8] >> (7 - x % 8)) & 1; };

    PngFixture pal = grey8(0, 0);
    pal.width = 3;
    pal.height = 2;
    pal.colorType = PNG_COLOR_TYPE_PALETTE;
    pal.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    pal.transparency = {0, 128};  // not applied: alpha stays 255
    pal.rows = {{0, 1, 2}, {2, 2, 1}};

    PngFixture palBad = pal;
    // The bad index sits in the last pixel, so valid pixels come before it, and none of them may
    // survive in the storage.
    palBad.rows[1][2] = 7;  // beyond the 3-entry palette

    PngFixture pal2 = pal;
    pal2.bitDepth = 2;
    pal2.rows = {{0x1B}, {0x20}};

    PngFixture greyAlpha = grey8(0, 0);
    greyAlpha.width = 2;
    greyAlpha.height = 3;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows.assign(3, Bytes{1, 2, 3, 4});

    PngFixture grey16 = grey8(0, 0);
    grey16.width = 2;
    grey16.height = 2;
    grey16.bitDepth = 16;
    grey16.rows.assign(2, Bytes{1, 2, 3, 4});

    PngFixture rgb16 = grey16;
    rgb16.colorType = PNG_COLOR_TYPE_RGB;
    rgb16.rows.assign(2, Bytes(12, 9));

    PngFixture grey4 = grey8(0, 0);
    grey4.width = 4;
    grey4.height = 1;
    grey4.bitDepth = 4;
    grey4.rows = {{0x12, 0x34}};

    const Case cases[] = {
        {"grey 8", grey8(5, 4), READS,
         [](int x, int y) {
             int v = x * 20 + y * 3;
             return std::array<int, 3>{v, v, v};
         }},
        {"grey 1", bits, READS,
         [&](int x, int y) {
             int v = bitAt(x, y) ? 255 : 0;
             return std::array<int, 3>{v, v, v};
         }},
        {"palette 8", pal, READS,
         [&](int x, int y) {
             const png_color& c = pal.palette[pal.rows[y][x]];
             return std::array<int, 3>{c.red, c.green, c.blue};
         }},
        {"palette index beyond the palette", palBad, FAILS_CLEARED, nullptr},
        {"palette 2", pal2, FAILS_CLEARED, nullptr},
        {"grey 4", grey4, FAILS_CLEARED, nullptr},
        {"grey and alpha", greyAlpha, FAILS_CLEARED, nullptr},
        {"grey 16", grey16, FAILS_UNCHANGED, nullptr},
        {"RGB 16", rgb16, FAILS_UNCHANGED, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.fixture.write(path("f.png")));
        // No fixture is 9 pixels wide, so the width alone shows whether a load replaced the old
        // picture, and the nonzero fill makes leftovers visible.
        ov_Image fromFile(9, 9), fromMemory(9, 9);
        fromFile.fill(1, 2, 3, 4);
        fromMemory.fill(1, 2, 3, 4);
        const bool ok = loadBoth(path("f.png"), fromFile, fromMemory);
        ASSERT_EQ(ok, c.outcome == READS);
        if (c.outcome == FAILS_UNCHANGED) {
            EXPECT_EQ(fromFile.getWidth(), 9);
            EXPECT_EQ(fromFile.getRed(8, 8), 1);
            EXPECT_EQ(fromFile.getFileStatus(), ov_Image::STATUS_FORMAT);
            continue;
        }
        ASSERT_EQ(fromFile.getWidth(), c.fixture.width);
        ASSERT_EQ(fromFile.getHeight(), c.fixture.height);
        if (c.outcome == FAILS_CLEARED) {
            EXPECT_TRUE(storageIsClear(fromFile));
            EXPECT_EQ(fromFile.getFileStatus(), ov_Image::STATUS_FORMAT);
            continue;
        }
        for (int y = 0; y < c.fixture.height; ++y)
            for (int x = 0; x < c.fixture.width; ++x) {
                const auto want = c.colour(x, y);
                ASSERT_EQ(fromFile.getRed(x, y), want[0]) << x << "," << y;
                ASSERT_EQ(fromFile.getGreen(x, y), want[1]);
                ASSERT_EQ(fromFile.getBlue(x, y), want[2]);
                ASSERT_EQ(fromFile.getAlpha(x, y), 255);
            }
    }
}

// Rewrites the IHDR width and height and fixes the chunk's CRC.
void setHeaderSize(Bytes& png, uint32_t w, uint32_t h) {
    // Both numbers are stored high byte first: 100000 is 0x000186A0 and becomes 00 01 86 A0. The
    // width starts at byte 16, after the signature (8), the chunk length (4) and the chunk type
    // (4).
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<unsigned char>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
    }
    // The CRC covers the chunk type and its 13 data bytes, 17 in total, but not the length. With a
    // stale CRC the load could fail for that reason and leave the size check untested.
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
}

TEST_F(ImagePNG, TruncatedAndCorruptDataFailCleanly) {
    ov_Image source;
    fillPattern(source, 20, 9, true);
    ASSERT_TRUE(source.savePNGFile(path("good.png").c_str(), true));
    const Bytes good = readBytes(path("good.png"));

    // Each proper prefix must fail, from no bytes to one byte short, including those that hold
    // every pixel row but lack part of the end chunk.
    for (size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(testing::Message() << n << " of " << good.size() << " bytes");
        auto copy = exactCopy(good, n);
        ov_Image image;
        EXPECT_FALSE(image.loadPNGMemory(copy.get(), n));
        // Rows decoded before the cut must not stay behind.
        if (image.holdsStorage()) {
            EXPECT_TRUE(storageIsClear(image));
        }
        if (n % 11 == 0) {
            writeBytes(path("cut.png"), good, n);
            EXPECT_FALSE(image.loadPNGFile(path("cut.png").c_str()));
        }
    }

    struct Corruption {
        const char* name;
        size_t at;
        unsigned char value;
    };
    const Corruption corruptions[] = {
        {"signature", 1, 'X'},
        {"header CRC", 30, 0xFF},
        {"image data", good.size() - 20, 0x55},
        {"colour type", 25, 5},
    };
    for (const Corruption& c : corruptions) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        // XOR with a nonzero value is sure to change the byte. For the colour type, 6 (RGBA) ^ 5
        // gives 3 (palette), which also no longer fits the header CRC.
        bad[c.at] ^= c.value;
        writeBytes(path("bad.png"), bad);
        ov_Image fromFile, fromMemory;
        EXPECT_FALSE(loadBoth(path("bad.png"), fromFile, fromMemory));
    }

    // A header promising far more pixels than the data could hold is refused
    // before anything is allocated: the image keeps its old picture.
    const uint32_t sizes[][2] = {{100000, 100000}, {131072, 131072}, {0x7fffffff, 1}, {1, 0}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
        Bytes big = good;
        setHeaderSize(big, s[0], s[1]);
        writeBytes(path("big.png"), big);
        ov_Image fromFile(3, 3), fromMemory(3, 3);
        EXPECT_FALSE(loadBoth(path("big.png"), fromFile, fromMemory));
        EXPECT_EQ(fromFile.getWidth(), 3);
    }
}

TEST_F(ImagePNG, NamesAndEmptyInputs) {
    ov_Image image(2, 2);
    EXPECT_FALSE(image.loadPNGFile(path("missing.png").c_str()));
    EXPECT_EQ(image.getFileStatus(), ov_Image::STATUS_OPEN);
    EXPECT_FALSE(image.loadPNGFile(""));
    EXPECT_FALSE(image.loadPNGMemory(nullptr, 0));
    const unsigned char sig[] = {0x89, 'P', 'N', 'G'};
    // These are the right first bytes, but a PNG signature has eight, so the input is too short to
    // identify.
    EXPECT_FALSE(image.loadPNGMemory(sig, 4));
    EXPECT_EQ(image.getFileStatus(), ov_Image::STATUS_FORMAT);
    EXPECT_FALSE(image.loadPNGMemory(sig, 3));
    EXPECT_EQ(image.getWidth(), 2);  // failures before the size is known change nothing

    writeBytes(path("bmp.png"), Bytes{'B', 'M', 0, 0, 0, 0});
    EXPECT_FALSE(image.loadPNGFile(path("bmp.png").c_str()));
    EXPECT_EQ(image.getFileStatus(), ov_Image::STATUS_FORMAT);

    EXPECT_TRUE(image.savePNGFile(path("ok.png").c_str(), false));
    EXPECT_FALSE(image.savePNGFile(path("no/such/folder.png").c_str(), false));
    ov_Image empty;
    // An image without storage is refused, and not even an empty file may be left behind.
    EXPECT_FALSE(empty.savePNGFile(path("empty.png").c_str(), true));
    EXPECT_FALSE(std::filesystem::exists(path("empty.png")));
}

TEST_F(ImagePNG, WriteToAFullDeviceFails) {
    // /dev/full opens like a normal file, but writing to it fails for lack of space. A saver
    // therefore has to check its writes and the final flush or close, not just the open.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ov_Image image;
    fillPattern(image, 300, 300, true);
    EXPECT_FALSE(image.savePNGFile("/dev/full", true));
    EXPECT_FALSE(image.saveBMPFile("/dev/full", true));
    EXPECT_FALSE(image.saveJPEGFile("/dev/full", 90));
}

}  // namespace
