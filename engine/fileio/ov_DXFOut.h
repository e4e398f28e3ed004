#pragma once

#include <string>

class ov_IndexFaceSet;
class ov_SolidBase;

// Writes a face set or a solid as the 3DFACE entities of a DXF ENTITIES
// section. Exactly one source is set (or none, and writing fails).
class ov_DXFOut {
  public:
    explicit ov_DXFOut(const ov_IndexFaceSet* source) : faceSet(source) {}
    explicit ov_DXFOut(const ov_SolidBase* source) : solid(source) {}
    virtual ~ov_DXFOut() = default;
    ov_DXFOut(const ov_DXFOut&) = delete;
    ov_DXFOut& operator=(const ov_DXFOut&) = delete;

    // One 3DFACE per face. A triangle gets a fourth corner equal to its third
    // unless threeCornerTriangles is true. False without a source or when the
    // file cannot be created or written. A solid writes one 3DFACE per loop
    // with its corners along its halves; a loop of other than 3 or 4 corners
    // fails the write before the file is created.
    bool writeFile(const std::string& fileName, bool threeCornerTriangles);

  private:
    const ov_IndexFaceSet* faceSet = nullptr;
    const ov_SolidBase* solid = nullptr;
};
