// Render window and engine core in a real X server: drawing, OpenGL state,
// projection, pacing with a scripted clock, stereo fallback.

#include "render/ov_Window.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ov_Clock.h"
#include "support/ov_GLTestSupport.h"

namespace {

// A window that records its hooks in call order.
class HookWindow : public ov_Window {
  public:
    using ov_Window::ov_Window;
    std::vector<std::string> calls;
    // Goes up as the last step of a frame, so a test that saves the count and waits for a larger
    // one knows a whole frame has been drawn since.
    int draws = 0;

    void beforeInit() override { calls.push_back("beforeInit"); }
    void afterInit() override { calls.push_back("afterInit"); }
    void beforeDraw() override { calls.push_back("beforeDraw"); }
    void afterDraw() override {
        calls.push_back("afterDraw");
        ++draws;
    }
};

using ov_test::pumpUntil;
using ov_test::readFrame;

// A top-level window holding one render window, shown and drawn once.
class ShownWindow : public testing::Test {
  protected:
    void SetUp() override {
        // Creating an Fl_Window opens it as the current FLTK group, so the view built next becomes
        // its child. end() closes the group before show(), otherwise widgets built later would
        // land in this window too.
        top = std::make_unique<Fl_Window>(100, 100, 200, 200, "test");
        view = new HookWindow(0, 0, 200, 200, "view");
        top->end();
        top->show();
        ASSERT_TRUE(pumpUntil([&] { return view->hasDrawn(); }));
    }
    void TearDown() override { top.reset(); }  // deletes the view

    std::unique_ptr<Fl_Window> top;
    // Borrowed pointer: the top-level window owns the view as its child, so this dangles once top
    // has been reset.
    HookWindow* view = nullptr;
};

// Walks the pixels in steps of four bytes and looks at the first three, so alpha does not matter.
// An empty buffer counts as black, and the size must be a multiple of four or the reads run past
// the end.
bool allBlack(const std::vector<unsigned char>& px) {
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i] != 0 || px[i + 1] != 0 || px[i + 2] != 0) return false;
    return true;
}

}  // namespace

TEST_F(ShownWindow, FirstDrawInitialisesThenDraws) {
    EXPECT_EQ(view->getObjectType(), OV_WINDOW);
    EXPECT_STREQ(view->label(), "view");
    // At least four, because more frames may have been drawn before the wait ended. It has to be
    // an ASSERT: with fewer entries begin() + 4 below would be out of range.
    ASSERT_GE(view->calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(view->calls.begin(), view->calls.begin() + 4),
              (std::vector<std::string>{"beforeInit", "afterInit", "beforeDraw", "afterDraw"}));

    // Later frames of the same context skip the initialisation.
    view->calls.clear();
    int draws = view->draws;
    view->redraw();
    ASSERT_TRUE(pumpUntil([&] { return view->draws > draws; }));
    // Exact equality also checks that a single frame ran since the list was cleared; a second one
    // would have added another pair.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"beforeDraw", "afterDraw"}));
}

TEST_F(ShownWindow, FrameIsClearedToBlack) {
    // What FLTK put on screen after the first frame.
    view->make_current();
    glReadBuffer(GL_FRONT);
    EXPECT_TRUE(allBlack(readFrame(200, 200)));

    // A direct frame over a red buffer, mono and each stereo eye.
    glReadBuffer(GL_BACK);
    // Reading and drawing both go to the back buffer, so the pixels read back are those just
    // rendered, with no buffer swap needed.
    glDrawBuffer(GL_BACK);
    // -1 stands for the mono path; 0 and 1 are passed on as the eye index.
    for (int eye = -1; eye <= 1; ++eye) {
        SCOPED_TRACE(eye);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Proves the red fill arrived. Without this check a buffer that was black all along would
        // let the test pass even if the draw call cleared nothing.
        ASSERT_FALSE(allBlack(readFrame(200, 200)));
        if (eye < 0)
            view->drawMono();
        else
            view->drawStereo(eye);
        EXPECT_TRUE(allBlack(readFrame(200, 200)));
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        EXPECT_EQ(clear[3], 1.0f);
    }
}

TEST_F(ShownWindow, InitGLStateIsInPlace) {
    view->make_current();
    // The name is repeated as text for SCOPED_TRACE: all rows share one EXPECT line, so a failure
    // would otherwise not tell which state was wrong.
    struct Flag {
        GLenum cap;
        bool on;
        const char* name;
    } flags[] = {
        {GL_LIGHTING, false, "LIGHTING"},
        {GL_DEPTH_TEST, true, "DEPTH_TEST"},
        {GL_ALPHA_TEST, true, "ALPHA_TEST"},
        {GL_NORMALIZE, true, "NORMALIZE"},
        {GL_POINT_SMOOTH, true, "POINT_SMOOTH"},
        {GL_LINE_SMOOTH, true, "LINE_SMOOTH"},
        {GL_CULL_FACE, true, "CULL_FACE"},
        {GL_POLYGON_OFFSET_FILL, true, "POLYGON_OFFSET_FILL"},
        {GL_BLEND, false, "BLEND"},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(glIsEnabled(f.cap) == GL_TRUE, f.on);
    }
    struct IntState {
        GLenum what;
        GLint value;
        const char* name;
    } ints[] = {
        {GL_POINT_SMOOTH_HINT, GL_NICEST, "POINT_SMOOTH_HINT"},
        {GL_LINE_SMOOTH_HINT, GL_NICEST, "LINE_SMOOTH_HINT"},
        {GL_BLEND_SRC, GL_SRC_ALPHA, "BLEND_SRC"},
        {GL_BLEND_DST, GL_ONE_MINUS_SRC_ALPHA, "BLEND_DST"},
        {GL_CULL_FACE_MODE, GL_BACK, "CULL_FACE_MODE"},
        {GL_SHADE_MODEL, GL_FLAT, "SHADE_MODEL"},
        {GL_UNPACK_ALIGNMENT, 1, "UNPACK_ALIGNMENT"},
        {GL_PACK_ALIGNMENT, 1, "PACK_ALIGNMENT"},
        {GL_ALPHA_TEST_FUNC, GL_GREATER, "ALPHA_TEST_FUNC"},
    };
    for (const IntState& s : ints) {
        SCOPED_TRACE(s.name);
        // No row expects -1, and a glGet call that raises an error leaves the variable untouched,
        // so a failed query shows up as a mismatch.
        GLint v = -1;
        glGetIntegerv(s.what, &v);
        EXPECT_EQ(v, s.value);
    }
    // This query writes two integers, front mode then back mode, so a single GLint would be
    // overrun.
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    GLfloat f = 0;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &f);
    EXPECT_EQ(f, 1.0f);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &f);
    EXPECT_EQ(f, 1.0f);
    glGetFloatv(GL_ALPHA_TEST_REF, &f);
    // Together with the GL_GREATER function checked above, fragments with an alpha of about 0.01
    // or less are dropped. The tolerance allows for rounding in the stored reference value.
    EXPECT_NEAR(f, 0.01f, 1e-6);
}

TEST_F(ShownWindow, ResizeViewLoadsTheDefaultProjection) {
    view->resizeView(0, 0, 160, 100);
    EXPECT_EQ(view->w(), 160);
    EXPECT_EQ(view->getEngine().getWidth(), 160);
    EXPECT_EQ(view->getEngine().getHeight(), 100);
    // resizeView() records the size and leaves the flag set; the next draw clears it. The viewport
    // and matrices are therefore read after drawMono(), not straight after the resize.
    EXPECT_TRUE(view->getEngine().isResized());

    view->make_current();
    view->drawMono();
    EXPECT_FALSE(view->getEngine().isResized());

    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 0);
    EXPECT_EQ(vp[1], 0);
    EXPECT_EQ(vp[2], 160);
    EXPECT_EQ(vp[3], 100);

    // gluPerspective(40, 160 / 100, 1, 6000), column-major.
    double f = 1.0 / std::tan(20.0 * M_PI / 180.0);
    // f is about 2.747, so the x scale is 2.747 / 1.6 = 1.717. With near 1 and far 6000 the depth
    // terms are -(6000 + 1) / (6000 - 1) and -2 x 6000 x 1 / (6000 - 1).
    double expected[16] = {
        f / 1.6, 0, 0, 0, 0, f, 0, 0, 0, 0, -6001.0 / 5999.0, -1, 0, 0, -2.0 * 6000.0 / 5999.0, 0};
    GLdouble p[16], mv[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(p[i], expected[i], 1e-5);
        // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so this expects the
        // identity.
        EXPECT_NEAR(mv[i], (i % 5 == 0) ? 1.0 : 0.0, 1e-12);
    }
}

TEST_F(ShownWindow, FltkResizeKeepsTheRecordedView) {
    // Plain FLTK resizing changes the widget but not the size held by the engine, and the viewport
    // follows the engine. Code that wants the picture to follow must call resizeView() instead.
    view->resize(0, 0, 120, 80);
    EXPECT_EQ(view->getEngine().getWidth(), 200);
    EXPECT_EQ(view->getEngine().getHeight(), 200);
    view->make_current();
    view->drawMono();
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], 200);
    EXPECT_EQ(vp[3], 200);
}

TEST_F(ShownWindow, StereoFallsBackToMono) {
    int generation = ov_GraphicsEngine::getContextGeneration();
    view->setStereo(true);
    EXPECT_FALSE(view->isStereo());
    // Both the view's own answer and FLTK's mode bit must say mono, or the two would disagree
    // about which buffers exist.
    EXPECT_FALSE(view->mode() & FL_STEREO);
    // Textures belong to a generation, so the counter has to move on here. The test asks for an
    // increase and fixes no exact step.
    EXPECT_GT(ov_GraphicsEngine::getContextGeneration(), generation);
    // The window still draws in mono.
    int draws = view->draws;
    view->redraw();
    EXPECT_TRUE(pumpUntil([&] { return view->draws > draws; }));
    view->setStereo(false);
    EXPECT_FALSE(view->isStereo());
}

TEST(RenderWindow, StereoOnAParentlessWindowDoesNotAbort) {
    // Gets no parent as long as no FLTK group is open at this point, which the fixtures ensure by
    // calling end() on their top-level window.
    ov_Window alone(10, 10, 64, 64, "alone");
    alone.setStereo(true);
    EXPECT_FALSE(alone.isStereo());
    alone.hide();
}

TEST(RenderWindow, GenerationCounterAndLiveCount) {
    int generation = ov_GraphicsEngine::getContextGeneration();
    int live = ov_Window::getLiveWindowCount();
    {
        ov_Window a(0, 0, 10, 10, "a");
        // The window takes the current counter value as its index and then advances the counter.
        // Starting at 7, it gets index 7 and the counter reads 8, then 9 after resetTextures() and
        // 10 after destruction.
        EXPECT_EQ(a.getEngine().getGenerationIndex(), generation);
        EXPECT_EQ(ov_GraphicsEngine::getContextGeneration(), generation + 1);
        // Construction alone makes a window count as live; this one is never shown.
        EXPECT_EQ(ov_Window::getLiveWindowCount(), live + 1);
        EXPECT_FALSE(a.hasDrawn());
        EXPECT_FALSE(a.isStereo());
        EXPECT_EQ(a.getPacingMode(), 0);
        a.resetTextures();
        EXPECT_EQ(ov_GraphicsEngine::getContextGeneration(), generation + 2);
    }
    // Destruction resets textures too.
    EXPECT_EQ(ov_GraphicsEngine::getContextGeneration(), generation + 3);
    EXPECT_EQ(ov_Window::getLiveWindowCount(), live);
}

TEST(RenderWindow, LabelIsCopied) {
    std::string label = "copied";
    ov_Window w(0, 0, 10, 10, label);
    // FLTK's plain label() keeps just the pointer it is given. Changing the string would then
    // change the title or leave it dangling, so the window needs its own copy.
    label = "changed";
    EXPECT_STREQ(w.label(), "copied");
}

TEST(RenderWindow, RequestFrameNeedsAParent) {
    Fl_Group* saved = Fl_Group::current();
    // FLTK adds a new widget to the current group, so clearing it guarantees a window without a
    // parent. The saved group is put back at once so that later widgets are not affected.
    Fl_Group::current(nullptr);
    ov_Window alone(0, 0, 10, 10, "alone");
    Fl_Group::current(saved);
    EXPECT_FALSE(alone.requestFrame(true));
    EXPECT_FALSE(alone.requestFrame(false));
}

TEST(RenderWindow, UnknownKeyAndButtonCodesAreFalse) {
    ov_Window w(0, 0, 10, 10, "w");
    for (int code : {32, -1, 1000}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(w.isSpecialKeyDown(code, false));
    }
    for (int button : {3, -1}) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(w.isMouseButtonDown(button, false));
    }
}

// ---- Frame pacing with a scripted clock -----------------------------------

namespace {

// Returns the scripted readings in turn, then keeps counting up from the last
// one so that a waiting loop can never stall.
struct ScriptedClock {
    // Everything is static because the clock source is a plain function pointer, which cannot
    // carry an object.
    static std::vector<uint32_t> readings;
    static size_t next;
    static uint32_t last;
    static uint32_t read() {
        // Past the end of the script each reading is one more than the last: after {1000} come
        // 1001, 1002 and so on. next keeps counting there too, so it always equals the number of
        // readings since script().
        last = next < readings.size() ? readings[next] : last + 1;
        ++next;
        return last;
    }
    // last is kept, so an empty script carries on from the previous reading instead of restarting
    // at zero.
    static void script(std::vector<uint32_t> r) {
        readings = std::move(r);
        next = 0;
    }
};
std::vector<uint32_t> ScriptedClock::readings;
size_t ScriptedClock::next = 0;
uint32_t ScriptedClock::last = 0;

class Pacing : public testing::TestWithParam<uint32_t> {
  protected:
    void SetUp() override {
        // Installed before the windows exist, so that nothing they do can read the real clock. The
        // windows are never shown; these tests look at return values, skip counts and the number
        // of clock readings.
        ov_Clock::setSource(&ScriptedClock::read);
        top = std::make_unique<Fl_Window>(0, 0, 64, 64, "pacing");
        view = new HookWindow(0, 0, 64, 64, "view");
        top->end();
    }
    void TearDown() override {
        // The window goes first, while the script is still installed. The clock source is shared
        // by the whole program, so leaving it set would feed scripted times to later tests.
        top.reset();
        ov_Clock::setSource(nullptr);
    }

    // Starts pacing at clock reading T.
    void start(int flags, int interval) {
        view->setFrameIntervalMs(interval);
        ScriptedClock::script({T()});
        view->setPacingMode(flags);
        // Setting the mode must take exactly one reading. That reading, T, is the time from which
        // the first interval is measured.
        EXPECT_EQ(ScriptedClock::next, 1u);
    }
    uint32_t T() const { return GetParam(); }

    std::unique_ptr<Fl_Window> top;
    HookWindow* view = nullptr;
};

}  // namespace

// Readings are compared as unsigned 32-bit values: with T near the top of the
// range the skip test sums wrap on both sides and still agree.
INSTANTIATE_TEST_SUITE_P(StartTimes, Pacing, testing::Values(5000u, 0xFFFFFFC0u));

// The wait test's margin arithmetic is checked away from the wrap.
class PacingWait : public Pacing {};
// 0xFFFFFF00 leaves 255 ms before the range ends, and the latest reading these tests consume is T
// + 155, so no consumed reading wraps.
INSTANTIATE_TEST_SUITE_P(StartTimes, PacingWait, testing::Values(5000u, 0xFFFFFF00u));

TEST_P(Pacing, UnpacedModeAlwaysRedraws) {
    ScriptedClock::script({});
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(view->requestFrame(true));
        EXPECT_EQ(view->getSkippedFrameCount(), 0);
    }
    // No pacing mode: the clock is never read.
    EXPECT_EQ(ScriptedClock::next, 0u);
}

TEST_P(Pacing, SkipModeSkipsLateFrames) {
    start(ov_Window::PACE_SKIP, 100);
    ScriptedClock::script({T() + 150});
    // The limit is T + 100, so T + 150 is late and the frame is skipped. The call still returns
    // true: the skip shows in the counter, not in the result.
    EXPECT_TRUE(view->requestFrame(true));
    EXPECT_EQ(view->getSkippedFrameCount(), 1);

    // T + 2 x 100 is not below T + 190: this frame is drawn.
    ScriptedClock::script({T() + 190});
    // The skipped frame left prevTime at T but moved the limit one interval further. Drawing then
    // sets the count back to zero.
    EXPECT_TRUE(view->requestFrame(true));
    EXPECT_EQ(view->getSkippedFrameCount(), 0);

    // prevTime is now T + 190: T + 290 is on time, T + 291 is late.
    ScriptedClock::script({T() + 290});
    EXPECT_TRUE(view->requestFrame(true));
    EXPECT_EQ(view->getSkippedFrameCount(), 0);
    // The frame drawn at T + 290 moved prevTime there, so the limit is T + 390 and this reading
    // misses it by 1 ms.
    ScriptedClock::script({T() + 391});
    EXPECT_TRUE(view->requestFrame(true));
    EXPECT_EQ(view->getSkippedFrameCount(), 1);
}

TEST_P(PacingWait, WaitModeWaitsUntilTheMargin) {
    start(ov_Window::PACE_WAIT, 100);
    // At T + 10 the call waits; the clock is read again after each wait
    // until it reaches T + 75 (25 ms before the frame is due).
    ScriptedClock::script({T() + 10, T() + 40, T() + 74, T() + 75, T() + 500});
    EXPECT_TRUE(view->requestFrame(true));
    // Four readings mean the loop stopped at T + 75. T + 500 is there as a spare: one extra read
    // would make the count 5.
    EXPECT_EQ(ScriptedClock::next, 4u);

    // prevTime is now T + 75; a call 80 ms later does not wait.
    ScriptedClock::script({T() + 155, T() + 500});
    // The next frame is due at T + 175, so waiting would end at T + 150. T + 155 is already past
    // that, and one reading is enough.
    EXPECT_TRUE(view->requestFrame(true));
    EXPECT_EQ(ScriptedClock::next, 1u);
}

TEST_P(PacingWait, WaitModeDoesNotWaitLateInTheInterval) {
    start(ov_Window::PACE_WAIT, 100);
    // The frame is not due until T + 100, but T + 80 is already inside the 25 ms margin, so the
    // call returns after its first reading.
    ScriptedClock::script({T() + 80, T() + 500});
    EXPECT_TRUE(view->requestFrame(true));
    EXPECT_EQ(ScriptedClock::next, 1u);
}

TEST_P(Pacing, UnpacedRequestIgnoresThePacingMode) {
    start(ov_Window::PACE_SKIP | ov_Window::PACE_WAIT, 100);
    ScriptedClock::script({});
    EXPECT_TRUE(view->requestFrame(false));
    EXPECT_EQ(ScriptedClock::next, 0u);
}

TEST(PacingSettings, NegativeIntervalIsIgnored) {
    ov_Window w(0, 0, 10, 10, "w");
    w.setFrameIntervalMs(40);
    // A negative value leaves the earlier setting in place, while zero is accepted as a real
    // interval.
    w.setFrameIntervalMs(-5);
    EXPECT_EQ(w.getFrameIntervalMs(), 40);
    w.setFrameIntervalMs(0);
    EXPECT_EQ(w.getFrameIntervalMs(), 0);
    w.setPacingMode(3);
    EXPECT_EQ(w.getPacingMode(), 3);
}

TEST_F(ShownWindow, RedrawIsRequestedOnlyForAFrame) {
    // Let the first frame settle so no damage is pending.
    ASSERT_TRUE(pumpUntil([&] { return view->damage() == 0; }));
    EXPECT_TRUE(view->requestFrame(false));
    // A true result does not mean that a redraw was queued; the damage bits tell the two requests
    // apart.
    EXPECT_EQ(view->damage(), 0);
    EXPECT_TRUE(view->requestFrame(true));
    EXPECT_NE(view->damage(), 0);
    int draws = view->draws;
    EXPECT_TRUE(pumpUntil([&] { return view->draws > draws; }));

    // A skipped frame requests nothing.
    ASSERT_TRUE(pumpUntil([&] { return view->damage() == 0; }));
    ov_Clock::setSource(&ScriptedClock::read);
    view->setFrameIntervalMs(100);
    ScriptedClock::script({1000});
    view->setPacingMode(ov_Window::PACE_SKIP);
    // Pacing started at 1000 with a 100 ms interval, so 1101 is 1 ms late and the frame is
    // skipped.
    ScriptedClock::script({1101});
    EXPECT_TRUE(view->requestFrame(true));
    EXPECT_EQ(view->getSkippedFrameCount(), 1);
    EXPECT_EQ(view->damage(), 0);
    // This fixture's TearDown does not reset the clock source, so the test must. A failing ASSERT
    // placed after the source is installed would return early and leave the script active.
    ov_Clock::setSource(nullptr);
}
