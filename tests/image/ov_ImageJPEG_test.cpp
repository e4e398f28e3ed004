#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// jpeglib.h expects FILE and size_t to be declared already.
#include <jpeglib.h>

#include "image/ov_Image.h"
#include "ov_ImageTestUtil.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A smooth picture: JPEG keeps it within a few levels.
void fillSmooth(ov_Image& image, int w, int h) {
    image.allocate(w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x * 255 / w, y * 255 / h, 128 + (x - y) / 4, 33);
}

// A single-component JPEG written with the library directly.
bool writeGreyJPEG(const std::string& fileName, int w, int h) {
    FILE* f = std::fopen(fileName.c_str(), "wb");
    if (f == nullptr) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) row[x] = static_cast<unsigned char>(x * 4 + y);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

// The picture's red, green and blue written with the library directly from
// packed three-byte rows, the plain way of writing it.
bool writeRGBJPEG(const std::string& fileName, const ov_Image& image, int quality) {
    FILE* f = std::fopen(fileName.c_str(), "wb");
    if (f == nullptr) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(image.getWidth());
    cinfo.image_height = static_cast<JDIMENSION>(image.getHeight());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(static_cast<size_t>(image.getWidth()) * 3);
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            row[3 * x] = static_cast<unsigned char>(image.getRed(x, y));
            row[3 * x + 1] = static_cast<unsigned char>(image.getGreen(x, y));
            row[3 * x + 2] = static_cast<unsigned char>(image.getBlue(x, y));
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

// Decodes a file with the library directly into packed three-byte rows.
bool readRGBJPEG(const std::string& fileName, int& width, int& height, Bytes& rgb) {
    FILE* f = std::fopen(fileName.c_str(), "rb");
    if (f == nullptr) return false;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgb.data() + static_cast<size_t>(cinfo.output_scanline) * width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return true;
}

class ImageJPEG : public ImageFileTest {};

// Rows are decoded straight into the storage as four bytes per pixel; the
// colours are exactly those of a plain three-byte decode, alpha 255.
TEST_F(ImageJPEG, ReadsTheSamePixelsAsPlainRGBRows) {
    ov_Image source;
    fillPattern(source, 93, 61, false);
    ASSERT_TRUE(source.saveJPEGFile(path("own.jpg").c_str(), 85));
    std::vector<std::string> files = {path("own.jpg")};
    for (const char* name : {"flower.jpg", "progressive_test.jpg", "hopper_gray.jpg"}) {
        const std::string p = std::string(OV_CORPUS_DIR) + "/jpeg/" + name;
        if (std::filesystem::exists(p)) files.push_back(p);
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        int w = 0, h = 0;
        Bytes rgb;
        ASSERT_TRUE(readRGBJPEG(file, w, h, rgb));
        ov_Image image;
        ASSERT_TRUE(image.loadJPEGFile(file.c_str()));
        ASSERT_EQ(image.getWidth(), w);
        ASSERT_EQ(image.getHeight(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = rgb.data() + 3 * (static_cast<size_t>(y) * w + x);
                ASSERT_EQ(image.getRed(x, y), p[0]) << x << "," << y;
                ASSERT_EQ(image.getGreen(x, y), p[1]) << x << "," << y;
                ASSERT_EQ(image.getBlue(x, y), p[2]) << x << "," << y;
                ASSERT_EQ(image.getAlpha(x, y), 255) << x << "," << y;
            }
    }
}

// The writer hands the storage rows to the library as they are (the fourth
// byte skipped); the file is the one plain RGB rows give, alpha ignored.
TEST_F(ImageJPEG, WritesTheSameFileAsPlainRGBRows) {
    ov_Image image;
    fillPattern(image, 77, 45, true);
    for (int quality : {10, 75, 100}) {
        SCOPED_TRACE(quality);
        ASSERT_TRUE(image.saveJPEGFile(path("ours.jpg").c_str(), quality));
        ASSERT_TRUE(writeRGBJPEG(path("plain.jpg"), image, quality));
        EXPECT_EQ(readBytes(path("ours.jpg")), readBytes(path("plain.jpg")));
    }
}

TEST_F(ImageJPEG, RoundTripWithinTolerance) {
    ov_Image image;
    fillSmooth(image, 100, 60);
    ASSERT_TRUE(image.saveJPEGFile(path("a.jpg").c_str(), 95));
    ov_Image back(4, 4);
    ASSERT_TRUE(back.loadJPEGFile(path("a.jpg").c_str()));
    EXPECT_EQ(back.getWidth(), 100);
    EXPECT_EQ(back.getHeight(), 60);
    EXPECT_EQ(back.getBufferSize().width, 128);
    EXPECT_LE(maxDifference(image, back, false), 8);
    // Top row stays on top: the red ramp runs left to right, green top to bottom.
    EXPECT_LT(back.getGreen(50, 0), 16);
    EXPECT_GT(back.getGreen(50, 59), 230);
    EXPECT_EQ(back.getAlpha(0, 0), 255);
    EXPECT_EQ(back.getAlpha(99, 59), 255);
}

// A loaded picture fills its storage exactly: padding stays zero even when
// the image held another picture of the same storage size before.
TEST_F(ImageJPEG, LoadKeepsPaddingClear) {
    ov_Image source;
    fillSmooth(source, 50, 20);
    ASSERT_TRUE(source.saveJPEGFile(path("a.jpg").c_str(), 95));
    ov_Image image(60, 40);
    image.fill(9, 9, 9, 9);
    ASSERT_TRUE(image.loadJPEGFile(path("a.jpg").c_str()));
    ASSERT_EQ(image.getBufferSize().width, 64);
    const unsigned char* p = image.getPixelBuffer();
    for (int row = 0; row < 64; ++row)
        for (int col = 0; col < 64; ++col) {
            const bool picture = row < 20 && col < 50;
            const unsigned char* px = p + 4 * (row * 64 + col);
            if (picture)
                ASSERT_EQ(px[3], 255) << col << "," << row;
            else
                ASSERT_EQ(px[0] | px[1] | px[2] | px[3], 0) << col << "," << row;
        }
    EXPECT_LE(maxDifference(source, image, false), 8);
}

TEST_F(ImageJPEG, QualityIsClamped) {
    ov_Image image;
    fillSmooth(image, 40, 40);
    const int pairs[][2] = {{150, 100}, {-20, 0}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        ASSERT_TRUE(image.saveJPEGFile(path("out.jpg").c_str(), p[0]));
        ASSERT_TRUE(image.saveJPEGFile(path("edge.jpg").c_str(), p[1]));
        EXPECT_EQ(readBytes(path("out.jpg")), readBytes(path("edge.jpg")));
        ov_Image back;
        EXPECT_TRUE(back.loadJPEGFile(path("out.jpg").c_str()));
    }
    EXPECT_LT(readBytes(path("edge.jpg")).size(), readBytes(path("out.jpg")).size() + 1);
}

TEST_F(ImageJPEG, GreyFilesReadAsGreyRGB) {
    ASSERT_TRUE(writeGreyJPEG(path("g.jpg"), 30, 20));
    ov_Image image;
    ASSERT_TRUE(image.loadJPEGFile(path("g.jpg").c_str()));
    ASSERT_EQ(image.getWidth(), 30);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(image.getRed(x, y), image.getGreen(x, y));
            ASSERT_EQ(image.getRed(x, y), image.getBlue(x, y));
            ASSERT_NEAR(image.getRed(x, y), x * 4 + y, 6);
        }
}

// Input refused by its headers leaves the image alone. Rows are decoded
// straight into the storage, so input that fails while its rows are decoded
// leaves the picture allocated and cleared at the file's size.
TEST_F(ImageJPEG, BrokenInputFailsCleanly) {
    ov_Image source;
    fillSmooth(source, 64, 48);
    ASSERT_TRUE(source.saveJPEGFile(path("good.jpg").c_str(), 80));
    const Bytes good = readBytes(path("good.jpg"));

    struct Input {
        std::string name;
        Bytes bytes;
        bool cleared;  // false: unchanged
    };
    std::vector<Input> inputs;
    for (size_t n : {size_t{0}, size_t{1}, size_t{2}, size_t{20}, size_t{200}})
        inputs.push_back(
            {"cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + n), false});
    // Halfway through the entropy-coded data, which follows the scan header.
    size_t scan = 0;
    while (scan + 1 < good.size() && !(good[scan] == 0xFF && good[scan + 1] == 0xDA)) ++scan;
    ASSERT_LT(scan + 1, good.size());
    const size_t halfway = scan + (good.size() - scan) / 2;
    for (size_t n : {halfway, good.size() - 3})
        inputs.push_back(
            {"cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + n), true});
    inputs.push_back({"not a JPEG", Bytes{'B', 'M', 1, 2, 3, 4, 5, 6}, false});
    Bytes noMarkers = good;
    ASSERT_GT(noMarkers.size(), 40u);
    std::fill(noMarkers.begin() + 2, noMarkers.begin() + 40, 0);
    inputs.push_back({"header wiped", noMarkers, false});
    // Frame header claiming 65000 x 65000 pixels from a few kilobytes.
    Bytes huge = good;
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = huge[i + 7] = 0xFD;
            huge[i + 6] = huge[i + 8] = 0xE8;
            break;
        }
    inputs.push_back({"huge frame", huge, false});
    // The entropy data stops at a marker halfway: the decoder would fill the
    // rest with grey.
    Bytes early(good.begin(), good.begin() + halfway);
    early.push_back(0xFF);
    early.push_back(0xD9);
    inputs.push_back({"image data ends at a marker", early, true});

    for (const Input& in : inputs) {
        SCOPED_TRACE(in.name);
        writeBytes(path("bad.jpg"), in.bytes);
        ov_Image image(5, 5);
        image.fill(7, 7, 7, 7);
        EXPECT_FALSE(image.loadJPEGFile(path("bad.jpg").c_str()));
        EXPECT_EQ(image.getFileStatus(), ov_Image::STATUS_FORMAT);
        if (in.cleared) {
            EXPECT_EQ(image.getWidth(), 64);
            EXPECT_EQ(image.getHeight(), 48);
            EXPECT_TRUE(storageIsClear(image));
        } else {
            EXPECT_EQ(image.getWidth(), 5);
            EXPECT_EQ(image.getAlpha(4, 4), 7);
        }
    }

    ov_Image image(1, 1);
    EXPECT_FALSE(image.loadJPEGFile(path("missing.jpg").c_str()));
    EXPECT_FALSE(image.loadJPEGFile(""));
    EXPECT_FALSE(image.saveJPEGFile(path("no/such/folder.jpg").c_str(), 50));
    ov_Image empty;
    EXPECT_FALSE(empty.saveJPEGFile(path("empty.jpg").c_str(), 50));
    EXPECT_FALSE(std::filesystem::exists(path("empty.jpg")));
}

}  // namespace
