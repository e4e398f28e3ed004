#pragma once

#include <vector>

#include "base/ov_BaseObject.h"
#include "math/ov_Vector.h"

// Parametric curve on [0, 1] that an edge may carry instead of a straight
// segment. It samples itself into a polyline on demand and keeps the samples
// until the division changes, so a drawer can walk them every frame.
class ov_Curve : public ov_BaseObject {
  public:
    ov_Curve() : ov_BaseObject(OV_UNSET) {}
    ov_Curve(const ov_Curve&) = default;
    ov_Curve& operator=(const ov_Curve&) = default;
    virtual ~ov_Curve() = default;

    // The point at parameter t in [0, 1].
    virtual ov_Vector getPosition(double t) const = 0;
    // The first derivative at t.
    virtual ov_Vector getDerivative(double t) const = 0;

    // Sets the number of segments; n <= 0 or the current division is ignored.
    void setDivide(int n);
    // -1 until set.
    int getDivide() const { return division; }
    // Samples division + 1 points and derivatives when the division is
    // positive and changed since the last sampling; otherwise nothing.
    void makeLine();

    const std::vector<ov_Vector>& getPoints() const { return points; }
    const std::vector<ov_Vector>& getDerivatives() const { return derivatives; }
    // True until the samples match the division.
    bool needsResample() const { return resample; }

  private:
    int division = -1;
    std::vector<ov_Vector> points;
    std::vector<ov_Vector> derivatives;
    bool resample = true;
};
