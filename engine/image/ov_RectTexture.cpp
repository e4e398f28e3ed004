/*
 * Keeps the settings of a textured rectangle: its size, repeat count and the two corners of the
 * picture part to show. Values arrive as doubles and are stored as floats, and a rejected call
 * leaves the earlier settings in place.
 */
#include "image/ov_RectTexture.h"

#include "base/ov_Error.h"

ov_RectTexture::ov_RectTexture(ov_Image* initialImage) : ov_Texture(initialImage) {
    setObjectType(OV_RECT_TEXTURE);
}

void ov_RectTexture::init() {
    resetTexture();
}

bool ov_RectTexture::setSize(double width, double height) {
    // Values down to -1e-8 pass as rounding noise and are stored as given, not clamped to zero.
    if (width < -1e-8 || height < -1e-8) return false;
    size = {static_cast<float>(width), static_cast<float>(height)};
    return true;
}

void ov_RectTexture::setRepeatCount(double s, double t) {
    repeatCount = {static_cast<float>(s), static_cast<float>(t)};
}

bool ov_RectTexture::setTextureCoord(double startS, double startT, double endS, double endT) {
    // All four values are tested before either corner is written, so start and end change
    // together. Their order is not checked: a start s of 1 with an end s of 0 is accepted.
    if (!isValidCoord(startS) || !isValidCoord(startT) || !isValidCoord(endS) ||
        !isValidCoord(endT)) {
        ov_ReportError("ov_RectTexture", "setTextureCoord", 1, "Texture Coord Error.");
        return false;
    }
    texCoord[0] = ov_UVCoord(static_cast<float>(startS), static_cast<float>(startT));
    texCoord[1] = ov_UVCoord(static_cast<float>(endS), static_cast<float>(endT));
    return true;
}

bool ov_RectTexture::setTextureCoord(const ov_UVCoord& start, const ov_UVCoord& end) {
    if (!isValidCoord(start.s) || !isValidCoord(start.t) || !isValidCoord(end.s) ||
        !isValidCoord(end.t)) {
        ov_ReportError("ov_RectTexture", "setTextureCoord", 2, "Texture Coord Error.");
        return false;
    }
    texCoord[0] = start;
    texCoord[1] = end;
    return true;
}

ov_UVCoord ov_RectTexture::getTextureCoord(int id) const {
    if (id != 0 && id != 1) {
        ov_ReportError("ov_RectTexture", "getTextureCoord", 1, "ID Error");
        return ov_UVCoord();
    }
    return texCoord[id];
}
