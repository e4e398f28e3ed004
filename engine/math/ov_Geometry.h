#pragma once

#include "math/ov_Vector.h"

// Predicates and distances on points, segments and triangles.

// |(c - a) x (c - b)|^2 below 1e-8.
bool isCollinear(const ov_Vector& a, const ov_Vector& b, const ov_Vector& c);
// p lies on the segment a-b; p equal to an end gives includeEnds.
bool isOnSegment(const ov_Vector& a, const ov_Vector& b, const ov_Vector& p, bool includeEnds);
// The segments a-b and c-d meet.
bool segmentsCross(const ov_Vector& a, const ov_Vector& b, const ov_Vector& c, const ov_Vector& d,
                   bool includeEnds);
// The segment p-q meets the triangle a, b, c. When coordinates is given it
// receives (u, v, t) with a + u(b - a) + v(c - a) = p + t(q - p).
bool segmentCrossesTriangle(const ov_Vector& p, const ov_Vector& q, const ov_Vector& a,
                            const ov_Vector& b, const ov_Vector& c,
                            ov_Vector* coordinates = nullptr);
// Distance between the closest points c1 = p1 + s(q1 - p1), c2 = p2 + t(q2 - p2).
double closestSegmentPoints(const ov_Vector& p1, const ov_Vector& q1, const ov_Vector& p2,
                            const ov_Vector& q2, double& s, double& t, ov_Vector& c1,
                            ov_Vector& c2);
// c = a + t(b - a), the point of the segment closest to p (t = 0 when a = b).
void closestPointOnSegment(const ov_Vector& p, const ov_Vector& a, const ov_Vector& b, double& t,
                           ov_Vector& c);
// Cosine of the angle between u and v; 0 when either is (nearly) zero.
double cosAngle(const ov_Vector& u, const ov_Vector& v);
double clamp(double x, double low, double high);
