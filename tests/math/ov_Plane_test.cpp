/*
 * Checks how a plane is built from a normal, three points or two axes, and how it then answers
 * distance, relation and line queries. A successful setter replaces the base point, the u and v
 * axes and the unit normal together, while a failed one returns false and leaves them as they
 * were. pointAt() maps plane coordinates to space, and the UV line functions go the other way,
 * from a crossing point to its coordinates.
 */
#include "math/ov_Plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ov_MathTestUtil.h"

namespace {

TEST(Plane, DefaultIsZEqualsZero) {
    ov_Plane p;
    EXPECT_EQ(p.getObjectType(), OV_PLANE);
    EXPECT_DOUBLE_EQ(p.distanceTo({1, 2, 3}), 3);
    // Distance carries no sign: z = 3 and z = -3 both give 3.
    EXPECT_DOUBLE_EQ(p.distanceTo({1, 2, -3}), 3);
    ExpectNear(p.pointAt(2, 3), {2, 3, 0}, 0);
    EXPECT_EQ(p.distanceFromOrigin(), 0);
    EXPECT_TRUE(p.isParallelTo(ov_Vector(1, 1, 0)));
    EXPECT_FALSE(p.isParallelTo(ov_Vector(1, 1, 1)));
    // Perpendicular to the plane means along its normal; neither the length 4 nor the opposite
    // direction matters.
    EXPECT_TRUE(p.isPerpendicularTo(ov_Vector(0, 0, -4)));
    EXPECT_FALSE(p.isPerpendicularTo(ov_Vector(0, 0.1, 1)));
}

TEST(Plane, ConstructionsAndTheirAxes) {
    struct Row {
        const char* name;
        std::function<bool(ov_Plane&)> build;
        ov_Vector base, u, v, n;
        double originDistance;
    };
    // In these rows u x v points along n, so the axes fix which side the normal faces.
    const Row rows[] = {
        {"point normal down",
         [](ov_Plane& p) {
             // The length of the normal is dropped, and v becomes (0, -1, 0) so that u x v still
             // points down.
             return p.setByPointNormal({0, 0, 5}, {0, 0, -2});
         },
         {0, 0, 5},
         {1, 0, 0},
         {0, -1, 0},
         {0, 0, -1},
         5},
        {"point normal x",
         [](ov_Plane& p) {
             return p.setByPointNormal({2, 0, 0}, {1, 0, 0});
         },
         {2, 0, 0},
         {0, -1, 0},
         {0, 0, -1},
         {1, 0, 0},
         2},
        {"nearly +z normal snaps",
         [](ov_Plane& p) {
             // The sideways 1e-5 is far above the 1e-12 tolerance below, so this row passes only
             // if the normal is set to +z itself.
             return p.setByPointNormal({0, 0, 1}, {1e-5, 0, 1});
         },
         {0, 0, 1},
         {1, 0, 0},
         {0, 1, 0},
         {0, 0, 1},
         1},
        {"three points at 45 degrees",
         [](ov_Plane& p) {
             // u and v run from the first point to the second and third. They are normalised but
             // not made orthogonal, so v stays at 45 degrees to u.
             return p.setByThreePoints({0, 0, 0}, {1, 0, 0}, {1, 1, 0});
         },
         {0, 0, 0},
         {1, 0, 0},
         {std::sqrt(0.5), std::sqrt(0.5), 0},
         {0, 0, 1},
         0},
        {"point axes",
         [](ov_Plane& p) {
             // Unlike the three-point case, v is made orthogonal to u: (1, 0, 1) loses its part
             // along (0, 0, 1) and becomes (1, 0, 0).
             return p.setByPointAxes({0, 3, 0}, {0, 0, 2}, {1, 0, 1});
         },
         {0, 3, 0},
         {0, 0, 1},
         {1, 0, 0},
         {0, 1, 0},
         3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ov_Plane p;
        ASSERT_TRUE(r.build(p));
        ExpectNear(p.getBasePoint(), r.base, 1e-12);
        ExpectNear(p.getUAxis(), r.u, 1e-12);
        ExpectNear(p.getVAxis(), r.v, 1e-12);
        ExpectNear(p.getNormal(), r.n, 1e-12);
        EXPECT_NEAR(p.getNormal().length(), 1.0, 1e-15);
        EXPECT_NEAR(p.distanceFromOrigin(), r.originDistance, 1e-12);
    }
}

TEST(Plane, GeneralNormalGivesOrthonormalFrame) {
    ov_Plane p;
    ASSERT_TRUE(p.setByPointNormal({1, 2, 3}, {1, -2, 0.5}));
    ov_Vector u = p.getUAxis(), v = p.getVAxis(), n = p.getNormal();
    EXPECT_NEAR(u.length(), 1, 1e-12);
    EXPECT_NEAR(v.length(), 1, 1e-12);
    EXPECT_NEAR(u * v, 0, 1e-12);
    EXPECT_NEAR(u * n, 0, 1e-12);
    EXPECT_TRUE((u ^ v) == n);
    EXPECT_NEAR(p.distanceTo(p.pointAt(3, -7)), 0, 1e-12);
}

TEST(Plane, DegenerateInputKeepsOldPlane) {
    struct Row {
        const char* name;
        std::function<bool(ov_Plane&)> build;
    };
    // A normal of length 1e-7 is too short to use, coincident points give a zero u axis, and axes
    // pointing opposite ways span no plane either.
    const Row rows[] = {
        {"zero normal",
         [](ov_Plane& p) {
             return p.setByPointNormal({1, 1, 1}, {0, 0, 1e-7});
         }},
        {"collinear points",
         [](ov_Plane& p) {
             return p.setByThreePoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
         }},
        {"coincident points",
         [](ov_Plane& p) {
             return p.setByThreePoints({1, 0, 0}, {1, 0, 0}, {0, 1, 0});
         }},
        {"parallel axes",
         [](ov_Plane& p) {
             return p.setByPointAxes({1, 1, 1}, {1, 0, 0}, {-2, 0, 0});
         }},
        {"zero axis",
         [](ov_Plane& p) {
             return p.setByPointAxes({1, 1, 1}, {0, 0, 0}, {0, 1, 0});
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ov_Plane p;
        // Starts from a non-default plane, so a setter that reset the plane or stored its base
        // point before failing would be caught.
        ASSERT_TRUE(p.setByPointNormal({0, 0, 4}, {0, 1, 0}));
        ov_Vector u = p.getUAxis(), v = p.getVAxis(), n = p.getNormal();
        EXPECT_FALSE(r.build(p));
        ExpectNear(p.getBasePoint(), {0, 0, 4}, 0);
        ExpectNear(p.getUAxis(), u, 0);
        ExpectNear(p.getVAxis(), v, 0);
        ExpectNear(p.getNormal(), n, 0);
    }
}

TEST(Plane, PlaneRelations) {
    ov_Plane xy, xz, tilted;
    xz.setByPointNormal({0, 5, 0}, {0, 1, 0});
    // The normal faces away from that of xy, which still counts as parallel.
    tilted.setByPointNormal({0, 0, 9}, {0, 0, -3});
    EXPECT_TRUE(xy.isPerpendicularTo(xz));
    EXPECT_FALSE(xy.isParallelTo(xz));
    EXPECT_TRUE(xy.isParallelTo(tilted));
    EXPECT_FALSE(xy.isPerpendicularTo(tilted));
}

TEST(Plane, LineIntersections) {
    ov_Plane p;
    double t = -1;
    // t is the fraction of the way from the first point to the second: z falls from 1 to -1 and
    // reaches 0 halfway.
    ASSERT_TRUE(p.lineParameter({0, 0, 1}, {0, 0, -1}, t));
    EXPECT_DOUBLE_EQ(t, 0.5);
    // Both points have z = 1, so the line never meets the plane and the call reports false.
    EXPECT_FALSE(p.lineParameter({0, 0, 1}, {1, 0, 1}, t));
    ov_Vector point;
    EXPECT_FALSE(p.lineIntersection({0, 0, 1}, {1, 0, 1}, point));
    double u = -1, v = -1;
    EXPECT_FALSE(p.lineIntersectionFull({0, 0, 1}, {1, 0, 1}, point, t, u, v));

    ASSERT_TRUE(p.lineIntersectionFull({0, 0, 1}, {0, 0, -1}, point, t, u, v));
    ExpectNear(point, {0, 0, 0}, 1e-15);
    EXPECT_NEAR(t, 0.5, 1e-15);
    EXPECT_NEAR(u, 0, 1e-15);
    EXPECT_NEAR(v, 0, 1e-15);

    // A shifted plane with skew axes: (u, v) follow the axes, not a projection.
    ov_Plane s;
    ASSERT_TRUE(s.setByThreePoints({1, 1, 2}, {2, 1, 2}, {2, 2, 2}));
    ov_Vector a(3, 2, 5), b(3, 2, 1);
    ASSERT_TRUE(s.lineIntersection(a, b, point));
    ExpectNear(point, {3, 2, 2}, 1e-12);
    ASSERT_TRUE(s.lineParameter(a, b, t));
    // z runs from 5 to 1 and the plane is at 2, so t = (5 - 2) / (5 - 1) = 0.75.
    EXPECT_NEAR(t, 0.75, 1e-12);
    ASSERT_TRUE(s.lineIntersectionUV(a, b, u, v));
    // The hit lies (2, 1, 0) from the base point. sqrt(2) along v covers (1, 1, 0), which leaves 1
    // for u; a perpendicular projection onto u would give 2.
    EXPECT_NEAR(u, 1, 1e-12);
    EXPECT_NEAR(v, std::sqrt(2.0), 1e-12);
    ExpectNear(s.pointAt(u, v), point, 1e-12);

    // The cached origin distance follows a new definition of the plane.
    EXPECT_NEAR(s.distanceFromOrigin(), 2, 1e-12);
    // The distance 2 was just computed, so a stale cached value would show up here.
    s.setByPointNormal({0, 0, -7}, {0, 0, 1});
    EXPECT_NEAR(s.distanceFromOrigin(), 7, 1e-12);
    // The crossing at z = -7 lies beyond the second point, at t = 7: the line is not limited to
    // the segment.
    ASSERT_TRUE(s.lineIntersection({0, 0, 0}, {0, 0, -1}, point));
    ExpectNear(point, {0, 0, -7}, 1e-12);
}

}  // namespace
