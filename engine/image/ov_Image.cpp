/*
 * Keeps RGBA pictures in power-of-two storage and gives pixel access, fills and rectangle copies
 * on them. allocate() creates or reuses the storage and release() empties it; assign() and
 * extract() build on these, so sizes, storage and pixelBuffer change together. Pixel methods turn
 * top-down picture coordinates into bottom-up storage offsets through offsetOf(), after a bounds
 * check. The setters, fill() and paste() mark the whole image as changed for the texture drawer.
 * The pixel limit and the texture dropper are shared by the whole process.
 */
#include "image/ov_Image.h"

#include <atomic>
#include <cstring>
#include <new>

#include "appearance/ov_Color.h"

namespace {

ov_Image::TextureDropper gTextureDropper = nullptr;
// Atomic so that one thread can change the limit while others read it.
std::atomic<uint64_t> gMaxDecodedPixels{ov_Image::DEFAULT_MAX_DECODED_PIXELS};

int clampChannel(int value) {
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

}  // namespace

ov_Image::ov_Image(int w, int h) : ov_BaseObject(OV_IMAGE) {
    allocate(w, h, true);
}

ov_Image::ov_Image(const ov_Image& source) : ov_BaseObject(OV_IMAGE) {
    release();
    assign(source);
}

ov_Image& ov_Image::operator=(const ov_Image& source) {
    // A member-wise copy would share the other image's pixel pointer.
    assign(source);
    return *this;
}

ov_Image::~ov_Image() {
    release();
}

void ov_Image::setTextureDropper(TextureDropper dropper) {
    gTextureDropper = dropper;
}

void ov_Image::setMaxDecodedPixels(uint64_t pixels) {
    gMaxDecodedPixels = pixels != 0 ? pixels : DEFAULT_MAX_DECODED_PIXELS;
}

uint64_t ov_Image::getMaxDecodedPixels() {
    return gMaxDecodedPixels;
}

bool ov_Image::withinDecodedPixelLimit(uint64_t w, uint64_t h) {
    // Both dimensions are checked against MAX_DIMENSION first by every
    // reader, but a division keeps this exact for any input.
    const uint64_t limit = gMaxDecodedPixels;
    // With the default limit of 67108864 and h = 8192 the quotient is 8192, so w = 8192 passes and
    // 8193 fails. Testing h == 0 first avoids dividing by zero.
    return w == 0 || h == 0 || w <= limit / h;
}

int ov_Image::storageSize(int dimension) {
    // 64 stays 64, 65 gives 128 and 65537 gives 131072; the cap ends the doubling there, however
    // large dimension is.
    int size = 64;
    while (size < dimension && size <= 65536) size *= 2;
    return size;
}

bool ov_Image::allocate(int w, int h, bool clear) {
    if (w <= 0 || h <= 0) {
        release();
        return true;
    }
    if (w > MAX_DIMENSION || h > MAX_DIMENSION) {
        release();
        return false;
    }
    const int bw = storageSize(w);
    const int bh = storageSize(h);
    bool fresh = false;
    if (bw != bufferWidth || bh != bufferHeight || storage.empty()) {
        // Storage of the old size is freed, along with its texture, before the new block is
        // requested. If the request fails, the image is therefore already empty with all sizes 0.
        release();
        try {
            storage.resize(static_cast<size_t>(bw) * static_cast<size_t>(bh) * 4);
        } catch (const std::bad_alloc&) {
            storage.clear();
            storage.shrink_to_fit();
            return false;
        }
        pixelBuffer = storage.data();
        fresh = true;  // already zero
    }
    width = w;
    height = h;
    bufferWidth = bw;
    bufferHeight = bh;
    if (clear && !fresh) std::memset(pixelBuffer, 0, storage.size());
    markAllDirty();
    return true;
}

bool ov_Image::allocatePicture(int w, int h) {
    // Decided before allocate(), which overwrites the buffer sizes compared here.
    const bool reuse =
        holdsStorage() && storageSize(w) == bufferWidth && storageSize(h) == bufferHeight;
    if (!allocate(w, h, false)) return false;
    // pixelBuffer is null here after a non-positive size: storageSize() gives 64 for it, so reuse
    // can be true although allocate() released the image.
    if (!reuse || pixelBuffer == nullptr) return true;  // fresh storage is zero already
    // A 100 x 50 picture in reused 128 x 64 storage has 512-byte rows with 400 used: the loop
    // zeroes the last 112 bytes of 50 rows, and the final memset the 14 full rows above the
    // picture.
    const size_t stride = 4 * static_cast<size_t>(bufferWidth);
    const size_t used = 4 * static_cast<size_t>(width);
    if (used < stride)
        for (int row = 0; row < height; ++row)
            std::memset(storageRow(row) + used, 0, stride - used);
    std::memset(storageRow(height), 0, stride * static_cast<size_t>(bufferHeight - height));
    return true;
}

void ov_Image::release() {
    // Drop the texture first: dropping clears the dirty state, and a released
    // image must read as changed.
    if (textureName != 0 && gTextureDropper != nullptr) gTextureDropper(this);
    width = height = bufferWidth = bufferHeight = 0;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<unsigned char>().swap(storage);
    pixelBuffer = nullptr;
    markAllDirty();
}

void ov_Image::assign(const ov_Image& source) {
    if (&source == this) return;
    release();
    if (!source.holdsStorage()) return;
    if (!allocate(source.width, source.height, false)) return;
    // Equal picture sizes give equal storage sizes, so one copy of the block fits exactly, padding
    // included.
    std::memcpy(pixelBuffer, source.pixelBuffer, storage.size());
}

bool ov_Image::isInside(int x, int y) const {
    return holdsStorage() && x >= 0 && x < width && y >= 0 && y < height;
}

int ov_Image::channel(int x, int y, int c) const {
    if (!isInside(x, y)) return -1;
    return pixelBuffer[offsetOf(x, y) + c];
}

bool ov_Image::setChannel(int x, int y, int c, int value) {
    if (!isInside(x, y)) return false;
    pixelBuffer[offsetOf(x, y) + c] = static_cast<unsigned char>(clampChannel(value));
    markAllDirty();
    return true;
}

ov_Color ov_Image::getPixelColor(int x, int y) const {
    if (!isInside(x, y)) return ov_Color(0.0f, 0.0f, 0.0f);
    const unsigned char* p = pixelBuffer + offsetOf(x, y);
    ov_Color color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
    color.setA(p[3] / 255.0f);
    return color;
}

bool ov_Image::setPixelColor(int x, int y, const ov_Color& color) {
    // The small offset keeps values such as 0.2 * 255 = 50.999... from
    // truncating one step low.
    auto toByte = [](float c) { return static_cast<int>((static_cast<double>(c) + 1e-8) * 255.0); };
    // A channel of 1.5 becomes 382 here and setPixel() clamps it to 255.
    return setPixel(x, y, toByte(color.getR()), toByte(color.getG()), toByte(color.getB()),
                    toByte(color.getA()));
}

bool ov_Image::setPixel(int x, int y, int r, int g, int b, int a) {
    if (!isInside(x, y)) return false;
    unsigned char* p = pixelBuffer + offsetOf(x, y);
    p[0] = static_cast<unsigned char>(clampChannel(r));
    p[1] = static_cast<unsigned char>(clampChannel(g));
    p[2] = static_cast<unsigned char>(clampChannel(b));
    p[3] = static_cast<unsigned char>(clampChannel(a));
    markAllDirty();
    return true;
}

void ov_Image::fill(int r, int g, int b, int a) {
    if (!holdsStorage()) return;
    for (int v : {r, g, b, a})
        if (v < 0 || v > 255) return;
    const unsigned char px[4] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                 static_cast<unsigned char>(b), static_cast<unsigned char>(a)};
    unsigned char* p = pixelBuffer;
    for (size_t i = 0, n = storage.size() / 4; i < n; ++i, p += 4) std::memcpy(p, px, 4);
    markAllDirty();
}

void ov_Image::paste(const ov_Image* source, int x, int y) {
    if (source == nullptr || !holdsStorage() || !source->holdsStorage()) return;
    // Subtracting rather than adding keeps a large x or y from overflowing. In a 100-wide image a
    // 40-wide source fits at x = 60 but not at 61.
    if (x < 0 || y < 0 || source->width > width - x || source->height > height - y) return;
    const size_t rowBytes = 4 * static_cast<size_t>(source->width);
    for (int i = 0; i < source->height; ++i) {
        // memmove: pasting an image onto itself is a (legal) no-op copy.
        std::memmove(pixelBuffer + offsetOf(x, y + i), source->pixelBuffer + source->offsetOf(0, i),
                     rowBytes);
    }
    markAllDirty();
}

bool ov_Image::extract(const ov_Image* source, int x, int y, int w, int h) {
    // Extracting from itself is refused because allocate() below would clear or free the pixels
    // still to be read.
    if (source == nullptr || source == this) return false;
    if (x < 0 || y < 0 || w < 1 || h < 1) return false;
    if (w > source->width - x || h > source->height - y) return false;
    if (!source->holdsStorage()) return false;
    if (!allocate(w, h, true)) return false;
    const size_t rowBytes = 4 * static_cast<size_t>(w);
    for (int i = 0; i < h; ++i)
        std::memcpy(pixelBuffer + offsetOf(0, i), source->pixelBuffer + source->offsetOf(x, y + i),
                    rowBytes);
    return true;
}

void ov_Image::setDirty(bool flag) {
    dirty = flag;
    dirtyRect = flag ? ov_ImageRect{-1, -1, -1, -1} : ov_ImageRect{0, 0, 0, 0};
}

void ov_Image::setDirtyRect(int x, int y, int w, int h) {
    // Replaces the previous rectangle instead of joining the two.
    dirtyRect = ov_ImageRect{x, y, w, h};
    dirty = true;
}
