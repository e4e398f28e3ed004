#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/ov_Error.h"

// Collects the reports the error channel writes while the capture is alive:
// output mode 3 writes each report at once to standard error, which the
// capture redirects. Restores the previous mode when done.
class ov_ErrorCapture {
  public:
    ov_ErrorCapture() : savedMode(ov_GetErrorOutput()) {
        ov_SetErrorOutput(3);
        testing::internal::CaptureStderr();
    }
    ~ov_ErrorCapture() { text(); }

    ov_ErrorCapture(const ov_ErrorCapture&) = delete;
    ov_ErrorCapture& operator=(const ov_ErrorCapture&) = delete;

    // Everything reported so far; ends the capture.
    const std::string& text() {
        if (!finished) {
            captured = testing::internal::GetCapturedStderr();
            ov_SetErrorOutput(savedMode);
            finished = true;
        }
        return captured;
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
