/*
 * Checks how the image class reads and writes BMP data. The bytes come either from files the class
 * has just saved or from BmpFixture, which lays out headers, palette and rows itself and so can
 * also build broken files. Many tests pass them through loadBoth, which runs the file reader and
 * the memory reader and demands equal results, and then compare the picture with the fixture's own
 * palette and pixel list. Failure tests look at the file status and at whether the image still
 * holds storage. The decoded-pixel limit is static, so the test that changes it must put the
 * default back.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "image/ov_Image.h"
#include "ov_ImageTestUtil.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Stores v low byte first, as BMP headers need: 78 becomes 4E 00 00 00. The vector is not grown,
// so at + 4 must not exceed its size.
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t get32(const Bytes& b, size_t at) {
    // The top byte is widened to unsigned before its shift, because a byte of 128 or more moved up
    // by 24 does not fit in an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A hand-made BMP. pixels are palette indices (bit counts up to 8) or
// 0xRRGGBB values (24) or 0xXXRRGGBB (32, X the stored fourth byte), listed
// top row first. Header fields can be overridden to build broken files.
struct BmpFixture {
    int bitCount = 8;
    int32_t width = 0;
    // Negative for a file stored top row first; pixels is listed from the top in either case.
    int32_t height = 0;
    std::vector<std::array<unsigned char, 3>> palette;  // red, green, blue
    std::vector<uint32_t> pixels;
    // Only the header field changes with this; build always lays out 40 bytes of information
    // header.
    uint32_t infoSize = 40;
    uint32_t compression = 0;
    int64_t dataOffset = -1;  // -1: right after the palette and the gap
    size_t gap = 0;           // junk bytes between the palette and the rows
    bool withRows = true;     // false: the file ends after the palette

    // Sizes the whole file first, then fills it in place. Fields are written as given, without
    // checks, so the header may contradict the bytes that follow it.
    Bytes build() const {
        const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
        // Bits are rounded up to bytes and then to a multiple of four: 36 pixels at 1 bit make 5
        // bytes, stored as 8. A width of zero or less counts as 0, so a negative one cannot turn
        // into a huge size.
        const size_t rowSize =
            ((static_cast<size_t>(bitCount) * (width > 0 ? width : 0) + 7) / 8 + 3) & ~3u;
        const size_t paletteBytes = 4 * palette.size();
        // 54 is the 14-byte file header plus the 40-byte information header.
        const size_t rowStart = 54 + paletteBytes + gap;
        // The zero fill supplies the row padding, the fourth byte of each palette entry and the
        // header fields not set below.
        Bytes b(rowStart + (withRows ? rowSize * rows : 0), 0);
        // Non-zero junk makes a reader that ignores the pixel-data offset produce wrong colours
        // instead of passing by luck.
        for (size_t i = 0; i < gap; ++i) b[54 + paletteBytes + i] = 0xEE;
        b[0] = 'B';
        b[1] = 'M';
        put32(b, 2, static_cast<uint32_t>(b.size()));
        // Zero is a meaningful override here, which is why the unset value is -1.
        put32(
            b, 10,
            dataOffset >= 0 ? static_cast<uint32_t>(dataOffset) : static_cast<uint32_t>(rowStart));
        put32(b, 14, infoSize);
        put32(b, 18, static_cast<uint32_t>(width));
        put32(b, 22, static_cast<uint32_t>(height));
        b[26] = 1;
        b[28] = static_cast<unsigned char>(bitCount);
        b[29] = static_cast<unsigned char>(bitCount >> 8);
        put32(b, 30, compression);
        for (size_t i = 0; i < palette.size(); ++i) {
            // Palette entries are stored blue, green, red, while the fixture lists them red first.
            b[54 + 4 * i] = palette[i][2];
            b[55 + 4 * i] = palette[i][1];
            b[56 + 4 * i] = palette[i][0];
        }
        // A negative height stores the top row first.
        for (int fileRow = 0; withRows && fileRow < rows && !pixels.empty(); ++fileRow) {
            // With height 3, file row 0 holds picture row 2; with height -3 it holds picture row
            // 0.
            const int y = height < 0 ? fileRow : static_cast<int>(rows) - 1 - fileRow;
            unsigned char* row = b.data() + rowStart + rowSize * fileRow;
            for (int x = 0; x < width; ++x) {
                const uint32_t v = pixels[static_cast<size_t>(y) * width + x];
                switch (bitCount) {
                    case 1:
                        // The leftmost pixel sits in the highest bit: x = 0 goes to bit 7 of byte
                        // 0, x = 9 to bit 6 of byte 1.
                        row[x / 8] |= static_cast<unsigned char>((v & 1) << (7 - x % 8));
                        break;
                    case 4:
                        // An even x takes the high half of the byte, an odd x the low half.
                        row[x / 2] |= static_cast<unsigned char>((v & 15) << (x % 2 ? 0 : 4));
                        break;
                    case 8:
                        row[x] = static_cast<unsigned char>(v);
                        break;
                    case 24:
                    case 32: {
                        unsigned char* p = row + x * (bitCount / 8);
                        p[0] = v & 255;
                        p[1] = (v >> 8) & 255;
                        p[2] = (v >> 16) & 255;
                        // In a 24-bit row this byte already belongs to the next pixel or the
                        // padding, so it is written for 32 bits only.
                        if (bitCount == 32) p[3] = v >> 24;
                        break;
                    }
                    // Other bit counts, such as 16 or 2, keep zeroed rows; their tests expect a
                    // refusal, not a picture.
                    default:
                        break;
                }
            }
        }
        return b;
    }
};

// Builds a fixture with a full palette for bit counts up to 8. Entry i is red i, green 255 - i and
// blue 7i modulo 256, so entry 1 is (1, 254, 7) and swapped channels show up.
BmpFixture paletted(int bitCount, int width, int height) {
    BmpFixture f;
    f.bitCount = bitCount;
    f.width = width;
    f.height = height;
    const int colours = 1 << bitCount;
    for (int i = 0; i < colours; ++i)
        f.palette.push_back({static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                             static_cast<unsigned char>(i * 7)});
    const int rows = height < 0 ? -height : height;  // negative: stored top-down
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            f.pixels.push_back(static_cast<uint32_t>(x * 3 + y * 5) % colours);
    return f;
}

// Adds the comparison of the two readers to the shared file test fixture.
class ImageBMP : public ImageFileTest {
  protected:
    // Loads bytes through the file reader and the memory reader; both must
    // agree on the outcome and the picture.
    bool loadBoth(const Bytes& bytes, ov_Image& fromFile, ov_Image& fromMemory) {
        writeBytes(path("in.bmp"), bytes);
        const bool fileOk = fromFile.loadBMPFile(path("in.bmp").c_str());
        auto copy = exactCopy(bytes, bytes.size());
        const bool memOk = fromMemory.loadBMPMemory(copy.get(), bytes.size());
        // These are EXPECT checks, so a disagreement fails the test but the caller still gets a
        // result; returning the file reader's outcome alone is therefore enough.
        EXPECT_EQ(fileOk, memOk);
        EXPECT_EQ(fromFile.getWidth(), fromMemory.getWidth());
        EXPECT_EQ(fromFile.getHeight(), fromMemory.getHeight());
        EXPECT_EQ(maxDifference(fromFile, fromMemory), 0);
        return fileOk;
    }
};

TEST_F(ImageBMP, Writes24BitLayout) {
    ov_Image image(3, 2);
    image.setPixel(0, 0, 1, 2, 3, 17);  // top row
    image.setPixel(2, 0, 4, 5, 6, 255);
    image.setPixel(0, 1, 7, 8, 9, 0);  // bottom row
    ASSERT_TRUE(image.saveBMPFile(path("a.bmp").c_str(), false));
    EXPECT_EQ(image.getFileStatus(), ov_Image::STATUS_OK);
    const Bytes b = readBytes(path("a.bmp"));
    // Three pixels take 9 bytes, padded to 12; two such rows after 54 header bytes make 78.
    ASSERT_EQ(b.size(), 78u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(get32(b, 2), 78u);
    EXPECT_EQ(get32(b, 10), 54u);
    EXPECT_EQ(get32(b, 14), 40u);
    EXPECT_EQ(get32(b, 18), 3u);
    EXPECT_EQ(get32(b, 22), 2u);
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 24);
    // Compression and the header fields after it are all left at zero.
    for (size_t i = 30; i < 54; ++i) EXPECT_EQ(b[i], 0) << i;
    // First row in the file: the bottom picture row, blue first, 3 zero pad bytes.
    EXPECT_EQ(b[54], 9);
    EXPECT_EQ(b[55], 8);
    EXPECT_EQ(b[56], 7);
    for (size_t i = 63; i < 66; ++i) EXPECT_EQ(b[i], 0);
    // The second file row starts at 54 + 12 = 66 and holds the top picture row.
    EXPECT_EQ(b[66], 3);
    EXPECT_EQ(b[67], 2);
    EXPECT_EQ(b[68], 1);
    // Blue of pixel (2, 0), at 66 + 2 * 3.
    EXPECT_EQ(b[72], 6);
    for (size_t i = 75; i < 78; ++i) EXPECT_EQ(b[i], 0);

    ov_Image back;
    ASSERT_TRUE(back.loadBMPFile(path("a.bmp").c_str()));
    // Alpha is left out of this comparison: the 17 and 0 set above have no place in a 24-bit file
    // and come back as 255.
    EXPECT_EQ(maxDifference(image, back, false), 0);
    EXPECT_EQ(back.getAlpha(0, 0), 255);
    EXPECT_EQ(back.getAlpha(0, 1), 255);
}

TEST_F(ImageBMP, Writes32BitWithInvertedAlpha) {
    ov_Image image(1, 1);
    image.setPixel(0, 0, 100, 110, 120, 10);
    ASSERT_TRUE(image.saveBMPFile(path("a.bmp").c_str(), true));
    const Bytes b = readBytes(path("a.bmp"));
    ASSERT_EQ(b.size(), 58u);
    EXPECT_EQ(b[28], 32);
    EXPECT_EQ(b[54], 120);
    // The fourth byte holds 255 - alpha, here 255 - 10; loading inverts it again, which gives back
    // the 10 checked below.
    EXPECT_EQ(b[57], 245);
    ov_Image back;
    ASSERT_TRUE(back.loadBMPFile(path("a.bmp").c_str()));
    EXPECT_EQ(back.getAlpha(0, 0), 10);
    EXPECT_EQ(back.getRed(0, 0), 100);
}

TEST_F(ImageBMP, RoundTripsThroughFileAndMemory) {
    for (bool transparency : {false, true}) {
        SCOPED_TRACE(transparency);
        ov_Image image;
        fillPattern(image, 101, 37, transparency);
        ASSERT_TRUE(image.saveBMPFile(path("p.bmp").c_str(), transparency));
        const Bytes b = readBytes(path("p.bmp"));
        ov_Image fromFile, fromMemory;
        ASSERT_TRUE(loadBoth(b, fromFile, fromMemory));
        EXPECT_EQ(maxDifference(image, fromFile), 0);
        // The storage is wider than the picture: 101 pixels get a buffer of 128, the next power of
        // two.
        EXPECT_EQ(fromFile.getBufferSize().width, 128);
    }
}

TEST_F(ImageBMP, ReadsPalettedFixtures) {
    struct Case {
        int bitCount, width, height;
        size_t rowBytes;
    };
    // 36 pixels at 1 bit: 5 bytes, padded to 8.
    const Case cases[] = {{1, 36, 3, 8}, {1, 9, 2, 4}, {4, 5, 3, 4},
                          {4, 9, 2, 8},  {8, 7, 2, 8}, {8, 4, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits, " << c.width << " x " << c.height);
        const BmpFixture f = paletted(c.bitCount, c.width, c.height);
        const Bytes b = f.build();
        // Tests the fixture before the reader: 36 x 3 at 1 bit must give 54 + 8 + 24 = 86 bytes.
        ASSERT_EQ(b.size(), 54 + 4 * f.palette.size() + c.rowBytes * c.height);
        ov_Image fromFile, fromMemory;
        ASSERT_TRUE(loadBoth(b, fromFile, fromMemory));
        ASSERT_EQ(fromFile.getWidth(), c.width);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const auto& e = f.palette[f.pixels[static_cast<size_t>(y) * c.width + x]];
                ASSERT_EQ(fromFile.getRed(x, y), e[0]) << x << "," << y;
                ASSERT_EQ(fromFile.getGreen(x, y), e[1]);
                ASSERT_EQ(fromFile.getBlue(x, y), e[2]);
                ASSERT_EQ(fromFile.getAlpha(x, y), 255);
            }
    }
}

TEST_F(ImageBMP, PaletteLongerThanTheBitCountNeeds) {
    BmpFixture f = paletted(1, 12, 2);
    // This makes 302 entries, more than even an 8-bit index could reach. The rows must still be
    // found behind all of them.
    for (int i = 0; i < 300; ++i) f.palette.push_back({9, 9, 9});
    ov_Image fromFile, fromMemory;
    ASSERT_TRUE(loadBoth(f.build(), fromFile, fromMemory));
    // Pixel (1, 0) has index 3 % 2 = 1, whose green is 254.
    EXPECT_EQ(fromFile.getGreen(1, 0), 254);
}

TEST_F(ImageBMP, HeaderOutcomes) {
    // OK_EMPTY is a successful load that leaves no storage, FAIL_EMPTY a refusal that leaves none.
    // FAIL_CLEARED is a failure met while decoding rows: the image keeps the file's dimensions,
    // but its storage is clear.
    enum Outcome { OK_EMPTY, FAIL_EMPTY, FAIL_CLEARED };
    struct Case {
        const char* name;
        BmpFixture fixture;
        Outcome outcome;
    };
    // The fixture is taken by value, so each case changes its own copy and base stays intact.
    auto with = [](BmpFixture f, auto change) {
        change(f);
        return f;
    };
    const BmpFixture base = paletted(8, 4, 2);
    BmpFixture rgb16;
    rgb16.bitCount = 16;
    rgb16.width = 4;
    rgb16.height = 2;
    // Every header field is checked before the image is allocated, so an
    // unsupported bit count or a missing palette leaves the image empty.
    const Case cases[] = {
        {"zero height", with(base, [](BmpFixture& f) { f.height = 0; }), OK_EMPTY},
        {"16 bits unsupported", rgb16, FAIL_EMPTY},
        {"2 bits unsupported", with(paletted(2, 4, 2), [](BmpFixture&) {}), FAIL_EMPTY},
        {"bit count 0", with(base, [](BmpFixture& f) { f.bitCount = 0; }), FAIL_EMPTY},
        {"top-down height beyond the storage",
         with(base,
              [](BmpFixture& f) {
                  f.height = -200000;
                  // Without rows the fixture stays small however large the claimed height is.
                  f.withRows = false;
              }),
         FAIL_EMPTY},
        {"most negative height",
         with(base,
              [](BmpFixture& f) {
                  // Its positive counterpart does not fit in 32 bits, so negating it as an int
                  // would overflow; build widens it to 64 bits first.
                  f.height = INT32_MIN;
                  f.withRows = false;
              }),
         FAIL_EMPTY},
        {"zero width", with(base, [](BmpFixture& f) { f.width = 0; }), FAIL_EMPTY},
        {"negative width", with(base, [](BmpFixture& f) { f.width = -4; }), FAIL_EMPTY},
        {"width beyond the file",
         with(base,
              [](BmpFixture& f) {
                  f.width = 0x7fffffff;
                  f.withRows = false;
              }),
         FAIL_EMPTY},
        {"rows beyond the file",
         with(base,
              [](BmpFixture& f) {
                  // The rows would need 131072 * 4 * 131072 = 2^36 bytes. That product is 0 in
                  // 32-bit arithmetic, so a size check done there would let the file through.
                  f.width = 131072;
                  f.height = 131072;
                  f.bitCount = 32;
                  f.withRows = false;
              }),
         FAIL_EMPTY},
        {"picture larger than the storage can hold",
         with(base,
              [](BmpFixture& f) {
                  f.width = 200000;
                  f.height = 1;
                  f.bitCount = 1;
                  f.withRows = false;
              }),
         FAIL_EMPTY},
        {"palette offset beyond the file",
         with(base, [](BmpFixture& f) { f.dataOffset = 0xFFFFFFF0; }), FAIL_EMPTY},
        {"offset inside the header: no palette",
         with(base, [](BmpFixture& f) { f.dataOffset = 20; }), FAIL_EMPTY},
        {"index beyond a short palette", with(base, [](BmpFixture& f) { f.palette.resize(3); }),
         FAIL_CLEARED},
        {"1-bit index beyond a 1-entry palette",
         with(paletted(1, 8, 1),
              [](BmpFixture& f) {
                  f.palette.resize(1);
                  // Every pixel uses index 1 while only entry 0 exists.
                  f.pixels.assign(8, 1);
              }),
         FAIL_CLEARED},
        {"larger information header", with(base, [](BmpFixture& f) { f.infoSize = 124; }),
         FAIL_EMPTY},
        {"run-length compression", with(base, [](BmpFixture& f) { f.compression = 1; }),
         FAIL_EMPTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both images start with storage, so an empty result shows that the reader dropped the old
        // picture.
        ov_Image fromFile(3, 3), fromMemory(3, 3);
        const bool ok = loadBoth(c.fixture.build(), fromFile, fromMemory);
        EXPECT_EQ(ok, c.outcome == OK_EMPTY);
        EXPECT_EQ(fromFile.getFileStatus(), ok ? ov_Image::STATUS_OK : ov_Image::STATUS_FORMAT);
        EXPECT_EQ(fromMemory.getFileStatus(), fromFile.getFileStatus());
        if (c.outcome == FAIL_CLEARED) {
            EXPECT_EQ(fromFile.getWidth(), c.fixture.width);
            EXPECT_EQ(fromFile.getHeight(), c.fixture.height);
            // No pixels decoded before the bad index may remain visible.
            EXPECT_TRUE(storageIsClear(fromFile));
        } else {
            EXPECT_FALSE(fromFile.holdsStorage());
        }
    }
}

// Top-down files (negative height) hold the same picture with the rows in
// the other order; 24- and 32-bit files may put a colour table or a gap
// between the headers and the rows, found through the pixel-data offset.
TEST_F(ImageBMP, RowOrderAndPixelOffset) {
    // Gives each channel its own pattern: at x = 2, y = 1 blue is 81, green 52, red 3 and the
    // fourth byte 3. The sizes used below keep every channel under 256, so none spills into its
    // neighbour.
    auto trueColour = [](int bitCount, int w, int h) {
        BmpFixture f;
        f.bitCount = bitCount;
        f.width = w;
        f.height = h;
        const int rows = h < 0 ? -h : h;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < w; ++x)
                f.pixels.push_back(static_cast<uint32_t>((x * 40 + 1) | (y * 50 + 2) << 8 |
                                                         (x ^ y) << 16 | (x + y) << 24));
        return f;
    };
    struct Case {
        const char* name;
        BmpFixture fixture;
    };
    auto with = [](BmpFixture f, auto change) {
        change(f);
        return f;
    };
    const Case cases[] = {
        {"8 bits top-down", paletted(8, 5, -3)},
        {"1 bit top-down", paletted(1, 11, -4)},
        {"24 bits top-down", trueColour(24, 3, -4)},
        {"32 bits top-down", trueColour(32, 2, -3)},
        {"24 bits after a gap", with(trueColour(24, 3, 2), [](BmpFixture& f) { f.gap = 12; })},
        {"32 bits after a gap", with(trueColour(32, 3, 2), [](BmpFixture& f) { f.gap = 1024; })},
        {"24 bits top-down after a gap",
         with(trueColour(24, 5, -2), [](BmpFixture& f) { f.gap = 7; })},
        {"24 bits, offset inside the headers: rows at 54",
         with(trueColour(24, 3, 2), [](BmpFixture& f) { f.dataOffset = 14; })},
        {"32 bits, no offset: rows at 54",
         with(trueColour(32, 3, 2), [](BmpFixture& f) { f.dataOffset = 0; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BmpFixture& f = c.fixture;
        const int rows = f.height < 0 ? -f.height : f.height;
        ov_Image fromFile, fromMemory;
        ASSERT_TRUE(loadBoth(f.build(), fromFile, fromMemory));
        ASSERT_EQ(fromFile.getWidth(), f.width);
        ASSERT_EQ(fromFile.getHeight(), rows);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < f.width; ++x) {
                // The same lookup serves both row orders, because the fixture's list starts at the
                // top whatever the sign of the height.
                const uint32_t v = f.pixels[static_cast<size_t>(y) * f.width + x];
                int r, g, b, a = 255;
                if (f.bitCount <= 8) {
                    r = f.palette[v][0];
                    g = f.palette[v][1];
                    b = f.palette[v][2];
                } else {
                    r = (v >> 16) & 255;
                    g = (v >> 8) & 255;
                    b = v & 255;
                    // The stored byte is inverted alpha: at x = 1, y = 2 it is 3, so the alpha
                    // read must be 252.
                    if (f.bitCount == 32) a = 255 - static_cast<int>(v >> 24);
                }
                ASSERT_EQ(fromFile.getRed(x, y), r) << x << "," << y;
                ASSERT_EQ(fromFile.getGreen(x, y), g) << x << "," << y;
                ASSERT_EQ(fromFile.getBlue(x, y), b) << x << "," << y;
                ASSERT_EQ(fromFile.getAlpha(x, y), a) << x << "," << y;
            }
    }
}

// The decoded-pixel limit refuses a file before its image is allocated.
TEST_F(ImageBMP, PixelLimit) {
    const Bytes b = paletted(8, 40, 30).build();
    // One less than the picture's 1200 pixels, so the file is just over the limit.
    ov_Image::setMaxDecodedPixels(40 * 30 - 1);
    ov_Image fromFile, fromMemory;
    const bool ok = loadBoth(b, fromFile, fromMemory);
    // Passing 0 restores the default. This comes before the checks so that the lowered limit
    // cannot reach later tests.
    ov_Image::setMaxDecodedPixels(0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(fromFile.getFileStatus(), ov_Image::STATUS_TOO_LARGE);
    EXPECT_EQ(fromMemory.getFileStatus(), ov_Image::STATUS_TOO_LARGE);
    EXPECT_FALSE(fromFile.holdsStorage());
    EXPECT_EQ(ov_Image::getMaxDecodedPixels(), ov_Image::DEFAULT_MAX_DECODED_PIXELS);

    // A picture of exactly the limit is accepted.
    ov_Image::setMaxDecodedPixels(40 * 30);
    EXPECT_TRUE(loadBoth(b, fromFile, fromMemory));
    ov_Image::setMaxDecodedPixels(0);
}

TEST_F(ImageBMP, EveryTruncationFailsCleanly) {
    ov_Image rgb;
    fillPattern(rgb, 5, 3, false);
    ASSERT_TRUE(rgb.saveBMPFile(path("rgb.bmp").c_str(), false));
    const Bytes files[] = {readBytes(path("rgb.bmp")), paletted(8, 7, 2).build(),
                           paletted(1, 36, 3).build()};
    for (const Bytes& full : files) {
        // The longest cut drops just one padding byte, since rows in all three files end in
        // padding. Even that must be refused, although every pixel is present.
        for (size_t n = 0; n < full.size(); ++n) {
            SCOPED_TRACE(testing::Message() << n << " of " << full.size() << " bytes");
            auto copy = exactCopy(full, n);
            ov_Image image(2, 2);
            EXPECT_FALSE(image.loadBMPMemory(copy.get(), n));
            EXPECT_EQ(image.getFileStatus(), ov_Image::STATUS_FORMAT);
            // The file reader shares the parser; a sample of cuts is enough.
            if (n % 9 == 0 || n == 53 || n + 1 == full.size()) {
                // 53 bytes is one short of the complete headers, and the last cut is one short of
                // the whole file.
                writeBytes(path("cut.bmp"), full, n);
                EXPECT_FALSE(image.loadBMPFile(path("cut.bmp").c_str()));
                EXPECT_EQ(image.getFileStatus(), ov_Image::STATUS_FORMAT);
            }
        }
    }
}

TEST_F(ImageBMP, NamesAndEmptyInputs) {
    ov_Image image(4, 4);
    // An empty name is a request for an empty image: it succeeds and drops the 4 x 4 storage.
    EXPECT_TRUE(image.loadBMPFile(""));
    EXPECT_FALSE(image.holdsStorage());

    // Storage is allocated again so that the next check can show it being released.
    image.allocate(4, 4, true);
    // A null pointer of size 0 succeeds, unlike the zero-byte cut in EveryTruncationFailsCleanly,
    // which must fail.
    EXPECT_TRUE(image.loadBMPMemory(nullptr, 0));
    EXPECT_FALSE(image.holdsStorage());

    EXPECT_FALSE(image.loadBMPFile(path("missing.bmp").c_str()));
    // A missing file is reported with the same status as bad contents; STATUS_OPEN is expected
    // below for a failed save.
    EXPECT_EQ(image.getFileStatus(), ov_Image::STATUS_FORMAT);

    writeBytes(path("text.bmp"), Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    EXPECT_FALSE(image.loadBMPFile(path("text.bmp").c_str()));
    EXPECT_FALSE(image.loadBMPFile(dir.string().c_str()));  // a folder opens but does not read

    // Saving: an empty image, then an unwritable place.
    EXPECT_FALSE(image.saveBMPFile(path("empty.bmp").c_str(), false));
    EXPECT_EQ(image.getFileStatus(), ov_Image::STATUS_FORMAT);
    // The refusal must come before the file is created, so nothing is left on disk.
    EXPECT_FALSE(std::filesystem::exists(path("empty.bmp")));
    // The image needs a picture here; otherwise the save would fail for being empty and never
    // reach the bad path.
    image.allocate(2, 2, true);
    EXPECT_FALSE(image.saveBMPFile(path("no/such/folder.bmp").c_str(), false));
    EXPECT_EQ(image.getFileStatus(), ov_Image::STATUS_OPEN);
}

}  // namespace
