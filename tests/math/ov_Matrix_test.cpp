/*
 * Pins down the conventions of the 4x4 matrix classes with small cases whose answers can be worked
 * out by hand. Points are column vectors, so in a product the right-hand matrix acts first, and
 * translation sits in column 3. Several tests fill a table and loop over it, with SCOPED_TRACE
 * naming the row that fails. One helper builds a matrix from a flat list, the other applies a
 * matrix to a vector. Whole-matrix comparisons go through the tolerant operator==, so tests that
 * need exact equality compare elements instead.
 */
#include "math/ov_Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "math/ov_Angle.h"
#include "ov_MathTestUtil.h"

namespace {

const double kPi = 3.14159265358979323846;

// The list is read row by row: the seventh value has k = 6 and lands in m[1][2]. More than 16
// values would index past the last row, and fewer leave the remaining elements at their identity
// defaults.
ov_Matrix fromRows(std::initializer_list<double> values) {
    ov_Matrix m;
    unsigned k = 0;
    for (double v : values) {
        m[k / 4][k % 4] = v;
        ++k;
    }
    return m;
}

// Works on a copy because operator*= overwrites the vector. ov_Matrix arguments are accepted here
// too.
ov_Vector apply(const ov_OrthoMatrix& m, const ov_Vector& p) {
    ov_Vector v = p;
    v *= m;
    return v;
}

TEST(OrthoMatrix, RotationsTranslationAndEuler) {
    struct Row {
        const char* name;
        ov_OrthoMatrix m;
        ov_Vector in, out;
    };
    auto rot = [](double a, ov_Axis axis) {
        ov_OrthoMatrix m;
        m.setRotation(a, axis);
        return m;
    };
    auto euler = [](double h, double p, double b) {
        ov_OrthoMatrix m;
        m.setEuler(h, p, b);
        return m;
    };
    ov_OrthoMatrix trans;
    trans.setTranslation(ov_Vector(1, 2, 3));
    // Angles are in radians. In the direction row, head 0.3 and pitch 0.2 turn -z into about
    // (0.290, 0.199, -0.936); bank 0.1 is absent from the expected value because it turns about
    // the viewing direction itself. Axis 7 selects no rotation, and the matrix must then act as
    // the identity.
    const Row rows[] = {
        {"z quarter turn", rot(kPi / 2, AXIS_Z), {1, 0, 0}, {0, 1, 0}},
        {"x quarter turn", rot(kPi / 2, AXIS_X), {0, 1, 0}, {0, 0, 1}},
        {"y quarter turn", rot(kPi / 2, AXIS_Y), {0, 0, 1}, {1, 0, 0}},
        {"other axis is identity", rot(1.0, 7), {1, 2, 3}, {1, 2, 3}},
        {"translation", trans, {1, 1, 1}, {2, 3, 4}},
        {"euler zero", euler(0, 0, 0), {1, 2, 3}, {1, 2, 3}},
        {"euler head", euler(kPi / 2, 0, 0), {0, 0, -1}, {1, 0, 0}},
        {"euler pitch", euler(0, kPi / 2, 0), {0, 0, -1}, {0, 1, 0}},
        {"euler bank rolls up", euler(0, 0, kPi / 2), {0, 1, 0}, {1, 0, 0}},
        {"euler direction",
         euler(0.3, 0.2, 0.1),
         {0, 0, -1},
         {std::sin(0.3) * std::cos(0.2), std::sin(0.2), -std::cos(0.3) * std::cos(0.2)}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ExpectNear(apply(r.m, r.in), r.out, 1e-12);
    }
    ov_OrthoMatrix a, b;
    a.setEuler(ov_Angle(0.3, 0.2, 0.1));
    b.setEuler(0.3, 0.2, 0.1);
    EXPECT_EQ(a, b);
}

TEST(OrthoMatrix, VectorProductsAndDirections) {
    ov_OrthoMatrix t;
    t.setTranslation(5, 6, 7);
    // A fourth component of 0 marks a direction, which a translation must not move.
    ov_HVector dir(1, 2, 3, 0);
    dir *= t;
    EXPECT_EQ(dir, ov_HVector(1, 2, 3, 0));
    ov_HVector point(1, 2, 3, 1);
    point *= t;
    EXPECT_EQ(point, ov_HVector(6, 8, 10, 1));
    // The translation is scaled by the fourth component: x becomes 1 + 2 * 5 = 11, and the 2
    // itself is kept.
    ov_HVector weighted = t * ov_HVector(1, 1, 1, 2);
    EXPECT_EQ(weighted, ov_HVector(11, 13, 15, 2));
    // The fourth component of M * (v, 1) is dropped, not divided by.
    ov_Matrix p;
    p[3][3] = 2;
    ExpectNear(apply(p, {1, 2, 3}), {1, 2, 3}, 0);
}

TEST(OrthoMatrix, ProductOrderAndRigidInverse) {
    ov_OrthoMatrix r, t;
    r.setRotation(kPi / 2, AXIS_Z);
    t.setTranslation(1, 0, 0);
    // Column vectors: r * t translates first, then rotates.
    ExpectNear(apply(r * t, {0, 0, 0}), {0, 1, 0}, 1e-12);
    ExpectNear(apply(t * r, {0, 0, 0}), {1, 0, 0}, 1e-12);
    // operator*= multiplies on the right, so c becomes c * t and not t * c.
    ov_OrthoMatrix c = r;
    c *= t;
    EXPECT_EQ(c, r * t);

    ov_OrthoMatrix m;
    m.setEuler(0.7, -0.4, 1.1);
    ov_OrthoMatrix tr;
    tr.setTranslation(3, -2, 5);
    // The rotation acts first and the translation second. With both present, a bare transpose is
    // not the inverse, so the checks below need the translation undone as well.
    m = tr * m;
    ov_OrthoMatrix inv = m.getInverse();
    EXPECT_EQ(m * inv, ov_OrthoMatrix());
    EXPECT_EQ(inv * m, ov_OrthoMatrix());
    ov_OrthoMatrix in = m;
    EXPECT_TRUE(in.invert());
    EXPECT_EQ(in, inv);
    ov_OrthoMatrix tt = m;
    tt.transpose();
    // The swap includes the fourth column: m[0][3] held the translation 3, and after the transpose
    // that place holds the 0 from the bottom row.
    EXPECT_EQ(tt[0][3], m[3][0]);
    EXPECT_EQ(tt[2][1], m[1][2]);
}

TEST(OrthoMatrix, ElementAccessAndRangeReports) {
    ov_OrthoMatrix m;
    m.set(1, 2, 5.0);
    EXPECT_EQ(m[1][2], 5.0);
    m.setRow(0, ov_Vector(1, 2, 3));
    // After a three-component write, the fourth element reads as in the identity: 0 in row 0, and
    // 1 in column 3 below.
    EXPECT_EQ(m.getRow(0), ov_HVector(1, 2, 3, 0));
    m.setRow(0, ov_HVector(4, 5, 6, 7));
    EXPECT_EQ(m.getRow(0), ov_HVector(4, 5, 6, 7));
    m.setCol(3, ov_Vector(8, 9, 10));
    EXPECT_EQ(m.getCol(3), ov_HVector(8, 9, 10, 1));
    m.setCol(1, ov_HVector(1, 1, 1, 1));
    EXPECT_EQ(m.getCol(1), ov_HVector(1, 1, 1, 1));

    struct Row {
        const char* name;
        std::function<void(ov_OrthoMatrix&)> call;
        const char* expected;
    };
    // Index 4 is the first one out of range. For setRow and setCol the error code tells the
    // overloads apart: 1 for ov_Vector, 2 for ov_HVector. The getters still have to return
    // something, and that is (0, 0, 0, 1).
    const Row rows[] = {
        {"set", [](ov_OrthoMatrix& x) { x.set(0, 4, 1.0); },
         "ov_OrthoMatrix::set -- ErrorCode 1\nID Error\n"},
        {"set row", [](ov_OrthoMatrix& x) { x.set(4, 0, 1.0); },
         "ov_OrthoMatrix::set -- ErrorCode 1\nID Error\n"},
        {"setRow vector", [](ov_OrthoMatrix& x) { x.setRow(4, ov_Vector(1, 1, 1)); },
         "ov_OrthoMatrix::setRow -- ErrorCode 1\nID Error\n"},
        {"setRow hvector", [](ov_OrthoMatrix& x) { x.setRow(9, ov_HVector(1, 1, 1, 1)); },
         "ov_OrthoMatrix::setRow -- ErrorCode 2\nID Error\n"},
        {"setCol vector", [](ov_OrthoMatrix& x) { x.setCol(4, ov_Vector(1, 1, 1)); },
         "ov_OrthoMatrix::setCol -- ErrorCode 1\nID Error\n"},
        {"setCol hvector", [](ov_OrthoMatrix& x) { x.setCol(4, ov_HVector(1, 1, 1, 1)); },
         "ov_OrthoMatrix::setCol -- ErrorCode 2\nID Error\n"},
        {"getRow", [](ov_OrthoMatrix& x) { EXPECT_EQ(x.getRow(4), ov_HVector(0, 0, 0, 1)); },
         "ov_OrthMatrix::getRow -- ErrorCode 1\nID Error\n"},
        {"getCol", [](ov_OrthoMatrix& x) { EXPECT_EQ(x.getCol(4), ov_HVector(0, 0, 0, 1)); },
         "ov_OrthMatrix::getCol -- ErrorCode 1\nID Error\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ov_OrthoMatrix before = m;
        // Has to exist before the call to collect its report. Building it inside the loop keeps
        // one row's text out of the next comparison.
        ov_test::ErrorCapture capture;
        r.call(m);
        EXPECT_EQ(capture.text(), r.expected);
        // Elements are compared exactly, because operator== would accept a change as small as
        // 5e-13.
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], before[i][j]);
    }
}

TEST(OrthoMatrix, EqualityTolerance) {
    ov_OrthoMatrix a, b;
    // The two values bracket the tolerance: a difference of 5e-13 still counts as equal, 2e-12
    // does not.
    b[2][1] = 5e-13;
    EXPECT_TRUE(a == b);
    b[2][1] = 2e-12;
    EXPECT_TRUE(a != b);
}

TEST(OrthoMatrix, PrintFormat) {
    ov_OrthoMatrix m;
    // Printed with six decimals, -12.500000 fills the ten-character field, so the separating space
    // in front of it becomes visible.
    m[0][3] = -12.5;
    {
        ov_test::ErrorCapture capture;
        m.Print();
        EXPECT_EQ(capture.text(),
                  "Matrix = \n"
                  "\t|   1.000000   0.000000   0.000000 -12.500000 |\n"
                  "\t|   0.000000   1.000000   0.000000   0.000000 |\n"
                  "\t|   0.000000   0.000000   1.000000   0.000000 |\n"
                  "\t|   0.000000   0.000000   0.000000   1.000000 |\n");
    }
    ov_test::ErrorCapture capture;
    ov_Matrix().Print("M");
    // The heading is 13 characters long including its newline; the rows below it were checked
    // above.
    EXPECT_EQ(capture.text().substr(0, 13), "Matrix[M] = \n");
}

TEST(Matrix, ScalingSumsAndProducts) {
    ov_Matrix s;
    s.setScaling(ov_Vector(2, 3, 4));
    ExpectNear(apply(s, {1, 1, 1}), {2, 3, 4}, 0);
    ov_OrthoMatrix t;
    t.setTranslation(1, 2, 3);
    // The scaling acts last here: the origin moves to (1, 2, 3) and is then stretched to (2, 6,
    // 12). In t * s the scaling leaves the origin in place, so only (1, 2, 3) remains.
    ov_Matrix st = s * t;
    ExpectNear(apply(st, {0, 0, 0}), {2, 6, 12}, 0);
    ov_Matrix ts = t * s;
    ExpectNear(apply(ts, {0, 0, 0}), {1, 2, 3}, 0);
    ov_Matrix ss = s * s;
    ExpectNear(apply(ss, {1, 1, 1}), {4, 9, 16}, 0);
    ov_Matrix c = s;
    c *= t;
    EXPECT_EQ(c, st);

    // Sums cover the bottom row as well, so [3][3] is 1 + 1 = 2 and the result is no longer an
    // affine transform.
    ov_Matrix sum = s + t;
    EXPECT_EQ(sum[0][0], 3.0);
    EXPECT_EQ(sum[0][3], 1.0);
    EXPECT_EQ(sum[3][3], 2.0);
    ov_Matrix diff = t - s;
    EXPECT_EQ(diff[1][1], -2.0);
    EXPECT_EQ(diff[1][3], 2.0);
    ov_Matrix d2 = s - s;
    EXPECT_EQ(d2[3][3], 0.0);
    c = t;
    c += s;
    EXPECT_EQ(c, sum);
    c -= s;
    EXPECT_EQ(c, ov_Matrix(t));
    EXPECT_EQ(ov_HVector(2, 3, 4, 1), s * ov_HVector(1, 1, 1, 1));
}

TEST(Matrix, GeneralInverse) {
    struct Row {
        const char* name;
        ov_Matrix m;
    };
    // A fixed seed repeats the same matrix from run to run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(-10, 10);
    ov_Matrix random;
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j) random[i][j] = d(rng);
    // The pivoting row has a zero at [0][0], so elimination without a row exchange would divide by
    // zero. The badly scaled row mixes entries of 1e-6 and 1e6 and must still count as invertible,
    // unlike the 1e-13 row in the singular test.
    const Row rows[] = {
        {"diagonal", fromRows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1})},
        {"needs pivoting", fromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0})},
        {"badly scaled rows", fromRows({1e-6, 2e-6, 0, 0, 3, 1, 0, 0, 0, 0, 1e6, 1, 0, 0, 0, 1})},
        {"random", random},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ov_Matrix inv = r.m;
        // invert() works in place, so r.m keeps the original for the product check below.
        ASSERT_TRUE(inv.invert());
        EXPECT_TRUE(r.m.isInvertible());
        EXPECT_FALSE(r.m.isSingular());
        ov_Matrix id = r.m * inv;
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned j = 0; j < 4; ++j) EXPECT_NEAR(id[i][j], i == j ? 1.0 : 0.0, 1e-9);
        EXPECT_EQ(r.m.getInverse(), inv);
    }
    ov_Matrix diag = rows[0].m;
    diag.invert();
    EXPECT_EQ(diag, fromRows({0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0.125, 0, 0, 0, 0, 1}));
}

TEST(Matrix, SingularMatricesFailAndStayUnchanged) {
    struct Row {
        const char* name;
        ov_Matrix m;
    };
    // In the dependent case the second column is twice the first. The last row has a tiny but
    // nonzero determinant: 1e-13 is treated as zero.
    const Row rows[] = {
        {"zero", fromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"one zero row", fromRows({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"two equal rows", fromRows({1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 0, 1})},
        {"dependent columns", fromRows({1, 2, 0, 0, 2, 4, 0, 0, 3, 6, 1, 0, 0, 0, 0, 1})},
        {"near zero row", fromRows({1, 0, 0, 0, 0, 1e-13, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ov_Matrix m = r.m;
        EXPECT_FALSE(m.invert());
        EXPECT_FALSE(m.isInvertible());
        EXPECT_TRUE(m.isSingular());
        // An elimination that gives up halfway must not leave reduced rows behind, hence the exact
        // comparison.
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned j = 0; j < 4; ++j) EXPECT_EQ(m[i][j], r.m[i][j]);
        // On failure getInverse() returns the original matrix unchanged, which looks like an
        // ordinary result, so callers have to ask isInvertible() to tell the difference.
        ov_Matrix g = r.m.getInverse();
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned j = 0; j < 4; ++j) EXPECT_EQ(g[i][j], r.m[i][j]);
    }
}

TEST(Matrix, SolveBasis) {
    ExpectNear(solveBasis({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), {1, 2, 3}, 1e-12);
    // The result holds the coefficients of the three basis vectors: (3, 3, 0) is 3 * (1, 1, 0) + 0
    // * (1, -1, 0).
    ExpectNear(solveBasis({3, 3, 0}, {1, 1, 0}, {1, -1, 0}, {0, 0, 1}), {3, 0, 0}, 1e-12);
    // (2, 0, 0) is a multiple of (1, 0, 0), so there is no unique answer and the zero vector comes
    // back.
    ExpectNear(solveBasis({1, 2, 3}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}), {0, 0, 0}, 0);
}

}  // namespace
