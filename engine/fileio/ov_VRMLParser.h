#pragma once

#include <cstdio>
#include <string>

#include "fileio/ov_ParserBase.h"

// Reads the Shape nodes of a VRML 2.0 file (their Material, Coordinate
// points and coordIndex faces) into the target. The reader is shallow: it
// looks for these keywords in the text of each Shape and ignores the scene
// graph around them (no transforms, no DEF/USE, no normals or texture
// coordinates).
class ov_VRMLParser : public ov_ParserBase {
  public:
    // Longest first line looked at for the header.
    static constexpr size_t kMaxHeaderBytes = 510;

    // Builds the target from the file. merge joins equal points across the
    // whole file and is handed to the build as its option; per-face
    // materials selects the per-element material mode when the file has a
    // material. False without a target, when the file cannot be opened or
    // read, when its first line does not start with "#VRML V2.0", when a
    // finished face names a point its Shape does not have, when the points
    // are too many to number, or when the build is refused; the target is
    // then left as it was. A file without finished faces builds nothing and
    // succeeds, replacing only the palette.
    bool readFile(const std::string& fileName, bool perFaceMaterials, bool merge);
    // The same on an open stream (read from its start); name is used in reports.
    bool readStream(std::FILE* file, bool perFaceMaterials, bool merge, const std::string& name);
};
