/*
 * Draws a procedural smoke picture and turns RGBA pictures into DDS texture files with a full
 * mipmap chain. makeDDSFile drives the encoding: encodeMipChain compresses a level, halves it and
 * repeats, and encodeLevel cuts each level into 4 x 4 pixel blocks for the colour and alpha
 * coders. The header goes in front once the number of levels is known. Multi-byte values are
 * written byte by byte, lowest first, so the result does not depend on the machine's byte order.
 */
#include "DDSEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ddsmake {

namespace {

// ---- the picture -----------------------------------------------------------

// Integer hash of a lattice point to 0..1, for value noise.
double latticeValue(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic wraps, so large products and negative coordinates are well defined and a
    // given point and seed always give the same value.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFu) / 65535.0;
}

// Maps 0 to 0 and 1 to 1 with zero slope at both ends, so neighbouring noise cells join without a
// crease; 0.25 becomes 0.15625. Expects t in 0..1.
double smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

// Smoothly interpolated value noise in 0..1.
double valueNoise(double x, double y, std::uint32_t seed) {
    // floor, unlike a plain cast, keeps the fraction in 0..1 for negative input: -0.25 lies in
    // cell -1 with fraction 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = int(fx);
    const int iy = int(fy);
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const double a = latticeValue(ix, iy, seed);
    const double b = latticeValue(ix + 1, iy, seed);
    const double c = latticeValue(ix, iy + 1, seed);
    const double d = latticeValue(ix + 1, iy + 1, seed);
    // Blends along x on the two rows, then along y between the results. These are weighted
    // averages, so the value stays within the range of the four corners.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// A few octaves of noise, 0..1.
double cloud(double x, double y) {
    double sum = 0.0;
    double weight = 0.5;
    double total = 0.0;
    double frequency = 3.0;
    for (int octave = 0; octave < 4; ++octave) {
        // Each octave has its own seed, so that the layers do not share one lattice pattern.
        sum += weight * valueNoise(x * frequency, y * frequency, 0x9E3779B9u * (octave + 1));
        total += weight;
        weight *= 0.5;
        frequency *= 2.0;
    }
    // The weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375; dividing by that sum restores the
    // full 0..1 range.
    return sum / total;
}

// Clamping comes first because a value outside 0..255 would wrap when narrowed to a byte. An input
// of 0.5 gives 127.5, which rounds to 128.
std::uint8_t toByte(double v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// ---- block compression -----------------------------------------------------

struct Rgb {
    int r, g, b;
};

// Adding 127, half the divisor, rounds to the nearest step instead of down. A channel value of 128
// becomes 16 of 31 for red and blue and 32 of 63 for green.
std::uint16_t pack565(const Rgb& c) {
    const int r = (c.r * 31 + 127) / 255;
    const int g = (c.g * 63 + 127) / 255;
    const int b = (c.b * 31 + 127) / 255;
    return std::uint16_t(r << 11 | g << 5 | b);
}

// Repeats the top bits in the freed low bits so that the full range is reached: 31 becomes 255,
// where a plain shift would stop at 248, and 16 becomes 132.
Rgb unpack565(std::uint16_t v) {
    const int r = (v >> 11) & 31;
    const int g = (v >> 5) & 63;
    const int b = v & 31;
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

// Squared distance is enough because results are only compared with each other; the largest,
// 195075, fits an int easily.
int distance2(const Rgb& a, const Rgb& b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

void put16(std::uint8_t* out, std::uint16_t v) {
    out[0] = std::uint8_t(v);
    out[1] = std::uint8_t(v >> 8);
}

// The two colours at the ends of the principal axis of the block's colours.
void pickEndpoints(const std::vector<Rgb>& colours, Rgb* low, Rgb* high) {
    // The list must not be empty, since the mean divides by its size; encodeColourBlock returns
    // earlier for a block without opaque pixels.
    double mean[3] = {0, 0, 0};
    for (const Rgb& c : colours) {
        mean[0] += c.r;
        mean[1] += c.g;
        mean[2] += c.b;
    }
    for (double& m : mean) m /= double(colours.size());

    double cov[3][3] = {};
    for (const Rgb& c : colours) {
        const double d[3] = {c.r - mean[0], c.g - mean[1], c.b - mean[2]};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) cov[i][j] += d[i] * d[j];
    }
    // Power iteration; grey pictures have their axis along (1, 1, 1).
    double axis[3] = {1, 1, 1};
    // Repeated multiplication by the covariance matrix turns the axis towards the direction in
    // which the colours spread most. The covariance needs no division by the count, because the
    // axis is normalised each time.
    for (int iteration = 0; iteration < 8; ++iteration) {
        double next[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) next[i] += cov[i][j] * axis[j];
        const double length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        // A block of one colour has zero covariance; stopping here keeps the previous axis and
        // avoids dividing by zero.
        if (length < 1e-9) break;
        for (int i = 0; i < 3; ++i) axis[i] = next[i] / length;
    }

    // The limits start beyond any projection, so the first colour sets both ends and a block of
    // one colour returns it twice. The ends are colours of the block, not points on the axis.
    double lowest = 1e300;
    double highest = -1e300;
    for (const Rgb& c : colours) {
        const double t = c.r * axis[0] + c.g * axis[1] + c.b * axis[2];
        if (t < lowest) {
            lowest = t;
            *low = c;
        }
        if (t > highest) {
            highest = t;
            *high = c;
        }
    }
}

// Colour part of a block (8 bytes). With allowTransparent (DXT1), a block
// holding any pixel with alpha below one half uses the three-colour mode,
// whose fourth code is transparent black.
void encodeColourBlock(const std::uint8_t pixels[16][4], bool allowTransparent,
                       std::uint8_t out[8]) {
    bool transparent[16];
    bool anyTransparent = false;
    std::vector<Rgb> colours;
    for (int i = 0; i < 16; ++i) {
        // Alpha 127 counts as transparent and 128 as opaque. Transparent pixels stay out of the
        // list so that their hidden colour cannot pull the end colours away.
        transparent[i] = allowTransparent && pixels[i][3] < 128;
        anyTransparent = anyTransparent || transparent[i];
        if (!transparent[i]) colours.push_back({pixels[i][0], pixels[i][1], pixels[i][2]});
    }

    if (colours.empty()) {
        // Equal end colours select the three-colour mode, and index bytes of 0xFF give all sixteen
        // pixels code 3, its transparent entry.
        put16(out, 0);
        put16(out + 2, 0);
        out[4] = out[5] = out[6] = out[7] = 0xFF;
        return;
    }

    Rgb low{}, high{};
    pickEndpoints(colours, &low, &high);
    // Position along the axis says nothing about the order of the packed numbers, in which red has
    // the highest bits. The order that selects the mode is therefore set after packing, and before
    // the palette is built from it.
    std::uint16_t c0 = pack565(high);
    std::uint16_t c1 = pack565(low);
    // Four-colour mode is c0 > c1, three-colour mode c0 <= c1.
    if (anyTransparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);

    Rgb palette[4];
    // The palette starts from the unpacked values, not the original colours, so pixels are matched
    // against what a decoder will show.
    palette[0] = unpack565(c0);
    palette[1] = unpack565(c1);
    int paletteSize;
    if (anyTransparent) {
        palette[2] = {(palette[0].r + palette[1].r) / 2, (palette[0].g + palette[1].g) / 2,
                      (palette[0].b + palette[1].b) / 2};
        paletteSize = 3;
    } else if (c0 == c1) {
        // Equal ends mean three-colour mode to a decoder, where code 3 would be transparent, so
        // only code 0 may be used here.
        paletteSize = 1;  // a flat block: every pixel takes colour 0
    } else {
        palette[2] = {(2 * palette[0].r + palette[1].r) / 3, (2 * palette[0].g + palette[1].g) / 3,
                      (2 * palette[0].b + palette[1].b) / 3};
        palette[3] = {(palette[0].r + 2 * palette[1].r) / 3, (palette[0].g + 2 * palette[1].g) / 3,
                      (palette[0].b + 2 * palette[1].b) / 3};
        paletteSize = 4;
    }

    std::uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        // Code 3 stands for a transparent pixel; an opaque one starts again from 0 and, on a tie,
        // keeps the lower code.
        int best = 3;
        if (!transparent[i]) {
            const Rgb c{pixels[i][0], pixels[i][1], pixels[i][2]};
            best = 0;
            for (int k = 1; k < paletteSize; ++k)
                if (distance2(c, palette[k]) < distance2(c, palette[best])) best = k;
        }
        // Two bits per pixel, pixel 0 lowest: pixel 5 takes bits 10 and 11, which end up in
        // out[5].
        indices |= std::uint32_t(best) << (2 * i);
    }
    put16(out, c0);
    put16(out + 2, c1);
    for (int k = 0; k < 4; ++k) out[4 + k] = std::uint8_t(indices >> (8 * k));
}

// DXT3 alpha: 4 bits per pixel, pixel 0 in the lowest bits.
void encodeExplicitAlpha(const std::uint8_t pixels[16][4], std::uint8_t out[8]) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        // Rounds to the nearest of 16 steps, so alpha 128 becomes 8. The 64-bit type is needed
        // because pixel 15 is shifted up by 60 bits.
        const std::uint64_t a4 = (pixels[i][3] * 15u + 127u) / 255u;
        bits |= a4 << (4 * i);
    }
    for (int k = 0; k < 8; ++k) out[k] = std::uint8_t(bits >> (8 * k));
}

// DXT5 alpha: two end values and a 3-bit code per pixel, eight-value mode.
void encodeInterpolatedAlpha(const std::uint8_t pixels[16][4], std::uint8_t out[8]) {
    // The limits start at the opposite extremes, so the first pixel replaces both.
    int a0 = 0;
    int a1 = 255;
    for (int i = 0; i < 16; ++i) {
        a0 = std::max(a0, int(pixels[i][3]));
        a1 = std::min(a1, int(pixels[i][3]));
    }
    int palette[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
    // The larger value comes first, which is what selects the eight-value mode. With ends 255 and
    // 0, entry 2 is 1530 / 7 = 218 and entry 7 is 255 / 7 = 36.
    for (int k = 2; k < 8; ++k) palette[k] = ((8 - k) * a0 + (k - 1) * a1) / 7;

    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 0;
        // Equal ends select the other alpha mode in a decoder, but code 0 means the first end
        // value in both, so every pixel keeps it.
        if (a0 != a1) {
            for (int k = 1; k < 8; ++k)
                if (std::abs(pixels[i][3] - palette[k]) < std::abs(pixels[i][3] - palette[best]))
                    best = k;
        }
        // Sixteen 3-bit codes fill 48 bits, and a code may straddle bytes: pixel 5 takes bits 15
        // to 17, spread over out[3] and out[4].
        bits |= std::uint64_t(best) << (3 * i);
    }
    out[0] = std::uint8_t(a0);
    out[1] = std::uint8_t(a1);
    for (int k = 0; k < 6; ++k) out[2 + k] = std::uint8_t(bits >> (8 * k));
}

void putLE32(std::uint8_t* out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out[k] = std::uint8_t(v >> (8 * k));
}

}  // namespace

const char* fourCCOf(DXTFormat format) {
    switch (format) {
        case DXTFormat::DXT1:
            return "DXT1";
        case DXTFormat::DXT3:
            return "DXT3";
        case DXTFormat::DXT5:
            return "DXT5";
    }
    return "DXT5";
}

// DXT1 stores the 8-byte colour part alone; the other formats put 8 bytes of alpha in front of it.
int blockSizeOf(DXTFormat format) {
    return format == DXTFormat::DXT1 ? 8 : 16;
}

RGBAImage makeSmokePuff(int size) {
    RGBAImage image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixel centres mapped to -1..1.
            const double u = (x + 0.5) / size * 2.0 - 1.0;
            const double v = (y + 0.5) / size * 2.0 - 1.0;
            const double n = cloud((u + 1.0) * 0.5, (v + 1.0) * 0.5);
            // The rim wobbles a little with the noise so the puff is not a perfect disc.
            const double radius = std::sqrt(u * u + v * v) * (0.9 + 0.2 * n);
            // Alpha reaches zero where the wobbling radius is 1, between about 0.91 and 1.11 from
            // the centre; the clamp keeps it at zero beyond that.
            const double falloff = smooth(std::clamp(1.0 - radius, 0.0, 1.0));
            const double alpha = falloff * (0.7 + 0.3 * n);
            const double grey = 0.8 + 0.2 * n;
            std::uint8_t* p = image.at(x, y);
            p[0] = toByte(grey);
            p[1] = toByte(grey);
            p[2] = toByte(grey);
            p[3] = toByte(alpha);
        }
    }
    return image;
}

RGBAImage halveImage(const RGBAImage& image) {
    // A side never drops below 1, so a 4 x 1 picture becomes 2 x 1 and then 1 x 1.
    RGBAImage half(std::max(1, image.width / 2), std::max(1, image.height / 2));
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            // With a side of 1 the clamps make both samples the same pixel, so the average still
            // has four terms.
            const int x0 = std::min(2 * x, image.width - 1);
            const int x1 = std::min(2 * x + 1, image.width - 1);
            const int y0 = std::min(2 * y, image.height - 1);
            const int y1 = std::min(2 * y + 1, image.height - 1);
            for (int c = 0; c < 4; ++c) {
                const int sum = image.at(x0, y0)[c] + image.at(x1, y0)[c] + image.at(x0, y1)[c] +
                                image.at(x1, y1)[c];
                half.at(x, y)[c] = std::uint8_t((sum + 2) / 4);
            }
        }
    }
    return half;
}

std::vector<std::uint8_t> encodeLevel(const RGBAImage& image, DXTFormat format) {
    // Rounds up, so a width of 5 takes two blocks and even a 1 x 1 level takes a whole one.
    const int blocksWide = (image.width + 3) / 4;
    const int blocksHigh = (image.height + 3) / 4;
    const int blockSize = blockSizeOf(format);
    std::vector<std::uint8_t> out(std::size_t(blocksWide) * blocksHigh * blockSize);
    std::uint8_t* block = out.data();
    for (int by = 0; by < blocksHigh; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx, block += blockSize) {
            std::uint8_t pixels[16][4];
            for (int i = 0; i < 16; ++i) {
                // Where a block reaches past the picture, the last column or row is repeated,
                // which adds no foreign colours to the block.
                const int x = std::min(bx * 4 + i % 4, image.width - 1);
                const int y = std::min(by * 4 + i / 4, image.height - 1);
                std::memcpy(pixels[i], image.at(x, y), 4);
            }
            switch (format) {
                case DXTFormat::DXT1:
                    encodeColourBlock(pixels, true, block);
                    break;
                case DXTFormat::DXT3:
                    encodeExplicitAlpha(pixels, block);
                    // Alpha has its own half here, so the colour half must not use the transparent
                    // code, whatever the pixel's alpha.
                    encodeColourBlock(pixels, false, block + 8);
                    break;
                case DXTFormat::DXT5:
                    encodeInterpolatedAlpha(pixels, block);
                    encodeColourBlock(pixels, false, block + 8);
                    break;
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> encodeMipChain(const RGBAImage& image, DXTFormat format,
                                         std::uint32_t* levelCount) {
    std::vector<std::uint8_t> out;
    std::uint32_t count = 0;
    RGBAImage level = image;
    for (;;) {
        const std::vector<std::uint8_t> blocks = encodeLevel(level, format);
        out.insert(out.end(), blocks.begin(), blocks.end());
        ++count;
        // Ends only after the 1 x 1 level is stored, so a 64 x 64 picture gives seven levels and
        // an 8 x 2 one gives four. Both sides must be at least 1.
        if (level.width == 1 && level.height == 1) break;
        level = halveImage(level);
    }
    if (levelCount) *levelCount = count;
    return out;
}

std::vector<std::uint8_t> makeDDSHeader(const char fourCC[4], std::uint32_t width,
                                        std::uint32_t height, std::uint32_t mipmapCount,
                                        std::uint32_t linearSize) {
    // Starts from zeros, so fields not set below stay zero. Offsets from h count from after the
    // four magic bytes, and 4 + 124 gives the 128 bytes.
    std::vector<std::uint8_t> header(128, 0);
    std::memcpy(header.data(), "DDS ", 4);
    std::uint8_t* h = header.data() + 4;
    // Flags: caps, height, width, pixel format, mipmap count, linear size.
    putLE32(h + 0, 124);
    putLE32(h + 4, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);
    putLE32(h + 8, height);
    putLE32(h + 12, width);
    putLE32(h + 16, linearSize);
    putLE32(h + 24, mipmapCount);
    // Pixel format: its own size, then "four-character code present".
    putLE32(h + 72, 32);
    putLE32(h + 76, 0x4);
    std::memcpy(h + 80, fourCC, 4);
    // Caps: texture, complex, mipmap.
    putLE32(h + 104, 0x1000 | 0x8 | 0x400000);
    return header;
}

std::vector<std::uint8_t> makeDDSFile(const RGBAImage& image, DXTFormat format) {
    std::uint32_t levels = 0;
    const std::vector<std::uint8_t> chain = encodeMipChain(image, format, &levels);
    // The header takes the byte size of the largest level, not of the whole chain: 64 x 64 in DXT5
    // is 16 x 16 blocks of 16 bytes, or 4096.
    const std::uint32_t level0 = std::uint32_t((image.width + 3) / 4) *
                                 std::uint32_t((image.height + 3) / 4) *
                                 std::uint32_t(blockSizeOf(format));
    std::vector<std::uint8_t> file = makeDDSHeader(fourCCOf(format), std::uint32_t(image.width),
                                                   std::uint32_t(image.height), levels, level0);
    file.insert(file.end(), chain.begin(), chain.end());
    return file;
}

bool writeBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) return false;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close is checked as well, because buffered bytes may reach the disk only then; it also
    // runs after a failed write, so the file is not left open.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace ddsmake
