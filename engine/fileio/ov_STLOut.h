#pragma once

#include <string>

class ov_IndexFaceSet;

// Writes a face set as an STL file: text by default, binary on request.
class ov_STLOut {
  public:
    explicit ov_STLOut(const ov_IndexFaceSet* source) : faceSet(source) {}
    virtual ~ov_STLOut() = default;
    ov_STLOut(const ov_STLOut&) = delete;
    ov_STLOut& operator=(const ov_STLOut&) = delete;

    // Text: one facet per face with all its corners (four "vertex" lines for
    // a quadrilateral). Binary: triangles only, so a quadrilateral is
    // written as the triangles (0, 1, 2) and (0, 2, 3). False without a
    // source or when the file cannot be created or written.
    bool writeFile(const std::string& fileName, bool binary = false);

  private:
    const ov_IndexFaceSet* faceSet;
};
