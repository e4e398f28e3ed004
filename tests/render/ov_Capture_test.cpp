// Window capture in a real X server: the back buffer, the front buffer and
// the screen give the same upright picture, captures resize their image,
// files in the three formats read back, and windows partly off the screen
// are captured without trouble.

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "image/ov_Image.h"
#include "render/ov_Window.h"
#include "support/ov_GLTestSupport.h"
#include "support/ov_TempFolder.h"

namespace {

// The default software rasteriser (llvmpipe) answers front-buffer reads of a
// double-buffered window with a buffer it never updates, so every front
// capture would be black whatever the engine does; softpipe reads the
// window's real contents. An explicit choice in the environment stays.
const bool frontBufferDriver = [] { return setenv("GALLIUM_DRIVER", "softpipe", 0) == 0; }();

constexpr int W = 160;
constexpr int H = 120;
constexpr int Q = 40;  // side of each corner quad

struct Rgb {
    int r, g, b;
};

// Corner colours: the top and bottom rows differ, so a capture that comes
// out upside down or mirrored fails.
const Rgb topLeft{255, 0, 0};
const Rgb topRight{0, 255, 0};
const Rgb bottomLeft{0, 0, 255};
const Rgb bottomRight{255, 255, 0};

// Draws a quad of side Q in each corner over the engine's black frame, in
// window pixels with the origin at the top-left.
class QuadWindow : public ov_Window {
  public:
    using ov_Window::ov_Window;
    int draws = 0;

    void afterDraw() override {
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_POLYGON_SMOOTH);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, W, H, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        quad(0, 0, topLeft);
        quad(W - Q, 0, topRight);
        quad(0, H - Q, bottomLeft);
        quad(W - Q, H - Q, bottomRight);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
        ++draws;
    }

  private:
    static void quad(int x, int y, const Rgb& c) {
        glColor4ub(static_cast<GLubyte>(c.r), static_cast<GLubyte>(c.g), static_cast<GLubyte>(c.b),
                   255);
        glBegin(GL_QUADS);
        glVertex2i(x, y);
        glVertex2i(x, y + Q);
        glVertex2i(x + Q, y + Q);
        glVertex2i(x + Q, y);
        glEnd();
    }
};

// This file's windows get three seconds to show something, not two.
bool pumpUntil(const std::function<bool()>& cond) {
    return ov_test::pumpUntil(cond, std::chrono::seconds(3));
}

// Lets the server and FLTK settle so the last frame is on the screen.
void settle() {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < end) Fl::wait(0.01);
}

void expectPixel(const ov_Image& image, int x, int y, const Rgb& c, int alpha, int tolerance) {
    SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
    EXPECT_NEAR(image.getRed(x, y), c.r, tolerance);
    EXPECT_NEAR(image.getGreen(x, y), c.g, tolerance);
    EXPECT_NEAR(image.getBlue(x, y), c.b, tolerance);
    EXPECT_EQ(image.getAlpha(x, y), alpha);
}

// The quad picture: corners, the black middle and the black gaps between
// the quads, probed away from the quad edges.
void expectQuadPicture(const ov_Image& image, int tolerance) {
    ASSERT_EQ(image.getWidth(), W);
    ASSERT_EQ(image.getHeight(), H);
    const Rgb black{0, 0, 0};
    for (int x : {2, Q / 2, Q - 3})
        for (int y : {2, Q / 2, Q - 3}) {
            expectPixel(image, x, y, topLeft, 255, tolerance);
            expectPixel(image, W - 1 - x, y, topRight, 255, tolerance);
            expectPixel(image, x, H - 1 - y, bottomLeft, 255, tolerance);
            expectPixel(image, W - 1 - x, H - 1 - y, bottomRight, 255, tolerance);
        }
    expectPixel(image, W / 2, H / 2, black, 255, tolerance);
    expectPixel(image, W / 2, 5, black, 255, tolerance);
    expectPixel(image, 5, H / 2, black, 255, tolerance);
}

// Number of picture pixels whose RGBA differ.
int countDifferences(const ov_Image& a, const ov_Image& b) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return -1;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getRed(x, y) != b.getRed(x, y) || a.getGreen(x, y) != b.getGreen(x, y) ||
                a.getBlue(x, y) != b.getBlue(x, y) || a.getAlpha(x, y) != b.getAlpha(x, y))
                ++count;
    return count;
}

class Capture : public testing::Test {
  protected:
    void SetUp() override {
        top = std::make_unique<Fl_Window>(100, 80, W, H, "capture");
        view = new QuadWindow(0, 0, W, H, "view");
        top->end();
        top->show();
        ASSERT_TRUE(pumpUntil([&] { return view->draws > 0; }));
        settle();
    }
    void TearDown() override { top.reset(); }

    // Moves the top-level window (FLTK keeps a newly shown window on the
    // screen, so moving it off the edge happens after showing).
    void moveTo(int x, int y) {
        top->position(x, y);
        int draws = view->draws;
        view->redraw();
        pumpUntil([&] { return view->draws > draws; });
        settle();
    }

    std::unique_ptr<Fl_Window> top;
    QuadWindow* view = nullptr;
};

const int allSources[] = {1, 0, 2};

}  // namespace

TEST_F(Capture, BackFrontAndScreenGiveTheSameUprightPicture) {
    ov_Image images[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "source " << allSources[i]);
        ASSERT_TRUE(view->captureImage(&images[i], allSources[i]));
        expectQuadPicture(images[i], 0);
    }
    EXPECT_EQ(countDifferences(images[0], images[1]), 0);
    EXPECT_EQ(countDifferences(images[0], images[2]), 0);
}

TEST_F(Capture, SourceSelectsTheBuffer) {
    // Paint the back buffer without showing it: only source 1 sees it.
    view->make_current();
    glDrawBuffer(GL_BACK);
    glClearColor(0, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();

    ov_Image back, front;
    ASSERT_TRUE(view->captureImage(&back, 1));
    ASSERT_TRUE(view->captureImage(&front, 0));
    for (int y : {0, H / 2, H - 1})
        for (int x : {0, W / 2, W - 1}) expectPixel(back, x, y, Rgb{0, 255, 255}, 255, 0);
    expectQuadPicture(front, 0);

    // The capture asked for a redraw: the next frame is the quads again.
    int draws = view->draws;
    ASSERT_TRUE(pumpUntil([&] { return view->draws > draws; }));
    ASSERT_TRUE(view->captureImage(&back, 1));
    expectQuadPicture(back, 0);
}

TEST_F(Capture, CaptureSizesTheImageToTheWindow) {
    struct Case {
        int w, h;
        bool fill;
    } cases[] = {{0, 0, false}, {10, 10, true}, {W, H, true}, {300, 200, true}};
    for (int source : allSources)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "source " << source << ", image " << c.w << " x " << c.h);
            ov_Image image(c.w, c.h);
            // Leftovers from an earlier picture must not survive.
            if (c.fill) image.fill(9, 9, 9, 9);
            ASSERT_TRUE(view->captureImage(&image, source));
            EXPECT_EQ(image.getBufferSize().width, 256);
            EXPECT_EQ(image.getBufferSize().height, 128);
            expectQuadPicture(image, 0);
            EXPECT_TRUE(image.isDirty());
        }
}

TEST_F(Capture, NullImageAndHiddenWindowFail) {
    for (int source : allSources) EXPECT_FALSE(view->captureImage(nullptr, source)) << source;

    QuadWindow hidden(0, 0, 50, 50, "hidden");
    ov_Image image;
    for (int source : allSources) {
        EXPECT_FALSE(hidden.captureImage(&image, source)) << source;
        EXPECT_FALSE(hidden.captureToFile("/nonexistent/never.png", 1, source)) << source;
    }
}

TEST_F(Capture, CaptureToFileWritesEachFormat) {
    namespace fs = std::filesystem;
    ov_test::TempFolder temp("ov_capture");
    const fs::path dir = temp.path();

    struct Case {
        int format;
        const char* name;
        const char* magic;
        int tolerance;  // JPEG is lossy
    } cases[] = {
        {1, "shot.png", "\x89PNG", 0},
        {2, "shot.jpg", "\xFF\xD8\xFF", 24},
        {0, "shot0.bmp", "BM", 0},
        {7, "shot7.bmp", "BM", 0},
    };
    for (int source : allSources)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "source " << source << ", " << c.name);
            const std::string file = (dir / c.name).string();
            fs::remove(file);
            ASSERT_TRUE(view->captureToFile(file.c_str(), c.format, source));
            expectQuadPicture(view->getSnapshotImage(), 0);

            std::FILE* f = std::fopen(file.c_str(), "rb");
            ASSERT_NE(f, nullptr);
            char head[4] = {};
            size_t got = std::fread(head, 1, sizeof head, f);
            std::fclose(f);
            const std::string magic = c.magic;
            ASSERT_GE(got, magic.size());
            EXPECT_EQ(std::string(head, magic.size()), magic);

            ov_Image back;
            bool read = c.format == 1   ? back.loadPNGFile(file.c_str())
                        : c.format == 2 ? back.loadJPEGFile(file.c_str())
                                        : back.loadBMPFile(file.c_str());
            ASSERT_TRUE(read);
            if (c.tolerance == 0) {
                EXPECT_EQ(countDifferences(back, view->getSnapshotImage()), 0);
            } else {
                // Probe away from the colour edges, where JPEG blurs.
                const Rgb black{0, 0, 0};
                expectPixel(back, Q / 2, Q / 2, topLeft, 255, c.tolerance);
                expectPixel(back, W - Q / 2, Q / 2, topRight, 255, c.tolerance);
                expectPixel(back, Q / 2, H - Q / 2, bottomLeft, 255, c.tolerance);
                expectPixel(back, W - Q / 2, H - Q / 2, bottomRight, 255, c.tolerance);
                expectPixel(back, W / 2, H / 2, black, 255, c.tolerance);
            }
        }

    // A file that cannot be created fails after a good capture.
    for (int format : {0, 1, 2})
        EXPECT_FALSE(view->captureToFile((dir / "missing" / "shot").string().c_str(), format, 1))
            << format;
    fs::remove_all(dir);
}

TEST_F(Capture, ScreenCaptureClipsToTheScreen) {
    const int sw = Fl::w(), sh = Fl::h();
    struct Case {
        const char* name;
        int x, y;
        bool topLeftVisible, bottomRightVisible;
    } cases[] = {
        {"past the bottom-right", sw - W / 2, sh - H / 2, true, false},
        {"past the top-left", -W / 2, -H / 2, false, true},
        {"entirely off", sw + 50, sh + 50, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        moveTo(c.x, c.y);
        ov_Image image(8, 8);
        image.fill(9, 9, 9, 9);
        ASSERT_TRUE(view->captureImage(&image, 2));
        ASSERT_EQ(image.getWidth(), W);
        ASSERT_EQ(image.getHeight(), H);
        // What is off the screen stays transparent black.
        const Rgb none{0, 0, 0};
        if (c.topLeftVisible)
            expectPixel(image, 5, 5, topLeft, 255, 0);
        else
            expectPixel(image, 5, 5, none, 0, 0);
        if (c.bottomRightVisible)
            expectPixel(image, W - 6, H - 6, bottomRight, 255, 0);
        else
            expectPixel(image, W - 6, H - 6, none, 0, 0);
    }
}
