/*
 * Stores a triangle list in two parallel arrays, positions and texture coordinates, which share
 * one corner numbering and are resized together by setTriNum. The setters check their arguments,
 * call reach to grow the mesh when the triangle is new, then write through corner(). The getters
 * test existing() instead, so reading never grows the mesh. putIndexFaceSet passes the positions
 * on as a face set in which no two triangles share a vertex.
 */
#include "image/ov_MeshTexture.h"

#include <limits>
#include <new>

#include "base/ov_Error.h"
#include "shape/ov_IndexFaceSet.h"

namespace {
const char* const kClass = "ov_MeshTexture";
// Triangles whose corner numbers still fit the face-set index type.
constexpr int kMaxTriangles = std::numeric_limits<int32_t>::max() / 3;
}  // namespace

ov_MeshTexture::ov_MeshTexture(ov_Image* initialImage) : ov_Texture(initialImage) {
    setObjectType(OV_MESH_TEXTURE);
}

void ov_MeshTexture::init() {
    resetTexture();
    triNum = 0;
    // clear() drops the corners but keeps the vectors' capacity for refilling; setTriNum(0) is the
    // call that also asks for the memory back.
    positions.clear();
    texCoords.clear();
}

// Growing keeps the corners already set, and shrinking cuts triangles off the end. The upper limit
// is 2147483647 / 3 = 715827882 triangles, whose 2147483646 corners still fit an int.
bool ov_MeshTexture::setTriNum(int n) {
    if (n < 0 || n > kMaxTriangles) {
        ov_ReportError(kClass, "setTriNum", 1, "Triangle Number Error.");
        return false;
    }
    const size_t corners = 3 * static_cast<size_t>(n);
    try {
        // Reserve both first so that a failure leaves the mesh as it was.
        positions.reserve(corners);
        texCoords.reserve(corners);
    } catch (const std::bad_alloc&) {
        ov_ReportError(kClass, "setTriNum", 1, "Triangle Number Error.");
        return false;
    }
    // The capacity is already there, so neither resize has to allocate and both arrays end at the
    // same length, which triNum then records.
    positions.resize(corners);
    texCoords.resize(corners);
    if (n == 0) {
        positions.shrink_to_fit();
        texCoords.shrink_to_fit();
    }
    triNum = n;
    return true;
}

// With triNum at 2, reach(4) calls setTriNum(5), so triangles 2 and 3 appear as well, zero filled.
// The limit test comes first, which keeps tID + 1 within the range setTriNum accepts. When the
// final count is known, calling setTriNum beforehand saves growing step by step.
bool ov_MeshTexture::reach(int tID) {
    if (tID < 0 || tID >= kMaxTriangles) return false;
    if (tID < triNum) return true;
    return setTriNum(tID + 1);
}

bool ov_MeshTexture::setVertexPos(int tID, int vID, double x, double y, double z) {
    // The corner number is tested before reach, so a bad vID cannot grow the mesh as a side
    // effect.
    if (vID < 0 || vID > 2 || !reach(tID)) {
        ov_ReportError(kClass, "setVertexPos", 1, "ID Error.");
        return false;
    }
    positions[corner(tID, vID)].set(x, y, z);
    return true;
}

bool ov_MeshTexture::setVertexPos(int tID, int vID, const ov_Vector& position) {
    if (vID < 0 || vID > 2 || !reach(tID)) {
        ov_ReportError(kClass, "setVertexPos", 2, "ID Error.");
        return false;
    }
    positions[corner(tID, vID)] = position;
    return true;
}

bool ov_MeshTexture::setTriPos(int tID, const std::vector<ov_Vector>& corners) {
    if (tID < 0 || tID >= kMaxTriangles) {
        ov_ReportError(kClass, "setTriPos", 1, "ID Error.");
        return false;
    }
    // Range and count are both checked before reach, so a rejected call adds no triangle.
    if (corners.size() != 3) {
        ov_ReportError(kClass, "setTriPos", 2, "Vertex Number Error.");
        return false;
    }
    // The range is already checked, so a failure here comes from setTriNum, which has made its own
    // report.
    if (!reach(tID)) return false;
    for (int k = 0; k < 3; ++k) positions[corner(tID, k)] = corners[static_cast<size_t>(k)];
    return true;
}

bool ov_MeshTexture::setTriPos(int tID, const ov_Vector* corners) {
    // The null test stops the evaluation early, so a null pointer leaves the triangle count alone.
    if (corners == nullptr || !reach(tID)) {
        ov_ReportError(kClass, "setTriPos", 3, "Triangle ID Error.");
        return false;
    }
    for (int k = 0; k < 3; ++k) positions[corner(tID, k)] = corners[k];
    return true;
}

bool ov_MeshTexture::setTextureCoord(int tID, int vID, double s, double t) {
    if (tID < 0 || tID >= kMaxTriangles || vID < 0 || vID > 2) {
        ov_ReportError(kClass, "setTextureCoord", 1, "Triangle ID Error.");
        return false;
    }
    // A NaN fails both comparisons in isValidCoord and is rejected here, before the mesh can grow.
    if (!isValidCoord(s) || !isValidCoord(t)) {
        ov_ReportError(kClass, "setTextureCoord", 2, "Texture Coord Error.");
        return false;
    }
    if (!reach(tID)) return false;
    texCoords[corner(tID, vID)] = ov_UVCoord(static_cast<float>(s), static_cast<float>(t));
    return true;
}

bool ov_MeshTexture::setTextureCoord(int tID, int vID, const ov_UVCoord& coord) {
    if (tID < 0 || tID >= kMaxTriangles || vID < 0 || vID > 2) {
        ov_ReportError(kClass, "setTextureCoord", 3, "Triangle ID Error.");
        return false;
    }
    if (!isValidCoord(coord.s) || !isValidCoord(coord.t)) {
        ov_ReportError(kClass, "setTextureCoord", 4, "Texture Coord Error.");
        return false;
    }
    if (!reach(tID)) return false;
    texCoords[corner(tID, vID)] = coord;
    return true;
}

bool ov_MeshTexture::setTriTextureCoord(int tID, const std::vector<ov_UVCoord>& coords) {
    if (tID < 0 || tID >= kMaxTriangles) {
        ov_ReportError(kClass, "setTriTextureCoord", 1, "Triangle ID Error.");
        return false;
    }
    if (coords.size() != 3) {
        ov_ReportError(kClass, "setTriTextureCoord", 2, "Vertex Number Error.");
        return false;
    }
    if (!reach(tID)) return false;
    for (int k = 0; k < 3; ++k) texCoords[corner(tID, k)] = coords[static_cast<size_t>(k)];
    return true;
}

bool ov_MeshTexture::setTriTextureCoord(int tID, const ov_UVCoord* coords) {
    if (coords == nullptr || !reach(tID)) {
        ov_ReportError(kClass, "setTriTextureCoord", 3, "Triangle ID Error.");
        return false;
    }
    for (int k = 0; k < 3; ++k) texCoords[corner(tID, k)] = coords[k];
    return true;
}

ov_Vector ov_MeshTexture::getVertexPos(int tID, int vID) const {
    if (!existing(tID, vID)) {
        ov_ReportError(kClass, "getVertexPos", 1, "Triangle ID Error.");
        return ov_Vector();
    }
    return positions[corner(tID, vID)];
}

ov_UVCoord ov_MeshTexture::getTextureCoord(int tID, int vID) const {
    if (!existing(tID, vID)) {
        ov_ReportError(kClass, "getTextureCoord", 1, "Triangle ID Error.");
        return ov_UVCoord();
    }
    return texCoords[corner(tID, vID)];
}

bool ov_MeshTexture::putIndexFaceSet(ov_IndexFaceSet* set) const {
    if (set == nullptr || triNum <= 0) return false;
    // Corners are not shared, so the index list simply counts up: two triangles give 0, 1, 2, 3,
    // 4, 5, matching the order of positions.
    std::vector<int> indices(3 * static_cast<size_t>(triNum));
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
    // 3 * triNum cannot overflow, because setTriNum keeps triNum within kMaxTriangles. The result
    // is whatever makeIFSet returns.
    return set->makeIFSet(triNum, 3, indices.data(), 3 * triNum, positions.data(), 0);
}
