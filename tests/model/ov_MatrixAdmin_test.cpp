#include "model/ov_MatrixAdmin.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "math/ov_Matrix.h"
#include "support/ov_ErrorCapture.h"
#include "model/ov_ModelTestUtil.h"

namespace {

// A placement away from every special case: moved, turned and scaled.
ov_MatrixAdmin MakePlaced() {
    ov_MatrixAdmin m;
    m.glPlace(1.0, 2.0, 3.0);
    m.setAngle(0.3, 0.2, 0.1);
    m.setScale(2.0);
    m.setScale(1.5, AXIS_Y);
    return m;
}

// Everything a failed call must leave untouched, compared exactly.
void ExpectSameState(const ov_MatrixAdmin& a, const ov_MatrixAdmin& b) {
    EXPECT_EQ(a.getPosition().x, b.getPosition().x);
    EXPECT_EQ(a.getPosition().y, b.getPosition().y);
    EXPECT_EQ(a.getPosition().z, b.getPosition().z);
    EXPECT_EQ(a.getVec().x, b.getVec().x);
    EXPECT_EQ(a.getVec().y, b.getVec().y);
    EXPECT_EQ(a.getVec().z, b.getVec().z);
    EXPECT_EQ(a.getUpvec().x, b.getUpvec().x);
    EXPECT_EQ(a.getUpvec().y, b.getUpvec().y);
    EXPECT_EQ(a.getUpvec().z, b.getUpvec().z);
    EXPECT_EQ(a.getAngle().h, b.getAngle().h);
    EXPECT_EQ(a.getAngle().p, b.getAngle().p);
    EXPECT_EQ(a.getAngle().b, b.getAngle().b);
    EXPECT_EQ(a.getScale(), b.getScale());
    for (ov_Axis axis : {AXIS_X, AXIS_Y, AXIS_Z}) EXPECT_EQ(a.getScale(axis), b.getScale(axis));
    EXPECT_EQ(a.isScaled(), b.isScaled());
    EXPECT_TRUE(a.getOrthoMatrix() == b.getOrthoMatrix());
}

// The invariants every successful operation keeps: O = T(position) E(angle),
// and (outside glVec / glUpvec / loUpvec) the vectors are the images of the
// reference direction and up vector.
void ExpectConsistent(const ov_MatrixAdmin& m) {
    ov_OrthoMatrix t;
    t.setTranslation(m.getPosition());
    ov_OrthoMatrix e;
    e.setEuler(m.getAngle());
    ExpectMatrixNear(m.getOrthoMatrix(), t * e, 1e-12);
    ExpectVectorNear(m.getVec(), Apply(e, ov_Vector(0, 0, -1), 0.0), 1e-9);
    ExpectVectorNear(m.getUpvec(), Apply(e, ov_Vector(0, 1, 0), 0.0), 1e-9);
}

struct FailureCase {
    const char* name;
    std::function<bool(ov_MatrixAdmin&)> op;
    const char* function;
    int code;
    const char* message;
};

}  // namespace

TEST(MatrixAdmin, NewAdministratorHasReferencePlacement) {
    ov_MatrixAdmin m;
    ExpectVectorNear(m.getPosition(), ov_Vector(0, 0, 0), 0.0);
    ExpectVectorNear(m.getVec(), ov_Vector(0, 0, -1), 0.0);
    ExpectVectorNear(m.getUpvec(), ov_Vector(0, 1, 0), 0.0);
    EXPECT_FALSE(m.isScaled());
    EXPECT_TRUE(m.getOrthoMatrix() == ov_OrthoMatrix());
    EXPECT_TRUE(m.getMatrix() == ov_Matrix());
    ov_MatrixAdmin typed(OV_MODEL);
    EXPECT_EQ(typed.getObjectType(), OV_MODEL);
}

// Each refused call reports its function and code once and changes nothing;
// the vector and three-doubles forms of the two-point rotations differ.
TEST(MatrixAdmin, FailuresReportTheirCodesAndChangeNothing) {
    const ov_Vector a(1, 1, 1);
    const std::vector<FailureCase> cases = {
        {"setScale uniform", [](ov_MatrixAdmin& m) { return m.setScale(1e-9); }, "setScale", 1,
         "Zero Scale Error."},
        {"setScale axis", [](ov_MatrixAdmin& m) { return m.setScale(-5e-9, AXIS_Y); }, "setScale",
         2, "Zero Scale Error."},
        {"setScale three", [](ov_MatrixAdmin& m) { return m.setScale(1.0, 1.0, 0.0); }, "setScale",
         3, "Zero Scale Error."},
        {"prdScale uniform", [](ov_MatrixAdmin& m) { return m.prdScale(1e-9); }, "prdScale", 1,
         "Zero Scale Error."},
        {"prdScale axis", [](ov_MatrixAdmin& m) { return m.prdScale(0.0, AXIS_Z); }, "prdScale", 2,
         "Zero Scale Error."},
        {"prdScale three", [](ov_MatrixAdmin& m) { return m.prdScale(0.5, 2.0, 1e-9); }, "prdScale",
         3, "Zero Scale Error."},
        {"glRotate vectors", [a](ov_MatrixAdmin& m) { return m.glRotate(a, a, 1.0); }, "glRotate",
         1, "Zero-Vector Defined."},
        {"glRotate doubles", [](ov_MatrixAdmin& m) { return m.glRotate(1, 1, 1, 1, 1, 1, 1.0); },
         "glRotate", 2, "Zero-Vector Defined."},
        {"loRotate vectors", [a](ov_MatrixAdmin& m) { return m.loRotate(a, a, 1.0); }, "loRotate",
         1, "Zero-Vector Defined."},
        {"loRotate doubles", [](ov_MatrixAdmin& m) { return m.loRotate(1, 1, 1, 1, 1, 1, 1.0); },
         "loRotate", 2, "Zero-Vector Defined."},
        {"glRotateWithVec vectors", [a](ov_MatrixAdmin& m) { return m.glRotateWithVec(a, a, 1.0); },
         "glRotateWithVec", 1, "Zero-Vector Defined."},
        {"glRotateWithVec doubles",
         [](ov_MatrixAdmin& m) { return m.glRotateWithVec(1, 1, 1, 1, 1, 1, 1.0); },
         "glRotateWithVec", 2, "Zero-Vector Defined."},
        {"loRotateWithVec vectors", [a](ov_MatrixAdmin& m) { return m.loRotateWithVec(a, a, 1.0); },
         "loRotateWithVec", 1, "Zero-Vector Defined."},
        {"loRotateWithVec doubles",
         [](ov_MatrixAdmin& m) { return m.loRotateWithVec(1, 1, 1, 1, 1, 1, 1.0); },
         "loRotateWithVec", 2, "Zero-Vector Defined."},
        {"glFocus own position", [](ov_MatrixAdmin& m) { return m.glFocus(m.getPosition()); },
         "glFocus", 1, "Zero-Vector Defined."},
        {"glFocus doubles", [](ov_MatrixAdmin& m) { return m.glFocus(1.0, 2.0, 3.0 + 1e-7); },
         "glFocus", 1, "Zero-Vector Defined."},
        {"loFocus zero", [](ov_MatrixAdmin& m) { return m.loFocus(0.0, 0.0, 0.0); }, "loFocus", 1,
         "Zero-Vector Defined."},
        {"glVec zero", [](ov_MatrixAdmin& m) { return m.glVec(0.0, 0.0, 0.0); }, "glVec", 1,
         "Zero-Vector Defined."},
        {"glUpvec zero", [](ov_MatrixAdmin& m) { return m.glUpvec(ov_Vector()); }, "glUpvec", 1,
         "Zero-Vector Defined."},
        {"glUpvec parallel", [](ov_MatrixAdmin& m) { return m.glUpvec(-2.0 * m.getVec()); },
         "glUpvec", 2, "Up Vector Parallel Error."},
        {"loUpvec zero", [](ov_MatrixAdmin& m) { return m.loUpvec(0.0, 0.0, 0.0); }, "loUpvec", 1,
         "UpVector Undefined Error."},
        {"loUpvec parallel (local forward)",
         [](ov_MatrixAdmin& m) { return m.loUpvec(0.0, 0.0, -3.0); }, "loUpvec", 2,
         "Up Vector Parallel Error."},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ov_MatrixAdmin m = MakePlaced();
        const ov_MatrixAdmin before = m;
        ov_test::ErrorCapture capture;
        EXPECT_FALSE(c.op(m));
        EXPECT_EQ(capture.text(),
                  ov_test::ErrorCapture::report("ov_MatrixAdmin", c.function, c.code, c.message));
        ExpectSameState(m, before);
    }
}

TEST(MatrixAdmin, VectorToHeadPitchReportsZeroAndLeavesTheAngle) {
    ov_MatrixAdmin m;
    ov_Angle a(0.1, 0.2, 0.3);
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(m.VectorToHeadPitch(a, ov_Vector(0, 0, 1e-7)));
    EXPECT_EQ(capture.text(), ov_test::ErrorCapture::report("ov_MatrixAdmin", "VectorToHeadPitch", 1,
                                                      "Zero Vector Error."));
    ExpectAngleNear(a, ov_Angle(0.1, 0.2, 0.3), 0.0);

    // Head from atan2(x, -z), pitch from asin(y); the bank is not touched.
    struct Row {
        ov_Vector dir;
        double head, pitch;
    } rows[] = {
        {{0, 0, -5}, 0.0, 0.0},           {{3, 0, 0}, kPi / 2, 0.0},
        {{-3, 0, 0}, -kPi / 2, 0.0},      {{0, 0, 2}, kPi, 0.0},
        {{0, 4, 0}, 0.0, kPi / 2},        {{1, 0, -1}, kPi / 4, 0.0},
        {{1, 1e-9, 5e-9}, kPi / 2, 1e-9},  // |z| below 1e-8: head snaps to +pi/2
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "dir (" << r.dir.x << ", " << r.dir.y << ", " << r.dir.z << ")");
        ov_Angle out(9, 9, 0.7);
        EXPECT_TRUE(m.VectorToHeadPitch(out, r.dir));
        EXPECT_NEAR(out.h, r.head, 1e-12);
        EXPECT_NEAR(out.p, r.pitch, 1e-12);
        EXPECT_EQ(out.b, 0.7);
    }
}

TEST(MatrixAdmin, FocusTurnsTowardsTheTargetAndKeepsTheBank) {
    ov_MatrixAdmin m;
    EXPECT_TRUE(m.glFocus(0, 0, -5));
    ExpectAngleNear(m.getAngle(), ov_Angle(0, 0, 0), 0.0);

    EXPECT_TRUE(m.glFocus(5, 0, 0));
    EXPECT_NEAR(m.getAngle().h, kPi / 2, 1e-12);
    ExpectVectorNear(m.getVec(), ov_Vector(1, 0, 0), 1e-12);
    ExpectConsistent(m);

    // With a bank, focusing elsewhere keeps it; the target is measured from
    // the position, not the origin.
    ov_MatrixAdmin b;
    b.glPlace(0, 10, 0);
    b.setAngle(0, 0, 0.4);
    EXPECT_TRUE(b.glFocus(0, 20, -10));
    ExpectAngleNear(b.getAngle(), ov_Angle(0, kPi / 4, 0.4), 1e-12);
    ExpectConsistent(b);

    // loFocus takes the target in the own frame: turned by head pi/2, local
    // +x is global +z.
    EXPECT_TRUE(m.loFocus(2, 0, 0));
    ExpectVectorNear(m.getVec(), ov_Vector(0, 0, 1), 1e-12);
    EXPECT_NEAR(m.getAngle().h, kPi, 1e-12);
    ExpectConsistent(m);
}

TEST(MatrixAdmin, UpVectorSetsTheBankWithTheCoarseTolerance) {
    ov_MatrixAdmin m;
    EXPECT_TRUE(m.glUpvec(1, 0, 0));
    EXPECT_DOUBLE_EQ(m.getAngle().b, kPi / 2);
    ExpectVectorNear(m.getVec(), ov_Vector(0, 0, -1), 0.0);

    // A turned up vector whose y is below 1e-8 (but far above 1e-12) gives
    // exactly +-pi/2, not atan2's value next to it.
    ov_MatrixAdmin n;
    EXPECT_TRUE(n.glUpvec(1, -1e-10, 0));
    EXPECT_EQ(n.getAngle().b, 1.5707963267948966);
    EXPECT_TRUE(n.glUpvec(-1, 1e-10, 0));
    EXPECT_EQ(n.getAngle().b, -1.5707963267948966);

    // The stored up vector is the given one, normalised, not re-orthogonalised.
    ov_MatrixAdmin o;
    EXPECT_TRUE(o.glUpvec(0, 2, 2));
    ExpectVectorNear(o.getUpvec(), ov_Vector(0, 1 / std::sqrt(2.0), 1 / std::sqrt(2.0)), 1e-15);
    EXPECT_NEAR(o.getAngle().b, 0.0, 1e-15);

    // loUpvec takes the vector in the own frame: after head pi/2 the local
    // +x axis points along global +z.
    ov_MatrixAdmin p;
    p.setAngle(kPi / 2, 0, 0);
    EXPECT_TRUE(p.loUpvec(1, 0, 0));
    ExpectVectorNear(p.getUpvec(), ov_Vector(0, 0, 1), 1e-12);
    EXPECT_NEAR(p.getAngle().b, kPi / 2, 1e-12);
}

TEST(MatrixAdmin, DirectionVectorKeepsUpWhereItCan) {
    ov_MatrixAdmin m;
    EXPECT_TRUE(m.glVec(0, 0, 7));
    ExpectVectorNear(m.getVec(), ov_Vector(0, 0, 1), 0.0);
    ExpectAngleNear(m.getAngle(), ov_Angle(kPi, 0, 0), 1e-12);
    // Parallel to the up vector: no test is made, the bank comes out 0.
    EXPECT_TRUE(m.glVec(0, 1, 0));
    EXPECT_NEAR(m.getAngle().p, kPi / 2, 1e-12);
    EXPECT_EQ(m.getAngle().b, 0.0);
}

TEST(MatrixAdmin, ScaleFlagsAndMatrix) {
    ov_MatrixAdmin m;
    m.glPlace(1, 2, 3);
    m.setAngle(0.5, 0, 0);
    EXPECT_TRUE(m.setScale(2.0));
    EXPECT_TRUE(m.isScaled());
    ov_Matrix s;
    s.setScaling(2, 2, 2);
    ExpectMatrixNear(m.getMatrix(), ov_Matrix(m.getOrthoMatrix()) * s, 1e-15);
    EXPECT_TRUE(m.setScale(1.0));
    EXPECT_FALSE(m.isScaled());
    EXPECT_TRUE(m.getMatrix() == m.getOrthoMatrix());

    // Uniform and axis scales multiply; getScale of an unknown axis is 0.
    EXPECT_TRUE(m.setScale(2.0, 3.0, 4.0));
    EXPECT_TRUE(m.prdScale(0.5));
    EXPECT_TRUE(m.prdScale(2.0, AXIS_Z));
    EXPECT_EQ(m.getScale(), 0.5);
    EXPECT_EQ(m.getScale(AXIS_X), 2.0);
    EXPECT_EQ(m.getScale(AXIS_Z), 8.0);
    EXPECT_EQ(m.getScale(3), 0.0);
    s.setScaling(1.0, 1.5, 4.0);
    ExpectMatrixNear(m.getMatrix(), ov_Matrix(m.getOrthoMatrix()) * s, 1e-15);
    ExpectMatrixNear(m.getInverseMatrix() * m.getMatrix(), ov_Matrix(), 1e-12);
    ExpectMatrixNear(m.getInverseOrthoMatrix() * m.getOrthoMatrix(), ov_OrthoMatrix(), 1e-12);

    // "scaled" means some factor lies 1e-12 or more away from 1.
    ov_MatrixAdmin n;
    EXPECT_TRUE(n.setScale(1.0 + 5e-13));
    EXPECT_FALSE(n.isScaled());
    EXPECT_TRUE(n.setScale(1.0 + 2e-12, AXIS_Y));
    EXPECT_TRUE(n.isScaled());
    // An unknown axis stores nothing and is not an error.
    ov_MatrixAdmin o;
    EXPECT_TRUE(o.setScale(3.0, 7));
    EXPECT_FALSE(o.isScaled());
}

// loShift moves along the own axes by the given length, whatever the scale.
TEST(MatrixAdmin, LocalShiftIgnoresScale) {
    struct Row {
        const char* name;
        double s, sx, sy, sz;
    } rows[] = {{"unscaled", 1, 1, 1, 1},
                {"uniform 3", 3, 1, 1, 1},
                {"uniform 0.25", 0.25, 1, 1, 1},
                {"axes 2 4 8", 1, 2, 4, 8},
                {"negative", -2, 1, 1, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ov_MatrixAdmin m;
        m.glPlace(0, 0, 0);
        ASSERT_TRUE(m.glFocus(5, 0, 0));
        ASSERT_TRUE(m.setScale(r.s));
        ASSERT_TRUE(m.setScale(r.sx, r.sy, r.sz));
        EXPECT_TRUE(m.loShift(0, 0, -1));
        ExpectVectorNear(m.getPosition(), ov_Vector(1, 0, 0), 1e-12);
        EXPECT_TRUE(m.loShift(ov_Vector(0, 2, 0)));
        ExpectVectorNear(m.getPosition(), ov_Vector(1, 2, 0), 1e-12);
        EXPECT_TRUE(m.glShift(0, 0, 1));
        ExpectVectorNear(m.getPosition(), ov_Vector(1, 2, 1), 1e-12);
        ExpectConsistent(m);
    }
}

TEST(MatrixAdmin, AngleAndTurns) {
    ov_MatrixAdmin m;
    EXPECT_TRUE(m.setAngle(kPi / 2, 0, 0));
    ExpectVectorNear(m.getVec(), ov_Vector(1, 0, 0), 1e-15);

    // loTurn composes with the current orientation: a second quarter head
    // turn looks along +z; a pitch then raises the view in the own frame.
    EXPECT_TRUE(m.loTurn(kPi / 2, 0, 0));
    ExpectVectorNear(m.getVec(), ov_Vector(0, 0, 1), 1e-12);
    EXPECT_TRUE(m.loTurn(ov_Angle(0, kPi / 4, 0)));
    ExpectVectorNear(m.getVec(), ov_Vector(0, 1 / std::sqrt(2.0), 1 / std::sqrt(2.0)), 1e-12);
    ExpectAngleNear(m.getAngle(), ov_Angle(kPi, kPi / 4, 0), 1e-12);
    ExpectConsistent(m);

    // A turn equals the product of the two rotations.
    ov_MatrixAdmin n;
    n.setAngle(0.3, -0.2, 0.5);
    n.loTurn(-0.4, 0.7, 0.1);
    ov_OrthoMatrix e1, e2;
    e1.setEuler(0.3, -0.2, 0.5);
    e2.setEuler(-0.4, 0.7, 0.1);
    ov_OrthoMatrix expected;
    expected.setEuler(n.getAngle());
    ExpectMatrixNear(e1 * e2, expected, 1e-12);
}

// The rotations against their definitions as matrix products, from a placed,
// turned and scaled start.
TEST(MatrixAdmin, RotationsMatchMatrixProducts) {
    const ov_Vector c(0.5, -1.0, 2.0);
    const ov_Vector a(1.0, 0.0, -1.0);
    const ov_Vector b(2.0, 3.0, 0.5);
    const double theta = 0.7;

    auto axisP = [&](ov_Axis axis) {
        ov_OrthoMatrix t1, r, t2;
        t1.setTranslation(c);
        r.setRotation(theta, axis);
        t2.setTranslation(-c);
        return t1 * r * t2;
    };
    auto twoPointP = [&]() {
        ov_MatrixAdmin probe;
        ov_Angle hp;
        probe.VectorToHeadPitch(hp, b - a);
        ov_OrthoMatrix t1, e, e0, t2;
        t1.setTranslation(a);
        e.setEuler(hp.h, hp.p, theta);
        e0.setEuler(hp.h, hp.p, 0.0);
        t2.setTranslation(-a);
        return t1 * e * e0.getInverse() * t2;
    };

    struct Row {
        const char* name;
        std::function<bool(ov_MatrixAdmin&)> op;
        // The matrix P for the start placement, and whether the vectors turn.
        std::function<ov_Matrix(const ov_MatrixAdmin&)> p;
        bool turnsVectors;
    };
    std::vector<Row> rows;
    for (ov_Axis axis : {AXIS_X, AXIS_Y, AXIS_Z}) {
        rows.push_back({"glRotate axis",
                        [=](ov_MatrixAdmin& m) { return m.glRotate(c, axis, theta); },
                        [=](const ov_MatrixAdmin&) { return ov_Matrix(axisP(axis)); }, false});
        rows.push_back({"loRotate axis",
                        [=](ov_MatrixAdmin& m) { return m.loRotate(c.x, c.y, c.z, axis, theta); },
                        [=](const ov_MatrixAdmin& m) {
                            return m.getMatrix() * axisP(axis) * m.getMatrix().getInverse();
                        },
                        false});
        rows.push_back({"glRotateWithVec axis",
                        [=](ov_MatrixAdmin& m) { return m.glRotateWithVec(c, axis, theta); },
                        [=](const ov_MatrixAdmin&) { return ov_Matrix(axisP(axis)); }, true});
        rows.push_back({"loRotateWithVec axis",
                        [=](ov_MatrixAdmin& m) { return m.loRotateWithVec(c, axis, theta); },
                        [=](const ov_MatrixAdmin& m) {
                            return ov_Matrix(m.getOrthoMatrix() * axisP(axis) *
                                             m.getInverseOrthoMatrix());
                        },
                        true});
    }
    rows.push_back({"glRotate two points",
                    [&](ov_MatrixAdmin& m) { return m.glRotate(a, b, theta); },
                    [&](const ov_MatrixAdmin&) { return ov_Matrix(twoPointP()); }, false});
    rows.push_back(
        {"loRotate two points",
         [&](ov_MatrixAdmin& m) { return m.loRotate(a.x, a.y, a.z, b.x, b.y, b.z, theta); },
         [&](const ov_MatrixAdmin& m) {
             return m.getMatrix() * twoPointP() * m.getInverseOrthoMatrix();
         },
         false});
    rows.push_back({"glRotateWithVec two points",
                    [&](ov_MatrixAdmin& m) { return m.glRotateWithVec(a, b, theta); },
                    [&](const ov_MatrixAdmin&) { return ov_Matrix(twoPointP()); }, true});
    rows.push_back(
        {"loRotateWithVec two points",
         [&](ov_MatrixAdmin& m) { return m.loRotateWithVec(a.x, a.y, a.z, b.x, b.y, b.z, theta); },
         [&](const ov_MatrixAdmin& m) {
             return ov_Matrix(m.getOrthoMatrix() * twoPointP() * m.getInverseOrthoMatrix());
         },
         true});

    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << r.name << " (row " << i << ")");
        ov_MatrixAdmin m = MakePlaced();
        const ov_Matrix p = r.p(m);
        const ov_Vector pos = Apply(p, m.getPosition(), 1.0);
        const ov_Vector vec = r.turnsVectors ? Apply(p, m.getVec(), 0.0) : m.getVec();
        const ov_Vector up = r.turnsVectors ? Apply(p, m.getUpvec(), 0.0) : m.getUpvec();
        EXPECT_TRUE(r.op(m));
        ExpectVectorNear(m.getPosition(), pos, 1e-12);
        ExpectVectorNear(m.getVec(), vec, 1e-12);
        ExpectVectorNear(m.getUpvec(), up, 1e-12);
        ExpectConsistent(m);
    }
}

// The same rotations checked against plain geometry.
TEST(MatrixAdmin, RotationsMoveAndTurnAsExpected) {
    // About the global y axis through the origin.
    ov_MatrixAdmin m;
    m.glPlace(1, 0, 0);
    EXPECT_TRUE(m.glRotate(ov_Vector(0, 0, 0), AXIS_Y, kPi / 2));
    ExpectVectorNear(m.getPosition(), ov_Vector(0, 0, -1), 1e-15);
    ExpectVectorNear(m.getVec(), ov_Vector(0, 0, -1), 0.0);
    ov_MatrixAdmin w;
    w.glPlace(1, 0, 0);
    EXPECT_TRUE(w.glRotateWithVec(0, 0, 0, AXIS_Y, kPi / 2));
    ExpectVectorNear(w.getPosition(), ov_Vector(0, 0, -1), 1e-15);
    ExpectVectorNear(w.getVec(), ov_Vector(-1, 0, 0), 1e-15);

    // Two points: right-handed about the directed line from a to b.
    struct Row {
        ov_Vector a, b, start, end;
    } rows[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
        {{1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {1, 0, -1}},
        {{0, 0, 5}, {3, 0, 5}, {0, 1, 5}, {0, 0, 6}},
        {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},  // a third of a turn is the cyclic shift
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "axis to (" << r.b.x << ", " << r.b.y << ", " << r.b.z << ")");
        const double angle = (r.b - r.a) == ov_Vector(1, 1, 1) ? 2 * kPi / 3 : kPi / 2;
        ov_MatrixAdmin n;
        n.glPlace(r.start);
        EXPECT_TRUE(n.glRotate(r.a, r.b, angle));
        ExpectVectorNear(n.getPosition(), r.end, 1e-12);
    }

    // In the own frame: looking along +x from (5, 0, 0); the vertical axis
    // through the local point 2 ahead. Half a turn puts the position 4 ahead
    // in the frame of loRotate (scaled) and loRotateWithVec (unscaled).
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        ov_MatrixAdmin lo;
        lo.glPlace(5, 0, 0);
        lo.glFocus(10, 0, 0);
        lo.setScale(scale);
        ov_MatrixAdmin loVec = lo;
        EXPECT_TRUE(lo.loRotate(ov_Vector(0, 0, -2), AXIS_Y, kPi));
        ExpectVectorNear(lo.getPosition(), ov_Vector(5 + 4 * scale, 0, 0), 1e-12);
        ExpectVectorNear(lo.getVec(), ov_Vector(1, 0, 0), 1e-12);
        EXPECT_TRUE(loVec.loRotateWithVec(ov_Vector(0, 0, -2), AXIS_Y, kPi));
        ExpectVectorNear(loVec.getPosition(), ov_Vector(9, 0, 0), 1e-12);
        ExpectVectorNear(loVec.getVec(), ov_Vector(-1, 0, 0), 1e-12);
        // The two-point local forms agree with the axis forms here.
        ov_MatrixAdmin lo2;
        lo2.glPlace(5, 0, 0);
        lo2.glFocus(10, 0, 0);
        lo2.setScale(scale);
        EXPECT_TRUE(lo2.loRotateWithVec(ov_Vector(0, 0, -2), ov_Vector(0, 1, -2), kPi));
        ExpectVectorNear(lo2.getPosition(), ov_Vector(9, 0, 0), 1e-12);
        ExpectVectorNear(lo2.getVec(), ov_Vector(-1, 0, 0), 1e-12);
    }
}
