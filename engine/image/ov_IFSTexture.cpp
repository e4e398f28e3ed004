/*
 * Ties texture coordinates and lists of duplicated vertices to an owned face set, all indexed by
 * the same 0-based vertex number. Coordinates go in and out by face and corner, which the face set
 * turns into that number. The lists of copies let a vertex that was split for its coordinates
 * still move and be shaded as one point. Both tables may be shorter than the face set's vertex
 * list, so their sizes are checked before indexing.
 */
#include "image/ov_IFSTexture.h"

#include "base/ov_Error.h"
#include "shape/ov_IndexFaceSet.h"

ov_IFSTexture::ov_IFSTexture(ov_Image* initialImage)
    : ov_Texture(initialImage), faceSet(std::make_unique<ov_IndexFaceSet>()) {
    setObjectType(OV_IFS_TEXTURE);
}

ov_IFSTexture::~ov_IFSTexture() = default;

void ov_IFSTexture::init() {
    resetTexture();
    texCoords.clear();
    sameVertices.clear();
}

void ov_IFSTexture::setTextureCoord(int face, int corner, const ov_UVCoord& coord) {
    if (image == nullptr || !image->holdsStorage()) return;
    const int vertex = faceSet->getFaceData(face, corner);
    if (vertex < 0) return;
    const size_t index = static_cast<size_t>(vertex);
    if (index >= texCoords.size()) texCoords.resize(index + 1);
    const ov_ImageSize picture = image->getImageSize();
    const ov_ImageSize buffer = image->getBufferSize();
    // holdsStorage() above keeps the divisors from being 0. A 100 x 64 picture sits in 128 x 64
    // storage, so sx is 0.78125 and sy is 1, and s = 1 is stored as 0.78125, the picture's right
    // edge.
    const double sx = static_cast<double>(picture.width) / buffer.width;
    const double sy = static_cast<double>(picture.height) / buffer.height;
    texCoords[index] =
        ov_UVCoord(static_cast<float>(coord.s * sx), static_cast<float>(coord.t * sy));
}

ov_UVCoord ov_IFSTexture::getTextureCoord(int face, int corner) const {
    if (faceSet->getVerticesPerFace() == 0) return ov_UVCoord();
    const int vertex = faceSet->getFaceData(face, corner);
    if (vertex < 0) {
        ov_ReportError("ov_IFSTexture", "getTextureCoord", 1, "Face ID Error.");
        return ov_UVCoord();
    }
    if (static_cast<size_t>(vertex) >= texCoords.size()) return ov_UVCoord();
    return texCoords[static_cast<size_t>(vertex)];
}

void ov_IFSTexture::joinNormals() {
    faceSet->updateVertexNormals();
    const int vertexCount = faceSet->getPosSize();
    const size_t lists = sameVertices.size();
    // The table can also be longer than the vertex list, so both bound the loop.
    for (size_t i = 0; i < lists && i < static_cast<size_t>(vertexCount); ++i) {
        const std::vector<int>& copies = sameVertices[i];
        if (copies.empty()) continue;
        ov_Vector sum = faceSet->getVertexNormal(static_cast<int>(i));
        // A copy index the face set does not have contributes nothing.
        for (int c : copies) sum += faceSet->getVertexNormal(c);
        sum.normalize();  // a zero sum stays zero
        faceSet->setVertexNormal(static_cast<int>(i), sum);
        for (int c : copies) faceSet->setVertexNormal(c, sum);
    }
}

bool ov_IFSTexture::moveVPosition(int id, const ov_Vector& position, int base) {
    // 64-bit arithmetic keeps id - base from overflowing. An id past the copies table is refused
    // even if the face set has that vertex.
    const int64_t i = static_cast<int64_t>(id) - base;
    if (i < 0 || i >= static_cast<int64_t>(sameVertices.size())) return false;
    if (!faceSet->moveVPosition(static_cast<int>(i), position, 0)) return false;
    for (int c : sameVertices[static_cast<size_t>(i)]) {
        if (!faceSet->moveVPosition(c, position, 0)) return false;
    }
    return true;
}

bool ov_IFSTexture::moveVPosition(int id, double x, double y, double z, int base) {
    return moveVPosition(id, ov_Vector(x, y, z), base);
}

void ov_IFSTexture::cloneShape(const ov_IFSTexture* other) {
    if (other == nullptr || other == this) return;
    faceSet->cloneShape(other->faceSet.get());
    if (other->usesOwnImage()) {
        // Points at this texture's own image, not other's, so neither depends on the other's
        // lifetime.
        image = &ownImage;
        ownImage.assign(other->ownImage);
    } else {
        image = other->image;
    }
    texCoords = other->texCoords;
    sameVertices = other->sameVertices;
}
