#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "image/ov_Image.h"
#include "support/ov_TempFolder.h"

// Gives each test its own temporary folder, removed afterwards.
class ImageFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        temp = std::make_unique<ov_test::TempFolder>("ov_image");
        dir = temp->path();
    }
    void TearDown() override { temp.reset(); }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::unique_ptr<ov_test::TempFolder> temp;
    std::filesystem::path dir;
};

inline std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes,
                       size_t count) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
}
inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    writeBytes(path, bytes, bytes.size());
}

// An exact-size heap copy of the first count bytes, so that the sanitizer
// catches any read past the end handed to an in-memory reader.
inline std::unique_ptr<unsigned char[]> exactCopy(const std::vector<unsigned char>& bytes,
                                                  size_t count) {
    std::unique_ptr<unsigned char[]> copy(new unsigned char[count > 0 ? count : 1]);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count), copy.get());
    return copy;
}

// A picture in which every channel of every pixel depends on its position.
inline void fillPattern(ov_Image& image, int width, int height, bool withAlpha) {
    image.allocate(width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x * 7 + y * 3) & 255, (x * 5 + 11 * y + 40) & 255,
                           (x ^ y) * 13 & 255, withAlpha ? (x * 3 + y * 17 + 1) & 255 : 255);
}

// Largest channel difference over the picture; 1000 when sizes differ.
inline int maxDifference(const ov_Image& a, const ov_Image& b, bool withAlpha = true) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return 1000;
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            worst = std::max(worst, std::abs(a.getRed(x, y) - b.getRed(x, y)));
            worst = std::max(worst, std::abs(a.getGreen(x, y) - b.getGreen(x, y)));
            worst = std::max(worst, std::abs(a.getBlue(x, y) - b.getBlue(x, y)));
            if (withAlpha) worst = std::max(worst, std::abs(a.getAlpha(x, y) - b.getAlpha(x, y)));
        }
    return worst;
}

// True when every storage byte is zero (a cleared image).
inline bool storageIsClear(const ov_Image& image) {
    const ov_ImageSize s = image.getBufferSize();
    const unsigned char* p = image.getPixelBuffer();
    for (size_t i = 0, n = static_cast<size_t>(s.width) * s.height * 4; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}
