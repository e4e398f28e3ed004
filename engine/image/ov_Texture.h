#pragma once

#include <cstddef>
#include <optional>

#include "appearance/ov_Palette.h"
#include "image/ov_Image.h"
#include "shape/ov_Shape.h"

class ov_Color;

// How a texture combines with the lit surface colour.
enum ov_TextureEnvMode : int {
    TEXTURE_ENV_MODULATE = 0,
    TEXTURE_ENV_REPLACE = 1,
    TEXTURE_ENV_DECAL = 2,
};

// How a texture is sampled; other values leave the library's defaults.
enum ov_TextureFilterMode : int {
    TEXTURE_FILTER_NEAREST = 0,
    TEXTURE_FILTER_LINEAR = 1,
};

// A shape whose surface shows an image. The image is borrowed (null, the
// caller's, or the texture's own image that its load operations fill); the
// image carries the texture object name and the dirty state, so textures
// that share one image share one texture object. The concrete classes give
// the geometry.
class ov_Texture : public ov_Shape {
  public:
    explicit ov_Texture(ov_Image* image = nullptr);
    ~ov_Texture() override;

    ov_Texture(const ov_Texture&) = delete;
    ov_Texture& operator=(const ov_Texture&) = delete;

    // Back to the constructed settings: no image, empty palette and
    // attributes, modulate, nearest, material mode per element.
    virtual void init() = 0;

    // Setting the same pointer changes nothing.
    void setImage(ov_Image* newImage);
    ov_Image* getImage() const { return image; }
    bool usesOwnImage() const { return image == &ownImage; }

    // Point the image at the own image and run its reader; the reader's result.
    bool loadBMPFile(const char* fileName);
    bool loadPNGFile(const char* fileName);
    bool loadJPEGFile(const char* fileName);
    bool loadBMPMemory(const unsigned char* bytes, size_t length);
    bool loadPNGMemory(const unsigned char* bytes, size_t length);

    // Picture and storage size of the image; nothing without an image.
    std::optional<ov_ImageSize> getImageSize() const;
    std::optional<ov_ImageSize> getBufferSize() const;
    // Null without an image or storage.
    unsigned char* getPixelBuffer() const;

    // Forwarded to the image; without one the getters give 0 and false and
    // the setters do nothing.
    unsigned int getTextureName() const;
    void setTextureName(unsigned int name);
    bool isDirty() const;
    void setDirty(bool flag);

    // ov_TextureEnvMode; any other value draws as modulate.
    void setEnvMode(int mode) { envMode = mode; }
    int getEnvMode() const { return envMode; }
    // ov_TextureFilterMode; takes effect when the texture object is created.
    void setFilterMode(int mode) { filterMode = mode; }
    int getFilterMode() const { return filterMode; }

    // The image's fill; nothing without an image or for values outside 0..255.
    void fill(int r, int g, int b, int a);
    // Each channel = integer part of (component + 1e-8) x 255.
    void fill(const ov_Color& color);

    // Picture-relative coordinate in [-1e-8, 1.00000001].
    static bool isValidCoord(double value) { return value >= -1e-8 && value <= 1.00000001; }

  protected:
    // The reset shared by every concrete init.
    void resetTexture();

    ov_Image* image = nullptr;
    ov_Image ownImage;

  private:
    int envMode = TEXTURE_ENV_MODULATE;
    int filterMode = TEXTURE_FILTER_NEAREST;
    ov_Palette ownPalette;
};
