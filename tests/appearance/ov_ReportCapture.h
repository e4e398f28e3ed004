#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/ov_Error.h"

// Collects what the error channel writes while it lives: reports and
// messages go to standard output at once (output mode 5) and are captured.
class ov_ReportCapture {
  public:
    ov_ReportCapture() : savedMode(ov_GetErrorOutput()) {
        ov_SetErrorOutput(5);
        testing::internal::CaptureStdout();
    }
    ~ov_ReportCapture() {
        if (capturing) testing::internal::GetCapturedStdout();
        ov_SetErrorOutput(savedMode);
    }
    ov_ReportCapture(const ov_ReportCapture&) = delete;
    ov_ReportCapture& operator=(const ov_ReportCapture&) = delete;

    // Ends the capture and returns everything written.
    std::string text() {
        capturing = false;
        return testing::internal::GetCapturedStdout();
    }

    // The text a full report produces.
    static std::string report(const std::string& cls, const std::string& fn, int code,
                              const std::string& message) {
        return cls + "::" + fn + " -- ErrorCode " + std::to_string(code) + "\n" + message + "\n";
    }

  private:
    int savedMode;
    bool capturing = true;
};
