// Window capture: the render window's captureImage and captureToFile, and
// the engine's frame-buffer read behind them.

#include <GL/gl.h>

#include <cstring>
#include <new>

#include "image/ov_Image.h"
#include "render/ov_GraphicsEngine.h"
#include "render/ov_RenderFlags.h"
#include "render/ov_Window.h"
#include "render/ov_X11Capture.h"

bool ov_Window::captureImage(ov_Image* image, int source) {
    redraw();
    if (source == CAPTURE_SCREEN) return ov_CaptureScreenArea(this, image);
    if (!image) return false;
    // Without a native window there is no context and no picture to read.
    if (!shown()) return false;
    make_current();
    return engine.readPixels(image, source);
}

bool ov_Window::captureToFile(const char* fileName, int format, int source) {
    if (!captureImage(&snapshotImage, source)) return false;
    switch (format) {
        case CAPTURE_PNG:
            return snapshotImage.savePNGFile(fileName, false);
        case CAPTURE_JPEG:
            return snapshotImage.saveJPEGFile(fileName, 80);
        default:
            return snapshotImage.saveBMPFile(fileName, false);
    }
}

bool ov_GraphicsEngine::readPixels(ov_Image* image, int source) {
    if (!image) return false;
    if (image->getWidth() != width || image->getHeight() != height) {
        if (!image->allocate(width, height, true)) return false;
    }
    if (width <= 0 || height <= 0) return true;

    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const size_t needed = rowBytes * static_cast<size_t>(height);
    if (pixelBuffer.size() != needed) {
        try {
            pixelBuffer.resize(needed);
        } catch (const std::bad_alloc&) {
            pixelBuffer.clear();
            pixelBuffer.shrink_to_fit();
            return false;
        }
    }

    // The buffer holds tightly packed rows; any other pack state left by the
    // application would make the read run past its end.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
    glReadBuffer(source != CAPTURE_FRONT ? GL_BACK : GL_FRONT);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixelBuffer.data());
    glPopClientAttrib();

    // OpenGL row i counts from the bottom and becomes picture row
    // height - 1 - i; the image's storage is bottom-up too, so that is
    // storage row i.
    const int bufferWidth = image->getBufferSize().width;
    unsigned char* storage = image->getPixelBuffer();
    for (int i = 0; i < height; ++i) {
        const unsigned char* in = pixelBuffer.data() + rowBytes * static_cast<size_t>(i);
        unsigned char* out =
            storage + 4 * static_cast<size_t>(bufferWidth) * static_cast<size_t>(i);
        for (int x = 0; x < width; ++x) {
            out[4 * x] = in[3 * x];
            out[4 * x + 1] = in[3 * x + 1];
            out[4 * x + 2] = in[3 * x + 2];
            out[4 * x + 3] = 255;
        }
    }
    image->setDirty(true);
    return true;
}
