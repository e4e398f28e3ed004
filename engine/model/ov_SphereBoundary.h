#pragma once

#include "math/ov_Vector.h"

// A bounding sphere that moves linearly during one time step: a radius and
// the centre at the start and at the end of the step. Used by the model
// collision queries.
class ov_SphereBoundary {
  public:
    ov_SphereBoundary() = default;
    virtual ~ov_SphereBoundary() = default;

    // A radius below -1e-8 is stored as 0.
    void setRadius(double r);
    double getRadius() const { return radius; }
    void setStartPosition(const ov_Vector& v) { startPosition = v; }
    const ov_Vector& getStartPosition() const { return startPosition; }
    void setEndPosition(const ov_Vector& v) { endPosition = v; }
    const ov_Vector& getEndPosition() const { return endPosition; }

    // The spheres overlap (or touch) at their start positions.
    bool overlaps(const ov_SphereBoundary& other) const;
    // They overlap at the start, or the other centre's path relative to this
    // one, taken as an infinite line, comes within the sum of the radii.
    bool sweptOverlaps(const ov_SphereBoundary& other) const;
    // The fraction of the step at which the spheres first touch (may lie
    // outside [0, 1]); 0 without relative motion and 0 when they never meet.
    double collisionTime(const ov_SphereBoundary& other) const;

  private:
    double radius = 0.0;
    ov_Vector startPosition;
    ov_Vector endPosition;
};
