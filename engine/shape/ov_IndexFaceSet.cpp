/*
 * Stores a mesh made wholly of triangles or wholly of quadrilaterals, and serves queries and
 * vertex moves on it. Both makeIFSet forms check their input in full, then hand finished arrays to
 * adopt, which installs them and clears what was derived from the old mesh; edges are rebuilt
 * after that. Accepted indices are stored counting from 0 whatever base the caller uses, and later
 * code indexes arrays on the strength of that check. Moving a vertex only queues it for a later
 * normal update. Counts of -1 mark a set that was never built, so range checks fail on it.
 */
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
    // The 64-bit product cannot wrap for int-sized face counts: 600,000,000 quadrilaterals need
    // 2,400,000,000 indices, which is over the 32-bit limit and refused.
    return faceCount > 0 && (verticesPerFace == 3 || verticesPerFace == 4) && vertexCount >= 3 &&
           vertexCount <= kMaxIndexCount && faceCount * verticesPerFace <= kMaxIndexCount;
}

// Float copy of double positions. The narrowing is spelled out here so the
// loop stays inline (one conversion per component, as ov_FVector's own).
std::vector<ov_FVector> toFloatPositions(const ov_Vector* vertices, size_t count) {
    std::vector<ov_FVector> points;
    points.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const ov_Vector& v = vertices[i];
        points.emplace_back(static_cast<float>(v.x), static_cast<float>(v.y),
                            static_cast<float>(v.z));
    }
    return points;
}

// Edges of faces of N corners: each corner's edge is bucketed under its
// smaller index (counting sort), then the first appearance of each larger
// index per bucket is kept. Buckets in ascending order, each in face order.
template <int N>
void collectEdges(const int32_t* faces, size_t faceCount, size_t vertexCount,
                  std::vector<int32_t>& edges) {
    // Example: triangles (0,1,2) and (0,2,3) on 4 vertices have six corner edges. The counts give
    // bucket starts 0, 4, 5, 6; bucket 0 receives 1, 2, 2, 3, bucket 1 receives 2 and bucket 2
    // receives 3. The repeated 2 is dropped, leaving the edges 0-1, 0-2, 0-3, 1-2 and 2-3.
    const size_t corners = faceCount * N;
    // ends[v] counts the edges under v - 1 and, after the prefix sum, is
    // where v's bucket starts; the scatter then advances it to v's end.
    std::vector<int32_t> ends(vertexCount + 1, 0);
    for (size_t i = 0; i < corners; i += N) {
        for (int k = 0; k < N; ++k) {
            int32_t a = faces[i + k], b = faces[i + (k + 1) % N];
            // Counting one slot higher makes the prefix sum yield starts rather than ends. The
            // index must lie in 0 to vertexCount - 1, which callers guarantee; nothing is tested
            // here.
            ++ends[static_cast<size_t>(std::min(a, b)) + 1];
        }
    }
    for (size_t v = 0; v < vertexCount; ++v) ends[v + 1] += ends[v];
    std::vector<int32_t> larger(corners);
    for (size_t i = 0; i < corners; i += N) {
        for (int k = 0; k < N; ++k) {
            int32_t a = faces[i + k], b = faces[i + (k + 1) % N];
            larger[static_cast<size_t>(ends[static_cast<size_t>(std::min(a, b))]++)] =
                std::max(a, b);
        }
    }
    // ends[lo] is now the end of bucket lo and ends[lo - 1] its start.
    std::vector<int32_t> seenUnder(vertexCount, -1);
    // Upper bound, reached when no two faces share an edge: one edge, thus two indices, per
    // corner.
    edges.reserve(corners * 2);
    int32_t begin = 0;
    for (size_t lo = 0; lo < vertexCount; ++lo) {
        const int32_t end = ends[lo];
        const int32_t low = static_cast<int32_t>(lo);
        for (int32_t i = begin; i < end; ++i) {
            int32_t hi = larger[static_cast<size_t>(i)];
            // The entry for hi records the last bucket that emitted it, so the array needs no
            // reset between buckets. The initial -1 matches no bucket.
            if (seenUnder[static_cast<size_t>(hi)] == low) continue;
            seenUnder[static_cast<size_t>(hi)] = low;
            edges.push_back(low);
            edges.push_back(hi);
        }
        begin = end;
    }
}

}  // namespace

ov_IndexFaceSet::ov_IndexFaceSet() : ov_ParserData() {
    setObjectType(OV_INDEX_FACE_SET);
    setPaletteData(&palette);
}

ov_IndexFaceSet::~ov_IndexFaceSet() {
    // A clone shares the animation of its source, so only a set that is not a clone releases one.
    // In either case the sets cloned from this one still point to it, which is why orphanClones
    // runs last.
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
    // Both counts are taken before the moves below, which leave the source vectors without their
    // contents.
    const int32_t newVertexCount = static_cast<int32_t>(newPositions.size());
    const int32_t newFaceCount = static_cast<int32_t>(newFaces.size() / verticesPerFace);
    geom.positions = std::move(newPositions);
    geom.faceIndices = std::move(newFaces);
    // Normals and edges belong to the old faces. Emptying them also makes hasFaceNormals and
    // hasVertexNormals answer false until they are made again.
    geom.vertexNormals.clear();
    geom.faceNormals.clear();
    geom.edgeIndices.clear();
    geom.v2fStart.clear();
    geom.v2fFaces.clear();
    geom.vertexNormalFlags.clear();
    geom.faceNormalFlags.clear();
    // One entry per face, with -1 meaning no material assigned; setElemMaterialID and
    // getElemMaterialID check only faceCount, so this length must equal it.
    geom.faceMaterialIDs.assign(static_cast<size_t>(newFaceCount), -1);
    geom.materialIDsPresent = false;
    geom.faceType = verticesPerFace == 3 ? FACE_TRIANGLES : FACE_QUADS;
    geom.faceCount = newFaceCount;
    geom.vertexCount = newVertexCount;
    // Moves recorded against the old geometry may name vertices that no
    // longer exist; the new geometry starts with nothing moved.
    geom.movedVertices.clear();
    // The length must equal vertexCount, because moveVPosition indexes this array after checking
    // the vertex against that count alone.
    geom.movedFlags.assign(static_cast<size_t>(newVertexCount), 0);
    geom.flaggedVertices.clear();
    passFaces.clear();
    geom.modified = true;
}

// The indices start at 0, which is valid since there are at least three vertices, but each face is
// degenerate until the caller fills it in. Edges are left empty, so makeEdgeIndices has to follow
// the filling.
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
    // The first face fixes the corner count for the whole mesh; a later face of another length is
    // refused, so triangles and quadrilaterals cannot be mixed.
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
            // Input counts from 1: with 8 vertices, 1 to 8 are accepted and stored as 0 to 7,
            // while 0 and 9 are refused.
            if (index < 1 || index > nv) return false;
            indices.push_back(index - 1);
        }
    }
    adopt(toFloatPositions(vertices->data(), vertices->size()), std::move(indices),
          static_cast<int>(n));
    // These work on the installed geometry, so they must come after adopt, which would otherwise
    // clear their results.
    makeEdgeIndices();
    makeFaceNormals();
    makeVertexNormals();
    // A list of the wrong length is ignored rather than refused: the faces keep -1 and the call
    // still succeeds.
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
    // At least 3 once shapeFits has passed, so reading indices[0] below is valid.
    const size_t total = static_cast<size_t>(newFaceCount) * static_cast<size_t>(verticesPerFace);
    // Range check first (a min/max scan), so the copy needs no test per index.
    int32_t least = indices[0], most = indices[0];
    for (size_t i = 1; i < total; ++i) {
        least = std::min(least, indices[i]);
        most = std::max(most, indices[i]);
    }
    // The subtraction is done in 64 bits because an extreme order could overflow an int. With
    // order 1 and 8 vertices, a range of 1 to 8 maps to 0 to 7 and passes; a 9 maps to 8 and
    // fails.
    if (static_cast<int64_t>(least) - order < 0 ||
        static_cast<int64_t>(most) - order >= newVertexCount)
        return false;
    std::vector<int32_t> faceList(indices, indices + total);
    if (order != 0) {
        // Within range, so index - order fits an int32_t.
        for (int32_t& v : faceList) v -= order;
    }
    adopt(toFloatPositions(vertices, static_cast<size_t>(newVertexCount)), std::move(faceList),
          verticesPerFace);
    makeEdgeIndices();
    return true;
}

void ov_IndexFaceSet::makeEdgeIndices() {
    geom.edgeIndices.clear();
    const int n = getVerticesPerFace();
    // A set that was never built ends up with an empty edge list.
    if (n == 0 || geom.vertexCount <= 0) return;
    const size_t faceCount = static_cast<size_t>(geom.faceCount);
    const size_t vertexCount = static_cast<size_t>(geom.vertexCount);
    // The corner count is a template argument, so the inner loop and its wrap-around use a
    // constant.
    if (n == 3) {
        collectEdges<3>(geom.faceIndices.data(), faceCount, vertexCount, geom.edgeIndices);
    } else {
        collectEdges<4>(geom.faceIndices.data(), faceCount, vertexCount, geom.edgeIndices);
    }
}

// Queries

ov_Vector ov_IndexFaceSet::getPosVec(int vertex) const {
    // On a set never built vertexCount is -1, so any vertex number takes this exit.
    if (vertex < 0 || vertex >= geom.vertexCount) return ov_Vector();
    return ov_Vector(geom.positions[static_cast<size_t>(vertex)]);
}

int ov_IndexFaceSet::getFaceData(int face, int k) const {
    const int n = getVerticesPerFace();
    if (n == 0 || face < 0 || face >= geom.faceCount || k < 0 || k >= n) return -1;
    // Faces lie end to end: corner 1 of face 2 in a quadrilateral mesh is entry 2 * 4 + 1 = 9.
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
    // Tested against the normal array, not vertexCount: the array is empty until normals are made,
    // and a default vector is returned then.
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
    // Only an existing normal can be replaced, so this fails until the normals have been made.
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
    // Set even when id is -1, so hasMaterialIDs tells that an ID was written, not that a face has
    // a material.
    geom.materialIDsPresent = true;
    return true;
}

int ov_IndexFaceSet::getElemMaterialID(int face) const {
    // The same -1 also stands for a valid face without a material, so callers cannot tell the two
    // apart from the result.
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
    // The flag keeps each vertex in the list once, however often it moves between normal updates;
    // the position itself is overwritten on each call.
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
    // The solid's builder takes double vectors, so the float positions are widened into a
    // temporary array that lives until the call returns.
    for (const ov_FVector& p : geom.positions) positions.emplace_back(p.x, p.y, p.z);
    const int perFace = geom.faceType == FACE_TRIANGLES ? 3 : 4;
    // The face count comes from the index array, for example 24 / 4 = 6 for a box. The final 0 is
    // the index base, as stored indices already count from 0.
    solid->makeIFSet(static_cast<int>(geom.faceIndices.size()) / perFace, perFace,
                     geom.faceIndices.data(), static_cast<int>(positions.size()), positions.data(),
                     0);
}
