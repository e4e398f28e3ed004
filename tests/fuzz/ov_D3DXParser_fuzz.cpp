// Feeds arbitrary bytes to the DirectX reader with an animation, then poses
// what it read.
#include "fileio/ov_D3DXAnimation.h"
#include "fileio/ov_D3DXParser.h"
#include "ov_FileReaderFuzz.h"
#include "shape/ov_IndexFaceSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ov_FuzzReadBytes(data, size, [](std::FILE* file) {
        ov_IndexFaceSet set;
        ov_D3DXParser parser;
        parser.setTarget(&set);
        parser.setAnimation(set.getAnimation());
        bool animated = false;
        if (parser.readStream(file, "fuzz", "", -1, false, animated)) {
            set.setAnimationTime(-1);
            set.setAnimationTime(1000);
        }
    });
    return 0;
}
