/*
 * Opens one window with an OpenGL canvas per test suite, resets the GL state before each test, and
 * offers ways to read drawn pixels back as colours. A test draws with points, lines or faces, then
 * samples single pixels with at, or takes the whole frame and passes it to colors; expectColor
 * compares a sample with a colour made by rgb. Reading needs no buffer swap, since SetUp selects
 * the back buffer for both drawing and reading.
 */
#pragma once

// Shared by the drawer tests: one GL context for a whole suite, every test
// starting from a cleared back buffer with the engine's fixed state and an
// orthographic view of -2 .. 2, plus colour helpers for reading it back.

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <set>
#include <vector>

#include "appearance/ov_StandardMaterials.h"
#include "render/ov_FaceDraw.h"
#include "render/ov_GraphicsEngine.h"
#include "render/ov_LineDraw.h"
#include "render/ov_PointDraw.h"
#include "support/ov_GLTestSupport.h"

namespace ov_test {

struct RGB {
    int r, g, b;
    bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
    // Orders by red, then green, then blue, as std::set needs in colors.
    bool operator<(const RGB& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

inline std::ostream& operator<<(std::ostream& os, const RGB& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline RGB rgb(double r, double g, double b) {
    // Rounds to the nearest step: 0.5 gives 127.5 + 0.5, so 128. Nothing is clamped, so inputs
    // belong in 0 to 1.
    auto q = [](double v) { return static_cast<int>(v * 255.0 + 0.5); };
    return {q(r), q(g), q(b)};
}

inline void expectColor(const RGB& got, const RGB& want, int tol = 2) {
    EXPECT_NEAR(got.r, want.r, tol) << got << " vs " << want;
    EXPECT_NEAR(got.g, want.g, tol) << got << " vs " << want;
    EXPECT_NEAR(got.b, want.b, tol) << got << " vs " << want;
}

class DrawerFixture : public testing::Test {
  public:
    static constexpr int kSize = 64;  // pixels; the view spans -2 .. 2, 16 pixels per unit

    ov_PointDraw points;
    ov_LineDraw lines;
    ov_FaceDraw faces;

  protected:
    static void SetUpTestSuite() {
        ov_InitStandardMaterials();
        top() = new Fl_Window(50, 50, kSize, kSize, "drawers");
        // Made before end(), while top is the current FLTK group, so it becomes a child of top.
        canvas() = new ContextWindow(kSize, kSize);
        top()->end();
        top()->show();
        // Drawer windows get three seconds to show something, not two.
        ASSERT_TRUE(pumpUntil([] { return canvas()->shown() && canvas()->visible(); },
                              std::chrono::seconds(3)));
        Fl::check();
    }
    static void TearDownTestSuite() {
        // Deletes the canvas too, as a group deletes its children; that is why canvas is only set
        // to null.
        delete top();
        top() = nullptr;
        canvas() = nullptr;
    }

    void SetUp() override {
        // Comes first because the GL calls below act on the current context.
        canvas()->make_current();
        ov_GraphicsEngine engine;
        engine.initGLState();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Tests start with this light off; lightFromViewer turns it on.
        glDisable(GL_LIGHT0);
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        clear();
    }

    static void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A white directional light shining along -z.
    static void lightFromViewer() {
        const GLfloat pos[4] = {0, 0, 1, 0};
        const GLfloat white[4] = {1, 1, 1, 1};
        const GLfloat black[4] = {0, 0, 0, 1};
        // GL transforms the position by the modelview matrix in force at this call, which SetUp
        // leaves as the identity.
        glLightfv(GL_LIGHT0, GL_POSITION, pos);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glEnable(GL_LIGHT0);
    }

    static std::vector<unsigned char> frame() { return readFrame(kSize, kSize); }

    // Pixel at world coordinates (x, y) of the orthographic view.
    static RGB at(double x, double y) {
        // Maps 0 to pixel 32 and 1.5 to 56. A coordinate of 2 would give 64, one past the last
        // pixel.
        int px = static_cast<int>((x + 2) * kSize / 4);
        int py = static_cast<int>((y + 2) * kSize / 4);
        unsigned char c[4];
        glFinish();
        glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);
        return {c[0], c[1], c[2]};
    }

    static std::set<RGB> colors(const std::vector<unsigned char>& px) {
        std::set<RGB> out;
        // Steps over RGBA pixels four bytes at a time and drops alpha.
        for (size_t i = 0; i < px.size(); i += 4) out.insert({px[i], px[i + 1], px[i + 2]});
        return out;
    }

  private:
    static Fl_Window*& top() {
        static Fl_Window* window = nullptr;
        return window;
    }
    static ContextWindow*& canvas() {
        static ContextWindow* window = nullptr;
        return window;
    }
};

}  // namespace ov_test
