/*
 * Answers yes-or-no and distance questions about points, segments and triangles. The crossing
 * tests express each question as a linear system in three unknowns, solved in solve3 by inverting
 * an ov_Matrix, then check that the unknowns lie between 0 and 1. The closest-point routines
 * instead project onto the lines and clamp the parameters. Nothing is kept between calls.
 */
#include "math/ov_Geometry.h"

#include <cmath>

#include "math/ov_Matrix.h"

namespace {
constexpr double kEpsilon = 1e-8;
// Serves both as the cosine limit for parallel unit vectors and as 1 - 1e-8, the upper parameter
// bound when ends are excluded.
constexpr double kParallelLimit = 0.99999999;

ov_Vector unit(const ov_Vector& v) {
    ov_Vector u(v);
    u.normalize();
    return u;
}

// Solves s*c0 + t*c1 + k*c2 = rhs; false when the columns are dependent.
bool solve3(const ov_Vector& c0, const ov_Vector& c1, const ov_Vector& c2, const ov_Vector& rhs,
            ov_Vector& out) {
    ov_Matrix m;
    m.setCol(0, c0);
    m.setCol(1, c1);
    m.setCol(2, c2);
    if (!m.invert()) return false;
    out = (m * ov_HVector(rhs, 1.0)).getVector();
    return true;
}

bool parametersMeet(double s, double t, bool includeEnds) {
    if (includeEnds) return s > -kEpsilon && s < 1.00000001 && t > -kEpsilon && t < 1.00000001;
    return s > kEpsilon && s < kParallelLimit && t > kEpsilon && t < kParallelLimit;
}
}  // namespace

bool isCollinear(const ov_Vector& a, const ov_Vector& b, const ov_Vector& c) {
    return ((c - a) ^ (c - b)).lengthSquared() < kEpsilon;
}

bool isOnSegment(const ov_Vector& a, const ov_Vector& b, const ov_Vector& p, bool includeEnds) {
    if (p == a || p == b) return includeEnds;
    // The directions from a and from b to p are opposite only between the ends: for a = 0, b = 2
    // on one axis, p = 1 gives -1 and p = 3 gives +1.
    return unit(p - a) * unit(p - b) < -kParallelLimit;
}

bool segmentsCross(const ov_Vector& a, const ov_Vector& b, const ov_Vector& c, const ov_Vector& d,
                   bool includeEnds) {
    if (includeEnds && (a == c || a == d || b == c || b == d)) return true;
    ov_Vector st;
    // Here st.x and st.y are the parameters along a-b and c-d, and st.z is the gap left along (1,
    // 1, 1), which must vanish for the lines to meet.
    if (solve3(b - a, c - d, ov_Vector(1.0, 1.0, 1.0), c - a, st))
        return std::fabs(st.z) <= kEpsilon && parametersMeet(st.x, st.y, includeEnds);

    // The matrix above is singular for parallel segments and also for
    // non-parallel segments whose plane contains (1, 1, 1). The latter are
    // solved with the unit common normal as third column, so that k is the
    // distance between the two lines.
    ov_Vector ab = b - a;
    ov_Vector dc = c - d;
    if (ab.normalize() && dc.normalize()) {
        ov_Vector n = ab ^ dc;
        // Both directions are unit length, so this is the squared sine of their angle; below it
        // the normal is too short to normalize reliably.
        if (n.lengthSquared() >= 1e-16) {
            n.normalize();
            if (solve3(b - a, c - d, n, c - a, st))
                return std::fabs(st.z) <= kEpsilon && parametersMeet(st.x, st.y, includeEnds);
        }
    }

    // Parallel (or degenerate) segments: they meet when an end of c-d lies
    // inside a-b.
    double uv = unit(a - c) * unit(b - c);
    // Near -1, c lies between a and b; any value short of +1 then means c is off the line. Only
    // near +1, with c on the line beyond an end, does d decide.
    if (uv < -kParallelLimit) return true;
    if (uv < kParallelLimit) return false;
    return unit(a - d) * unit(b - d) < -kParallelLimit;
}

bool segmentCrossesTriangle(const ov_Vector& p, const ov_Vector& q, const ov_Vector& a,
                            const ov_Vector& b, const ov_Vector& c, ov_Vector* coordinates) {
    ov_Vector uvt;
    // Fails when p-q is parallel to the triangle's plane or the triangle has no area; coordinates
    // is then left untouched. Otherwise it is filled even if the result is false.
    if (!solve3(b - a, c - a, p - q, p - a, uvt)) return false;
    if (coordinates) coordinates->set(uvt.x, uvt.y, uvt.z);
    double u = uvt.x, v = uvt.y, t = uvt.z;
    return u > -kEpsilon && v > -kEpsilon && u + v < 1.00000001 && t > -kEpsilon && t < 1.00000001;
}

double closestSegmentPoints(const ov_Vector& p1, const ov_Vector& q1, const ov_Vector& p2,
                            const ov_Vector& q2, double& s, double& t, ov_Vector& c1,
                            ov_Vector& c2) {
    ov_Vector d1 = q1 - p1;
    ov_Vector d2 = q2 - p2;
    ov_Vector r = p1 - p2;
    double a = d1 * d1;
    double e = d2 * d2;
    double f = d2 * r;
    // These are squared lengths, so a segment shorter than 1e-4 is treated as its start point.
    if (a < kEpsilon && e < kEpsilon) {
        s = t = 0.0;
        c1 = p1;
        c2 = p2;
        return (c1 - c2).length();
    }
    if (a < kEpsilon) {
        s = 0.0;
        t = clamp(f / e, 0.0, 1.0);
    } else {
        double c = d1 * r;
        if (e < kEpsilon) {
            t = 0.0;
            s = clamp(-c / a, 0.0, 1.0);
        } else {
            double b = d1 * d2;
            double denom = a * e - b * b;
            // Parallel segments have no unique closest pair, so s starts at 0 and t follows from
            // it.
            s = denom == 0.0 ? 0.0 : clamp((b * f - c * e) / denom, 0.0, 1.0);
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                // Clamping t moves the second point, so s must be projected again for that end.
                s = clamp(-c / a, 0.0, 1.0);
            } else if (t > 1.0) {
                t = 1.0;
                s = clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
    return (c1 - c2).length();
}

void closestPointOnSegment(const ov_Vector& p, const ov_Vector& a, const ov_Vector& b, double& t,
                           ov_Vector& c) {
    ov_Vector ab = b - a;
    double denom = ab * ab;
    // A zero-length segment has no direction; its one point is the answer.
    t = denom > 0.0 ? clamp(((p - a) * ab) / denom, 0.0, 1.0) : 0.0;
    c = a + t * ab;
}

double cosAngle(const ov_Vector& u, const ov_Vector& v) {
    ov_Vector nu(u), nv(v);
    if (!nu.normalize() || !nv.normalize()) return 0.0;
    return nu * nv;
}

double clamp(double x, double low, double high) {
    if (x < low) return low;
    if (x > high) return high;
    return x;
}
