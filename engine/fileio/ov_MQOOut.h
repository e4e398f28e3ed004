#pragma once

#include <string>
#include <vector>

class ov_IndexFaceSet;
class ov_Shape;
class ov_SolidBase;

// Writes a polygon shape as an MQO text file with one object named "obj1":
// the palette as the material chunk, the vertices in order and every face
// with its winding reversed, as the reader expects it.
class ov_MQOOut {
  public:
    explicit ov_MQOOut(const ov_IndexFaceSet* source) : faceSet(source) {}
    // A solid writes its vertices in identifier order and each loop with its
    // corners along its halves; loops of more than four corners as the
    // triangles of their triangulation.
    explicit ov_MQOOut(const ov_SolidBase* source) : solid(source) {}
    virtual ~ov_MQOOut() = default;
    ov_MQOOut(const ov_MQOOut&) = delete;
    ov_MQOOut& operator=(const ov_MQOOut&) = delete;

    // False without a source, for a solid that fails its consistency check,
    // or when the file cannot be created or written.
    bool writeFile(const std::string& fileName);
    // The text writeFile writes; false without a source or for a solid that
    // fails its consistency check.
    bool makeText(std::string& out);

  private:
    // Fills the three line lists from the source.
    bool collect();
    void collectFaceSet();
    // False, with nothing collected, for a solid that fails its check.
    bool collectSolid();
    void collectMaterials(const ov_Shape& shape);
    void addVertex(double x, double y, double z);
    // corners are 0-based vertex numbers in the shape's winding; 3 or 4.
    void addFace(const int* corners, int count, int material);

    const ov_IndexFaceSet* faceSet = nullptr;
    const ov_SolidBase* solid = nullptr;
    std::vector<std::string> materialLines;
    std::vector<std::string> vertexLines;
    std::vector<std::string> faceLines;
    // Output number of each solid vertex identifier (-1 when not in use).
    std::vector<int> solidVertexNumbers;
};
