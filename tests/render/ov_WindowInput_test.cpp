// Input polling of the render window answering real X input, injected with
// the XTest extension into the X server the test runs on.

// clang-format off
// GoogleTest first: the X headers define macros (None, Bool) that break it.
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
// clang-format on

#include <chrono>
#include <functional>
#include <memory>

#include "render/ov_Window.h"
#include "support/ov_GLTestSupport.h"
#include "support/ov_XTestSupport.h"

namespace {

using ov_test::pumpUntil;

// Top-level window at screen (100, 100), 200 x 200, with the view at
// (10, 20), 160 x 120 inside it.
class WindowInput : public testing::Test {
  protected:
    static constexpr int kTopX = 100, kTopY = 100;
    static constexpr int kViewX = 10, kViewY = 20, kViewW = 160, kViewH = 120;

    void SetUp() override {
        fl_open_display();
        int major = 0, minor = 0, event = 0, error = 0;
        ASSERT_TRUE(XTestQueryExtension(fl_display, &event, &error, &major, &minor))
            << "the X server has no XTest extension";
        top = std::make_unique<Fl_Window>(kTopX, kTopY, 200, 200, "input");
        view = new ov_Window(kViewX, kViewY, kViewW, kViewH, "view");
        top->end();
        top->show();
        ASSERT_TRUE(pumpUntil([&] { return view->hasDrawn(); }));
        ASSERT_EQ(top->x(), kTopX);
        ASSERT_EQ(top->y(), kTopY);
    }
    void TearDown() override {
        // Leave no key or button held for the next test.
        ov_test::releaseInput(fl_display, {XK_a, XK_Up});
        moveTo(0, 0);
        Fl::check();
        top.reset();
    }

    // Moves the pointer to a position relative to the top-level window.
    static void moveTo(int x, int y) { ov_test::fakeMotion(fl_display, kTopX + x, kTopY + y); }
    static void button(unsigned int b, bool down) { ov_test::fakeButton(fl_display, b, down); }
    static void key(KeySym sym, bool down) { ov_test::fakeKey(fl_display, sym, down); }
    // Moves inside the view and waits until FLTK has seen the motion.
    void moveInsideTo(int vx, int vy) {
        moveTo(kViewX + vx, kViewY + vy);
        int x = -2, y = -2;
        ASSERT_TRUE(pumpUntil([&] {
            view->getMousePosition(x, y, false);
            return x == vx && y == vy;
        })) << "last position seen "
            << x << ", " << y;
    }

    std::unique_ptr<Fl_Window> top;
    ov_Window* view = nullptr;
};

}  // namespace

TEST_F(WindowInput, PointerPositionAndInside) {
    moveInsideTo(30, 40);
    EXPECT_TRUE(view->isMouseInside());
    int x = 0, y = 0;
    view->getMousePosition(x, y, true);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);

    // In the top-level window but outside the view: the last event position
    // is still reported without insideOnly.
    moveTo(5, 5);
    ASSERT_TRUE(pumpUntil([&] { return !view->isMouseInside(); }));
    view->getMousePosition(x, y, true);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    ASSERT_TRUE(pumpUntil([&] {
        view->getMousePosition(x, y, false);
        return x == 5 - kViewX;
    }));
    EXPECT_EQ(y, 5 - kViewY);

    // The edges of the view rectangle.
    struct Edge {
        int x, y;
        bool inside;
    } edges[] = {{kViewX, kViewY, true},
                 {kViewX + kViewW - 1, kViewY + kViewH - 1, true},
                 {kViewX + kViewW, kViewY, false},
                 {kViewX, kViewY + kViewH, false},
                 {kViewX - 1, kViewY, false}};
    for (const Edge& e : edges) {
        SCOPED_TRACE(testing::Message() << e.x << ", " << e.y);
        moveTo(e.x, e.y);
        EXPECT_EQ(view->isMouseInside(), e.inside);
    }
}

TEST_F(WindowInput, MouseButtons) {
    moveInsideTo(50, 50);
    struct Case {
        unsigned int xButton;
        int button;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        button(c.xButton, true);
        EXPECT_TRUE(pumpUntil([&] { return view->isMouseButtonDown(c.button, true); }));
        for (int other = 0; other < 3; ++other) {
            if (other != c.button) {
                EXPECT_FALSE(view->isMouseButtonDown(other, false));
            }
        }
        EXPECT_FALSE(view->isMouseButtonDown(3, false));
        button(c.xButton, false);
        EXPECT_TRUE(pumpUntil([&] { return !view->isMouseButtonDown(c.button, false); }));
    }

    // Held down, but the pointer has left the view.
    button(1, true);
    ASSERT_TRUE(pumpUntil([&] { return view->isMouseButtonDown(0, false); }));
    moveTo(5, 5);
    ASSERT_TRUE(pumpUntil([&] { return !view->isMouseInside(); }));
    EXPECT_FALSE(view->isMouseButtonDown(0, true));
    EXPECT_TRUE(view->isMouseButtonDown(0, false));
}

TEST_F(WindowInput, WheelCountsOnce) {
    moveInsideTo(50, 50);
    int seen = 0;
    // X button 5 is one step of the wheel towards the user.
    button(5, true);
    button(5, false);
    ASSERT_TRUE(pumpUntil([&] {
        seen = view->takeWheelDelta();
        return seen != 0;
    }));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(view->takeWheelDelta(), 0);

    button(4, true);
    button(4, false);
    ASSERT_TRUE(pumpUntil([&] {
        seen = view->takeWheelDelta();
        return seen != 0;
    }));
    EXPECT_EQ(seen, -1);
    EXPECT_EQ(view->takeWheelDelta(), 0);
}

TEST_F(WindowInput, KeysAreLiveState) {
    moveInsideTo(50, 50);
    EXPECT_FALSE(view->isKeyDown('a', false));
    key(XK_a, true);
    EXPECT_TRUE(view->isKeyDown('a', false));
    EXPECT_TRUE(view->isKeyDown('a', true));
    key(XK_a, false);
    EXPECT_FALSE(view->isKeyDown('a', false));

    key(XK_Up, true);
    EXPECT_TRUE(view->isSpecialKeyDown(KEY_UP, false));
    EXPECT_FALSE(view->isSpecialKeyDown(KEY_DOWN, false));
    EXPECT_FALSE(view->isSpecialKeyDown(32, false));
    // insideOnly: outside the view the held key does not count.
    moveTo(5, 5);
    EXPECT_FALSE(view->isSpecialKeyDown(KEY_UP, true));
    EXPECT_TRUE(view->isSpecialKeyDown(KEY_UP, false));
    key(XK_Up, false);
    EXPECT_FALSE(view->isSpecialKeyDown(KEY_UP, false));
}

TEST_F(WindowInput, LastKeyWhileFocused) {
    moveInsideTo(50, 50);
    Fl::focus(top.get());
    key(XK_b, true);
    key(XK_b, false);
    EXPECT_TRUE(pumpUntil([&] { return view->getLastKey() == 'b'; }));

    // Without the focus the stored value stays.
    Fl::focus(nullptr);
    key(XK_c, true);
    key(XK_c, false);
    pumpUntil([&] { return Fl::event_key() == 'c'; });
    EXPECT_EQ(view->getLastKey(), 'b');
}

TEST_F(WindowInput, WaitForClickReturnsTheClickPosition) {
    moveInsideTo(20, 30);
    moveTo(kViewX + 60, kViewY + 70);
    button(1, true);
    int x = 0, y = 0;
    view->waitForClick(x, y);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 70);
    button(1, false);

    // With the left button already down inside, it returns at once.
    ASSERT_TRUE(pumpUntil([&] { return !view->isMouseButtonDown(0, false); }));
    button(1, true);
    ASSERT_TRUE(pumpUntil([&] { return view->isMouseButtonDown(0, true); }));
    view->waitForClick(x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}
