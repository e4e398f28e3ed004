#pragma once

// Shared by the tests that draw into real FLTK OpenGL windows: running the
// event loop until something has happened, showing a bare context window and
// reading the frame buffer back.

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/gl.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace ov_test {

// Runs FLTK's event loop until cond holds or the timeout passes.
inline bool pumpUntil(const std::function<bool()>& cond,
                      std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Fl::wait(0.01);
    }
    return true;
}

// A window used only for its OpenGL context: it draws nothing itself, the
// test draws into it directly.
class ContextWindow : public Fl_Gl_Window {
  public:
    ContextWindow(int w, int h, const char* label = "ov test",
                  int displayMode = FL_RGB | FL_DOUBLE | FL_DEPTH)
        : Fl_Gl_Window(0, 0, w, h, label) {
        mode(displayMode);
    }
    void draw() override {}
};

// Shows a window used only for its OpenGL context, waits (up to ten seconds)
// until it is visible and makes its context current.
inline void showGlContext(Fl_Gl_Window* window) {
    window->show();
    for (int i = 0; i < 200 && !window->visible(); ++i) Fl::wait(0.05);
    Fl::check();
    window->make_current();
}

// The current read buffer's w x h RGBA pixels, bottom row first. The buffer
// starts out grey so that a read that fails cannot pass for a black frame.
inline std::vector<unsigned char> readFrame(int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4, 0x55);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

}  // namespace ov_test
