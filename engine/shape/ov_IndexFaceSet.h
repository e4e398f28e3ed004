#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appearance/ov_Palette.h"
#include "math/ov_FVector.h"
#include "math/ov_Vector.h"
#include "shape/ov_ParserData.h"

class ov_BVHMotion;
class ov_D3DXAnimation;
class ov_IFSTexture;
class ov_SolidBase;

// Layout of the face index array.
enum ov_FaceType : int32_t {
    FACE_NONE = 0,
    FACE_TRIANGLES = 1,
    FACE_QUADS = 2,
};

// Polygon mesh: float positions and a face array of 3 (or 4) vertex indices
// per face. Positions, normals and indices are contiguous so the drawers can
// hand them to the graphics library unchanged. Normals are derived on first
// use and afterwards repaired only around the vertices moved since.
class ov_IndexFaceSet : public ov_ParserData {
  public:
    ov_IndexFaceSet();
    ~ov_IndexFaceSet() override;

    ov_IndexFaceSet(const ov_IndexFaceSet&) = delete;
    ov_IndexFaceSet& operator=(const ov_IndexFaceSet&) = delete;

    // ---- Building ----------------------------------------------------------

    // Replaces the geometry from positions and 1-based faces (all of 3 or all
    // of 4 indices, every index naming an existing vertex) and computes the
    // normals. An empty face list changes nothing and succeeds. Any other
    // refusal returns false and keeps the old geometry.
    bool makeIFSet(const std::vector<ov_Vector>* vertices,
                   const std::vector<std::vector<int>>* faces,
                   const std::vector<int>* materialIDs = nullptr, bool option = false) override;
    // Flat form: faceCount x verticesPerFace indices counted from order.
    // Normals are left to be made on first use.
    bool makeIFSet(int faceCount, int verticesPerFace, const int* indices, int vertexCount,
                   const ov_Vector* positions, int order);
    // Builds the (empty) solid from this face set; nothing for a null solid
    // or a set that is neither triangles nor quadrilaterals.
    void putSolid(ov_SolidBase* solid) const;
    // A face set keeps its geometry until it is rebuilt.
    void clearShapeData() override {}

    // File slots; the readers and writers live with the file formats.
    bool readSMFFile(const std::string& fileName) override;
    bool readVRMLFile(const std::string& fileName, bool perFaceMaterials, bool merge) override;
    bool readSTLFile(const std::string& fileName, bool merge, double tolerance) override;
    bool readHRCFile(const std::string& fileName) override;
    bool readRDSFile(const std::string& fileName, bool merge) override;
    bool readDXFFile(const std::string& fileName, bool merge) override;
    bool readMQOFile(const std::string& fileName, const std::string& objectName, bool option,
                     bool split, bool perFaceMaterials) override;
    bool writeVRMLAnimationFile(const std::string& fileName, const std::vector<double>& keys,
                                const std::vector<ov_Vector>& keyValues,
                                const ov_Material* material, bool splitQuads) override;
    bool writeVRMLFile(const std::string& fileName, const ov_Material* material,
                       bool splitQuads) override;
    bool writeSTLFile(const std::string& fileName) override;
    bool writeDXFFile(const std::string& fileName, bool triangles) override;

    // MQO with a material selection (-1 keeps every face, 0 or more only the
    // faces of that palette index), from a file or from text in memory.
    bool readMQOFile(const std::string& fileName, const std::string& objectName, int material,
                     bool option, bool split, bool perFaceMaterials);
    bool readMQOData(const std::string& text, const std::string& objectName, int material,
                     bool option, bool split, bool perFaceMaterials);
    // Writes the set as an MQO file with one object named "obj1".
    bool writeMQOFile(const std::string& fileName) const;

    // Shares source's geometry copy and animation; this set becomes its clone.
    void cloneShape(ov_IndexFaceSet* source);

    // ---- Skin animation (defined with the DirectX reader) ------------------

    // Reads one mesh of a DirectX text file, with its frames, skin weights
    // and keys, into this set and its own animation (a clone stops sharing).
    // objectName selects the mesh by its name or that of a block around it
    // (empty: the first); material keeps the faces of one material (-1: all).
    bool readD3DXFile(const std::string& fileName, const std::string& objectName, int material = -1,
                      bool option = false);
    // The same for the face set of texture, which also receives the file's
    // texture coordinates (texture may be null).
    bool readD3DXFile(const std::string& fileName, const std::string& objectName, int material,
                      bool option, ov_IFSTexture* texture);
    // The animation, created empty (and owned) when there is none.
    ov_D3DXAnimation* getAnimation();
    // Drives this set's own animation by the motion (a clone stops sharing).
    void setBVHMotion(const ov_BVHMotion* motion);
    // Poses the mesh: every vertex moves to where the animation places its
    // rest position at that time. Nothing without an animation.
    void setAnimationTime(double time);

    // ---- Primitive builders ------------------------------------------------

    // Axis-aligned box of size (x, y, z) centred on the origin: 8 vertices,
    // 6 quadrilaterals.
    bool makeBlock(double x, double y, double z);
    // Disk in z = 0 facing +z.
    bool makeCircle(int division, double radius);
    // Sphere of triangles around the origin, poles on the y axis.
    bool makeSphere(int division, double radius);
    // Prism from z = 0 (bottom ring) down to z = -height (top ring).
    bool makePrism(int division, double topRadius, double bottomRadius, double height);
    // Cone with its base in z = 0 and its apex at (0, 0, -height).
    bool makeCone(int division, double radius, double height);

    // Parameter setters: they move the existing vertices, never rebuild.
    // Each returns false (changing nothing) when the set is too small for
    // the primitive or the current value cannot be read back.
    bool setCircleRadius(double radius);
    bool setCircleScale(double scale);
    bool setSphereRadius(double radius);
    bool setSphereScale(double scale);
    bool setPrismTopRadius(double radius);
    bool setPrismBottomRadius(double radius);
    bool setPrismHeight(double height);
    bool setConeRadius(double radius);
    bool setConeHeight(double height);
    // Rebuilds with a new division, keeping the parameters read back from
    // the current vertices.
    bool setCircleDivision(int division);
    bool setSphereDivision(int division);
    bool setPrismDivision(int division);
    bool setConeDivision(int division);

    // ---- Queries (neutral values when out of range) ------------------------

    int getPosSize() const { return geom.vertexCount < 0 ? 0 : geom.vertexCount; }
    int getFaceSize() const { return geom.faceCount < 0 ? 0 : geom.faceCount; }
    int32_t getFaceType() const { return geom.faceType; }
    // Indices per face: 3, 4, or 0 when not built.
    int getVerticesPerFace() const;
    ov_Vector getPosVec(int vertex) const;
    // k-th (0-based) stored vertex index of a face, -1 when out of range.
    int getFaceData(int face, int k) const;
    std::vector<int> getFaceData(int face) const;
    ov_Vector getVertexNormal(int vertex, int order = 0) const;
    ov_Vector getFaceNormal(int face, int order = 0) const;
    bool setVertexNormal(int vertex, const ov_Vector& normal, int order = 0);
    bool setFaceNormal(int face, const ov_Vector& normal, int order = 0);
    bool setElemMaterialID(int face, int id);
    int getElemMaterialID(int face) const;
    bool hasMaterialIDs() const { return geom.materialIDsPresent; }
    void Print(const std::string& label) const;

    // ---- Editing -----------------------------------------------------------

    // Moves vertex number vertex - order; only marks it for the next
    // normal update. False when out of range.
    bool moveVPosition(int vertex, const ov_Vector& position, int order = 0);
    bool moveVPosition(int vertex, double x, double y, double z, int order = 0);

    // ---- Normals -----------------------------------------------------------

    void makeFaceNormals();
    void makeVertexNormals();
    void updateFaceNormals();
    void updateVertexNormals();
    void updateNormals();
    bool isModified() const { return geom.modified; }
    bool hasFaceNormals() const { return !geom.faceNormals.empty(); }
    bool hasVertexNormals() const { return !geom.vertexNormals.empty(); }
    // Number of face normals computed by the last normal update (for
    // checking that repairs stay local).
    int getLastUpdateFaceCount() const { return lastUpdateFaceCount; }

    // ---- Raw arrays for the drawers ----------------------------------------

    const std::vector<ov_FVector>& getPositions() const { return geom.positions; }
    const std::vector<ov_FVector>& getVertexNormals() const { return geom.vertexNormals; }
    const std::vector<ov_FVector>& getFaceNormals() const { return geom.faceNormals; }
    const std::vector<int32_t>& getFaceIndices() const { return geom.faceIndices; }
    const std::vector<int32_t>& getEdgeIndices() const { return geom.edgeIndices; }
    const std::vector<int32_t>& getMaterialIDs() const { return geom.faceMaterialIDs; }

    // ---- Clone bookkeeping -------------------------------------------------

    bool isClone() const { return cloneFlag; }
    ov_IndexFaceSet* getSource() const { return source; }
    const std::vector<ov_IndexFaceSet*>& getClones() const { return clones; }
    // The skin animation, shared with the source when this set is a clone.
    ov_D3DXAnimation* getAnimationPointer() const { return animation; }

  protected:
    // Resizes the arrays for a new geometry; refuses (false, nothing changed)
    // unless faceCount > 0, verticesPerFace is 3 or 4 and vertexCount >= 3.
    bool allocate(int faceCount, int verticesPerFace, int vertexCount);
    void makeEdgeIndices();

  private:
    // Everything that describes the mesh and its normal state. A clone copies
    // it whole, so a member added here cannot be missed by cloneShape.
    struct Geometry {
        std::vector<ov_FVector> positions;
        std::vector<ov_FVector> restPositions;
        std::vector<ov_FVector> vertexNormals;
        std::vector<ov_FVector> faceNormals;
        std::vector<int32_t> faceIndices;
        std::vector<int32_t> edgeIndices;
        // Vertex-to-face table in compressed rows: the faces of vertex v are
        // v2fFaces[v2fStart[v] .. v2fStart[v + 1]).
        std::vector<int32_t> v2fStart;
        std::vector<int32_t> v2fFaces;
        bool modified = true;
        std::vector<uint8_t> vertexNormalFlags;
        std::vector<uint8_t> faceNormalFlags;
        // Vertices moved since the last normal update, and their membership.
        std::vector<int32_t> movedVertices;
        std::vector<uint8_t> movedFlags;
        // Vertices whose normals wait for recomputation.
        std::vector<int32_t> flaggedVertices;
        std::vector<int32_t> faceMaterialIDs;
        bool materialIDsPresent = false;
        int32_t vertexCount = -1;
        int32_t faceCount = -1;
        int32_t faceType = FACE_NONE;
    };

    // Installs new positions and 0-based faces that the caller has checked.
    void adopt(std::vector<ov_FVector>&& newPositions, std::vector<int32_t>&& newFaces,
               int verticesPerFace);

    // Normals (ov_IndexFaceSetNormals.cpp).
    void computeFaceNormal(int face);
    // Marks the face's vertices for a vertex normal repair (once each).
    void flagFaceVertices(const int32_t* idx, int n);
    void buildVertexToFace();
    void refreshFlaggedVertexNormals();

    // Clone bookkeeping (ov_IndexFaceSetClone.cpp).
    void leaveSource();
    void releaseOwnAnimation();
    // An animation this set owns, made when it has none or shares one; its
    // clones share the new one.
    ov_D3DXAnimation* takeOwnAnimation();
    // Deletes an animation (the class lives with the file readers).
    static void deleteAnimation(ov_D3DXAnimation* doomed);
    static void orphanClones(ov_IndexFaceSet* set);

    // Primitive parameter setters (ov_IndexFaceSetPrimitives.cpp).
    bool moveRing(int first, int count, double radius, bool keepZ, double z);

    ov_Palette palette;
    Geometry geom;
    ov_D3DXAnimation* animation = nullptr;
    bool cloneFlag = false;
    std::vector<ov_IndexFaceSet*> clones;
    ov_IndexFaceSet* source = nullptr;

    // Scratch of one normal pass (the faces computed in it); never shared.
    std::vector<int32_t> passFaces;
    int lastUpdateFaceCount = 0;
};
