/*
 * Ties quaternions, Euler angles and rotation matrices to one convention, in which zero head and
 * pitch look along -z. The same Euler angles go into a quaternion and a matrix, both must move
 * vectors alike, and toAngle() must bring the angles back. Other tests cover the algebra, axis
 * rotations, angles derived from direction vectors, and interpolation. A default-constructed
 * quaternion is zero and not a rotation, so init() has to run before it can serve as the identity.
 */
#include "math/ov_Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "math/ov_Angle.h"
#include "ov_MathTestUtil.h"

namespace {

const double kPi = 3.14159265358979323846;

// The expected values come in the order head, pitch, bank, in radians.
void ExpectAngle(const ov_Angle& a, double h, double p, double b, double tol = 1e-9) {
    EXPECT_NEAR(a.h, h, tol);
    EXPECT_NEAR(a.p, p, tol);
    EXPECT_NEAR(a.b, b, tol);
}

// Angle between two unit quaternions as orientations.
double orientationAngle(const ov_Quaternion& a, const ov_Quaternion& b) {
    // The absolute value makes q and -q count as the same orientation, and dividing by the
    // magnitudes removes scale. Neither argument may be zero.
    double d = std::fabs(quaternionDot(a, b)) / (a.magnitude() * b.magnitude());
    // Rounding can push the cosine just above 1, where acos would return NaN, hence the clamp. The
    // doubling is needed because a quaternion stores half the rotation angle: a quarter turn
    // against the identity has dot cos(pi/4), giving 2 * pi/4 = pi/2.
    return 2.0 * std::acos(std::fmin(1.0, d));
}

TEST(Angle, PrintReportsThroughErrorChannel) {
    {
        // The named form reports code 2 with six decimals and an extra newline; the unnamed form
        // below reports code 1 with short numbers.
        ov_test::ErrorCapture capture;
        ov_Angle(1, 2, 3).Print("x");
        EXPECT_EQ(capture.text(),
                  "ov_Angle::Print -- ErrorCode 2\nAngle(x) = (1.000000, 2.000000, 3.000000)\n\n");
    }
    ov_test::ErrorCapture capture;
    ov_Angle(1, 0.5, -2).Print();
    EXPECT_EQ(capture.text(), "ov_Angle::Print -- ErrorCode 1\nAngle = (1, 0.5, -2)\n");
}

TEST(Quaternion, ConstructionAlgebraAndNorms) {
    ov_Quaternion zero;
    EXPECT_EQ(zero.s, 0.0);
    EXPECT_TRUE(zero.v.isZero());
    ov_Quaternion q(1, 2, 3, 4);
    // The scalar part counts too: 1 + 4 + 9 + 16 = 30.
    EXPECT_DOUBLE_EQ(q.normSquared(), 30);
    EXPECT_DOUBLE_EQ(q.magnitude(), std::sqrt(30.0));
    ov_Quaternion i(0, 1, 0, 0), j(0, 0, 1, 0), k(0, 0, 0, 1);
    // The product does not commute: swapping i and j flips the sign of k.
    EXPECT_EQ(i * j, k);
    EXPECT_EQ(j * i, -k);
    EXPECT_EQ(i * i, ov_Quaternion(-1, 0, 0, 0));
    EXPECT_EQ(q + q, 2.0 * q);
    EXPECT_EQ(q - q, zero);
    EXPECT_EQ(q / 2.0, q * 0.5);
    EXPECT_DOUBLE_EQ(quaternionDot(q, q), 30);

    ov_Quaternion c = q;
    c *= 2.0;
    c /= 2.0;
    c += q;
    c -= q;
    EXPECT_EQ(c, q);
    // operator*= multiplies on the right, giving q * j and not j * q.
    c *= j;
    EXPECT_EQ(c, q * j);
    EXPECT_EQ(q.getConjugate(), ov_Quaternion(1, -2, -3, -4));
    c = q;
    c.conjugate();
    EXPECT_EQ(c, q.getConjugate());

    ov_Quaternion inv = q.getInverse();
    ov_Quaternion one;
    one.init();
    EXPECT_EQ(q * inv, one);
    c = q;
    EXPECT_TRUE(c.invert());
    EXPECT_EQ(c, inv);
    EXPECT_TRUE(c.normalize());
    EXPECT_NEAR(c.magnitude(), 1.0, 1e-15);

    // A magnitude of 1e-7 is treated as zero. Both in-place calls return false and keep the value,
    // and getInverse() returns the quaternion itself, so its result alone does not reveal the
    // failure.
    ov_Quaternion tiny(1e-7, 0, 0, 0);
    EXPECT_FALSE(tiny.normalize());
    EXPECT_FALSE(tiny.invert());
    EXPECT_EQ(tiny.s, 1e-7);
    EXPECT_EQ(tiny.getInverse().s, 1e-7);

    // The scalar and vector parts have different tolerances: a vector component may differ by
    // 5e-7, while the scalar passes at 5e-13 and fails at 2e-12. EXPECT_EQ on quaternions is
    // therefore loose in the vector part.
    EXPECT_TRUE(ov_Quaternion(1, 0, 0, 0) == ov_Quaternion(1 + 5e-13, 0, 0, 5e-7));
    EXPECT_TRUE(ov_Quaternion(1, 0, 0, 0) != ov_Quaternion(1 + 2e-12, 0, 0, 0));
}

TEST(Quaternion, AxisRotationAndApplication) {
    ov_Quaternion q(0.5, 1, 2, 3);
    // A zero axis defines no rotation, so the previous value has to survive.
    q.setAxisRotation(kPi, ov_Vector(0, 0, 0));
    EXPECT_EQ(q, ov_Quaternion(0.5, 1, 2, 3));

    struct Row {
        const char* name;
        double angle;
        ov_Vector axis, in, out;
    };
    // Axis lengths vary on purpose, since they must not affect the rotation. A third of a turn
    // about (1, 1, 1) cycles the coordinate axes, taking x to y.
    const Row rows[] = {
        {"z quarter", kPi / 2, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}},
        {"x quarter", kPi / 2, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"y quarter", kPi / 2, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"diagonal third", 2 * kPi / 3, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ov_Quaternion a;
        a.setAxisRotation(r.angle, r.axis);
        ExpectNear(a * r.in, r.out, 1e-12);
        ov_Quaternion b;
        b.setAxisRotation(r.angle, r.axis.x, r.axis.y, r.axis.z);
        EXPECT_EQ(a, b);
    }
    ov_Quaternion one;
    one.init();
    ExpectNear(one * ov_Vector(3, -4, 5), {3, -4, 5}, 0);
    // The zero quaternion collapses a vector to zero instead of leaving it alone, which is why
    // init() matters.
    ExpectNear(ov_Quaternion() * ov_Vector(3, -4, 5), {0, 0, 0}, 0);
}

TEST(Quaternion, EulerConventionMatchesMatrix) {
    ov_Quaternion id;
    id.setEuler(0, 0, 0);
    EXPECT_EQ(id, ov_Quaternion(1, 0, 0, 0));
    ExpectAngle(id.toAngle(), 0, 0, 0);

    std::mt19937 rng(99);
    // Pitch stays inside pi/2 (about 1.571), where head and bank would no longer be unique, and
    // head and bank stay inside pi, where an angle could come back with the other sign.
    std::uniform_real_distribution<double> head(-3.1, 3.1), pitch(-1.5, 1.5), bank(-3.1, 3.1);
    for (int i = 0; i < 200; ++i) {
        double h = head(rng), p = pitch(rng), b = bank(rng);
        SCOPED_TRACE(testing::Message() << h << " " << p << " " << b);
        ov_Quaternion q;
        q.setEuler(ov_Angle(h, p, b));
        ov_OrthoMatrix m;
        m.setEuler(h, p, b);
        // Three independent vectors determine a linear map, so agreement on them means agreement
        // everywhere.
        for (const ov_Vector& u : {ov_Vector(1, 0, 0), ov_Vector(0, 1, 0), ov_Vector(0, 0, -1)}) {
            ov_Vector mu = u;
            mu *= m;
            ExpectNear(q * u, mu, 1e-12);
        }
        // Within these ranges the angles are unique and come back.
        ExpectAngle(q.toAngle(), h, p, b, 1e-8);
        // Scaling by 3 must not change the extracted angles, so toAngle() does not need a unit
        // quaternion.
        ExpectAngle((q * 3.0).toAngle(), h, p, b, 1e-8);
        EXPECT_EQ(q.toMatrix(), ov_Matrix(m));
    }
    ov_Quaternion q;
    q.setEuler(0.3, 0.2, 0.1);
    ExpectAngle(q.toAngle(), 0.3, 0.2, 0.1, 1e-12);
    ov_Matrix m = q.toMatrix();
    EXPECT_EQ(m.getRow(3), ov_HVector(0, 0, 0, 1));
    EXPECT_EQ(m.getCol(3), ov_HVector(0, 0, 0, 1));
}

TEST(Quaternion, HeadPitchAndVectorsToAngle) {
    struct Row {
        const char* name;
        ov_Vector v;
        double h, p;
    };
    // Lengths do not matter, as the (-3, 0, 0) row shows. Straight up or down leaves head
    // undefined, and 0 is expected there. For (1, 1, -1), pitch is the arcsine of y over the
    // length, 1 / sqrt(3).
    const Row rows[] = {
        {"+x", {1, 0, 0}, kPi / 2, 0},
        {"-x", {-3, 0, 0}, -kPi / 2, 0},
        {"+y", {0, 1, 0}, 0, kPi / 2},
        {"-y", {0, -2, 0}, 0, -kPi / 2},
        {"-z", {0, 0, -1}, 0, 0},
        {"+z", {0, 0, 1}, kPi, 0},
        {"general", {1, 1, -1}, kPi / 4, std::asin(1 / std::sqrt(3.0))},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ExpectAngle(VectorToHeadPitch(r.v), r.h, r.p, 0, 1e-12);
    }
    {
        // A zero vector has no direction: it is reported, and the angles come back as zeros.
        ov_test::ErrorCapture capture;
        ExpectAngle(VectorToHeadPitch({0, 0, 0}), 0, 0, 0, 0);
        EXPECT_EQ(capture.text(),
                  "ov_Quaternion::VectorToHeadPitch -- ErrorCode 1\nZero Vector Error.\n");
    }
    // The direction -z gives zero head and pitch, so the second argument, the up vector, decides
    // the bank alone. Up along +x means a bank of pi/2, matching the Euler matrices.
    ExpectAngle(vectorsToAngle({0, 0, -1}, {1, 0, 0}), 0, 0, kPi / 2, 1e-12);
    ExpectAngle(vectorsToAngle({0, 0, -1}, {-1, 0, 0}), 0, 0, -kPi / 2, 1e-12);
    ExpectAngle(vectorsToAngle({0, 0, -1}, {0, 1, 0}), 0, 0, 0, 1e-12);
    ExpectAngle(vectorsToAngle({0, 0, -1}, {0, -1, 0}), 0, 0, kPi, 1e-12);
    ExpectAngle(vectorsToAngle({0, 0, -1}, {0, 0, 1}), 0, 0, 0, 1e-12);  // up along the direction
}

TEST(Quaternion, LerpAndSlerp) {
    ov_Quaternion q;
    q.setEuler(0.4, -0.3, 0.2);
    // q and -q are the same orientation, so there is nothing to travel and the first argument
    // comes back.
    EXPECT_EQ(quaternionSlerp(q, -q, 0.5), q);
    EXPECT_EQ(quaternionSlerp(q, q, 0.3), q);

    ov_Quaternion a, b;
    a.init();
    b.setAxisRotation(kPi / 2, 0, 1, 0);
    ov_Quaternion mid = quaternionSlerp(a, b, 0.5);
    EXPECT_NEAR(mid.magnitude(), 1.0, 1e-12);
    EXPECT_NEAR(orientationAngle(mid, a), kPi / 4, 1e-12);
    EXPECT_NEAR(orientationAngle(mid, b), kPi / 4, 1e-12);
    EXPECT_EQ(quaternionSlerp(a, b, 0), a);
    EXPECT_EQ(quaternionSlerp(a, b, 1), b);
    // The shorter way round: -b is the same orientation.
    ov_Quaternion viaNeg = quaternionSlerp(a, -b, 0.25);
    // A quarter of the way along the short arc is 0.25 * pi/2 = pi/8. Going the long way, 3 *
    // pi/2, would give 3 * pi/8.
    EXPECT_NEAR(orientationAngle(viaNeg, a), kPi / 8, 1e-12);

    ov_Quaternion l = quaternionLerp(a, b, 0.5);
    EXPECT_NEAR(l.magnitude(), 1.0, 1e-12);
    EXPECT_NEAR(orientationAngle(l, a), kPi / 4, 1e-12);
    // Unlike the slerp, the lerp does not flip the sign of its second argument, so these two
    // cancel at the midpoint: 0.5 - 0.5 = 0.
    ov_Quaternion z = quaternionLerp(ov_Quaternion(1, 0, 0, 0), ov_Quaternion(-1, 0, 0, 0), 0.5);
    EXPECT_EQ(z, ov_Quaternion());  // too short to normalise: left as is

    // Same orientation at different scales: no arc to follow, the
    // normalised lerp answers.
    EXPECT_EQ(quaternionSlerp(ov_Quaternion(2, 0, 0, 0), ov_Quaternion(1, 0, 0, 0), 0.5),
              ov_Quaternion(1, 0, 0, 0));
}

}  // namespace
