/*
 * Joins an FLTK OpenGL window to the render engine. FLTK calls draw, which sets up GL state when
 * needed and runs the engine between overridable hooks, once or once per eye; requestFrame decides
 * when the next redraw is queued. Mouse and key queries read FLTK's state and measure it against
 * the view rectangle kept here, which resizeView updates together with the engine's viewport.
 */
#include "render/ov_Window.h"

#include <FL/Fl.H>
#include <FL/gl.h>

#include "base/ov_Clock.h"
#include "render/ov_ErrorWindows.h"

namespace {

// Raised by the constructor and lowered by the destructor; the outputs shared by the windows go
// when it returns to zero.
int liveWindows = 0;

// FLTK key tested by each ov_KeyIndex code.
const int specialKeys[KEY_INDEX_COUNT] = {
    FL_Shift_R,   FL_Shift_L, FL_Control_R, FL_Control_L, FL_Alt_R,   FL_Alt_L,     FL_Enter,
    FL_BackSpace, FL_Delete,  FL_Caps_Lock, FL_Tab,       FL_Page_Up, FL_Page_Down, FL_Home,
    FL_End,       FL_Insert,  FL_Left,      FL_Right,     FL_Up,      FL_Down,      FL_F + 1,
    FL_F + 2,     FL_F + 3,   FL_F + 4,     FL_F + 5,     FL_F + 6,   FL_F + 7,     FL_F + 8,
    FL_F + 9,     FL_F + 10,  FL_F + 11,    FL_F + 12,
};

}  // namespace

ov_Window::ov_Window(int x, int y, int w, int h, const std::string& label)
    : Fl_Gl_Window(x, y, w, h, nullptr), ov_BaseObject(OV_WINDOW) {
    // FLTK keeps only the pointer it is given; let it own a copy instead.
    copy_label(label.c_str());
    ov_InstallErrorWindows();
    engine.initialize(w, h);
    drawn = false;
    viewX = x;
    viewY = y;
    viewW = w;
    viewH = h;
    setPacingMode(0);
    ++liveWindows;
    stereo = false;
}

ov_Window::~ov_Window() {
    snapshotImage.release();
    engine.resetTextures();
    if (--liveWindows == 0) ov_ReleasePutStringOutputs();
}

int ov_Window::getLiveWindowCount() {
    return liveWindows;
}

void ov_Window::draw() {
    // FLTK reports the context as not valid after it is created and after a resize, so this block
    // and its two hooks can run many times and must bear repetition.
    if (!valid()) {
        beforeInit();
        engine.initGLState();
        afterInit();
    }
    beforeDraw();
    if (stereo) {
        // The buffer is chosen before the eye's hook, so what beforeDrawLeft draws lands in the
        // left image.
        glDrawBuffer(GL_BACK_LEFT);
        beforeDrawLeft();
        engine.drawStereo(0);
        afterDrawLeft();
        glDrawBuffer(GL_BACK_RIGHT);
        beforeDrawRight();
        engine.drawStereo(1);
        afterDrawRight();
    } else {
        engine.drawMono(false);
    }
    afterDraw();
    drawn = true;
}

// Queues a redraw, paced by the skip and wait bits, which may be combined. True is also returned
// when the frame is skipped, so it does not prove that a redraw was queued.
bool ov_Window::requestFrame(bool paced) {
    if (!parent()) return false;
    if (!paced) return true;
    if (pacingMode != 0) {
        now = ov_Clock::now();
        if (pacingMode & PACE_SKIP) {
            // Unsigned arithmetic on purpose: readings wrap around.
            unsigned int due = prevTime + static_cast<unsigned int>(skipCount) *
                                              static_cast<unsigned int>(frameIntervalMs);
            if (due < now) {
                // prevTime stays put on a skip, so each skip moves the deadline one interval
                // further. With prevTime 1000 and 40 ms, a call at 1050 is past 1040 and skips; a
                // call at 1060 is before 1080 and draws.
                ++skipCount;
                return true;
            }
            skipCount = 1;
        }
        if (pacingMode & PACE_WAIT) {
            unsigned int target = prevTime + static_cast<unsigned int>(frameIntervalMs);
            // Wake 25 ms early: FLTK's timed wait may overshoot.
            while (now + 25u < target) {
                // The wait takes seconds. With target 1040 and now 1005 it is (1040 - 1005 - 25) /
                // 1000 = 0.01; FLTK may return sooner on an event, hence the loop.
                Fl::wait((target - now - 25u) / 1000.0);
                now = ov_Clock::now();
            }
        }
    }
    redraw();
    if (pacingMode != 0) prevTime = now;
    return true;
}

void ov_Window::resizeView(int x, int y, int w, int h) {
    viewX = x;
    viewY = y;
    viewW = w;
    viewH = h;
    engine.setViewportSize(w, h);
    resize(x, y, w, h);
}

bool ov_Window::isKeyDown(char character, bool insideOnly) {
    if (insideOnly && !isMouseInside()) return false;
    // Key symbols of character keys are their unsigned byte values.
    return Fl::get_key(static_cast<unsigned char>(character)) != 0;
}

bool ov_Window::isSpecialKeyDown(int code, bool insideOnly) {
    // The range test protects the table lookup; the table must stay in the order of ov_KeyIndex.
    if (code < 0 || code >= KEY_INDEX_COUNT) return false;
    if (insideOnly && !isMouseInside()) return false;
    return Fl::get_key(specialKeys[code]) != 0;
}

char ov_Window::getLastKey() {
    // The key is refreshed only while the top-level window has the focus; otherwise the last one
    // is kept. The mask cuts FLTK's key symbol to its low byte, so FL_Enter (0xff0d) becomes 13.
    if (Fl::focus() == topLevel()) lastKey = static_cast<char>(Fl::event_key() & 0xff);
    return lastKey;
}

bool ov_Window::isMouseButtonDown(int button, bool insideOnly) {
    if (insideOnly && !isMouseInside()) return false;
    // The button state is that of the last event FLTK handled, so a polling loop must let FLTK
    // process events.
    switch (button) {
        case 0:
            return (Fl::event_state() & FL_BUTTON1) != 0;
        case 1:
            return (Fl::event_state() & FL_BUTTON2) != 0;
        case 2:
            return (Fl::event_state() & FL_BUTTON3) != 0;
        default:
            return false;
    }
}

void ov_Window::getMousePosition(int& x, int& y, bool insideOnly) {
    if (insideOnly && !isMouseInside()) {
        x = y = -1;
        return;
    }
    x = Fl::event_x() - viewX;
    y = Fl::event_y() - viewY;
}

int ov_Window::takeWheelDelta() {
    int dy = Fl::event_dy();
    // Clearing the value makes a second call return 0 until another wheel event arrives.
    Fl::e_dy = 0;
    return dy;
}

Fl_Widget* ov_Window::topLevel() {
    Fl_Widget* w = this;
    while (w->parent()) w = w->parent();
    return w;
}

bool ov_Window::isMouseInside() {
    Fl_Widget* top = topLevel();
    int px = 0, py = 0;
    Fl::get_mouse(px, py);
    px -= top->x();
    py -= top->y();
    // Relative to the top-level window, with far edges excluded: viewX 10 and viewW 100 accept 10
    // to 109.
    return viewX <= px && px < viewX + viewW && viewY <= py && py < viewY + viewH;
}

// Blocks until a button goes down inside the view or no window is left, and returns the last
// position tracked. A left button already held on entry gives -1, -1.
void ov_Window::waitForClick(int& x, int& y) {
    int tx = -1, ty = -1;
    if (!isMouseButtonDown(0, true)) {
        for (;;) {
            if (isMouseButtonDown(1, true) || isMouseButtonDown(2, true)) break;
            if (Fl::check() == 0) break;
            if (hasDrawn()) getMousePosition(tx, ty, true);
            if (isMouseButtonDown(0, true)) break;
        }
    }
    x = tx;
    y = ty;
}

void ov_Window::setPacingMode(int flags) {
    pacingMode = flags;
    // Pacing starts from now, so the first interval is not measured from an old reading.
    if (flags != 0) prevTime = ov_Clock::now();
}

void ov_Window::setFrameIntervalMs(int ms) {
    if (ms >= 0) frameIntervalMs = ms;
}

void ov_Window::setStereo(bool on) {
    // Texture objects belong to the context, which a change of mode may replace, so they are
    // dropped first.
    engine.resetTextures();
    if (on) {
        Fl_Window* top = topLevel()->as_window();
        if (!top) return;
        top->show();
        // FLTK aborts when asked for a mode the display cannot give, so ask
        // first; without a stereo visual the window stays mono.
        int stereoMode = mode() | FL_STEREO;
        if (!can_do(stereoMode)) {
            // The recursion ends after one step, because the off branch does not call back.
            setStereo(false);
            return;
        }
        mode(stereoMode);
        Fl::check();
        // Stays false when the window is not shown, which then falls back to mono.
        GLboolean answer = GL_FALSE;
        if (shown()) {
            make_current();
            glGetBooleanv(GL_STEREO, &answer);
        }
        if (answer) {
            stereo = true;
        } else {
            setStereo(false);
        }
    } else {
        mode(mode() & ~FL_STEREO);
        Fl::check();
        stereo = false;
    }
}

void ov_Window::resetTextures() {
    engine.resetTextures();
}

void ov_Window::drawMono() {
    engine.drawMono(false);
}

void ov_Window::drawStereo(int eye) {
    if (eye == 0 || eye == 1) engine.drawStereo(eye);
}
