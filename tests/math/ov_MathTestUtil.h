/*
 * Compares two vectors component by component within an absolute tolerance; a tol of 0 demands
 * equality.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/ov_Error.h"
#include "math/ov_Vector.h"
#include "support/ov_ErrorCapture.h"

inline void ExpectNear(const ov_Vector& a, const ov_Vector& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
