// The BMP file reader over arbitrary bytes, written to a temporary file.
#include <cstddef>
#include <cstdint>

#include "image/ov_Image.h"
#include "ov_FuzzTempFile.h"
#include "ov_ImageFuzzLimit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ov_FuzzTempFile file;
    ov_FuzzLimitImages();
    if (!file.write(data, size)) return 0;
    ov_Image image;
    if (image.loadBMPFile(file.path()) && image.holdsStorage()) {
        // Touch the far corner so the sanitizer sees a short storage.
        volatile int v = image.getRed(image.getWidth() - 1, image.getHeight() - 1);
        (void)v;
    }
    return 0;
}
