#pragma once

#include <string>

class ov_IndexFaceSet;
class ov_SolidBase;

// Writes a face set or a solid as an STL file: text by default, binary on
// request. Exactly one source is set (or none, and writing fails).
class ov_STLOut {
  public:
    explicit ov_STLOut(const ov_IndexFaceSet* source) : faceSet(source) {}
    explicit ov_STLOut(const ov_SolidBase* source) : solid(source) {}
    virtual ~ov_STLOut() = default;
    ov_STLOut(const ov_STLOut&) = delete;
    ov_STLOut& operator=(const ov_STLOut&) = delete;

    // Text: one facet per face with all its corners (four "vertex" lines for
    // a quadrilateral). Binary: triangles only, so a quadrilateral is
    // written as the triangles (0, 1, 2) and (0, 2, 3). False without a
    // source or when the file cannot be created or written.
    // A solid writes each loop as one facet with the loop's own normal and
    // all its vertices (binary: the loop's triangulation, each triangle with
    // the loop normal); a loop without a normal or triangulation fails the
    // write before the file is created.
    bool writeFile(const std::string& fileName, bool binary = false);

  private:
    bool writeSolid(const std::string& fileName, bool binary) const;

    const ov_IndexFaceSet* faceSet = nullptr;
    const ov_SolidBase* solid = nullptr;
};
