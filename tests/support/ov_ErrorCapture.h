#pragma once

// Captures what the engine reports through its error channel: the channel
// writes every report at once to a temporary error file, and take() returns
// what was written since the last take.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "base/ov_Error.h"

namespace ov_test {

class ErrorCapture {
  public:
    ErrorCapture() : path(testing::TempDir() + "ov_error_capture.txt") { open(); }
    ~ErrorCapture() {
        close();
        std::remove(path.c_str());
    }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // The reports written since construction or the last take, each as
    // "class::function -- ErrorCode n\nmessage\n".
    std::string take() {
        close();
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        open();
        return text.str();
    }

    // The text one full report gives.
    static std::string report(const std::string& className, const std::string& function, int code,
                              const std::string& message) {
        return className + "::" + function + " -- ErrorCode " + std::to_string(code) + "\n" +
               message + "\n";
    }

  private:
    void open() {
        std::remove(path.c_str());
        EXPECT_TRUE(ov_SetErrorFile(path));
        ov_SetErrorOutput(9);  // written at once, to the file
    }
    void close() {
        ov_SetErrorOutput(0);
        // Opening a file that cannot exist closes the current one.
        ov_SetErrorFile("/nonexistent-dir/ov-none");
    }

    std::string path;
};

}  // namespace ov_test
