#pragma once

#include "math/ov_Vector.h"
#include "base/ov_BaseObject.h"

// Infinite plane with a base point, two unit in-plane axes and a unit normal.
// The default plane is z = 0.
class ov_Plane : public ov_BaseObject {
  public:
    ov_Plane();
    virtual ~ov_Plane();

    // False (plane unchanged) when normal is zero.
    bool setByPointNormal(const ov_Vector& point, const ov_Vector& normal);
    // False (plane unchanged) when the points are (nearly) collinear. The
    // axes follow the edges p0-p1 and p0-p2 and need not be perpendicular.
    bool setByThreePoints(const ov_Vector& p0, const ov_Vector& p1, const ov_Vector& p2);
    // False (plane unchanged) when u and v are (nearly) parallel.
    bool setByPointAxes(const ov_Vector& point, const ov_Vector& u, const ov_Vector& v);

    ov_Vector getBasePoint() const { return basePoint; }
    ov_Vector getUAxis() const { return uAxis; }
    ov_Vector getVAxis() const { return vAxis; }
    ov_Vector getNormal() const { return normal; }

    double distanceTo(const ov_Vector& point) const;
    double distanceFromOrigin() const;
    ov_Vector pointAt(double u, double v) const;

    bool isParallelTo(const ov_Vector& vector) const;
    bool isPerpendicularTo(const ov_Vector& vector) const;
    bool isParallelTo(const ov_Plane& plane) const;
    bool isPerpendicularTo(const ov_Plane& plane) const;

    // False when the line p0-p1 is parallel to the plane; otherwise t with
    // p0 + t (p1 - p0) on the plane.
    bool lineParameter(const ov_Vector& p0, const ov_Vector& p1, double& t) const;
    bool lineIntersection(const ov_Vector& p0, const ov_Vector& p1, ov_Vector& point) const;
    // The meeting point, its line parameter and its (u, v) plane coordinates.
    bool lineIntersectionFull(const ov_Vector& p0, const ov_Vector& p1, ov_Vector& point, double& t,
                              double& u, double& v) const;
    bool lineIntersectionUV(const ov_Vector& p0, const ov_Vector& p1, double& u, double& v) const;

  private:
    double getOriginDistance() const;

    ov_Vector basePoint;
    ov_Vector uAxis;
    ov_Vector vAxis;
    ov_Vector normal;
    mutable double originDistance = 0.0;
    mutable bool distanceValid = false;
};
