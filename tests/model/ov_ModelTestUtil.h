/*
 * Comparison helpers for the model tests. They check values element by element, so a failure names
 * the component that is off.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "math/ov_Angle.h"
#include "math/ov_OrthoMatrix.h"
#include "math/ov_Vector.h"

constexpr double kPi = 3.141592653589793;

inline void ExpectVectorNear(const ov_Vector& actual, const ov_Vector& expected,
                             double tol = 1e-9) {
    EXPECT_NEAR(actual.x, expected.x, tol) << "x";
    EXPECT_NEAR(actual.y, expected.y, tol) << "y";
    EXPECT_NEAR(actual.z, expected.z, tol) << "z";
}

// Angles are compared as plain numbers without wrapping, so head pi and head -pi count as
// different.
inline void ExpectAngleNear(const ov_Angle& actual, const ov_Angle& expected, double tol = 1e-9) {
    EXPECT_NEAR(actual.h, expected.h, tol) << "head";
    EXPECT_NEAR(actual.p, expected.p, tol) << "pitch";
    EXPECT_NEAR(actual.b, expected.b, tol) << "bank";
}

inline void ExpectMatrixNear(const ov_OrthoMatrix& actual, const ov_OrthoMatrix& expected,
                             double tol = 1e-9) {
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual[i][j], expected[i][j], tol) << "element (" << i << ", " << j << ")";
        }
    }
}

// x, y, z of m * (v, w).
inline ov_Vector Apply(const ov_OrthoMatrix& m, const ov_Vector& v, double w) {
    // With w = 1 the translation part of m acts on v; with w = 0 v is treated as a direction and
    // only turned or scaled.
    return (m * ov_HVector(v, w)).getVector();
}
