// The PNG memory reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "image/ov_Image.h"
#include "ov_ImageFuzzLimit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ov_FuzzLimitImages();
    ov_Image image;
    if (image.loadPNGMemory(data, size) && image.holdsStorage()) {
        // Touch the far corner so the sanitizer sees a short storage.
        volatile int v = image.getRed(image.getWidth() - 1, image.getHeight() - 1);
        (void)v;
    }
    return 0;
}
