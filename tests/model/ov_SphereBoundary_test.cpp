/*
 * Checks a sphere that moves in a straight line from a start to an end position, against a second
 * sphere doing the same. A helper builds the spheres, and a table of cases feeds both into three
 * queries: overlap at the start, contact along the path, and the time of first contact as a
 * fraction of the step. Each query is asked from both sides, since swapping the spheres must not
 * change the answer.
 */
#include "model/ov_SphereBoundary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ov_SphereBoundary Sphere(double r, const ov_Vector& start, const ov_Vector& end) {
    ov_SphereBoundary s;
    s.setRadius(r);
    s.setStartPosition(start);
    s.setEndPosition(end);
    return s;
}

}  // namespace

TEST(SphereBoundary, RadiusRefusesOnlyClearlyNegativeValues) {
    ov_SphereBoundary s;
    EXPECT_EQ(s.getRadius(), 0.0);
    s.setRadius(2.5);
    EXPECT_EQ(s.getRadius(), 2.5);
    // Setting 2.5 first shows that a refused value stores 0 and does not leave the old radius in
    // place. The tiny -1e-9 is within tolerance and is kept as it is, sign included.
    s.setRadius(-1.0);
    EXPECT_EQ(s.getRadius(), 0.0);
    s.setRadius(-1e-9);
    EXPECT_EQ(s.getRadius(), -1e-9);
}

TEST(SphereBoundary, OverlapSweepAndCollisionTime) {
    struct Row {
        const char* name;
        double ra;
        ov_Vector aStart, aEnd;
        double rb;
        ov_Vector bStart, bEnd;
        // overlaps looks at the start positions alone, so a pair that meets later has false here
        // and true in swept.
        bool overlaps, swept;
        // Zero is the start of the step and 1 its end. In the head-on row the centres start 5
        // apart, touch at 2 and close 10 per step, so the time is (5 - 2) / 10 = 0.3. Rows without
        // contact expect 0.0, so the time means something only when swept is true.
        double time;
    } rows[] = {
        {"touching counts", 1, {0, 0, 0}, {0, 0, 0}, 1, {2, 0, 0}, {2, 0, 0}, true, true, 0.0},
        {"apart, standing",
         1,
         {0, 0, 0},
         {0, 0, 0},
         1,
         {2.5, 0, 0},
         {2.5, 0, 0},
         false,
         false,
         0.0},
        {"head-on pass", 1, {0, 0, 0}, {0, 0, 0}, 1, {5, 0, 0}, {-5, 0, 0}, false, true, 0.3},
        {"both move, meet halfway",
         0.5,
         {-4, 0, 0},
         {4, 0, 0},
         0.5,
         {4, 0, 0},
         {-4, 0, 0},
         false,
         true,
         7.0 / 16.0},
        {"same displacement", 1, {0, 0, 0}, {3, 3, 0}, 1, {3, 0, 0}, {6, 3, 0}, false, false, 0.0},
        {"same displacement, overlapping",
         1,
         {0, 0, 0},
         {3, 3, 0},
         1,
         {1, 0, 0},
         {4, 3, 0},
         true,
         true,
         0.0},
        {"misses sideways", 1, {0, 0, 0}, {0, 0, 0}, 1, {5, 3, 0}, {-5, 3, 0}, false, false, 0.0},
        {"grazes sideways", 1, {0, 0, 0}, {0, 0, 0}, 1, {5, 2, 0}, {-5, 2, 0}, false, true, 0.5},
        // The path is a line, not a segment: moving apart, the backward
        // extension meets, and the time lies before the step.
        {"moving apart", 1, {0, 0, 0}, {0, 0, 0}, 1, {5, 0, 0}, {15, 0, 0}, false, true, -0.7},
        // Not reached within the step: the time lies after it.
        {"too slow", 1, {0, 0, 0}, {0, 0, 0}, 1, {10, 0, 0}, {6, 0, 0}, false, true, 2.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ov_SphereBoundary a = Sphere(r.ra, r.aStart, r.aEnd);
        const ov_SphereBoundary b = Sphere(r.rb, r.bStart, r.bEnd);
        EXPECT_EQ(a.overlaps(b), r.overlaps);
        EXPECT_EQ(b.overlaps(a), r.overlaps);
        EXPECT_EQ(a.sweptOverlaps(b), r.swept);
        EXPECT_EQ(b.sweptOverlaps(a), r.swept);
        EXPECT_NEAR(a.collisionTime(b), r.time, 1e-12);
        EXPECT_NEAR(b.collisionTime(a), r.time, 1e-12);
        // With equal displacements the relative movement is zero, and dividing by it could give
        // NaN; those rows must still yield a plain 0.0.
        EXPECT_FALSE(std::isnan(a.collisionTime(b)));
    }
}
