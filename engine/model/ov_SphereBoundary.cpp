/*
 * Reduces two moving spheres to one relative motion: d is the offset between the centres at the
 * start, v the change of that offset over the step, and r the sum of the radii.
 */
#include "model/ov_SphereBoundary.h"

#include <cmath>

namespace {
constexpr double kMotionEpsilon = 1e-8;
}

void ov_SphereBoundary::setRadius(double r) {
    radius = r < -1e-8 ? 0.0 : r;
}

bool ov_SphereBoundary::overlaps(const ov_SphereBoundary& other) const {
    const double r = radius + other.radius;
    return (startPosition - other.startPosition).lengthSquared() <= r * r;
}

bool ov_SphereBoundary::sweptOverlaps(const ov_SphereBoundary& other) const {
    if (overlaps(other)) return true;
    const double r = radius + other.radius;
    const ov_Vector d = other.startPosition - startPosition;
    const ov_Vector v = (other.endPosition - endPosition) - d;
    const double vv = v.lengthSquared();
    // vv is a divisor below, so nearly equal motions end here.
    if (vv < kMotionEpsilon) return false;
    const double vd = v * d;
    return r * r >= d.lengthSquared() - vd * vd / vv;
}

double ov_SphereBoundary::collisionTime(const ov_SphereBoundary& other) const {
    const double r = radius + other.radius;
    const ov_Vector d = other.startPosition - startPosition;
    const ov_Vector v = (other.endPosition - endPosition) - d;
    const double vv = v.lengthSquared();
    if (vv < kMotionEpsilon) return 0.0;
    const double vd = v * d;
    const double discriminant = vd * vd - vv * (d.lengthSquared() - r * r);
    // The relative path never comes within reach: no meeting time.
    if (!(discriminant >= 0.0)) return 0.0;
    // The smaller root of |d + t*v| = r is first contact; the larger is separation. With r = 2, d
    // = (10,0,0), v = (-16,0,0): vv = 256, vd = -160, discriminant 1024, t = (160 - 32) / 256 =
    // 0.5.
    return (-vd - std::sqrt(discriminant)) / vv;
}
