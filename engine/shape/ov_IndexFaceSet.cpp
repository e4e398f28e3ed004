#include "shape/ov_IndexFaceSet.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/ov_Error.h"
#include "shape/ov_SolidBase.h"

namespace {

constexpr int64_t kMaxIndexCount = std::numeric_limits<int32_t>::max();

// The one check of a face list's shape, shared by every way a mesh is built:
// at least one face, 3 or 4 indices per face, at least three vertices, and
// index arrays that 32-bit counts can hold.
bool shapeFits(int64_t faceCount, int64_t verticesPerFace, int64_t vertexCount) {
    return faceCount > 0 && (verticesPerFace == 3 || verticesPerFace == 4) && vertexCount >= 3 &&
           vertexCount <= kMaxIndexCount && faceCount * verticesPerFace <= kMaxIndexCount;
}

}  // namespace

ov_IndexFaceSet::ov_IndexFaceSet() : ov_ParserData() {
    setObjectType(OV_INDEX_FACE_SET);
    setPaletteData(&palette);
}

ov_IndexFaceSet::~ov_IndexFaceSet() {
    if (cloneFlag) {
        leaveSource();
    } else {
        releaseOwnAnimation();
    }
    orphanClones(this);
}

// ---------------------------------------------------------------------------
// Building

int ov_IndexFaceSet::getVerticesPerFace() const {
    switch (geom.faceType) {
        case FACE_TRIANGLES:
            return 3;
        case FACE_QUADS:
            return 4;
        default:
            return 0;
    }
}

void ov_IndexFaceSet::adopt(std::vector<ov_FVector>&& newPositions, std::vector<int32_t>&& newFaces,
                            int verticesPerFace) {
    const int32_t newVertexCount = static_cast<int32_t>(newPositions.size());
    const int32_t newFaceCount = static_cast<int32_t>(newFaces.size() / verticesPerFace);
    geom.positions = std::move(newPositions);
    geom.faceIndices = std::move(newFaces);
    geom.vertexNormals.clear();
    geom.faceNormals.clear();
    geom.edgeIndices.clear();
    geom.v2fStart.clear();
    geom.v2fFaces.clear();
    geom.vertexNormalFlags.clear();
    geom.faceNormalFlags.clear();
    geom.faceMaterialIDs.assign(static_cast<size_t>(newFaceCount), -1);
    geom.materialIDsPresent = false;
    geom.faceType = verticesPerFace == 3 ? FACE_TRIANGLES : FACE_QUADS;
    geom.faceCount = newFaceCount;
    geom.vertexCount = newVertexCount;
    // Moves recorded against the old geometry may name vertices that no
    // longer exist; the new geometry starts with nothing moved.
    geom.movedVertices.clear();
    geom.movedFlags.assign(static_cast<size_t>(newVertexCount), 0);
    geom.flaggedVertices.clear();
    passFaces.clear();
    geom.modified = true;
}

bool ov_IndexFaceSet::allocate(int newFaceCount, int verticesPerFace, int newVertexCount) {
    if (!shapeFits(newFaceCount, verticesPerFace, newVertexCount)) return false;
    adopt(std::vector<ov_FVector>(static_cast<size_t>(newVertexCount)),
          std::vector<int32_t>(static_cast<size_t>(newFaceCount) * verticesPerFace, 0),
          verticesPerFace);
    return true;
}

bool ov_IndexFaceSet::makeIFSet(const std::vector<ov_Vector>* vertices,
                                const std::vector<std::vector<int>>* faces,
                                const std::vector<int>* materialIDs, bool option) {
    if (vertices == nullptr || faces == nullptr) return false;
    if (faces->empty()) return true;
    const size_t n = faces->front().size();
    const int64_t nv = static_cast<int64_t>(vertices->size());
    if (!shapeFits(static_cast<int64_t>(faces->size()), static_cast<int64_t>(n), nv)) return false;
    // The new arrays are filled beside the old ones, so a refusal part-way
    // keeps the previous geometry; nothing is written twice.
    std::vector<int32_t> indices;
    indices.reserve(faces->size() * n);
    for (const std::vector<int>& face : *faces) {
        if (face.size() != n) return false;
        for (int index : face) {
            if (index < 1 || index > nv) return false;
            indices.push_back(index - 1);
        }
    }
    std::vector<ov_FVector> points;
    points.reserve(vertices->size());
    for (const ov_Vector& v : *vertices) points.emplace_back(v);
    adopt(std::move(points), std::move(indices), static_cast<int>(n));
    makeEdgeIndices();
    makeFaceNormals();
    makeVertexNormals();
    if (materialIDs != nullptr && materialIDs->size() == faces->size()) {
        std::copy(materialIDs->begin(), materialIDs->end(), geom.faceMaterialIDs.begin());
        geom.materialIDsPresent = true;
    }
    return true;
}

bool ov_IndexFaceSet::makeIFSet(int newFaceCount, int verticesPerFace, const int* indices,
                                int newVertexCount, const ov_Vector* vertices, int order) {
    if (indices == nullptr || vertices == nullptr) return false;
    if (!shapeFits(newFaceCount, verticesPerFace, newVertexCount)) return false;
    const int64_t total = static_cast<int64_t>(newFaceCount) * verticesPerFace;
    std::vector<int32_t> faceList;
    faceList.reserve(static_cast<size_t>(total));
    for (int64_t i = 0; i < total; ++i) {
        int64_t v = static_cast<int64_t>(indices[i]) - order;
        if (v < 0 || v >= newVertexCount) return false;
        faceList.push_back(static_cast<int32_t>(v));
    }
    std::vector<ov_FVector> points;
    points.reserve(static_cast<size_t>(newVertexCount));
    for (int i = 0; i < newVertexCount; ++i) points.emplace_back(vertices[i]);
    adopt(std::move(points), std::move(faceList), verticesPerFace);
    makeEdgeIndices();
    return true;
}

void ov_IndexFaceSet::makeEdgeIndices() {
    geom.edgeIndices.clear();
    const int n = getVerticesPerFace();
    if (n == 0 || geom.vertexCount <= 0) return;
    // Bucket every corner's edge under its smaller index (counting sort),
    // then keep the first appearance of each larger index per bucket.
    std::vector<int32_t> start(static_cast<size_t>(geom.vertexCount) + 1, 0);
    for (int f = 0; f < geom.faceCount; ++f) {
        const int32_t* face = &geom.faceIndices[static_cast<size_t>(f) * n];
        for (int k = 0; k < n; ++k) {
            int32_t a = face[k], b = face[(k + 1) % n];
            ++start[static_cast<size_t>(std::min(a, b)) + 1];
        }
    }
    for (size_t v = 0; v < static_cast<size_t>(geom.vertexCount); ++v) start[v + 1] += start[v];
    std::vector<int32_t> larger(static_cast<size_t>(start.back()));
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    for (int f = 0; f < geom.faceCount; ++f) {
        const int32_t* face = &geom.faceIndices[static_cast<size_t>(f) * n];
        for (int k = 0; k < n; ++k) {
            int32_t a = face[k], b = face[(k + 1) % n];
            larger[static_cast<size_t>(fill[static_cast<size_t>(std::min(a, b))]++)] =
                std::max(a, b);
        }
    }
    std::vector<int32_t> seenUnder(static_cast<size_t>(geom.vertexCount), -1);
    geom.edgeIndices.reserve(larger.size() * 2);
    for (int32_t lo = 0; lo < geom.vertexCount; ++lo) {
        for (int32_t i = start[static_cast<size_t>(lo)]; i < start[static_cast<size_t>(lo) + 1];
             ++i) {
            int32_t hi = larger[static_cast<size_t>(i)];
            if (seenUnder[static_cast<size_t>(hi)] == lo) continue;
            seenUnder[static_cast<size_t>(hi)] = lo;
            geom.edgeIndices.push_back(lo);
            geom.edgeIndices.push_back(hi);
        }
    }
}

// Queries

ov_Vector ov_IndexFaceSet::getPosVec(int vertex) const {
    if (vertex < 0 || vertex >= geom.vertexCount) return ov_Vector();
    return ov_Vector(geom.positions[static_cast<size_t>(vertex)]);
}

int ov_IndexFaceSet::getFaceData(int face, int k) const {
    const int n = getVerticesPerFace();
    if (n == 0 || face < 0 || face >= geom.faceCount || k < 0 || k >= n) return -1;
    return geom.faceIndices[static_cast<size_t>(face) * n + static_cast<size_t>(k)];
}

std::vector<int> ov_IndexFaceSet::getFaceData(int face) const {
    const int n = getVerticesPerFace();
    if (n == 0 || face < 0 || face >= geom.faceCount) return {};
    auto first = geom.faceIndices.begin() + static_cast<ptrdiff_t>(face) * n;
    return std::vector<int>(first, first + n);
}

ov_Vector ov_IndexFaceSet::getVertexNormal(int vertex, int order) const {
    int64_t i = static_cast<int64_t>(vertex) - order;
    if (i < 0 || i >= static_cast<int64_t>(geom.vertexNormals.size())) return ov_Vector();
    return ov_Vector(geom.vertexNormals[static_cast<size_t>(i)]);
}

ov_Vector ov_IndexFaceSet::getFaceNormal(int face, int order) const {
    int64_t i = static_cast<int64_t>(face) - order;
    if (i < 0 || i >= static_cast<int64_t>(geom.faceNormals.size())) return ov_Vector();
    return ov_Vector(geom.faceNormals[static_cast<size_t>(i)]);
}

bool ov_IndexFaceSet::setVertexNormal(int vertex, const ov_Vector& normal, int order) {
    int64_t i = static_cast<int64_t>(vertex) - order;
    if (i < 0 || i >= static_cast<int64_t>(geom.vertexNormals.size())) return false;
    geom.vertexNormals[static_cast<size_t>(i)] = ov_FVector(normal);
    return true;
}

bool ov_IndexFaceSet::setFaceNormal(int face, const ov_Vector& normal, int order) {
    int64_t i = static_cast<int64_t>(face) - order;
    if (i < 0 || i >= static_cast<int64_t>(geom.faceNormals.size())) return false;
    geom.faceNormals[static_cast<size_t>(i)] = ov_FVector(normal);
    return true;
}

bool ov_IndexFaceSet::setElemMaterialID(int face, int id) {
    if (face < 0 || face >= geom.faceCount) return false;
    geom.faceMaterialIDs[static_cast<size_t>(face)] = id;
    geom.materialIDsPresent = true;
    return true;
}

int ov_IndexFaceSet::getElemMaterialID(int face) const {
    if (face < 0 || face >= geom.faceCount) return -1;
    return geom.faceMaterialIDs[static_cast<size_t>(face)];
}

void ov_IndexFaceSet::Print(const std::string& label) const {
    for (int i = 0; i < geom.vertexCount; ++i) {
        const ov_FVector& p = geom.positions[static_cast<size_t>(i)];
        ov_Printf("%s[%d] = (%f, %f, %f)", label.c_str(), i, static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    }
}

// ---------------------------------------------------------------------------
// Editing

bool ov_IndexFaceSet::moveVPosition(int vertex, const ov_Vector& position, int order) {
    int64_t i = static_cast<int64_t>(vertex) - order;
    if (i < 0 || i >= geom.vertexCount) return false;
    size_t v = static_cast<size_t>(i);
    geom.positions[v] = ov_FVector(position);
    geom.modified = true;
    if (geom.movedFlags[v] == 0) {
        geom.movedFlags[v] = 1;
        geom.movedVertices.push_back(static_cast<int32_t>(i));
    }
    return true;
}

bool ov_IndexFaceSet::moveVPosition(int vertex, double x, double y, double z, int order) {
    return moveVPosition(vertex, ov_Vector(x, y, z), order);
}

void ov_IndexFaceSet::putSolid(ov_SolidBase* solid) const {
    if (!solid || (geom.faceType != FACE_TRIANGLES && geom.faceType != FACE_QUADS)) return;
    std::vector<ov_Vector> positions;
    positions.reserve(geom.positions.size());
    for (const ov_FVector& p : geom.positions) positions.emplace_back(p.x, p.y, p.z);
    const int perFace = geom.faceType == FACE_TRIANGLES ? 3 : 4;
    solid->makeIFSet(static_cast<int>(geom.faceIndices.size()) / perFace, perFace,
                     geom.faceIndices.data(), static_cast<int>(positions.size()), positions.data(),
                     0);
}
