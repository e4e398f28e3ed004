#pragma once

#include <memory>
#include <vector>

#include "math/ov_Vector.h"
#include "solid/ov_Topology.h"

class ov_Half;
class ov_Vertex;

// A face of the solid: the cycle of halves reached from its one half along
// next links. It caches its normal and its triangulation until invalidated.
class ov_Loop : public ov_Topology, public ov_TopologyMaterial {
  public:
    // Results of crossSegment.
    enum CrossResult : int {
        CROSS_BACK = 0,         // crosses the inside, against the normal
        CROSS_FRONT = 1,        // crosses the inside, along the normal
        CROSS_OUTSIDE = 2,      // the line meets the plane outside the triangle
        CROSS_BEYOND_ENDS = 3,  // the meeting point is not strictly inside the segment
        CROSS_PARALLEL = 4,     // the segment's line is parallel to the triangle
        CROSS_NO_TRIANGLE = 5,  // failed normal, no one half, or not three halves
    };

    ov_Loop();
    ~ov_Loop() override = default;

    // (Re)initialisation by the database: one half null, normal zero, flags
    // and triangulation cleared, tesselation enabled, hidden 0; the material stays.
    void initialize(int id);

    ov_Half* getOneHalf() const { return oneHalf; }
    // Returns the previous one half.
    ov_Half* setOneHalf(ov_Half* h);

    // The loop normal, computing it when needed; null once it failed (the
    // first failure reports "Normal Vector Error.", later calls stay quiet).
    const ov_Vector* getNormal();
    // Recomputes the normal; false (reported) when it is undefined.
    bool SetNormal();
    bool isNormalValid() const { return normalValid; }
    bool isNormalFailed() const { return normalFailed; }
    // Stores a normal as valid (used when copying a database).
    void setNormalData(const ov_Vector& n, bool valid);
    const ov_Vector& getNormalData() const { return normal; }

    // Ear-clipping triangulation into the tesselation sequences.
    bool MakeTesselateData();
    // Triangulates when needed; true when a triangulation is present.
    bool isTesselated();
    // Clears the valid normal and the triangulation (not a failed normal).
    void invalidate();
    void setTesselateEnabled(bool enabled) { tesselateEnabled = enabled; }
    bool isTesselateEnabled() const { return tesselateEnabled; }
    void setHidden(int value) { hidden = value; }
    int getHidden() const { return hidden; }
    // Halves along the loop; -1 when the normal failed or there is no one half.
    int getVertexCount() const;

    // The loop's vertices in loop order, and three indices into them per triangle.
    const std::vector<ov_Vertex*>& getTesselateVertices() const;
    const std::vector<int>& getTesselateIndices() const;

    // Where the segment from s to e meets this three-sided loop (CrossResult).
    // When coordinates is given it receives (u, v, t) of the meeting point.
    int crossSegment(const ov_Vector& s, const ov_Vector& e, ov_Vector* coordinates = nullptr);

    // "Loop[id] = {" ... "}" through the message output.
    void Print() const;
    // Codes 1 to 4 for a broken cycle (see the source); stops at the first.
    bool Check() const;
    // Same object, or same ID and (both free, or one halves of equal IDs).
    bool isEqual(const ov_Loop& other) const;

    // The halves from the one half along next links; false (and what was
    // collected) when the links do not close into a cycle.
    bool collectHalves(std::vector<ov_Half*>& out) const;

  private:
    struct Tesselation {
        std::vector<ov_Vertex*> vertices;
        std::vector<int> indices;
    };
    void clearTesselation();

    // The flags come first so that they fill the tail of the material base
    // (a mesh holds a million loops).
    bool normalValid = false;
    bool normalFailed = false;
    bool tesselated = false;
    bool tesselateEnabled = true;
    int hidden = 0;
    ov_Half* oneHalf = nullptr;
    ov_Vector normal;
    // Made on the first triangulation: most loops of a large mesh are
    // triangles that are never triangulated.
    std::unique_ptr<Tesselation> tess;
};
