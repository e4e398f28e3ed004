/*
 * Turns the mesh lists of a DirectX text file into an indexed triangle mesh in two stages. The
 * read methods append vertices, faces, texture coordinates and material indices to the read lists;
 * build then selects faces, splits quadrilaterals and fills the built lists and the vertex map,
 * and setTextureCoords passes the built coordinates on. Built lists are derived afresh on each
 * build, so the same read data can be built again for another material. clear must come before
 * another mesh is read, because the readers append and build may have moved the read vertices
 * away.
 */
#include "fileio/ov_D3DXShapeParser.h"

#include <climits>
#include <string>

#include "base/ov_Error.h"
#include "fileio/ov_D3DXPropertyList.h"
#include "fileio/ov_D3DXTokens.h"
#include "image/ov_IFSTexture.h"
#include "model/ov_TreeData.h"

namespace {
const char* const kClass = "ov_D3DXShapeParser";

// How many of count items of tokensPerItem tokens the rest of the file can
// hold at most.
size_t fitting(int count, const ov_D3DXTokens& tokens, size_t tokensPerItem) {
    // Two bytes per token, plus one item for the remainder: with 600 bytes left and 3 tokens per
    // item the result is at most 600 / 6 + 1 = 101, even for a count of a million. It only sizes
    // reservations; the reading loops still run to the full count and fail when tokens run out.
    const size_t most = tokens.remainingBytes() / (2 * tokensPerItem) + 1;
    return static_cast<size_t>(count) < most ? static_cast<size_t>(count) : most;
}
}  // namespace

void ov_D3DXShapeParser::clear() {
    verticesHandedOver = false;
    vertices.clear();
    // The leading 0 must stay: the face count is the size minus one, and face f ends where entry f
    // + 1 begins.
    faceStart.assign(1, 0);
    faceIndices.clear();
    texCoords.clear();
    materialIndices.clear();
    builtVertices.clear();
    builtIndices.clear();
    builtTexCoords.clear();
    vertexMap.clear();
    frameMatrix = ov_Matrix();
}

bool ov_D3DXShapeParser::setFrameMatrix(const ov_TreeData* meshNode) {
    const ov_TreeData* parent = meshNode != nullptr ? meshNode->getParent() : nullptr;
    if (parent == nullptr) {
        ov_ReportErrorCode(kClass, "SetFrameMatrix", 1);
        return false;
    }
    auto* block = dynamic_cast<const ov_D3DXPropertyList*>(parent->getObject());
    // A parent that carries no property list is not an error; the mesh then gets a default matrix.
    frameMatrix = block != nullptr ? block->matrix : ov_Matrix();
    return true;
}

bool ov_D3DXShapeParser::readMeshData(ov_D3DXTokens& tokens, const ov_TreeData* meshNode) {
    if (!setFrameMatrix(meshNode)) {
        ov_ReportErrorCode(kClass, "ReadMeshData", 1);
        return false;
    }
    // Lists are reserved for no more items than the rest of the file can
    // hold (every token takes a byte and a separator), so a count that lies
    // costs no more memory than the file holds.
    int count = 0;
    if (!tokens.nextInt(count) || count < 0) {
        ov_ReportErrorCode(kClass, "ReadMeshData", 2);
        return false;
    }
    vertices.reserve(vertices.size() + fitting(count, tokens, 3));
    for (int i = 0; i < count; ++i) {
        double xyz[3];
        for (double& c : xyz) {
            if (!tokens.nextNumber(c)) {
                ov_ReportErrorCode(kClass, "ReadMeshData", 2);
                return false;
            }
        }
        vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
    }
    if (!tokens.nextInt(count) || count < 0) {
        ov_ReportErrorCode(kClass, "ReadMeshData", 3);
        return false;
    }
    // The smallest face takes four tokens, its corner count and three indices. Quadrilaterals need
    // more than the three indices reserved per face, so the list may still grow.
    const size_t faces = fitting(count, tokens, 4);
    faceStart.reserve(faceStart.size() + faces);
    faceIndices.reserve(faceIndices.size() + 3 * faces);
    for (int f = 0; f < count; ++f) {
        int n = 0;
        if (!tokens.nextInt(n) || (n != 3 && n != 4)) {
            ov_ReportErrorCode(kClass, "ReadMeshData", 3);
            return false;
        }
        for (int k = 0; k < n; ++k) {
            int index = 0;
            if (!tokens.nextInt(index)) {
                ov_ReportErrorCode(kClass, "ReadMeshData", 3);
                return false;
            }
            // Stored 1-based; an index that cannot be is refused when building.
            faceIndices.push_back(index < 0 || index == INT_MAX ? 0 : index + 1);
        }
        // Closes the row of this face: a triangle followed by a quadrilateral gives 0, 3, 7.
        faceStart.push_back(faceIndices.size());
    }
    return true;
}

bool ov_D3DXShapeParser::readTextureCoords(ov_D3DXTokens& tokens) {
    int count = 0;
    if (!tokens.nextInt(count) || count < 0) return false;
    texCoords.reserve(texCoords.size() + fitting(count, tokens, 2));
    for (int i = 0; i < count; ++i) {
        double u = 0.0, v = 0.0;
        if (!tokens.nextNumber(u) || !tokens.nextNumber(v)) return false;
        // Flips the vertical direction, so v = 0.25 is kept as 0.75; the subtraction is done in
        // double before narrowing to float.
        texCoords.emplace_back(static_cast<float>(u), static_cast<float>(1.0 - v));
    }
    return true;
}

// Failures return false without a report, and indices read before the failure stay in the list.
// The number of indices is not compared with the face count here; build does that before it
// selects by material.
bool ov_D3DXShapeParser::readMaterialList(ov_D3DXTokens& tokens) {
    int materials = 0, count = 0;
    if (!tokens.nextInt(materials) || materials < 0) return false;
    if (!tokens.nextInt(count) || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        int m = 0;
        if (!tokens.nextInt(m) || m < 0 || m >= materials) return false;
        materialIndices.push_back(m);
    }
    return true;
}

bool ov_D3DXShapeParser::build(int material) {
    // Takes the read vertices back from the previous build. This must come before builtVertices is
    // cleared, or they would be lost, and before getReadVertexCount, which picks its list by the
    // flag.
    if (verticesHandedOver) {
        vertices.swap(builtVertices);
        verticesHandedOver = false;
    }
    builtVertices.clear();
    builtIndices.clear();
    builtTexCoords.clear();
    const int faceCount = getReadFaceCount();
    // With a negative material, or a material list whose length differs from the face count, every
    // face is kept.
    const bool select = material >= 0 && materialIndices.size() == static_cast<size_t>(faceCount);
    const int vertexCount = getReadVertexCount();

    // Triangles as read vertex numbers (1-based), renumbered below.
    std::vector<int> triangles;
    // Enough for the worst case, since a quadrilateral turns 4 indices into 6.
    triangles.reserve(faceIndices.size() * 3 / 2);
    for (int f = 0; f < faceCount; ++f) {
        if (select && materialIndices[static_cast<size_t>(f)] != material) continue;
        const int* idx = faceIndices.data() + faceStart[static_cast<size_t>(f)];
        const size_t n = faceStart[static_cast<size_t>(f) + 1] - faceStart[static_cast<size_t>(f)];
        for (size_t k = 0; k < n; ++k) {
            // Only selected faces are checked, so a bad index in a skipped face does not fail the
            // build. On failure the built lists are left empty.
            if (idx[k] < 1 || idx[k] > vertexCount) {
                ov_ReportError(kClass, "BuildMesh", 1,
                               "Vertex Index Error: face " + std::to_string(f) +
                                   " names a vertex that was not read.");
                return false;
            }
        }
        triangles.push_back(idx[0]);
        triangles.push_back(idx[1]);
        triangles.push_back(idx[2]);
        // The second triangle shares the diagonal from corner 0 to corner 2 and keeps the winding:
        // 1 2 3 4 becomes 1 2 3 and 1 3 4.
        if (n == 4) {
            triangles.push_back(idx[0]);
            triangles.push_back(idx[2]);
            triangles.push_back(idx[3]);
        }
    }

    // First pass of the renumbering: -1 marks an unused vertex, 0 a used one. The final numbers
    // replace the zeros below.
    vertexMap.assign(static_cast<size_t>(vertexCount), -1);
    for (int i : triangles) vertexMap[static_cast<size_t>(i - 1)] = 0;
    int next = 0;
    for (int v = 0; v < vertexCount; ++v) {
        if (vertexMap[static_cast<size_t>(v)] == 0) ++next;
    }
    if (next == vertexCount) {
        // Every vertex is used, in its own place: the read list becomes the
        // built one instead of being copied, and the numbers stay.
        for (int v = 0; v < vertexCount; ++v) vertexMap[static_cast<size_t>(v)] = v;
        builtVertices.swap(vertices);
        verticesHandedOver = true;
        if (!texCoords.empty()) {
            const size_t n = static_cast<size_t>(vertexCount);
            const size_t have = texCoords.size() < n ? texCoords.size() : n;
            builtTexCoords.assign(texCoords.begin(),
                                  texCoords.begin() + static_cast<ptrdiff_t>(have));
            // Pads with default coordinates so that there is one per vertex even when the file
            // gave fewer.
            builtTexCoords.resize(n);
        }
        builtIndices = std::move(triangles);
        return true;
    }
    // Used vertices move up in their read order. If only the first, third and fourth of four are
    // used, the map becomes 0, -1, 1, 2 and the triangle 1 3 4 becomes 1 2 3.
    next = 0;
    builtVertices.reserve(static_cast<size_t>(vertexCount));
    for (int v = 0; v < vertexCount; ++v) {
        if (vertexMap[static_cast<size_t>(v)] < 0) continue;
        vertexMap[static_cast<size_t>(v)] = next++;
        builtVertices.push_back(vertices[static_cast<size_t>(v)]);
        if (!texCoords.empty()) {
            builtTexCoords.push_back(static_cast<size_t>(v) < texCoords.size()
                                         ? texCoords[static_cast<size_t>(v)]
                                         : ov_UVCoord());
        }
    }
    // The map holds 0-based numbers while triangles are 1-based on both sides, hence the -1 and
    // +1.
    for (int& i : triangles) i = vertexMap[static_cast<size_t>(i - 1)] + 1;
    builtIndices = std::move(triangles);
    return true;
}

std::vector<std::vector<int>> ov_D3DXShapeParser::getBuiltFaces() const {
    std::vector<std::vector<int>> faces;
    faces.reserve(builtIndices.size() / 3);
    for (size_t i = 0; i + 2 < builtIndices.size(); i += 3)
        faces.push_back({builtIndices[i], builtIndices[i + 1], builtIndices[i + 2]});
    return faces;
}

void ov_D3DXShapeParser::setTextureCoords(ov_IFSTexture* texture) const {
    if (texture == nullptr || builtTexCoords.empty()) return;
    // Position i is corner i % 3 of triangle i / 3, so i = 7 is corner 1 of triangle 2. The
    // texture's faces must therefore be in the order of the built triangles.
    for (size_t i = 0; i < builtIndices.size(); ++i) {
        texture->setTextureCoord(static_cast<int>(i / 3), static_cast<int>(i % 3),
                                 builtTexCoords[static_cast<size_t>(builtIndices[i] - 1)]);
    }
}
