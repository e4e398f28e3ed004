/*
 * Keeps three corners and their texture coordinates in fixed arrays indexed by the same id. Each
 * accessor checks the id before touching an array, and a rejected setter call leaves the stored
 * values as they were.
 */
#include "image/ov_TriTexture.h"

#include "base/ov_Error.h"

namespace {
const char* const kClass = "ov_TriTexture";
}

ov_TriTexture::ov_TriTexture(ov_Image* initialImage) : ov_Texture(initialImage) {
    setObjectType(OV_TRI_TEXTURE);
}

void ov_TriTexture::init() {
    resetTexture();
}

bool ov_TriTexture::setVertexPos(int id, double x, double y, double z) {
    if (!isValidID(id)) {
        ov_ReportError(kClass, "setVertexPos", 1, "ID Error.");
        return false;
    }
    vertex[id].set(x, y, z);
    return true;
}

bool ov_TriTexture::setVertexPos(int id, const ov_Vector& position) {
    if (!isValidID(id)) {
        ov_ReportError(kClass, "setVertexPos", 2, "ID Error.");
        return false;
    }
    vertex[id] = position;
    return true;
}

bool ov_TriTexture::setTextureCoord(int id, double s, double t) {
    if (!isValidID(id)) {
        ov_ReportError(kClass, "setTextureCoord", 1, "ID Error.");
        return false;
    }
    // Tested after the id, so a call with both a bad id and a bad coordinate reports only code 1.
    // Both values must pass before either is stored.
    if (!isValidCoord(s) || !isValidCoord(t)) {
        ov_ReportError(kClass, "setTextureCoord", 2, "Texture Coord Error.");
        return false;
    }
    texCoord[id] = ov_UVCoord(static_cast<float>(s), static_cast<float>(t));
    return true;
}

bool ov_TriTexture::setTextureCoord(int id, const ov_UVCoord& coord) {
    if (!isValidID(id)) {
        ov_ReportError(kClass, "setTextureCoord", 3, "ID Error.");
        return false;
    }
    // The coordinates are already floats, and the next float above 1 is about 1.00000012, so in
    // practice 1.0 is the largest value accepted here.
    if (!isValidCoord(coord.s) || !isValidCoord(coord.t)) {
        ov_ReportError(kClass, "setTextureCoord", 4, "Texture Coord Error.");
        return false;
    }
    texCoord[id] = coord;
    return true;
}

ov_Vector ov_TriTexture::getVertexPos(int id) const {
    if (!isValidID(id)) {
        ov_ReportError(kClass, "getVertexPos", 1, "ID Error.");
        return ov_Vector();
    }
    return vertex[id];
}

ov_UVCoord ov_TriTexture::getTextureCoord(int id) const {
    // The returned (0, 0) is also a valid coordinate, so only the report tells a bad id apart.
    if (!isValidID(id)) {
        ov_ReportError(kClass, "getTextureCoord", 1, "ID Error.");
        return ov_UVCoord();
    }
    return texCoord[id];
}
