#pragma once

#include <cstdio>
#include <string>

#include "fileio/ov_ParserBase.h"

// Reads SMF files with "#$vertices" and "#$faces" count headers: "v" lines
// give vertices, "f" lines faces (their index order reversed). 0-based
// files are shifted to 1-based.
class ov_SMFParser : public ov_ParserBase {
  public:
    // Longest header or vertex line, and longest face line (line feed included).
    static constexpr size_t kMaxLineBytes = 499;
    static constexpr size_t kMaxFaceLineBytes = 254;

    // Clears the target and builds it from the file. False without a
    // target, when the file cannot be opened, when a count header is missing
    // or not positive, when the file holds fewer vertices or faces than
    // declared, or when the build is refused.
    bool readFile(const std::string& fileName);
    // The same on an open stream (read from its start); name is used in reports.
    bool readStream(std::FILE* file, const std::string& name);
};
