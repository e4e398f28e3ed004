#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image/ov_Texture.h"
#include "image/ov_UVCoord.h"
#include "math/ov_Vector.h"

class ov_BVHMotion;
class ov_IndexFaceSet;

// A textured polygon mesh: an owned face set with one texture coordinate per
// vertex. Coordinates are stored already scaled to the image storage, so
// they must be set after the image is loaded.
class ov_IFSTexture : public ov_Texture {
  public:
    explicit ov_IFSTexture(ov_Image* image = nullptr);
    ~ov_IFSTexture() override;

    // The base reset, then no coordinates and no copies; the face set stays.
    void init() override;

    ov_IndexFaceSet* getIndexFaceSet() const { return faceSet.get(); }

    // After a successful mesh-file read, average the normals of each vertex
    // with those of its copies (default on).
    void setJoinNormals(bool flag) { joinNormalsFlag = flag; }
    bool getJoinNormals() const { return joinNormalsFlag; }

    // Stores coord, scaled by the picture/storage ratios, for the vertex at
    // that corner; every face that shares the vertex sees it. Nothing without
    // an image holding storage, or for a corner that does not exist.
    void setTextureCoord(int face, int corner, const ov_UVCoord& coord);
    // The stored (scaled) coordinate; a corner that does not exist reports
    // and gives (0, 0); (0, 0) for a vertex without a stored coordinate.
    ov_UVCoord getTextureCoord(int face, int corner) const;
    // Raw array for the drawer: one entry per vertex that has one (it may be
    // shorter than the face set's vertex count).
    const std::vector<ov_UVCoord>& getTextureCoords() const { return texCoords; }
    // Forgets every stored coordinate (before a reader sets them anew).
    void clearTextureCoords() { texCoords.clear(); }

    // For each vertex that the mesh reader had to duplicate, the indices of
    // its copies.
    void setSameVertices(const std::vector<std::vector<int>>& lists) { sameVertices = lists; }
    const std::vector<std::vector<int>>& getSameVertices() const { return sameVertices; }
    // Sums the normals of each vertex and its copies, normalised, into all of them.
    void joinNormals();

    // Moves vertex id - base and then each of its copies; false when id - base
    // is outside the copies table or a move fails.
    bool moveVPosition(int id, const ov_Vector& position, int base);
    bool moveVPosition(int id, double x, double y, double z, int base);

    // Reads the named object of an MQO file, or of MQO text in memory, into
    // the face set with its texture coordinates; material -1 keeps every
    // face, 0 or more only the faces of that palette index. split gives a
    // vertex used with different coordinates one copy per pair. Load the
    // image first: coordinates are scaled to its storage. On success the
    // normals of copies are joined when getJoinNormals() holds.
    bool readMQOFile(const std::string& fileName, const std::string& objectName, int material = -1,
                     bool split = true);
    bool readMQOData(const unsigned char* bytes, size_t length, const std::string& objectName,
                     int material = -1, bool split = true);
    // Scene files. Refused (false, texture unchanged) until that format is
    // supported.
    bool readD3DXFile(const std::string& fileName, const std::string& objectName);
    // Forwarded to the face set's skin animation (defined with the DirectX
    // reader).
    void setAnimationTime(double t);
    void setBVHMotion(const ov_BVHMotion* motion);

    // Becomes a copy of other: its face set, its coordinates and copies; its
    // own image is copied into this texture's own image, a borrowed image is
    // shared.
    void cloneShape(const ov_IFSTexture* other);

  private:
    std::unique_ptr<ov_IndexFaceSet> faceSet;
    std::vector<ov_UVCoord> texCoords;
    std::vector<std::vector<int>> sameVertices;
    bool joinNormalsFlag = true;
};
