#pragma once

#include <cstdio>
#include <string>

#include "fileio/ov_ParserBase.h"

// Reads the 3DFACE entities of a DXF file into the target shape: a face
// whose fourth corner repeats the third is a triangle, otherwise a
// quadrilateral. Other entities and group codes are read past.
class ov_DXFParser : public ov_ParserBase {
  public:
    // Clears the target and builds it from the file's 3DFACE entities; merge
    // joins corners at equal positions. False without a target, when the file
    // cannot be opened, when it holds no 3DFACE with corner codes 10, 20, 30
    // or when the build is refused.
    bool readFile(const std::string& fileName, bool merge);
    // The same on an open stream (read from its start); name is used in reports.
    bool readStream(std::FILE* file, bool merge, const std::string& name);
};
