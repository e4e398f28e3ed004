#pragma once

#include "solid/ov_Topology.h"

class ov_Half;
class ov_Curve;

// A pair of halves between two vertices; it may carry a curve to be drawn
// instead of the straight segment.
class ov_Edge : public ov_Topology, public ov_TopologyMaterial {
  public:
    ov_Edge();
    ~ov_Edge() override = default;

    // (Re)initialisation by the database: halves and curve null, width -1;
    // the material stays.
    void initialize(int id);

    ov_Half* getLeftHalf() const { return left; }
    ov_Half* getRightHalf() const { return right; }
    // Each setter returns the previous half.
    ov_Half* setLeftHalf(ov_Half* h);
    ov_Half* setRightHalf(ov_Half* h);
    void swapHalves();
    bool isLeftHalf(const ov_Half* h) const { return h && h == left; }
    bool isRightHalf(const ov_Half* h) const { return h && h == right; }
    // The other half of the two; null when h is neither.
    ov_Half* getMate(const ov_Half* h) const;
    // UNDEF_EDGE, HALFDEF_EDGE or BOTHDEF_EDGE by the loops of the halves.
    int getStatus() const;

    // Not owned; null for a straight edge.
    ov_Curve* getCurve() const { return curve; }
    void setCurve(ov_Curve* c) { curve = c; }

    // Line width for drawing; negative values are stored as -1 (the model's width).
    void setDrawWidth(double width) { drawWidth = width < 0.0 ? -1.0 : width; }
    double getDrawWidth() const { return drawWidth; }

    // "Edge[id] = {" ... "}" through the message output.
    void Print() const;
    // Code 1: the left half belongs to another edge; code 2: the right half.
    bool Check() const;
    // Same object, or same ID and (both free, or halves of equal IDs).
    bool isEqual(const ov_Edge& other) const;

  private:
    ov_Half* left = nullptr;
    ov_Half* right = nullptr;
    ov_Curve* curve = nullptr;
    double drawWidth = -1.0;
};
