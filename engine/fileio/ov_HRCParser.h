#pragma once

#include <cstdio>
#include <string>

#include "fileio/ov_ParserBase.h"

// Reads the mesh block of an HRC file: a counted list of vertex positions
// and a counted list of polygons, each a counted list of 0-based vertex
// numbers.
class ov_HRCParser : public ov_ParserBase {
  public:
    // What the first line must start with.
    static const char* const kHeader;  // "HRCH: Softimage 4D Creative Environment"

    // Clears the target and builds it from the file. False without a target,
    // when the file cannot be opened, when the first line is not the header,
    // when a count disagrees with what the file lists, or when the build is
    // refused.
    bool readFile(const std::string& fileName);
    // The same on an open stream (read from its start); name is used in reports.
    bool readStream(std::FILE* file, const std::string& name);
};
