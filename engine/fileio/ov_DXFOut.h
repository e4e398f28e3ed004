#pragma once

#include <string>

class ov_IndexFaceSet;

// Writes a face set as the 3DFACE entities of a DXF ENTITIES section.
class ov_DXFOut {
  public:
    explicit ov_DXFOut(const ov_IndexFaceSet* source) : faceSet(source) {}
    virtual ~ov_DXFOut() = default;
    ov_DXFOut(const ov_DXFOut&) = delete;
    ov_DXFOut& operator=(const ov_DXFOut&) = delete;

    // One 3DFACE per face. A triangle gets a fourth corner equal to its third
    // unless threeCornerTriangles is true. False without a source or when the
    // file cannot be created or written.
    bool writeFile(const std::string& fileName, bool threeCornerTriangles);

  private:
    const ov_IndexFaceSet* faceSet;
};
