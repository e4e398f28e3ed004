#include "render/ov_X11Capture.h"

// FLTK's X11 interface gives the display connection and the window ids.
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "image/ov_Image.h"

namespace {

// Set by the temporary error handler, so that a failed read comes back as
// false instead of a message from the toolkit's own handler.
bool xErrorSeen = false;

int recordXError(Display*, XErrorEvent*) {
    xErrorSeen = true;
    return 0;
}

// Maps one channel of a true-colour pixel to 0..255.
struct ChannelMask {
    unsigned long mask = 0;
    int shift = 0;
    int bits = 0;

    explicit ChannelMask(unsigned long m) : mask(m) {
        if (m == 0) return;
        while (((m >> shift) & 1UL) == 0) ++shift;
        while (shift + bits < static_cast<int>(sizeof(unsigned long) * 8) &&
               ((m >> (shift + bits)) & 1UL) != 0)
            ++bits;
    }

    int value(unsigned long pixel) const {
        if (bits == 0) return 0;
        unsigned long v = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<int>(v >> (bits - 8));
        return static_cast<int>(v * 255UL / ((1UL << bits) - 1UL));
    }
};

}  // namespace

bool ov_CaptureScreenArea(const Fl_Window* window, ov_Image* image) {
    if (!image || !window) return false;
    Display* display = fl_display;
    Window xid = fl_xid(window);  // 0 while the window is not shown
    if (!display || !xid) return false;
    const int width = window->w();
    const int height = window->h();
    if (width <= 0 || height <= 0) return false;

    XWindowAttributes windowAttributes;
    if (!XGetWindowAttributes(display, xid, &windowAttributes)) return false;
    Window root = windowAttributes.root;
    XWindowAttributes rootAttributes;
    if (!XGetWindowAttributes(display, root, &rootAttributes)) return false;
    int screenX = 0, screenY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display, xid, root, 0, 0, &screenX, &screenY, &child)) return false;

    // The picture: true colour through the visual's masks, or a small
    // colour-mapped screen through its colour table.
    Visual* visual = rootAttributes.visual;
    const bool trueColor = visual->c_class == TrueColor || visual->c_class == DirectColor;
    std::vector<XColor> colorTable;
    if (!trueColor) {
        if (rootAttributes.depth <= 0 || rootAttributes.depth > 12) return false;
        colorTable.resize(static_cast<size_t>(1) << rootAttributes.depth);
        for (size_t i = 0; i < colorTable.size(); ++i) colorTable[i].pixel = i;
    }

    if (!image->allocate(width, height, true)) return false;

    // Only the part on the screen can be read: asking the server for more is
    // an error.
    const int x0 = std::max(screenX, 0);
    const int y0 = std::max(screenY, 0);
    const int x1 = std::min(screenX + width, rootAttributes.width);
    const int y1 = std::min(screenY + height, rootAttributes.height);
    if (x1 <= x0 || y1 <= y0) return true;

    XSync(display, False);
    xErrorSeen = false;
    XErrorHandler previous = XSetErrorHandler(recordXError);
    XImage* shot = XGetImage(display, root, x0, y0, static_cast<unsigned>(x1 - x0),
                             static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!colorTable.empty())
        XQueryColors(display, rootAttributes.colormap, colorTable.data(),
                     static_cast<int>(colorTable.size()));
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!shot || xErrorSeen) {
        if (shot) XDestroyImage(shot);
        return false;
    }

    const ChannelMask red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            unsigned long pixel = XGetPixel(shot, x - x0, y - y0);
            int r, g, b;
            if (trueColor) {
                r = red.value(pixel);
                g = green.value(pixel);
                b = blue.value(pixel);
            } else {
                const XColor& c = colorTable[pixel % colorTable.size()];
                r = c.red >> 8;
                g = c.green >> 8;
                b = c.blue >> 8;
            }
            image->setPixel(x - screenX, y - screenY, r, g, b, 255);
        }
    }
    XDestroyImage(shot);
    return true;
}
