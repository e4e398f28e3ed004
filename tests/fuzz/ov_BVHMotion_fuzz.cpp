// Feeds arbitrary bytes to the BVH reader, then plays what it read.
#include "fileio/ov_BVHMotion.h"
#include "ov_FileReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ov_FuzzReadBytes(data, size, [](std::FILE* file) {
        ov_BVHMotion motion;
        if (motion.readStream(file, "fuzz")) {
            motion.nextFrame();
            motion.setTime(0.5);
            motion.setFrame(motion.getFrameCount());
        }
    });
    return 0;
}
