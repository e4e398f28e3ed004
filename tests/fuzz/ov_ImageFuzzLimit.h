#pragma once

#include "image/ov_Image.h"

// The fuzzer stops at allocations above 256 MB. A small input can still
// describe a real picture whose storage passes that (a few kilobytes of
// deflate or JPEG data can decode to millions of plain pixels), so the image
// targets lower the decoded-pixel limit as an application would: headers
// that promise more than the data holds are still refused by the readers'
// own bounds, below this limit.
inline void ov_FuzzLimitImages() {
    static const bool done = (ov_Image::setMaxDecodedPixels(uint64_t{1} << 22), true);
    (void)done;
}
