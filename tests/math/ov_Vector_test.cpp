/*
 * Pins down the numeric behaviour of the double, float and homogeneous vectors: tolerances,
 * operators, conversions and printed text. Cases with several variants sit in tables, and the loop
 * names the current row through SCOPED_TRACE so that a failure points at its data. Where inputs
 * give results that a double holds exactly, the expected tolerance is 0. The homogeneous vector is
 * exercised both directly and through its base class, because it adds w to the inherited
 * behaviour.
 */
#include "math/ov_Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "math/ov_FVector.h"
#include "math/ov_HVector.h"
#include "ov_MathTestUtil.h"

namespace {

TEST(Vector, EqualityUsesSquaredDistanceOrderingUsesComponents) {
    struct Row {
        const char* name;
        ov_Vector a, b;
        bool equal;
        int order;  // sign of a compared with b in the ordering
    };
    // Equality and ordering use different tolerances, so a pair can be equal and still be ordered.
    // In the second row the squared distance is 2.5e-13, which counts as equal, while the 5e-7
    // step in z exceeds the component tolerance and makes a the smaller. At 2e-6 the squared
    // distance is 4e-12 and equality ends too.
    const Row rows[] = {
        {"identical", {1, 2, 3}, {1, 2, 3}, true, 0},
        {"5e-7 apart in z", {1, 2, 3}, {1, 2, 3 + 5e-7}, true, -1},
        {"below component tolerance", {1, 2, 3}, {1 + 5e-13, 2, 3 - 5e-13}, true, 0},
        {"at component tolerance", {0, 0, 0}, {0, 0, 1e-12}, true, -1},
        {"2e-6 apart", {0, 0, 0}, {2e-6, 0, 0}, false, -1},
        {"x decides before y", {1, 9, 9}, {2, 0, 0}, false, -1},
        {"x within tolerance, y decides", {1 + 5e-13, 0, 0}, {1, 1, 0}, false, -1},
        {"negative zero", {-0.0, 0, 0}, {0, 0, 0}, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.a == r.b, r.equal);
        EXPECT_EQ(r.a != r.b, !r.equal);
        EXPECT_EQ(ov_CompareVectors(r.a, r.b), r.order);
        // Swapping the operands must flip the sign, or a < b and b > a could disagree.
        EXPECT_EQ(ov_CompareVectors(r.b, r.a), -r.order);
        EXPECT_EQ(r.a < r.b, r.order < 0);
        EXPECT_EQ(r.a > r.b, r.order > 0);
        EXPECT_EQ(r.a <= r.b, r.order <= 0);
        EXPECT_EQ(r.a >= r.b, r.order >= 0);
    }
}

TEST(Vector, ArithmeticAndProducts) {
    ov_Vector a(1, 2, 3), b(4, -5, 6);
    ExpectNear(a + b, {5, -3, 9}, 0);
    ExpectNear(a - b, {-3, 7, -3}, 0);
    ExpectNear(-a, {-1, -2, -3}, 0);
    ExpectNear(a * 2.0, {2, 4, 6}, 0);
    ExpectNear(2.0 * a, {2, 4, 6}, 0);
    ExpectNear(a / 2.0, {0.5, 1, 1.5}, 0);
    EXPECT_DOUBLE_EQ(a * b, 4 - 10 + 18);
    // The cross product is (27, 6, -13); the next check fixes its handedness, x ^ y = z.
    ExpectNear(a ^ b, {2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4}, 0);
    ExpectNear(ov_Vector(1, 0, 0) ^ ov_Vector(0, 1, 0), {0, 0, 1}, 0);

    // Step by step: (5, -3, 9), then (4, -4, 8), then (8, -8, 16), then (2, -2, 4).
    ov_Vector c = a;
    c += b;
    c -= ov_Vector(1, 1, 1);
    c *= 2.0;
    c /= 4.0;
    ExpectNear(c, {2, -2, 4}, 0);
    EXPECT_DOUBLE_EQ(ov_Vector(2, 3, 6).lengthSquared(), 49);
    EXPECT_DOUBLE_EQ(ov_Vector(2, 3, 6).length(), 7);

    c.set(7, 8, 9);
    ExpectNear(c, {7, 8, 9}, 0);
    c.init();
    ExpectNear(c, {0, 0, 0}, 0);
}

TEST(Vector, ZeroTestAndNormalisationThreshold) {
    struct Row {
        ov_Vector in;
        bool ok;
        ov_Vector out;
    };
    const Row rows[] = {
        {{0, 0, 1e-7}, false, {0, 0, 1e-7}},  // squared length 1e-14
        {{0, 0, 2e-6}, true, {0, 0, 1}},      // squared length 4e-12
        {{0, 0, 0}, false, {0, 0, 0}},
        {{3, 0, -4}, true, {0.6, 0, -0.8}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.in.x << "," << r.in.y << "," << r.in.z);
        ov_Vector v = r.in;
        EXPECT_EQ(v.isZero(), !r.ok);
        // In these rows normalize fails exactly where isZero holds, and a failed call leaves the
        // vector as it was.
        EXPECT_EQ(v.normalize(), r.ok);
        ExpectNear(v, r.out, 1e-15);
    }
}

TEST(Vector, ProjectionThresholdAndPerpendicular) {
    ov_Vector a(3, 4, 5);
    ExpectNear(a.projection({1e-5, 0, 0}), {0, 0, 0}, 0);  // 1e-10 is below 1e-8
    ExpectNear(a.projection({2e-4, 0, 0}), {3, 0, 0});     // 4e-8 is not
    // The direction need not have unit length: dot product 8 over squared length 4 gives 2, and 2
    // * (0, 2, 0) is (0, 4, 0).
    ExpectNear(a.projection({0, 2, 0}), {0, 4, 0});
    ExpectNear(a.perpendicular({0, 2, 0}), {3, 0, 5});
    // With a direction too short to project on, the perpendicular part is the whole vector.
    ExpectNear(a.perpendicular({1e-5, 0, 0}), a, 0);
}

TEST(Vector, FloatVectorConversions) {
    ov_FVector f(ov_Vector(0.1, -2.5, 1e40));
    EXPECT_EQ(f.x, 0.1f);
    EXPECT_EQ(f.y, -2.5f);
    // 1e40 lies beyond the largest float, about 3.4e38.
    EXPECT_TRUE(std::isinf(f.z));
    ov_Vector v(f);
    // Widening back to double keeps the float's rounding error, so the result is not 0.1.
    EXPECT_EQ(v.x, static_cast<double>(0.1f));
    ov_FVector g;
    EXPECT_EQ(g.x, 0.0f);
    g = ov_Vector(1, 2, 3);
    v = g;
    ExpectNear(v, {1, 2, 3}, 0);
}

TEST(HVector, ConstructionAssignmentAndSetters) {
    ov_HVector d;
    EXPECT_EQ(d.w, 1.0);
    ov_HVector h(ov_Vector(1, 2, 3), 0.0);
    EXPECT_EQ(h.getW(), 0.0);
    h = ov_Vector(4, 5, 6);  // a plain vector makes a point
    EXPECT_EQ(h.w, 1.0);
    ExpectNear(h.getVector(), {4, 5, 6}, 0);

    h.set(1, 2, 3, 7);
    EXPECT_EQ(h.w, 7.0);
    h.set(1, 2, 3);
    EXPECT_EQ(h.w, 1.0);
    h.set(ov_Vector(9, 9, 9), 0.5);
    EXPECT_EQ(h.w, 0.5);
    h.set(ov_Vector(9, 9, 9));
    EXPECT_EQ(h.w, 1.0);
    h.markDirection();
    EXPECT_EQ(h.w, 0.0);
    h.markPoint();
    EXPECT_EQ(h.w, 1.0);
    h.setW(3);
    h.init();
    EXPECT_EQ(h, ov_HVector(0, 0, 0, 1));

    // set and init are virtual: calls through the base reach the override.
    h.w = 0;
    ov_Vector& base = h;
    base.set(1, 1, 1);
    EXPECT_EQ(h.w, 1.0);
    // The set call left w at 1, so it is cleared again to make the effect of init visible.
    h.w = 0;
    base.init();
    EXPECT_EQ(h.w, 1.0);

    ov_HVector copy(h);
    EXPECT_EQ(copy, h);
    ov_HVector other;
    other = ov_HVector(1, 2, 3, 4);
    EXPECT_EQ(other.w, 4.0);
}

TEST(HVector, EqualityDotAndInheritedArithmetic) {
    // x, y and z follow the plain vector's equality, while w has a tighter tolerance of its own:
    // 5e-13 passes, 2e-12 does not.
    EXPECT_TRUE(ov_HVector(1, 2, 3, 1) == ov_HVector(1, 2, 3 + 5e-7, 1 + 5e-13));
    EXPECT_TRUE(ov_HVector(1, 2, 3, 1) != ov_HVector(1, 2, 3, 1 + 2e-12));
    EXPECT_TRUE(ov_HVector(1, 2, 3, 1) != ov_HVector(1, 2, 4, 1));
    EXPECT_DOUBLE_EQ(ov_HVector(1, 2, 3, 4) * ov_HVector(5, 6, 7, 8), 5 + 12 + 21 + 32);
    ov_Vector sum = ov_HVector(1, 2, 3, 0) + ov_HVector(1, 1, 1, 0);
    ExpectNear(sum, {2, 3, 4}, 0);
}

TEST(VectorPrint, Formats) {
    struct Row {
        const char* name;
        // Held as a callable so that printing happens only once the loop has a capture in place.
        std::function<void()> print;
        const char* expected;
    };
    ov_Vector v(1, 0.5, 0);
    ov_HVector h(1, 0.5, 0, 1);
    const Row rows[] = {
        {"vector tagged", [&] { v.Print("p"); }, "Vector[p] = (1, 0.5, 0)\n"},
        {"vector plain", [&] { v.Print(); }, "Vector = (1, 0.5, 0)\n"},
        {"hvector tagged", [&] { h.Print("p"); }, "HVector(p) = (1, 0.5, 0, 1)\n"},
        {"hvector plain", [&] { h.Print(); }, "HVector = (1, 0.5, 0, 1)\n"},
        {"hvector through base", [&] { static_cast<const ov_Vector&>(h).Print("q"); },
         "HVector(q) = (1, 0.5, 0, 1)\n"},
        {"large and small", [] { ov_Vector(1e20, -1e-5, 123456789).Print(); },
         "Vector = (1e+20, -1e-05, 1.23457e+08)\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ov_test::ErrorCapture capture;
        r.print();
        EXPECT_EQ(capture.text(), r.expected);
    }
}

}  // namespace
