/*
 * Checks the free geometry functions for points, segments, triangles and angles against cases
 * small enough to work out by hand. The cases mostly sit in tables that a loop runs through, with
 * SCOPED_TRACE naming the row that failed, so a new case is just a new row. Many rows lie on a
 * border, such as a touching end, a zero length or a parallel direction, since that is where the
 * functions have to choose an answer. The tests share no state and can run in any order.
 */
#include "math/ov_Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ov_MathTestUtil.h"

namespace {

TEST(Geometry, CollinearAndOnSegment) {
    EXPECT_TRUE(isCollinear({0, 0, 0}, {1, 1, 1}, {5, 5, 5}));
    EXPECT_FALSE(isCollinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    struct Row {
        ov_Vector p;
        bool includeEnds, expected;
    };
    // The segment runs from (0, 0, 0) to (2, 0, 0). includeEnds decides only about the two end
    // points; (3, 0, 0) is on the line but beyond the end and fails even with it. Being 1e-9 off
    // the line still counts as on it, 0.1 does not.
    const Row rows[] = {
        {{1, 0, 0}, false, true},   {{0, 0, 0}, false, false},   {{0, 0, 0}, true, true},
        {{2, 0, 0}, true, true},    {{3, 0, 0}, true, false},    {{-1, 0, 0}, true, false},
        {{1, 0.1, 0}, true, false}, {{1, 1e-9, 0}, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.p.x << "," << r.p.y << " ends " << r.includeEnds);
        EXPECT_EQ(isOnSegment({0, 0, 0}, {2, 0, 0}, r.p, r.includeEnds), r.expected);
    }
}

TEST(Geometry, SegmentsCross) {
    struct Row {
        const char* name;
        ov_Vector a, b, c, d;
        bool includeEnds, expected;
    };
    // Collinear segments cross when they share a stretch, even without includeEnds, since inner
    // points meet. In a T junction the meeting point is an end of just one segment, and that is
    // enough for includeEnds to decide. In the "short of it" row the second segment would reach
    // (1, 1, 1) only at twice its length.
    const Row rows[] = {
        {"diagonals", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, false, true},
        {"diagonals apart in z", {0, 0, 0}, {2, 2, 0}, {0, 2, 1}, {2, 0, 1}, false, false},
        {"collinear overlap", {0, 0, 0}, {4, 0, 0}, {1, 0, 0}, {6, 0, 0}, false, true},
        {"collinear, d inside", {0, 0, 0}, {4, 0, 0}, {6, 0, 0}, {1, 0, 0}, false, true},
        {"collinear apart", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, true, false},
        {"parallel apart", {0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1, 0}, true, false},
        {"touching end, ends", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, true},
        {"touching end, no ends", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, false, false},
        {"T junction, ends", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, true},
        {"T junction, no ends", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, false, false},
        {"lines cross beyond ends", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, true, false},
        // Planes containing (1, 1, 1): the matrix with that column is singular.
        {"(1,1,1) plane, crossing", {0, 0, 0}, {2, 2, 2}, {0, 2, 2}, {2, 0, 0}, false, true},
        {"(1,1,1) plane, apart", {0, 0, 0}, {2, 2, 2}, {3, 5, 5}, {5, 3, 3}, true, false},
        {"(1,1,1) plane, short of it",
         {0, 0, 0},
         {2, 2, 2},
         {0, 2, 2},
         {0.5, 1.5, 1.5},
         true,
         false},
        {"(1,1,1) plane, touching end", {0, 0, 0}, {2, 2, 2}, {1, 1, 1}, {1, 3, 3}, true, true},
        {"(1,1,1) plane, touching end no ends",
         {0, 0, 0},
         {2, 2, 2},
         {1, 1, 1},
         {1, 3, 3},
         false,
         false},
        {"(1,1,1) skew lines", {0, 0, 0}, {2, 2, 2}, {0, 2, 2.5}, {2, 0, 0.5}, true, false},
        {"(1,1,1) along x and (1,1,1)",
         {0, 0, 0},
         {1, 0, 0},
         {0.5, -1, -1},
         {0.5, 1, 1},
         false,
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(segmentsCross(r.a, r.b, r.c, r.d, r.includeEnds), r.expected);
        // The answer does not depend on which segment comes first.
        EXPECT_EQ(segmentsCross(r.c, r.d, r.a, r.b, r.includeEnds), r.expected);
    }
}

TEST(Geometry, SegmentCrossesTriangle) {
    ov_Vector a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    // Starts from values that no crossing gives, so the check below fails if the function leaves
    // them unwritten.
    ov_Vector coords(9, 9, 9);
    EXPECT_TRUE(segmentCrossesTriangle({0.2, 0.2, 1}, {0.2, 0.2, -1}, a, b, c, &coords));
    // The result is not a point in space. The segment meets the plane at (0.2, 0.2, 0), which is
    // 0.2 of the way along a-b and 0.2 along a-c, and z falls from 1 to -1, so the hit is at 0.5
    // of the segment.
    ExpectNear(coords, {0.2, 0.2, 0.5}, 1e-12);
    struct Row {
        const char* name;
        ov_Vector p, q;
        bool expected;
    };
    // The border of the triangle and the end of the segment count as hits. A segment lying in the
    // plane of the triangle does not, even though the one in the last row runs inside it.
    const Row rows[] = {
        {"outside the triangle", {0.8, 0.8, 1}, {0.8, 0.8, -1}, false},
        {"stops short", {0.2, 0.2, 1}, {0.2, 0.2, 0.5}, false},
        {"ends on the face", {0.2, 0.2, 1}, {0.2, 0.2, 0}, true},
        {"through a corner", {0, 0, 1}, {0, 0, -1}, true},
        {"through an edge", {0.5, 0.5, 1}, {0.5, 0.5, -1}, true},
        {"parallel to the face", {0.2, 0.2, 0}, {0.3, 0.2, 0}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(segmentCrossesTriangle(r.p, r.q, a, b, c), r.expected);
    }
}

TEST(Geometry, ClosestSegmentPoints) {
    struct Row {
        const char* name;
        ov_Vector p1, q1, p2, q2;
        double distance, s, t;
    };
    // Where many pairs are equally near, as with parallel segments, s = 0 is expected. In "clamped
    // at ends" the lines would meet at x = 2, so s is held at 1 and the distance is from (1, 0, 0)
    // to (2, 0, 0).
    const Row rows[] = {
        {"parallel one apart", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 1, 0, 0},
        {"two points", {0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}, 5, 0, 0},
        {"point and segment", {1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {2, 0, 0}, 1, 0, 0.5},
        {"segment and point", {0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {3, 1, 0}, std::sqrt(2.0), 1, 0},
        {"skew crossing", {-1, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}, 1, 0.5, 0.5},
        {"clamped at ends", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, 1, 1, 0.5},
        {"t below 0", {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, 3, 0}, 1, 0.5, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Outside the range 0 to 1, so a parameter that is never written cannot pass.
        double s = -1, t = -1;
        ov_Vector c1, c2;
        EXPECT_NEAR(closestSegmentPoints(r.p1, r.q1, r.p2, r.q2, s, t, c1, c2), r.distance, 1e-12);
        EXPECT_NEAR(s, r.s, 1e-12);
        EXPECT_NEAR(t, r.t, 1e-12);
        // The points are rebuilt from the returned s and t, which ties the four outputs to each
        // other.
        ExpectNear(c1, r.p1 + s * (r.q1 - r.p1), 1e-12);
        ExpectNear(c2, r.p2 + t * (r.q2 - r.p2), 1e-12);
    }
}

TEST(Geometry, ClosestPointOnSegmentCosAngleClamp) {
    struct Row {
        ov_Vector p, a, b;
        double t;
        ov_Vector c;
    };
    // For p = (1, 5, 0) the foot is at x = 1 on a segment of length 4, so t = 0.25. Feet at x = -3
    // and x = 9 are clamped to the ends.
    const Row rows[] = {
        {{1, 5, 0}, {0, 0, 0}, {4, 0, 0}, 0.25, {1, 0, 0}},
        {{-3, 1, 0}, {0, 0, 0}, {4, 0, 0}, 0, {0, 0, 0}},
        {{9, 1, 0}, {0, 0, 0}, {4, 0, 0}, 1, {4, 0, 0}},
        {{9, 1, 0}, {2, 2, 2}, {2, 2, 2}, 0, {2, 2, 2}},  // a = b: no direction
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.p.x << "," << r.p.y);
        double t = -1;
        ov_Vector c;
        closestPointOnSegment(r.p, r.a, r.b, t, c);
        EXPECT_EQ(t, r.t);
        ExpectNear(c, r.c, 0);
    }
    EXPECT_NEAR(cosAngle({2, 0, 0}, {1, 1, 0}), std::sqrt(0.5), 1e-15);
    // A zero vector has no direction; the answer is 0 and not the NaN that dividing by its length
    // would give.
    EXPECT_EQ(cosAngle({0, 0, 0}, {1, 1, 0}), 0);
    EXPECT_EQ(cosAngle({1, 0, 0}, {0, 1e-7, 0}), 0);
    EXPECT_EQ(clamp(-1, 0, 1), 0);
    EXPECT_EQ(clamp(2, 0, 1), 1);
    EXPECT_EQ(clamp(0.5, 0, 1), 0.5);
}

}  // namespace
