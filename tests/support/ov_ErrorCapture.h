#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/ov_Error.h"

namespace ov_test {

// Collects what the error channel writes while the capture is alive: output
// mode 3 writes each report and message at once to standard error, which the
// capture redirects. The previous mode comes back when the capture ends.
class ErrorCapture {
  public:
    ErrorCapture() : savedMode(ov_GetErrorOutput()) {
        ov_SetErrorOutput(3);
        testing::internal::CaptureStderr();
    }
    ~ErrorCapture() { text(); }

    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // Everything written so far; the first call ends the capture.
    const std::string& text() {
        if (!finished) {
            captured = testing::internal::GetCapturedStderr();
            ov_SetErrorOutput(savedMode);
            finished = true;
        }
        return captured;
    }

    // What was written since the capture began or the last take; the capture
    // goes on.
    std::string take() {
        if (finished) return std::string();
        std::string part = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return part;
    }

    // The text one report produces in the channel's standard form.
    static std::string report(const std::string& className, const std::string& function, int code,
                              const std::string& message) {
        return className + "::" + function + " -- ErrorCode " + std::to_string(code) + "\n" +
               message + "\n";
    }

  private:
    int savedMode;
    bool finished = false;
    std::string captured;
};

}  // namespace ov_test
