#pragma once

#include <string>
#include <vector>

#include "image/ov_Texture.h"
#include "image/ov_UVCoord.h"
#include "math/ov_Vector.h"

class ov_IndexFaceSet;

// A list of independent textured triangles. Triangle i has its corners at
// 3i, 3i + 1 and 3i + 2 of both arrays. Setting a corner of a triangle
// beyond the end grows the mesh to that triangle (new corners zero).
class ov_MeshTexture : public ov_Texture {
  public:
    explicit ov_MeshTexture(ov_Image* image = nullptr);

    // The base reset, then no triangles.
    void init() override;

    // n < 0 reports and changes nothing; otherwise n triangles, new corners
    // (0, 0, 0) with coordinates (0, 0).
    bool setTriNum(int n);
    int getTriNum() const { return triNum; }

    // tID >= 0, vID 0..2 (codes 1 and 2 for the two forms).
    bool setVertexPos(int tID, int vID, double x, double y, double z);
    bool setVertexPos(int tID, int vID, const ov_Vector& position);
    // corners must hold exactly 3 positions (code 2).
    bool setTriPos(int tID, const std::vector<ov_Vector>& corners);
    // corners points at 3 positions.
    bool setTriPos(int tID, const ov_Vector* corners);
    // Picture-relative coordinates in [-1e-8, 1.00000001].
    bool setTextureCoord(int tID, int vID, double s, double t);
    bool setTextureCoord(int tID, int vID, const ov_UVCoord& coord);
    bool setTriTextureCoord(int tID, const std::vector<ov_UVCoord>& coords);
    bool setTriTextureCoord(int tID, const ov_UVCoord* coords);
    // Reports and gives the zero vector / (0, 0) for a corner that does not exist.
    ov_Vector getVertexPos(int tID, int vID) const;
    ov_UVCoord getTextureCoord(int tID, int vID) const;

    // Raw arrays for the drawer, 3 x getTriNum() entries each.
    const std::vector<ov_Vector>& getPositions() const { return positions; }
    const std::vector<ov_UVCoord>& getTextureCoords() const { return texCoords; }

    // Reads the named object of a mesh-model file into this mesh, faces of
    // all materials, each as one or two triangles. Refused (false, mesh
    // unchanged) until that format is supported.
    bool readMQOFile(const std::string& fileName, const std::string& objectName);

    // Builds set as getTriNum() triangles over 3 x getTriNum() separate
    // vertices (vertex 3i + k is corner k of triangle i); coordinates are not
    // carried over. False for a null set or an empty mesh.
    bool putIndexFaceSet(ov_IndexFaceSet* set) const;

  private:
    // Grows the mesh so that triangle tID exists; false when tID is
    // negative or too large to address.
    bool reach(int tID);
    bool existing(int tID, int vID) const {
        return tID >= 0 && tID < triNum && vID >= 0 && vID <= 2;
    }
    static size_t corner(int tID, int vID) { return 3 * static_cast<size_t>(tID) + vID; }

    int triNum = 0;
    std::vector<ov_Vector> positions;
    std::vector<ov_UVCoord> texCoords;
};
