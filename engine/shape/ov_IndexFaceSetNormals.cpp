// Face and vertex normals of the face set: made on first use, afterwards
// repaired only around the vertices moved since.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "shape/ov_IndexFaceSet.h"

namespace {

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

// Normal of the face with the n corner indices idx (zero unless n is 3 or 4).
// The one computation behind both the full pass and the incremental repair,
// so both give the same bits.
inline Vec3 faceNormalOf(const ov_FVector* positions, const int32_t* idx, int n) {
    if (n == 3) {
        Vec3 a = toVec3(positions[idx[0]]);
        Vec3 b = toVec3(positions[idx[1]]);
        Vec3 c = toVec3(positions[idx[2]]);
        return normalized(cross(sub(b, a), sub(c, b)));
    }
    if (n < 4) return Vec3{0.0, 0.0, 0.0};
    // Corner normals of a possibly non-planar or concave polygon, turned
    // to agree with their sum before they are added up.
    Vec3 corner[4];
    Vec3 sum{0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        Vec3 prev = toVec3(positions[idx[(i + n - 1) % n]]);
        Vec3 cur = toVec3(positions[idx[i]]);
        Vec3 next = toVec3(positions[idx[(i + 1) % n]]);
        corner[i] = cross(sub(cur, prev), sub(next, cur));
        sum = add(sum, corner[i]);
    }
    Vec3 total{0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        if (dot(corner[i], sum) < 0.0) corner[i] = {-corner[i].x, -corner[i].y, -corner[i].z};
        total = add(total, corner[i]);
    }
    return normalized(total);
}

}  // namespace

void ov_IndexFaceSet::buildVertexToFace() {
    const int n = getVerticesPerFace();
    geom.v2fStart.assign(static_cast<size_t>(std::max(geom.vertexCount, 0)) + 1, 0);
    geom.v2fFaces.clear();
    if (n == 0 || geom.vertexCount <= 0) return;
    for (int32_t v : geom.faceIndices) ++geom.v2fStart[static_cast<size_t>(v) + 1];
    for (size_t v = 0; v < static_cast<size_t>(geom.vertexCount); ++v)
        geom.v2fStart[v + 1] += geom.v2fStart[v];
    geom.v2fFaces.resize(geom.faceIndices.size());
    std::vector<int32_t> fill(geom.v2fStart.begin(), geom.v2fStart.end() - 1);
    for (size_t i = 0; i < geom.faceIndices.size(); ++i) {
        geom.v2fFaces[static_cast<size_t>(fill[static_cast<size_t>(geom.faceIndices[i])]++)] =
            static_cast<int32_t>(i / static_cast<size_t>(n));
    }
}

void ov_IndexFaceSet::computeFaceNormal(int face) {
    size_t f = static_cast<size_t>(face);
    if (geom.faceNormalFlags[f] == 0) return;
    const int n = getVerticesPerFace();
    const int32_t* idx = &geom.faceIndices[f * static_cast<size_t>(n)];
    geom.faceNormals[f] = toFVector(faceNormalOf(geom.positions.data(), idx, n));
    geom.faceNormalFlags[f] = 0;
    passFaces.push_back(face);
    if (!geom.vertexNormals.empty()) flagFaceVertices(idx, n);
}

void ov_IndexFaceSet::flagFaceVertices(const int32_t* idx, int n) {
    for (int k = 0; k < n; ++k) {
        size_t v = static_cast<size_t>(idx[k]);
        if (geom.vertexNormalFlags[v] == 0) {
            geom.vertexNormalFlags[v] = 1;
            geom.flaggedVertices.push_back(idx[k]);
        }
    }
}

void ov_IndexFaceSet::makeFaceNormals() {
    if (geom.faceCount < 0) return;
    // Every face is computed once, in order, as the incremental repair would
    // with every face flagged; the per-face flag and pass bookkeeping is left
    // out since all flags end at 1 again.
    const int n = getVerticesPerFace();
    const size_t faceCount = static_cast<size_t>(geom.faceCount);
    const ov_FVector* positions = geom.positions.data();
    const int32_t* idx = geom.faceIndices.data();
    const bool flagVertices = !geom.vertexNormals.empty();
    geom.faceNormals.clear();
    geom.faceNormals.reserve(faceCount);
    for (size_t f = 0; f < faceCount; ++f, idx += n) {
        geom.faceNormals.push_back(toFVector(faceNormalOf(positions, idx, n)));
        if (flagVertices) flagFaceVertices(idx, n);
    }
    geom.faceNormalFlags.assign(faceCount, 1);
    lastUpdateFaceCount = geom.faceCount;
    passFaces.clear();
    geom.modified = false;
}

void ov_IndexFaceSet::makeVertexNormals() {
    if (geom.faceCount < 0 || (geom.faceType != FACE_TRIANGLES && geom.faceType != FACE_QUADS))
        return;
    if (geom.faceNormals.empty()) {
        makeFaceNormals();
    } else if (geom.modified) {
        // Face normals around vertices moved since they were made would be
        // stale; repair them first.
        updateFaceNormals();
    }
    const int n = getVerticesPerFace();
    const size_t vertexCount = static_cast<size_t>(geom.vertexCount);
    std::vector<Vec3> sum(vertexCount, Vec3{0.0, 0.0, 0.0});
    const ov_FVector* faceNormals = geom.faceNormals.data();
    const int32_t* idx = geom.faceIndices.data();
    for (size_t f = 0; f < static_cast<size_t>(geom.faceCount); ++f, idx += n) {
        const Vec3 fn = toVec3(faceNormals[f]);
        for (int k = 0; k < n; ++k) {
            Vec3& s = sum[static_cast<size_t>(idx[k])];
            s = add(s, fn);
        }
    }
    geom.vertexNormals.clear();
    geom.vertexNormals.reserve(vertexCount);
    for (const Vec3& s : sum) geom.vertexNormals.push_back(toFVector(normalized(s)));
    geom.vertexNormalFlags.assign(vertexCount, 0);
    geom.flaggedVertices.clear();
}

void ov_IndexFaceSet::updateFaceNormals() {
    if (geom.faceCount < 0) return;
    if (geom.faceNormals.empty()) {
        makeFaceNormals();
        return;
    }
    if (!geom.modified) return;
    if (geom.v2fStart.empty()) buildVertexToFace();
    passFaces.clear();
    for (int32_t v : geom.movedVertices) {
        for (int32_t i = geom.v2fStart[static_cast<size_t>(v)];
             i < geom.v2fStart[static_cast<size_t>(v) + 1]; ++i) {
            computeFaceNormal(geom.v2fFaces[static_cast<size_t>(i)]);
        }
        geom.movedFlags[static_cast<size_t>(v)] = 0;
    }
    // Only the faces computed in this pass had their flag cleared.
    for (int32_t f : passFaces) geom.faceNormalFlags[static_cast<size_t>(f)] = 1;
    lastUpdateFaceCount = static_cast<int>(passFaces.size());
    passFaces.clear();
    geom.movedVertices.clear();
    geom.modified = false;
}

void ov_IndexFaceSet::refreshFlaggedVertexNormals() {
    if (geom.flaggedVertices.empty()) return;
    if (geom.v2fStart.empty()) buildVertexToFace();
    for (int32_t v : geom.flaggedVertices) {
        size_t vi = static_cast<size_t>(v);
        if (geom.vertexNormalFlags[vi] == 0) continue;
        Vec3 s{0.0, 0.0, 0.0};
        for (int32_t i = geom.v2fStart[vi]; i < geom.v2fStart[vi + 1]; ++i) {
            s = add(
                s,
                toVec3(
                    geom.faceNormals[static_cast<size_t>(geom.v2fFaces[static_cast<size_t>(i)])]));
        }
        geom.vertexNormals[vi] = toFVector(normalized(s));
        geom.vertexNormalFlags[vi] = 0;
    }
    geom.flaggedVertices.clear();
}

void ov_IndexFaceSet::updateVertexNormals() {
    if (geom.faceCount < 0) return;
    if (geom.vertexNormals.empty()) {
        makeVertexNormals();
        return;
    }
    if (geom.modified) updateFaceNormals();
    // Vertices flagged by an earlier face-only update (flat drawing) are
    // repaired too, not only those of this call.
    refreshFlaggedVertexNormals();
}

void ov_IndexFaceSet::updateNormals() {
    if (geom.faceNormals.empty()) {
        updateFaceNormals();
    } else {
        updateVertexNormals();
    }
}
