#pragma once

#include <vector>

#include "math/ov_Vector.h"

// Ear-clipping triangulation of one polygon, as loops use it.
//
// Candidates are taken in a fixed order (start at index 0; after each ear or
// refusal go on with the next index of the remaining cycle); a candidate m
// with neighbours p and q is an ear when it is convex along the normal, the
// diagonal p-q (shortened by 0.0001 of its length at each end) meets no side
// of the remaining cycle, and the diagonal lies inside the angle at p. The
// failure after a full round without an ear gives false.
//
// Which sides can meet the diagonal is decided by a uniform grid over the
// polygon (projected along the normal's largest axis); a side is skipped only
// when it stays farther from the diagonal than any of the side tests can see,
// so the triangles are exactly those of testing every side, in the same order.
//
// Appends three indices per triangle to indices; needs at least 3 points.
bool ov_EarClip(const std::vector<ov_Vector>& points, const ov_Vector& normal,
                std::vector<int>& indices);
