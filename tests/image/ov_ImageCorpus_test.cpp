// The readers over real-world files written by other programs. The corpus
// lives outside the repository and is read by path.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/ov_Image.h"
#include "ov_ImageTestUtil.h"

namespace {

// Runs the readers of ov_Image over a table of corpus files and checks the result, the picture
// size and the state the image is left in. Each kCases row becomes one ImageCorpus test, which
// loads its file by path and, for BMP and PNG, again from a memory copy. The ImageCorpusPixels
// tests then compare pixel values, since the table checks sizes only. The tests share no state,
// and one whose corpus file is missing is skipped, not failed.
enum Format { BMP, PNG, JPEG };
enum Outcome {
    READS,           // true, picture of the given size
    FAILS_CLEARED,   // false, cleared picture of the given size
    FAILS_UNCHANGED  // false, image as it was (or released, for BMP)
};

// The outcome decides how width and height are used: READS and FAILS_CLEARED compare them with the
// loaded image, while FAILS_UNCHANGED ignores them, so those rows hold 0, 0.
struct CorpusCase {
    const char* file;
    Format format;
    Outcome outcome;
    int width;
    int height;
};

std::string corpusPath(const CorpusCase& c) {
    return std::string(OV_CORPUS_DIR) + "/" + c.file;
}

class ImageCorpus : public ::testing::TestWithParam<CorpusCase> {};

// With fromMemory set, everything that is not BMP goes to the PNG reader, so a JPEG case must
// never be passed that way; the caller skips it.
bool load(ov_Image& image, const CorpusCase& c, bool fromMemory) {
    const std::string p = corpusPath(c);
    if (fromMemory) {
        const std::vector<unsigned char> bytes = readBytes(p);
        auto copy = exactCopy(bytes, bytes.size());
        return c.format == BMP ? image.loadBMPMemory(copy.get(), bytes.size())
                               : image.loadPNGMemory(copy.get(), bytes.size());
    }
    switch (c.format) {
        case BMP:
            return image.loadBMPFile(p.c_str());
        case PNG:
            return image.loadPNGFile(p.c_str());
        default:
            return image.loadJPEGFile(p.c_str());
    }
}

TEST_P(ImageCorpus, ReadsOrRefuses) {
    const CorpusCase& c = GetParam();
    // GTEST_SKIP returns from the test body, so nothing below runs without the file.
    if (!std::filesystem::exists(corpusPath(c)))
        GTEST_SKIP() << "corpus file missing: " << corpusPath(c);
    for (bool fromMemory : {false, true}) {
        if (fromMemory && c.format == JPEG) continue;  // no in-memory JPEG reader
        SCOPED_TRACE(fromMemory ? "memory" : "file");
        // A fresh 3 x 3 image of ones for each pass gives a known earlier state: a failed load can
        // be told from one that touched the picture, and the file pass cannot affect the memory
        // pass.
        ov_Image image(3, 3);
        image.fill(1, 1, 1, 1);
        const bool ok = load(image, c, fromMemory);
        EXPECT_EQ(ok, c.outcome == READS);
        switch (c.outcome) {
            case READS:
                EXPECT_EQ(image.getWidth(), c.width);
                EXPECT_EQ(image.getHeight(), c.height);
                // Storage can be wider than the picture: the JPEG tests expect a buffer width of
                // 128 for a picture 100 pixels wide.
                EXPECT_EQ(image.getBufferSize().width, ov_Image::storageSize(c.width));
                break;
            case FAILS_CLEARED:
                EXPECT_EQ(image.getWidth(), c.width);
                EXPECT_EQ(image.getHeight(), c.height);
                EXPECT_TRUE(storageIsClear(image));
                break;
            case FAILS_UNCHANGED:
                if (c.format == BMP) {
                    EXPECT_FALSE(image.holdsStorage());  // BMP readers release first
                } else {
                    EXPECT_EQ(image.getWidth(), 3);
                    // (2, 2) is the last pixel of the 3 x 3 image, still holding the 1 it was
                    // filled with.
                    EXPECT_EQ(image.getRed(2, 2), 1);
                }
                break;
        }
    }
}

const CorpusCase kCases[] = {
    {"bmp/pal1.bmp", BMP, READS, 127, 64},
    {"bmp/pal4.bmp", BMP, READS, 127, 64},
    {"bmp/pal8.bmp", BMP, READS, 127, 64},
    {"bmp/rgb24.bmp", BMP, READS, 127, 64},
    {"bmp/rgb32fakealpha.bmp", BMP, READS, 127, 64},
    {"bmp/pal8topdown.bmp", BMP, READS, 127, 64},
    {"bmp/rgb16.bmp", BMP, FAILS_UNCHANGED, 0, 0},
    {"bmp/pal8v5.bmp", BMP, FAILS_UNCHANGED, 0, 0},
    {"bmp/shortfile.bmp", BMP, FAILS_UNCHANGED, 0, 0},
    {"png/hopper.png", PNG, READS, 128, 128},
    {"png/pil123rgba.png", PNG, READS, 162, 150},
    {"png/tbbn3p08.png", PNG, READS, 32, 32},
    {"png/1_trns.png", PNG, READS, 64, 64},
    {"png/basn6a16.png", PNG, FAILS_UNCHANGED, 0, 0},
    {"png/basi0g16.png", PNG, FAILS_UNCHANGED, 0, 0},
    {"png/tm3n3p02.png", PNG, FAILS_CLEARED, 32, 32},
    {"png/truncated_image.png", PNG, FAILS_CLEARED, 640, 480},
    {"jpeg/hopper.jpg", JPEG, READS, 128, 128},
    {"jpeg/hopper_gray.jpg", JPEG, READS, 128, 128},
    {"jpeg/flower.jpg", JPEG, READS, 480, 360},
    {"jpeg/progressive_test.jpg", JPEG, READS, 32, 23},
    {"jpeg/hopper_16bit_qtables.jpg", JPEG, READS, 128, 128},
    {"jpeg/jfif_unit_cm.jpg", JPEG, READS, 1, 1},
    {"jpeg/pil_sample_cmyk.jpg", JPEG, FAILS_UNCHANGED, 0, 0},
    {"jpeg/truncated_jpeg.jpg", JPEG, FAILS_UNCHANGED, 0, 0},
};

// GoogleTest accepts only letters, digits and underscores in a parameter name, and names must be
// unique. "bmp/pal1.bmp" becomes "bmp_pal1_bmp", so two files that differ only in punctuation
// would collide.
INSTANTIATE_TEST_SUITE_P(Files, ImageCorpus, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CorpusCase>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Pixel checks where the corpus fixes the answer.
TEST(ImageCorpusPixels, FourthByteOf32BitFilesIsInvertedAlpha) {
    const std::string p = std::string(OV_CORPUS_DIR) + "/bmp/rgb32fakealpha.bmp";
    if (!std::filesystem::exists(p)) GTEST_SKIP();
    const std::vector<unsigned char> bytes = readBytes(p);
    ov_Image image;
    ASSERT_TRUE(image.loadBMPFile(p.c_str()));
    // The first stored pixel is the bottom-left picture pixel.
    const int bottom = image.getHeight() - 1;
    // Offset 54 is the 14-byte file header plus a 40-byte info header, with no palette between
    // them and the pixels. Bytes are stored blue, green, red, then the fourth byte: a stored 0
    // must read as alpha 255.
    EXPECT_EQ(image.getBlue(0, bottom), bytes[54]);
    EXPECT_EQ(image.getGreen(0, bottom), bytes[55]);
    EXPECT_EQ(image.getRed(0, bottom), bytes[56]);
    EXPECT_EQ(image.getAlpha(0, bottom), 255 - bytes[57]);
}

TEST(ImageCorpusPixels, PalettedAndTrueColourFilesShowTheSamePicture) {
    // pal8 is rgb24 dithered to 252 colours (mean difference about 13);
    // swapped palette channels give about 36 and a flipped row order 53.
    const std::string dir = std::string(OV_CORPUS_DIR) + "/bmp/";
    if (!std::filesystem::exists(dir + "pal8.bmp") || !std::filesystem::exists(dir + "rgb24.bmp"))
        GTEST_SKIP();
    ov_Image pal8, rgb24;
    ASSERT_TRUE(pal8.loadBMPFile((dir + "pal8.bmp").c_str()));
    ASSERT_TRUE(rgb24.loadBMPFile((dir + "rgb24.bmp").c_str()));
    // The loop below uses the bounds of pal8 for both images, so a size mismatch has to stop the
    // test here.
    ASSERT_EQ(pal8.getWidth(), rgb24.getWidth());
    ASSERT_EQ(pal8.getHeight(), rgb24.getHeight());
    double total = 0;
    for (int y = 0; y < pal8.getHeight(); ++y)
        for (int x = 0; x < pal8.getWidth(); ++x)
            total += std::abs(pal8.getRed(x, y) - rgb24.getRed(x, y)) +
                     std::abs(pal8.getGreen(x, y) - rgb24.getGreen(x, y)) +
                     std::abs(pal8.getBlue(x, y) - rgb24.getBlue(x, y));
    // Mean difference per channel; the 3.0 keeps the division in floating point. For 127 x 64
    // pixels that is 24384 samples, and the limit of 20 lies between the dithering difference and
    // the swapped-channel one.
    EXPECT_LT(total / (3.0 * pal8.getWidth() * pal8.getHeight()), 20.0);
}

// Both files hold the same paletted picture and differ in row order, so no tolerance is allowed,
// unlike in the dithered comparison above.
TEST(ImageCorpusPixels, TopDownFileHoldsTheSamePictureAsBottomUp) {
    const std::string dir = std::string(OV_CORPUS_DIR) + "/bmp/";
    if (!std::filesystem::exists(dir + "pal8.bmp") ||
        !std::filesystem::exists(dir + "pal8topdown.bmp"))
        GTEST_SKIP();
    ov_Image bottomUp, topDown;
    ASSERT_TRUE(bottomUp.loadBMPFile((dir + "pal8.bmp").c_str()));
    ASSERT_TRUE(topDown.loadBMPFile((dir + "pal8topdown.bmp").c_str()));
    EXPECT_EQ(maxDifference(bottomUp, topDown), 0);
}

// Every seventh pixel in each direction is sampled: for the 128 x 128 file that is 0 to 126, 19
// positions per axis.
TEST(ImageCorpusPixels, GreyJpegHasEqualChannels) {
    const std::string p = std::string(OV_CORPUS_DIR) + "/jpeg/hopper_gray.jpg";
    if (!std::filesystem::exists(p)) GTEST_SKIP();
    ov_Image image;
    ASSERT_TRUE(image.loadJPEGFile(p.c_str()));
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7) {
            ASSERT_EQ(image.getRed(x, y), image.getGreen(x, y));
            ASSERT_EQ(image.getRed(x, y), image.getBlue(x, y));
        }
}

}  // namespace
