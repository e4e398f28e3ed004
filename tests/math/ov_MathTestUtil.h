#pragma once

#include <gtest/gtest.h>

#include <string>

#include "math/ov_Vector.h"
#include "base/ov_Error.h"

// Collects what the error channel writes while it is alive: reports go to
// standard output at once (mode 5) and are captured there.
class ErrorCapture {
  public:
    ErrorCapture() {
        saved = ov_GetErrorOutput();
        ov_SetErrorOutput(5);
        testing::internal::CaptureStdout();
    }
    ~ErrorCapture() {
        if (!taken) testing::internal::GetCapturedStdout();
        ov_SetErrorOutput(saved);
    }
    std::string text() {
        taken = true;
        std::string out = testing::internal::GetCapturedStdout();
        ov_SetErrorOutput(saved);
        return out;
    }

  private:
    int saved = 0;
    bool taken = false;
};

inline void ExpectNear(const ov_Vector& a, const ov_Vector& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
