#pragma once

#include <vector>

#include "fileio/ov_ParserBase.h"
#include "image/ov_UVCoord.h"
#include "math/ov_Matrix.h"
#include "math/ov_Vector.h"

class ov_D3DXTokens;
class ov_IFSTexture;
class ov_TreeData;

// Reads the mesh of a DirectX file (vertices, faces, texture coordinates and
// face materials, as written) and builds the triangle mesh handed to the
// face set: quadrilaterals split, unused vertices dropped and the rest
// renumbered.
class ov_D3DXShapeParser : public ov_ParserBase {
  public:
    ov_D3DXShapeParser() = default;
    ~ov_D3DXShapeParser() override = default;

    // Empties everything read and built.
    void clear();
    // Records the matrix of the block around the mesh; false (reported)
    // when the mesh block has no parent.
    bool setFrameMatrix(const ov_TreeData* meshNode);
    // Vertex count, vertices, face count, faces of 3 or 4 0-based indices.
    // Reported failures: 1 no parent, 2 vertices, 3 faces.
    bool readMeshData(ov_D3DXTokens& tokens, const ov_TreeData* meshNode);
    // A count and that many pairs u, v, kept as (u, 1 - v).
    bool readTextureCoords(ov_D3DXTokens& tokens);
    // Material count, face index count and that many material indices.
    bool readMaterialList(ov_D3DXTokens& tokens);

    // Builds the triangles of the faces of that material (-1: all faces;
    // the selection needs one material index per face). False (reported)
    // when an index names no vertex read.
    bool build(int material);
    // Sets the built texture coordinates on the texture corner by corner.
    void setTextureCoords(ov_IFSTexture* texture) const;

    int getReadVertexCount() const {
        return static_cast<int>(verticesHandedOver ? builtVertices.size() : vertices.size());
    }
    int getReadFaceCount() const { return static_cast<int>(faceStart.size()) - 1; }
    const std::vector<ov_Vector>& getBuiltVertices() const { return builtVertices; }
    // Built triangles, three 1-based vertex numbers each, one after another.
    const std::vector<int>& getBuiltIndices() const { return builtIndices; }
    int getBuiltFaceCount() const { return static_cast<int>(builtIndices.size() / 3); }
    // The same as one list per face.
    std::vector<std::vector<int>> getBuiltFaces() const;
    const std::vector<ov_UVCoord>& getBuiltTextureCoords() const { return builtTexCoords; }
    // Read vertex number -> built number, -1 for a dropped vertex.
    const std::vector<int>& getVertexMap() const { return vertexMap; }
    const ov_Matrix& getFrameMatrix() const { return frameMatrix; }

  private:
    std::vector<ov_Vector> vertices;
    // Faces as read, 1-based, in compressed rows: face f is
    // faceIndices[faceStart[f] .. faceStart[f + 1]).
    std::vector<size_t> faceStart{0};
    std::vector<int> faceIndices;
    std::vector<ov_UVCoord> texCoords;
    std::vector<int> materialIndices;

    std::vector<ov_Vector> builtVertices;
    std::vector<int> builtIndices;
    std::vector<ov_UVCoord> builtTexCoords;
    std::vector<int> vertexMap;
    ov_Matrix frameMatrix;
    // Set when build found every read vertex used and moved the read list
    // into builtVertices rather than copying it; the next build moves it back.
    bool verticesHandedOver = false;
};
