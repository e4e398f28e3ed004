#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Drawing and block compression for the demo's own DDS pictures: the smoke
// puff and the test files. Pure CPU code, no OpenGL.
namespace ddsmake {

// 8-bit RGBA pixels, row by row, top row first (the order DDS stores them).
struct RGBAImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    RGBAImage() = default;
    RGBAImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h * 4, 0) {}
    std::uint8_t* at(int x, int y) { return &pixels[(std::size_t(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * 4]; }
};

enum class DXTFormat { DXT1, DXT3, DXT5 };

// "DXT1", "DXT3" or "DXT5".
const char* fourCCOf(DXTFormat format);
// 8 bytes per 4 x 4 block for DXT1, 16 for the others.
int blockSizeOf(DXTFormat format);

// A soft round puff of smoke, size x size: light grey with a little cloudy
// texture; alpha is 1 in the middle and falls off smoothly to 0 at the rim.
// Deterministic: the same size always gives the same picture.
RGBAImage makeSmokePuff(int size);

// The next mipmap level: each dimension halved (1 stays 1), 2 x 2 box average.
RGBAImage halveImage(const RGBAImage& image);

// Block-compresses one level; ((w + 3) / 4) * ((h + 3) / 4) blocks, rows of
// blocks top first. Edge blocks of sizes not divisible by 4 repeat the last
// row and column.
std::vector<std::uint8_t> encodeLevel(const RGBAImage& image, DXTFormat format);

// Every level from the image down to 1 x 1, level 0 first, concatenated;
// levelCount receives the number of levels.
std::vector<std::uint8_t> encodeMipChain(const RGBAImage& image, DXTFormat format,
                                         std::uint32_t* levelCount);

// The magic "DDS " and the 124-byte header for a compressed picture with a
// mipmap chain: 128 bytes. The values are written as given, so tests can
// build headers that do not match their payload.
std::vector<std::uint8_t> makeDDSHeader(const char fourCC[4], std::uint32_t width,
                                        std::uint32_t height, std::uint32_t mipmapCount,
                                        std::uint32_t linearSize);

// Header plus the full mipmap chain of the image.
std::vector<std::uint8_t> makeDDSFile(const RGBAImage& image, DXTFormat format);

// Writes the bytes to a file; false when it cannot be written completely.
bool writeBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

}  // namespace ddsmake
