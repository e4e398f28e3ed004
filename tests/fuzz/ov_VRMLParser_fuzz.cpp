// Feeds arbitrary bytes to the VRML reader.
#include "fileio/ov_VRMLParser.h"
#include "ov_FileReaderFuzz.h"
#include "shape/ov_IndexFaceSet.h"

// Calls the reader on one open stream with both flags off, then both on, giving each pass its own
// face set and parser.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ov_FuzzReadBytes(data, size, [](std::FILE* file) {
        for (bool merge : {false, true}) {
            ov_IndexFaceSet set;
            ov_VRMLParser parser;
            parser.setTarget(&set);
            parser.readStream(file, merge, merge, "fuzz");
        }
    });
    return 0;
}
