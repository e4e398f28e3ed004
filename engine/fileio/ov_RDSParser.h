#pragma once

#include <cstdio>
#include <string>

#include "fileio/ov_ParserBase.h"

// Reads RDS files: "Posn" lines inside "Vrts" sections give vertices,
// "PgSz" and "Pgon" lines inside "Pgns" sections give polygons whose numbers
// refer to the vertices in reading order. A "vmda" line starts a new object;
// merging never joins vertices of different objects.
class ov_RDSParser : public ov_ParserBase {
  public:
    // Longest first line (line feed included).
    static constexpr size_t kMaxFirstLineBytes = 254;

    // Clears the target and builds it from the file; merge joins vertices
    // at equal positions within one object. False without a target, when
    // the file cannot be opened, when the first line does not start with
    // "3DC", when a polygon names a vertex that was not read or does not
    // have its stated size, or when the build is refused.
    bool readFile(const std::string& fileName, bool merge);
    // The same on an open stream (read from its start); name is used in reports.
    bool readStream(std::FILE* file, bool merge, const std::string& name);
};
