/*
 * Holds what the textured shapes share: a borrowed image pointer, an image of its own, and the
 * drawing modes. The load functions aim the pointer at the own image and fill it, while the
 * queries and setters forward to whichever image is current and tolerate none. Derived classes run
 * resetTexture from their init.
 */
#include "image/ov_Texture.h"

#include "appearance/ov_Color.h"

ov_Texture::ov_Texture(ov_Image* initialImage) : ov_Shape(OV_TEXTURE) {
    setPaletteData(&ownPalette);
    resetTexture();
    // Must follow resetTexture, which sets the pointer to null and would discard the caller's
    // image.
    image = initialImage;
}

// The own image's destructor releases it, which drops its texture object.
ov_Texture::~ov_Texture() = default;

void ov_Texture::resetTexture() {
    image = nullptr;
    clearMaterial();
    clearAttributes();
    envMode = TEXTURE_ENV_MODULATE;
    setMaterialMode(MATERIAL_MODE_PER_ELEMENT);
    filterMode = TEXTURE_FILTER_NEAREST;
}

void ov_Texture::setImage(ov_Image* newImage) {
    if (newImage == image) return;
    // Only the pointer is stored, so a caller's image has to outlive its use here.
    image = newImage;
}

bool ov_Texture::loadBMPFile(const char* fileName) {
    // The pointer moves before the reader runs, so even a failed load leaves the texture on its
    // own image and no longer on the caller's. The other loaders work the same way.
    image = &ownImage;
    return ownImage.loadBMPFile(fileName);
}

bool ov_Texture::loadPNGFile(const char* fileName) {
    image = &ownImage;
    return ownImage.loadPNGFile(fileName);
}

bool ov_Texture::loadJPEGFile(const char* fileName) {
    image = &ownImage;
    return ownImage.loadJPEGFile(fileName);
}

bool ov_Texture::loadBMPMemory(const unsigned char* bytes, size_t length) {
    image = &ownImage;
    return ownImage.loadBMPMemory(bytes, length);
}

bool ov_Texture::loadPNGMemory(const unsigned char* bytes, size_t length) {
    image = &ownImage;
    return ownImage.loadPNGMemory(bytes, length);
}

std::optional<ov_ImageSize> ov_Texture::getImageSize() const {
    if (image == nullptr) return std::nullopt;
    return image->getImageSize();
}

std::optional<ov_ImageSize> ov_Texture::getBufferSize() const {
    if (image == nullptr) return std::nullopt;
    return image->getBufferSize();
}

unsigned char* ov_Texture::getPixelBuffer() const {
    return image != nullptr ? image->getPixelBuffer() : nullptr;
}

unsigned int ov_Texture::getTextureName() const {
    return image != nullptr ? image->getTextureName() : 0u;
}

void ov_Texture::setTextureName(unsigned int name) {
    if (image != nullptr) image->setTextureName(name);
}

bool ov_Texture::isDirty() const {
    return image != nullptr && image->isDirty();
}

void ov_Texture::setDirty(bool flag) {
    if (image != nullptr) image->setDirty(flag);
}

void ov_Texture::fill(int r, int g, int b, int a) {
    if (image != nullptr) image->fill(r, g, b, a);
}

void ov_Texture::fill(const ov_Color& color) {
    // The cast truncates, and the small offset lifts components that lie just under a whole step.
    // For example 1.0 gives 255 and 0.5 gives 127.
    auto channel = [](float c) { return static_cast<int>((static_cast<double>(c) + 1e-8) * 255); };
    fill(channel(color.getR()), channel(color.getG()), channel(color.getB()),
         channel(color.getA()));
}
