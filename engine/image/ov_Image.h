#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/ov_BaseObject.h"

class ov_Color;

// Picture size (or storage size) in pixels.
struct ov_ImageSize {
    int width = 0;
    int height = 0;
};

// A rectangle in picture coordinates; all four -1 means "the whole image".
struct ov_ImageRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// RGBA image, 8 bits per channel, stored so that it can be handed to OpenGL
// as a texture unchanged: the storage is a power of two (at least 64) in each
// direction and bottom-up, the picture sits in its lower-left corner.
//
// Picture coordinates: x to the right, y downwards, (0, 0) the top-left
// pixel. Pixel (x, y) lives at byte 4 * (x + bufferWidth * (height - 1 - y)).
//
// Readers treat every file as hostile: header sizes are checked against the
// bytes actually available before anything is allocated, and library errors
// come back as a false result.
class ov_Image : public ov_BaseObject {
  public:
    // Result codes of the readers and the BMP writer (see getFileStatus).
    // STATUS_TOO_LARGE: the picture has more pixels than getMaxDecodedPixels.
    enum FileStatus {
        STATUS_OK = 0,
        STATUS_OPEN = 1,
        STATUS_FORMAT = 2,
        STATUS_MEMORY = 3,
        STATUS_TOO_LARGE = 4
    };

    // Largest picture dimension the storage rule can hold.
    static constexpr int MAX_DIMENSION = 131072;

    // Default of the decoded-pixel limit: 8192 x 8192 pictures.
    static constexpr uint64_t DEFAULT_MAX_DECODED_PIXELS = uint64_t{1} << 26;

    // Process-wide limit on the picture size (width x height) the readers
    // decode; larger files fail with STATUS_TOO_LARGE before any pixel
    // storage is allocated. 0 restores the default.
    static void setMaxDecodedPixels(uint64_t pixels);
    static uint64_t getMaxDecodedPixels();
    // True when a width x height picture is within the limit.
    static bool withinDecodedPixelLimit(uint64_t width, uint64_t height);

    explicit ov_Image(int width = 0, int height = 0);
    ov_Image(const ov_Image& source);
    ov_Image& operator=(const ov_Image& source);
    virtual ~ov_Image();

    // Storage size for one picture dimension: 64 doubled while smaller than
    // the dimension, stopping after 65536 (so at most 131072).
    static int storageSize(int dimension);

    // Sizes the image for a width x height picture. Non-positive sizes
    // release. When the storage size does not change the storage (and its
    // contents) stays. clear: every storage byte becomes 0. Returns false
    // (image left empty) for a dimension above MAX_DIMENSION or when memory
    // runs out.
    bool allocate(int width, int height, bool clear);
    // For readers that write every picture pixel: sizes the image like
    // allocate(width, height, false) and zeroes only the padding.
    bool allocatePicture(int width, int height);
    // Empties the image and asks the texture registry to drop its texture.
    void release();
    // Copies source's picture and whole storage; nothing when source is this.
    void assign(const ov_Image& source);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    ov_ImageSize getImageSize() const { return {width, height}; }
    ov_ImageSize getBufferSize() const { return {bufferWidth, bufferHeight}; }
    unsigned char* getPixelBuffer() { return pixelBuffer; }
    const unsigned char* getPixelBuffer() const { return pixelBuffer; }
    bool holdsStorage() const { return !storage.empty(); }
    bool isInside(int x, int y) const;

    // Channel values 0..255; -1 outside the picture or without storage.
    int getRed(int x, int y) const { return channel(x, y, 0); }
    int getGreen(int x, int y) const { return channel(x, y, 1); }
    int getBlue(int x, int y) const { return channel(x, y, 2); }
    int getAlpha(int x, int y) const { return channel(x, y, 3); }
    // Channels divided by 255; black (0, 0, 0) outside.
    ov_Color getPixelColor(int x, int y) const;

    // Setters clamp each value to 0..255 and return false outside the picture.
    bool setPixel(int x, int y, int r, int g, int b, int a);
    bool setPixelRGB(int x, int y, int r, int g, int b) { return setPixel(x, y, r, g, b, 255); }
    bool setRed(int x, int y, int value) { return setChannel(x, y, 0, value); }
    bool setGreen(int x, int y, int value) { return setChannel(x, y, 1, value); }
    bool setBlue(int x, int y, int value) { return setChannel(x, y, 2, value); }
    bool setAlpha(int x, int y, int value) { return setChannel(x, y, 3, value); }
    bool setPixelColor(int x, int y, const ov_Color& color);

    // Every storage pixel (padding included); ignored unless all four values
    // are in 0..255.
    void fill(int r, int g, int b, int a);
    // Copies source's picture with its top-left corner at (x, y); ignored
    // when source is null or does not fit.
    void paste(const ov_Image* source, int x, int y);
    // Becomes a copy of the w x h rectangle of source at (x, y).
    bool extract(const ov_Image* source, int x, int y, int w, int h);

    // Upload bookkeeping for the texture drawer.
    unsigned int getTextureName() const { return textureName; }
    void setTextureName(unsigned int name) { textureName = name; }
    bool isDirty() const { return dirty; }
    void setDirty(bool flag);
    void setDirtyRect(int x, int y, int w, int h);
    ov_ImageRect getDirtyRect() const { return dirtyRect; }

    // The texture drawer installs this so that release() can drop the
    // image's texture object without the image module knowing about OpenGL.
    using TextureDropper = void (*)(ov_Image* image);
    static void setTextureDropper(TextureDropper dropper);

    // Files. File names go to fopen unchanged. All return true on success.
    // An empty BMP name (or null bytes for loadBMPMemory) succeeds with an
    // empty image.
    bool loadBMPFile(const char* fileName);
    bool loadBMPMemory(const unsigned char* bytes, size_t length);
    bool saveBMPFile(const char* fileName, bool transparency) const;
    bool loadPNGFile(const char* fileName);
    bool loadPNGMemory(const unsigned char* bytes, size_t length);
    bool savePNGFile(const char* fileName, bool transparency) const;
    bool loadJPEGFile(const char* fileName);
    bool saveJPEGFile(const char* fileName, int quality) const;

    // Status code of the last file operation on this image (FileStatus).
    int getFileStatus() const { return fileStatus; }

  private:
    int channel(int x, int y, int c) const;
    bool setChannel(int x, int y, int c, int value);
    size_t offsetOf(int x, int y) const {
        return 4 * (static_cast<size_t>(x) +
                    static_cast<size_t>(bufferWidth) * static_cast<size_t>(height - 1 - y));
    }
    unsigned char* storageRow(int row) {
        return pixelBuffer + 4 * static_cast<size_t>(bufferWidth) * row;
    }
    const unsigned char* storageRow(int row) const {
        return pixelBuffer + 4 * static_cast<size_t>(bufferWidth) * row;
    }
    void markAllDirty() { setDirty(true); }

    int width = 0;
    int height = 0;
    int bufferWidth = 0;
    int bufferHeight = 0;
    std::vector<unsigned char> storage;
    unsigned char* pixelBuffer = nullptr;
    unsigned int textureName = 0;
    bool dirty = false;
    ov_ImageRect dirtyRect{0, 0, 0, 0};
    mutable int fileStatus = STATUS_OK;
};
