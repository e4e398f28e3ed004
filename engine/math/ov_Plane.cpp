/*
 * Keeps a plane as a base point, two in-plane axes and a normal, and answers distance, direction
 * and line queries on it. Each setter works out its values in locals and stores them once its
 * tests have passed, then clears distanceValid so that the cached origin distance is computed
 * afresh on next use. Line queries either solve the plane equation for the parameter alone or a 3
 * x 3 system that also gives plane coordinates.
 */
#include "math/ov_Plane.h"

#include <cmath>

#include "math/ov_Matrix.h"

namespace {
// An absolute limit, applied both to dot products and to squared cross product lengths; in the
// second use it means a length of 1e-4.
constexpr double kPlaneEpsilon = 1e-8;
constexpr double kParallelLimit = 0.99999999;
}  // namespace

ov_Plane::ov_Plane()
    : ov_BaseObject(OV_PLANE),
      basePoint(0.0, 0.0, 0.0),
      uAxis(1.0, 0.0, 0.0),
      vAxis(0.0, 1.0, 0.0),
      normal(0.0, 0.0, 1.0) {}

ov_Plane::~ov_Plane() = default;

bool ov_Plane::setByPointNormal(const ov_Vector& point, const ov_Vector& n) {
    if (n.isZero()) return false;
    ov_Vector unit(n);
    unit.normalize();
    basePoint = point;
    normal = unit;
    // Near the z axis the cross product below shrinks towards zero and gives no steady direction,
    // so normals within about 1.4e-4 radians of it snap to exactly +z or -z with fixed axes.
    if (std::fabs(unit.z) > kParallelLimit) {
        uAxis.set(1.0, 0.0, 0.0);
        if (unit.z > 0.0) {
            vAxis.set(0.0, 1.0, 0.0);
            normal.set(0.0, 0.0, 1.0);
        } else {
            vAxis.set(0.0, -1.0, 0.0);
            normal.set(0.0, 0.0, -1.0);
        }
    } else {
        // This product reduces to (unit.y, -unit.x, 0), so uAxis has no z part. A normal of (1, 0,
        // 0) gives uAxis (0, -1, 0) and vAxis (0, 0, -1), and uAxis ^ vAxis is the normal again.
        uAxis = unit ^ ov_Vector(unit.x, unit.y, unit.z + 1.0);
        uAxis.normalize();
        vAxis = unit ^ uAxis;
        vAxis.normalize();
    }
    distanceValid = false;
    return true;
}

bool ov_Plane::setByThreePoints(const ov_Vector& p0, const ov_Vector& p1, const ov_Vector& p2) {
    // The cross product is twice the triangle's area, so triangles with an area below 5e-5 are
    // refused whatever their shape.
    if (((p1 - p0) ^ (p2 - p0)).lengthSquared() < kPlaneEpsilon) return false;
    ov_Vector u = p1 - p0;
    ov_Vector v = p2 - p0;
    u.normalize();
    v.normalize();
    ov_Vector n = u ^ v;
    // Long, nearly collinear edges pass the test above but leave no usable
    // normal; keep the old plane rather than store a non-unit normal.
    if (!n.normalize()) return false;
    basePoint = p0;
    uAxis = u;
    vAxis = v;
    normal = n;
    distanceValid = false;
    return true;
}

bool ov_Plane::setByPointAxes(const ov_Vector& point, const ov_Vector& u, const ov_Vector& v) {
    if ((u ^ v).lengthSquared() < kPlaneEpsilon) return false;
    ov_Vector nu(u);
    nu.normalize();
    // Only the part of v at right angles to u is kept: u = (2, 0, 0) and v = (1, 3, 0) give the
    // axes (1, 0, 0) and (0, 1, 0). The cross product of the two unit axes then needs no
    // normalising.
    ov_Vector nv = v.perpendicular(nu);
    if (!nv.normalize()) return false;
    basePoint = point;
    uAxis = nu;
    vAxis = nv;
    normal = uAxis ^ vAxis;
    distanceValid = false;
    return true;
}

// Signed d of the plane equation normal * x = d. The cache fields are mutable, so a const call may
// write to the object.
double ov_Plane::getOriginDistance() const {
    if (!distanceValid) {
        originDistance = basePoint * normal;
        distanceValid = true;
    }
    return originDistance;
}

double ov_Plane::distanceTo(const ov_Vector& point) const {
    return std::fabs((point - basePoint) * normal);
}

double ov_Plane::distanceFromOrigin() const {
    return std::fabs(getOriginDistance());
}

ov_Vector ov_Plane::pointAt(double u, double v) const {
    return basePoint + u * uAxis + v * vAxis;
}

// The dot product grows with the vector's length, so the limit is not a pure angle; a zero vector
// passes both this test and isPerpendicularTo.
bool ov_Plane::isParallelTo(const ov_Vector& vector) const {
    return std::fabs(normal * vector) < kPlaneEpsilon;
}

bool ov_Plane::isPerpendicularTo(const ov_Vector& vector) const {
    return (normal ^ vector).lengthSquared() < kPlaneEpsilon;
}

// Opposite normals also count as parallel, and so do coincident planes.
bool ov_Plane::isParallelTo(const ov_Plane& plane) const {
    return (normal ^ plane.normal).lengthSquared() < kPlaneEpsilon;
}

bool ov_Plane::isPerpendicularTo(const ov_Plane& plane) const {
    return std::fabs(normal * plane.normal) < kPlaneEpsilon;
}

bool ov_Plane::lineParameter(const ov_Vector& p0, const ov_Vector& p1, double& t) const {
    double nd = normal * (p1 - p0);
    if (std::fabs(nd) < kPlaneEpsilon) return false;
    // For the plane z = 0 with p0 = (0, 0, 2) and p1 = (0, 0, -2), nd is -4 and t is (0 - 2) / -4
    // = 0.5. t is not limited to 0..1, so the hit may lie outside the segment.
    t = (getOriginDistance() - normal * p0) / nd;
    return true;
}

bool ov_Plane::lineIntersection(const ov_Vector& p0, const ov_Vector& p1, ov_Vector& point) const {
    double t;
    if (!lineParameter(p0, p1, t)) return false;
    point = (1.0 - t) * p0 + t * p1;
    return true;
}

// Solves u * uAxis + v * vAxis + t * (p0 - p1) = p0 - basePoint. Solving the system, rather than
// projecting on the axes, keeps u and v right for the skewed axes that setByThreePoints can leave.
// The outputs are written only on success.
bool ov_Plane::lineIntersectionFull(const ov_Vector& p0, const ov_Vector& p1, ov_Vector& point,
                                    double& t, double& u, double& v) const {
    ov_Vector a = p0 - p1;
    if (std::fabs(normal * a) < kPlaneEpsilon) return false;
    ov_Matrix m;
    m.setCol(0, uAxis);
    m.setCol(1, vAxis);
    m.setCol(2, a);
    // This is the general inverse of ov_Matrix; the columns are not orthonormal, so the rigid one
    // would not do.
    if (!m.invert()) return false;
    ov_Vector r = (m * ov_HVector(p0 - basePoint, 1.0)).getVector();
    u = r.x;
    v = r.y;
    t = r.z;
    point = (1.0 - t) * p0 + t * p1;
    return true;
}

bool ov_Plane::lineIntersectionUV(const ov_Vector& p0, const ov_Vector& p1, double& u,
                                  double& v) const {
    ov_Vector point;
    double t;
    return lineIntersectionFull(p0, p1, point, t, u, v);
}
