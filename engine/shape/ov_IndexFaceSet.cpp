#include "shape/ov_IndexFaceSet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/ov_Error.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kMaxIndexCount = std::numeric_limits<int32_t>::max();

// Double-precision scratch vector; positions are stored as floats but every
// normal is computed in double.
struct Vec3 {
    double x, y, z;
};

inline Vec3 toVec3(const ov_FVector& f) {
    return {f.x, f.y, f.z};
}
inline Vec3 sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline double dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Same rule as ov_Vector::normalize: a near-zero vector stays as it is.
inline Vec3 normalized(const Vec3& v) {
    double s = dot(v, v);
    if (s < 1e-12) return v;
    double l = std::sqrt(s);
    return {v.x / l, v.y / l, v.z / l};
}
inline ov_FVector toFVector(const Vec3& v) {
    ov_FVector f;
    f.x = static_cast<float>(v.x);
    f.y = static_cast<float>(v.y);
    f.z = static_cast<float>(v.z);
    return f;
}
inline ov_FVector toFVector(double x, double y, double z) {
    return toFVector(Vec3{x, y, z});
}

// Block corner table (size 1) and its faces, 1-based as they are written down.
const double kBlockVertices[8][3] = {
    {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, -0.5, 0.5},
    {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5},
};
const int kBlockFaces[6][4] = {
    {1, 2, 4, 3}, {5, 7, 8, 6}, {3, 7, 5, 1}, {2, 6, 8, 4}, {1, 5, 6, 2}, {3, 4, 8, 7},
};

// Refuses primitives whose index arrays would not fit 32-bit counts.
bool countsFit(int64_t vertices, int64_t triangles) {
    return vertices <= kMaxIndexCount && triangles * 3 <= kMaxIndexCount;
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
    switch (faceType) {
        case FACE_TRIANGLES:
            return 3;
        case FACE_QUADS:
            return 4;
        default:
            return 0;
    }
}

bool ov_IndexFaceSet::allocate(int newFaceCount, int verticesPerFace, int newVertexCount) {
    if (newFaceCount <= 0 || (verticesPerFace != 3 && verticesPerFace != 4) || newVertexCount < 3) {
        return false;
    }
    if (static_cast<int64_t>(newFaceCount) * verticesPerFace > kMaxIndexCount) return false;

    positions.assign(static_cast<size_t>(newVertexCount), ov_FVector());
    vertexNormals.clear();
    faceNormals.clear();
    faceIndices.assign(static_cast<size_t>(newFaceCount) * verticesPerFace, 0);
    edgeIndices.clear();
    v2fStart.clear();
    v2fFaces.clear();
    vertexNormalFlags.clear();
    faceNormalFlags.clear();
    faceMaterialIDs.assign(static_cast<size_t>(newFaceCount), -1);
    materialIDsPresent = false;
    faceType = verticesPerFace == 3 ? FACE_TRIANGLES : FACE_QUADS;
    faceCount = newFaceCount;
    vertexCount = newVertexCount;
    // Moves recorded against the old geometry may name vertices that no
    // longer exist; the new geometry starts with nothing moved.
    movedVertices.clear();
    movedFlags.assign(static_cast<size_t>(newVertexCount), 0);
    flaggedVertices.clear();
    passFaces.clear();
    modified = true;
    return true;
}

bool ov_IndexFaceSet::makeIFSet(const std::vector<ov_Vector>* vertices,
                                const std::vector<std::vector<int>>* faces,
                                const std::vector<int>* materialIDs, bool option) {
    if (vertices == nullptr || faces == nullptr) return false;
    if (faces->empty()) return true;
    size_t n = faces->front().size();
    if (n != 3 && n != 4) return false;
    if (vertices->size() > static_cast<size_t>(kMaxIndexCount) ||
        faces->size() > static_cast<size_t>(kMaxIndexCount)) {
        return false;
    }
    const int64_t nv = static_cast<int64_t>(vertices->size());
    // Validate everything before touching the arrays so a refusal keeps
    // the previous geometry.
    for (const std::vector<int>& face : *faces) {
        if (face.size() != n) return false;
        for (int index : face) {
            if (index < 1 || index > nv) return false;
        }
    }
    if (!allocate(static_cast<int>(faces->size()), static_cast<int>(n),
                  static_cast<int>(vertices->size()))) {
        return false;
    }
    for (size_t i = 0; i < vertices->size(); ++i) positions[i] = ov_FVector((*vertices)[i]);
    size_t k = 0;
    for (const std::vector<int>& face : *faces) {
        for (int index : face) faceIndices[k++] = index - 1;
    }
    makeEdgeIndices();
    makeFaceNormals();
    makeVertexNormals();
    if (materialIDs != nullptr && materialIDs->size() == faces->size()) {
        std::copy(materialIDs->begin(), materialIDs->end(), faceMaterialIDs.begin());
        materialIDsPresent = true;
    }
    return true;
}

bool ov_IndexFaceSet::makeIFSet(int newFaceCount, int verticesPerFace, const int* indices,
                                int newVertexCount, const ov_Vector* vertices, int order) {
    if (indices == nullptr || vertices == nullptr) return false;
    if (newFaceCount <= 0 || (verticesPerFace != 3 && verticesPerFace != 4) || newVertexCount < 3) {
        return false;
    }
    const int64_t total = static_cast<int64_t>(newFaceCount) * verticesPerFace;
    if (total > kMaxIndexCount) return false;
    for (int64_t i = 0; i < total; ++i) {
        int64_t v = static_cast<int64_t>(indices[i]) - order;
        if (v < 0 || v >= newVertexCount) return false;
    }
    if (!allocate(newFaceCount, verticesPerFace, newVertexCount)) return false;
    for (int i = 0; i < newVertexCount; ++i)
        positions[static_cast<size_t>(i)] = ov_FVector(vertices[i]);
    for (int64_t i = 0; i < total; ++i) faceIndices[static_cast<size_t>(i)] = indices[i] - order;
    makeEdgeIndices();
    return true;
}

void ov_IndexFaceSet::makeEdgeIndices() {
    edgeIndices.clear();
    const int n = getVerticesPerFace();
    if (n == 0 || vertexCount <= 0) return;
    // Bucket every corner's edge under its smaller index (counting sort),
    // then keep the first appearance of each larger index per bucket.
    std::vector<int32_t> start(static_cast<size_t>(vertexCount) + 1, 0);
    for (int f = 0; f < faceCount; ++f) {
        const int32_t* face = &faceIndices[static_cast<size_t>(f) * n];
        for (int k = 0; k < n; ++k) {
            int32_t a = face[k], b = face[(k + 1) % n];
            ++start[static_cast<size_t>(std::min(a, b)) + 1];
        }
    }
    for (size_t v = 0; v < static_cast<size_t>(vertexCount); ++v) start[v + 1] += start[v];
    std::vector<int32_t> larger(static_cast<size_t>(start.back()));
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    for (int f = 0; f < faceCount; ++f) {
        const int32_t* face = &faceIndices[static_cast<size_t>(f) * n];
        for (int k = 0; k < n; ++k) {
            int32_t a = face[k], b = face[(k + 1) % n];
            larger[static_cast<size_t>(fill[static_cast<size_t>(std::min(a, b))]++)] =
                std::max(a, b);
        }
    }
    std::vector<int32_t> seenUnder(static_cast<size_t>(vertexCount), -1);
    edgeIndices.reserve(larger.size() * 2);
    for (int32_t lo = 0; lo < vertexCount; ++lo) {
        for (int32_t i = start[static_cast<size_t>(lo)]; i < start[static_cast<size_t>(lo) + 1];
             ++i) {
            int32_t hi = larger[static_cast<size_t>(i)];
            if (seenUnder[static_cast<size_t>(hi)] == lo) continue;
            seenUnder[static_cast<size_t>(hi)] = lo;
            edgeIndices.push_back(lo);
            edgeIndices.push_back(hi);
        }
    }
}

void ov_IndexFaceSet::buildVertexToFace() {
    const int n = getVerticesPerFace();
    v2fStart.assign(static_cast<size_t>(std::max(vertexCount, 0)) + 1, 0);
    v2fFaces.clear();
    if (n == 0 || vertexCount <= 0) return;
    for (int32_t v : faceIndices) ++v2fStart[static_cast<size_t>(v) + 1];
    for (size_t v = 0; v < static_cast<size_t>(vertexCount); ++v) v2fStart[v + 1] += v2fStart[v];
    v2fFaces.resize(faceIndices.size());
    std::vector<int32_t> fill(v2fStart.begin(), v2fStart.end() - 1);
    for (size_t i = 0; i < faceIndices.size(); ++i) {
        v2fFaces[static_cast<size_t>(fill[static_cast<size_t>(faceIndices[i])]++)] =
            static_cast<int32_t>(i / static_cast<size_t>(n));
    }
}

void ov_IndexFaceSet::cloneShape(ov_IndexFaceSet* from) {
    if (from == nullptr || from == this) return;
    // This set's own clones shared what it had; they stop sharing now, and
    // an animation this set owned is released before it takes the source's.
    orphanClones(this);
    if (source != nullptr) {
        leaveSource();
    } else {
        releaseOwnAnimation();
    }
    palette = from->palette;
    positions = from->positions;
    restPositions = from->restPositions;
    vertexNormals = from->vertexNormals;
    faceNormals = from->faceNormals;
    faceIndices = from->faceIndices;
    edgeIndices = from->edgeIndices;
    v2fStart = from->v2fStart;
    v2fFaces = from->v2fFaces;
    modified = from->modified;
    vertexNormalFlags = from->vertexNormalFlags;
    faceNormalFlags = from->faceNormalFlags;
    movedVertices = from->movedVertices;
    movedFlags = from->movedFlags;
    flaggedVertices = from->flaggedVertices;
    passFaces.clear();
    faceMaterialIDs = from->faceMaterialIDs;
    materialIDsPresent = from->materialIDsPresent;
    vertexCount = from->vertexCount;
    faceCount = from->faceCount;
    faceType = from->faceType;
    animation = from->animation;
    cloneFlag = true;
    source = from;
    from->clones.push_back(this);
}

void ov_IndexFaceSet::leaveSource() {
    if (source != nullptr) {
        std::vector<ov_IndexFaceSet*>& list = source->clones;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    source = nullptr;
    cloneFlag = false;
    animation = nullptr;
}

void ov_IndexFaceSet::releaseOwnAnimation() {
    // Only a non-clone owns its animation. The skin animation (DirectX
    // reader) adds the deletion of the owned object here; until it exists no
    // face set can hold one.
    animation = nullptr;
}

void ov_IndexFaceSet::orphanClones(ov_IndexFaceSet* set) {
    // Iterative so that long clone chains cannot exhaust the stack.
    std::vector<ov_IndexFaceSet*> pending(set->clones.begin(), set->clones.end());
    set->clones.clear();
    while (!pending.empty()) {
        ov_IndexFaceSet* c = pending.back();
        pending.pop_back();
        c->animation = nullptr;
        c->source = nullptr;
        c->cloneFlag = false;
        pending.insert(pending.end(), c->clones.begin(), c->clones.end());
        c->clones.clear();
    }
}

// ---------------------------------------------------------------------------
// Queries

ov_Vector ov_IndexFaceSet::getPosVec(int vertex) const {
    if (vertex < 0 || vertex >= vertexCount) return ov_Vector();
    return ov_Vector(positions[static_cast<size_t>(vertex)]);
}

int ov_IndexFaceSet::getFaceData(int face, int k) const {
    const int n = getVerticesPerFace();
    if (n == 0 || face < 0 || face >= faceCount || k < 0 || k >= n) return -1;
    return faceIndices[static_cast<size_t>(face) * n + static_cast<size_t>(k)];
}

std::vector<int> ov_IndexFaceSet::getFaceData(int face) const {
    const int n = getVerticesPerFace();
    if (n == 0 || face < 0 || face >= faceCount) return {};
    auto first = faceIndices.begin() + static_cast<ptrdiff_t>(face) * n;
    return std::vector<int>(first, first + n);
}

ov_Vector ov_IndexFaceSet::getVertexNormal(int vertex, int order) const {
    int64_t i = static_cast<int64_t>(vertex) - order;
    if (i < 0 || i >= static_cast<int64_t>(vertexNormals.size())) return ov_Vector();
    return ov_Vector(vertexNormals[static_cast<size_t>(i)]);
}

ov_Vector ov_IndexFaceSet::getFaceNormal(int face, int order) const {
    int64_t i = static_cast<int64_t>(face) - order;
    if (i < 0 || i >= static_cast<int64_t>(faceNormals.size())) return ov_Vector();
    return ov_Vector(faceNormals[static_cast<size_t>(i)]);
}

bool ov_IndexFaceSet::setVertexNormal(int vertex, const ov_Vector& normal, int order) {
    int64_t i = static_cast<int64_t>(vertex) - order;
    if (i < 0 || i >= static_cast<int64_t>(vertexNormals.size())) return false;
    vertexNormals[static_cast<size_t>(i)] = ov_FVector(normal);
    return true;
}

bool ov_IndexFaceSet::setFaceNormal(int face, const ov_Vector& normal, int order) {
    int64_t i = static_cast<int64_t>(face) - order;
    if (i < 0 || i >= static_cast<int64_t>(faceNormals.size())) return false;
    faceNormals[static_cast<size_t>(i)] = ov_FVector(normal);
    return true;
}

bool ov_IndexFaceSet::setElemMaterialID(int face, int id) {
    if (face < 0 || face >= faceCount) return false;
    faceMaterialIDs[static_cast<size_t>(face)] = id;
    materialIDsPresent = true;
    return true;
}

int ov_IndexFaceSet::getElemMaterialID(int face) const {
    if (face < 0 || face >= faceCount) return -1;
    return faceMaterialIDs[static_cast<size_t>(face)];
}

void ov_IndexFaceSet::Print(const std::string& label) const {
    for (int i = 0; i < vertexCount; ++i) {
        const ov_FVector& p = positions[static_cast<size_t>(i)];
        ov_Printf("%s[%d] = (%f, %f, %f)", label.c_str(), i, static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    }
}

// ---------------------------------------------------------------------------
// Editing

bool ov_IndexFaceSet::moveVPosition(int vertex, const ov_Vector& position, int order) {
    int64_t i = static_cast<int64_t>(vertex) - order;
    if (i < 0 || i >= vertexCount) return false;
    size_t v = static_cast<size_t>(i);
    positions[v] = ov_FVector(position);
    modified = true;
    if (movedFlags[v] == 0) {
        movedFlags[v] = 1;
        movedVertices.push_back(static_cast<int32_t>(i));
    }
    return true;
}

bool ov_IndexFaceSet::moveVPosition(int vertex, double x, double y, double z, int order) {
    return moveVPosition(vertex, ov_Vector(x, y, z), order);
}

// ---------------------------------------------------------------------------
// Normals

void ov_IndexFaceSet::computeFaceNormal(int face) {
    size_t f = static_cast<size_t>(face);
    if (faceNormalFlags[f] == 0) return;
    const int n = getVerticesPerFace();
    const int32_t* idx = &faceIndices[f * static_cast<size_t>(n)];
    Vec3 normal{0.0, 0.0, 0.0};
    if (n == 3) {
        Vec3 a = toVec3(positions[static_cast<size_t>(idx[0])]);
        Vec3 b = toVec3(positions[static_cast<size_t>(idx[1])]);
        Vec3 c = toVec3(positions[static_cast<size_t>(idx[2])]);
        normal = normalized(cross(sub(b, a), sub(c, b)));
    } else if (n >= 4) {
        // Corner normals of a possibly non-planar or concave polygon, turned
        // to agree with their sum before they are added up.
        Vec3 corner[4];
        Vec3 sum{0.0, 0.0, 0.0};
        for (int i = 0; i < n; ++i) {
            Vec3 prev = toVec3(positions[static_cast<size_t>(idx[(i + n - 1) % n])]);
            Vec3 cur = toVec3(positions[static_cast<size_t>(idx[i])]);
            Vec3 next = toVec3(positions[static_cast<size_t>(idx[(i + 1) % n])]);
            corner[i] = cross(sub(cur, prev), sub(next, cur));
            sum = add(sum, corner[i]);
        }
        Vec3 total{0.0, 0.0, 0.0};
        for (int i = 0; i < n; ++i) {
            if (dot(corner[i], sum) < 0.0) corner[i] = {-corner[i].x, -corner[i].y, -corner[i].z};
            total = add(total, corner[i]);
        }
        normal = normalized(total);
    }
    faceNormals[f] = toFVector(normal);
    faceNormalFlags[f] = 0;
    passFaces.push_back(face);
    if (!vertexNormals.empty()) {
        for (int k = 0; k < n; ++k) {
            size_t v = static_cast<size_t>(idx[k]);
            if (vertexNormalFlags[v] == 0) {
                vertexNormalFlags[v] = 1;
                flaggedVertices.push_back(idx[k]);
            }
        }
    }
}

void ov_IndexFaceSet::makeFaceNormals() {
    if (faceCount < 0) return;
    faceNormals.assign(static_cast<size_t>(faceCount), ov_FVector());
    faceNormalFlags.assign(static_cast<size_t>(faceCount), 1);
    passFaces.clear();
    for (int f = 0; f < faceCount; ++f) computeFaceNormal(f);
    // Outside an update pass every face may be computed again: leaving the
    // flags at 0 would make the next incremental update skip every face.
    std::fill(faceNormalFlags.begin(), faceNormalFlags.end(), 1);
    lastUpdateFaceCount = static_cast<int>(passFaces.size());
    passFaces.clear();
    modified = false;
}

void ov_IndexFaceSet::makeVertexNormals() {
    if (faceCount < 0 || (faceType != FACE_TRIANGLES && faceType != FACE_QUADS)) return;
    if (faceNormals.empty()) {
        makeFaceNormals();
    } else if (modified) {
        // Face normals around vertices moved since they were made would be
        // stale; repair them first.
        updateFaceNormals();
    }
    const int n = getVerticesPerFace();
    std::vector<Vec3> sum(static_cast<size_t>(vertexCount), Vec3{0.0, 0.0, 0.0});
    for (int f = 0; f < faceCount; ++f) {
        Vec3 fn = toVec3(faceNormals[static_cast<size_t>(f)]);
        const int32_t* idx = &faceIndices[static_cast<size_t>(f) * n];
        for (int k = 0; k < n; ++k) {
            Vec3& s = sum[static_cast<size_t>(idx[k])];
            s = add(s, fn);
        }
    }
    vertexNormals.resize(static_cast<size_t>(vertexCount));
    for (size_t v = 0; v < sum.size(); ++v) vertexNormals[v] = toFVector(normalized(sum[v]));
    vertexNormalFlags.assign(static_cast<size_t>(vertexCount), 0);
    flaggedVertices.clear();
}

void ov_IndexFaceSet::updateFaceNormals() {
    if (faceCount < 0) return;
    if (faceNormals.empty()) {
        makeFaceNormals();
        return;
    }
    if (!modified) return;
    if (v2fStart.empty()) buildVertexToFace();
    passFaces.clear();
    for (int32_t v : movedVertices) {
        for (int32_t i = v2fStart[static_cast<size_t>(v)]; i < v2fStart[static_cast<size_t>(v) + 1];
             ++i) {
            computeFaceNormal(v2fFaces[static_cast<size_t>(i)]);
        }
        movedFlags[static_cast<size_t>(v)] = 0;
    }
    // Only the faces computed in this pass had their flag cleared.
    for (int32_t f : passFaces) faceNormalFlags[static_cast<size_t>(f)] = 1;
    lastUpdateFaceCount = static_cast<int>(passFaces.size());
    passFaces.clear();
    movedVertices.clear();
    modified = false;
}

void ov_IndexFaceSet::refreshFlaggedVertexNormals() {
    if (flaggedVertices.empty()) return;
    if (v2fStart.empty()) buildVertexToFace();
    for (int32_t v : flaggedVertices) {
        size_t vi = static_cast<size_t>(v);
        if (vertexNormalFlags[vi] == 0) continue;
        Vec3 s{0.0, 0.0, 0.0};
        for (int32_t i = v2fStart[vi]; i < v2fStart[vi + 1]; ++i) {
            s = add(s, toVec3(faceNormals[static_cast<size_t>(v2fFaces[static_cast<size_t>(i)])]));
        }
        vertexNormals[vi] = toFVector(normalized(s));
        vertexNormalFlags[vi] = 0;
    }
    flaggedVertices.clear();
}

void ov_IndexFaceSet::updateVertexNormals() {
    if (faceCount < 0) return;
    if (vertexNormals.empty()) {
        makeVertexNormals();
        return;
    }
    if (modified) updateFaceNormals();
    // Vertices flagged by an earlier face-only update (flat drawing) are
    // repaired too, not only those of this call.
    refreshFlaggedVertexNormals();
}

void ov_IndexFaceSet::updateNormals() {
    if (faceNormals.empty()) {
        updateFaceNormals();
    } else {
        updateVertexNormals();
    }
}

// ---------------------------------------------------------------------------
// Primitive builders

bool ov_IndexFaceSet::makeBlock(double x, double y, double z) {
    if (!allocate(6, 4, 8)) return false;
    for (size_t i = 0; i < 8; ++i) {
        positions[i] =
            toFVector(kBlockVertices[i][0] * x, kBlockVertices[i][1] * y, kBlockVertices[i][2] * z);
    }
    for (size_t f = 0; f < 6; ++f) {
        for (size_t k = 0; k < 4; ++k) faceIndices[f * 4 + k] = kBlockFaces[f][k] - 1;
    }
    makeEdgeIndices();
    return true;
}

bool ov_IndexFaceSet::makeCircle(int division, double radius) {
    if (division < 1 ||
        !countsFit(4 * static_cast<int64_t>(division) + 1, 4 * static_cast<int64_t>(division))) {
        return false;
    }
    const int m = 4 * division;
    std::vector<ov_Vector> v;
    v.reserve(static_cast<size_t>(m) + 1);
    v.emplace_back(0.0, 0.0, 0.0);
    for (int i = 0; i < m; ++i) {
        double t = i * kPi / (2.0 * division);
        v.emplace_back(radius * std::cos(t), radius * std::sin(t), 0.0);
    }
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) faces.push_back({1, i + 2, i + 1 < m ? i + 3 : 2});
    return makeIFSet(&v, &faces, nullptr, false);
}

bool ov_IndexFaceSet::makeSphere(int division, double radius) {
    if (division < 1) return false;
    const int64_t d = division;
    if (!countsFit((2 * d - 1) * 4 * d + 2, 16 * d * d - 8 * d)) return false;
    const int m = 4 * division;
    const int rings = 2 * division - 1;
    std::vector<ov_Vector> v;
    v.reserve(static_cast<size_t>(rings) * m + 2);
    v.emplace_back(0.0, radius, 0.0);
    for (int r = 1; r <= rings; ++r) {
        double a = r * kPi / (2.0 * division);
        for (int k = 0; k < m; ++k) {
            double t = k * kPi / (2.0 * division);
            v.emplace_back(radius * std::sin(a) * std::cos(t), radius * std::cos(a),
                           radius * std::sin(a) * std::sin(t));
        }
    }
    v.emplace_back(0.0, -radius, 0.0);
    const int south = static_cast<int>(v.size());
    auto ringStart = [m](int r) { return 2 + (r - 1) * m; };
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(16 * d * d - 8 * d));
    for (int k = 0; k < m; ++k) {
        int k1 = k + 1 < m ? k + 1 : 0;
        faces.push_back({1, ringStart(1) + k1, ringStart(1) + k});
    }
    for (int k = 0; k < m; ++k) {
        int k1 = k + 1 < m ? k + 1 : 0;
        faces.push_back({south, ringStart(rings) + k, ringStart(rings) + k1});
    }
    for (int r = 1; r < rings; ++r) {
        for (int k = 0; k < m; ++k) {
            int k1 = k + 1 < m ? k + 1 : 0;
            int a = ringStart(r) + k, b = ringStart(r) + k1;
            faces.push_back({a, b, b + m});
            faces.push_back({a, b + m, a + m});
        }
    }
    return makeIFSet(&v, &faces, nullptr, false);
}

bool ov_IndexFaceSet::makePrism(int division, double topRadius, double bottomRadius,
                                double height) {
    const int64_t d = division;
    if (division < 1 || !countsFit(2 * d + 2, 4 * d)) return false;
    const int n = division;
    std::vector<ov_Vector> v;
    v.reserve(static_cast<size_t>(2 * n + 2));
    v.emplace_back(0.0, 0.0, 0.0);
    for (int k = 0; k < n; ++k) {
        double t = 2.0 * k * kPi / n;
        v.emplace_back(bottomRadius * std::cos(t), bottomRadius * std::sin(t), 0.0);
    }
    v.emplace_back(0.0, 0.0, -height);
    for (int k = 0; k < n; ++k) {
        double t = 2.0 * k * kPi / n;
        v.emplace_back(topRadius * std::cos(t), topRadius * std::sin(t), -height);
    }
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(4 * n));
    for (int k = 0; k < n; ++k) {
        bool last = k + 1 == n;
        int b = k + 2, b1 = last ? 2 : k + 3;
        int t = k + n + 3, t1 = last ? n + 3 : k + n + 4;
        faces.push_back({1, b, b1});
        faces.push_back({n + 2, t1, t});
        faces.push_back({b, t, b1});
        faces.push_back({t, t1, b1});
    }
    return makeIFSet(&v, &faces, nullptr, false);
}

bool ov_IndexFaceSet::makeCone(int division, double radius, double height) {
    const int64_t d = division;
    if (division < 1 || !countsFit(d + 2, 2 * d)) return false;
    const int n = division;
    std::vector<ov_Vector> v;
    v.reserve(static_cast<size_t>(n + 2));
    v.emplace_back(0.0, 0.0, 0.0);
    v.emplace_back(0.0, 0.0, -height);
    for (int k = 0; k < n; ++k) {
        double t = 2.0 * k * kPi / n;
        v.emplace_back(radius * std::cos(t), radius * std::sin(t), 0.0);
    }
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(2 * n));
    for (int k = 0; k < n; ++k) {
        int next = k + 1 == n ? 3 : k + 4;
        faces.push_back({1, k + 3, next});
        faces.push_back({2, next, k + 3});
    }
    return makeIFSet(&v, &faces, nullptr, false);
}

// ---------------------------------------------------------------------------
// Primitive parameter setters

bool ov_IndexFaceSet::moveRing(int first, int count, double radius, bool keepZ, double z) {
    for (int k = 0; k < count; ++k) {
        double t = 2.0 * k * kPi / count;
        int i = first + k;
        double zz = keepZ ? positions[static_cast<size_t>(i)].z : z;
        moveVPosition(i, radius * std::cos(t), radius * std::sin(t), zz, 0);
    }
    return true;
}

bool ov_IndexFaceSet::setCircleRadius(double radius) {
    if (vertexCount < 2) return false;
    double current = positions[1].x;
    if (std::fabs(current) < 1e-8) return false;
    return setCircleScale(radius / current);
}

bool ov_IndexFaceSet::setCircleScale(double scale) {
    if (vertexCount < 2) return false;
    for (int i = 1; i < vertexCount; ++i) {
        const ov_FVector& p = positions[static_cast<size_t>(i)];
        moveVPosition(i, p.x * scale, p.y * scale, 0.0, 0);
    }
    return true;
}

bool ov_IndexFaceSet::setSphereRadius(double radius) {
    if (vertexCount < 1) return false;
    double current = positions[0].y;
    if (std::fabs(current) < 1e-8) return false;
    return setSphereScale(radius / current);
}

bool ov_IndexFaceSet::setSphereScale(double scale) {
    if (vertexCount < 1) return false;
    for (int i = 0; i < vertexCount; ++i) {
        const ov_FVector& p = positions[static_cast<size_t>(i)];
        moveVPosition(i, p.x * scale, p.y * scale, p.z * scale, 0);
    }
    return true;
}

bool ov_IndexFaceSet::setPrismTopRadius(double radius) {
    int n = vertexCount / 2 - 1;
    if (n < 1) return false;
    return moveRing(n + 2, n, radius, true, 0.0);
}

bool ov_IndexFaceSet::setPrismBottomRadius(double radius) {
    int n = vertexCount / 2 - 1;
    if (n < 1) return false;
    return moveRing(1, n, radius, false, 0.0);
}

bool ov_IndexFaceSet::setPrismHeight(double height) {
    int n = vertexCount / 2 - 1;
    if (n < 1) return false;
    for (int i = n + 1; i <= 2 * n + 1; ++i) {
        const ov_FVector& p = positions[static_cast<size_t>(i)];
        moveVPosition(i, p.x, p.y, -height, 0);
    }
    return true;
}

bool ov_IndexFaceSet::setConeRadius(double radius) {
    int n = vertexCount - 2;
    if (n < 1) return false;
    return moveRing(2, n, radius, false, 0.0);
}

bool ov_IndexFaceSet::setConeHeight(double height) {
    if (vertexCount < 2) return false;
    return moveVPosition(1, 0.0, 0.0, -height, 0);
}

bool ov_IndexFaceSet::setCircleDivision(int division) {
    if (vertexCount < 2) return false;
    return makeCircle(division, positions[1].x);
}

bool ov_IndexFaceSet::setSphereDivision(int division) {
    if (vertexCount < 1) return false;
    return makeSphere(division, positions[0].y);
}

bool ov_IndexFaceSet::setPrismDivision(int division) {
    int n = vertexCount / 2 - 1;
    if (n < 3) return false;
    double bottom = positions[1].x;
    double top = positions[static_cast<size_t>(n) + 2].x;
    double height = -positions[static_cast<size_t>(n) + 1].z;
    return makePrism(division, top, bottom, height);
}

bool ov_IndexFaceSet::setConeDivision(int division) {
    if (vertexCount < 3) return false;
    return makeCone(division, positions[2].x, -positions[1].z);
}
