// Feeds arbitrary bytes to the STL reader.
#include "fileio/ov_STLParser.h"
#include "ov_FileReaderFuzz.h"
#include "shape/ov_IndexFaceSet.h"

// Runs the reader on one open stream twice, merging off and then on, with a new face set and
// parser for each pass.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ov_FuzzReadBytes(data, size, [](std::FILE* file) {
        for (bool merge : {false, true}) {
            ov_IndexFaceSet set;
            ov_STLParser parser;
            parser.setTarget(&set);
            parser.readStream(file, merge, "fuzz");
        }
    });
    return 0;
}
