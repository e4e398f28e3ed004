#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "appearance/ov_Material.h"
#include "math/ov_Vector.h"

class ov_IndexFaceSet;
class ov_SolidBase;

// Writes a model as a VRML 2.0 file: one Shape inside a Transform, with a
// fixed light and navigation setup, optionally with a coordinate animation
// (a CoordinateInterpolator driven by a looping TimeSensor). Coordinates are
// written unchanged; numbers do not depend on the process locale.
class ov_VRMLOut {
  public:
    explicit ov_VRMLOut(const ov_IndexFaceSet* source) : faceSet(source) {}
    // A solid writes its vertices in identifier order and its loops with
    // their corners along their halves.
    explicit ov_VRMLOut(const ov_SolidBase* source) : solid(source) {}
    virtual ~ov_VRMLOut() = default;
    ov_VRMLOut(const ov_VRMLOut&) = delete;
    ov_VRMLOut& operator=(const ov_VRMLOut&) = delete;

    // material may be null (no appearance is written); splitQuads applies
    // to solid sources only. False without a source or when the file cannot
    // be created or written.
    bool writeFile(const std::string& fileName, const ov_Material* material, bool splitQuads);
    // The model with a coordinate animation: keyValues holds, for each key in
    // order, the position of every vertex (keys x vertices entries). False
    // also when the number of key values is not that.
    bool writeAnimationFile(const std::string& fileName, const std::vector<double>& keys,
                            const std::vector<ov_Vector>& keyValues, const ov_Material* material,
                            bool splitQuads);

  private:
    // What one source writes: its vertices in file order and its faces as
    // 0-based numbers into them (face f spans faceStart[f] .. faceStart[f + 1]).
    struct Geometry {
        std::vector<ov_Vector> points;
        std::vector<int64_t> indices;
        std::vector<size_t> faceStart;
    };
    bool hasSource() const;
    void collect(bool splitQuads, Geometry& out) const;
    void collectSolid(bool splitQuads, Geometry& out) const;
    // Writes the whole file; keys null for a still model.
    bool write(const char* function, const std::string& fileName, const ov_Material* material,
               bool splitQuads, const std::vector<double>* keys,
               const std::vector<ov_Vector>* keyValues) const;

    const ov_IndexFaceSet* faceSet = nullptr;
    const ov_SolidBase* solid = nullptr;
};
