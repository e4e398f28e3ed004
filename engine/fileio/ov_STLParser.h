#pragma once

#include <cstdio>
#include <string>

#include "fileio/ov_ParserBase.h"

// Reads STL files into the target shape. Text files follow the keyword
// rules (matched case-insensitively); a file whose size is exactly 84 + 50 x
// the triangle count stored in bytes 80 to 83 is read as binary STL,
// whatever its 80-byte header says.
class ov_STLParser : public ov_ParserBase {
  public:
    // Longest text line (line feed included); longer lines arrive in pieces.
    static constexpr size_t kMaxLineBytes = 510;

    // Clears the target and builds it from the file; merge joins corners at
    // equal positions. False without a target, when the file cannot be
    // opened, when its content is not STL or when the build is refused.
    bool readFile(const std::string& fileName, bool merge);
    // The same on an open stream (read from its start); name is used in reports.
    bool readStream(std::FILE* file, bool merge, const std::string& name);
};
