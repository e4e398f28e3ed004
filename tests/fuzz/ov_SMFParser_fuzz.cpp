// Feeds arbitrary bytes to the SMF reader.
#include "fileio/ov_SMFParser.h"
#include "ov_FileReaderFuzz.h"
#include "shape/ov_IndexFaceSet.h"

// Parses the input as an open stream into a fresh face set, ignoring the result because refused
// input is normal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ov_FuzzReadBytes(data, size, [](std::FILE* file) {
        ov_IndexFaceSet set;
        ov_SMFParser parser;
        parser.setTarget(&set);
        parser.readStream(file, "fuzz");
    });
    return 0;
}
