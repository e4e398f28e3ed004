// The mouse camera controller driven by real X pointer, button, wheel and key
// events (injected with XTest) on a real render window, stepped the way the
// demo steps it: updatePan, updateZoom, updateRotation once per frame.

// GoogleTest first: the X headers define macros (None, Bool) it uses as names.
#include <gtest/gtest.h>
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
// clang-format on

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include "CameraController.h"
#include "model/ov_Model.h"
#include "render/ov_Window.h"
#include "support/ov_GLTestSupport.h"
#include "support/ov_XTestSupport.h"

// Showing an FLTK window loads fontconfig's caches, which it keeps until
// exit; the leak checker should not count them against this test.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace {

constexpr double kTol = 1e-9;

void expectNear(const ov_Vector& actual, const ov_Vector& expected, double tol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

using ov_test::pumpUntil;

// A 512 x 512 top-level window at screen (100, 100) whose whole client area
// is the view, as in the demo; the camera at (0, 0, 20) looking at the origin.
class CameraControllerEvents : public testing::Test {
  protected:
    static constexpr int kTopX = 100, kTopY = 100, kSize = 512;

    void SetUp() override {
        fl_open_display();
        int major = 0, minor = 0, event = 0, error = 0;
        ASSERT_TRUE(XTestQueryExtension(fl_display, &event, &error, &major, &minor))
            << "the X server has no XTest extension";
        top = std::make_unique<Fl_Window>(kTopX, kTopY, kSize, kSize, "camera");
        view = new ov_Window(0, 0, kSize, kSize, "view");
        top->end();
        top->show();
        ASSERT_TRUE(pumpUntil([&] { return view->hasDrawn(); }));
        ASSERT_EQ(top->x(), kTopX);
        ASSERT_EQ(top->y(), kTopY);

        camera.glPlace(0, 0, 20);
        camera.glFocus(0, 0, 0);
        camera.glUpvec(0, 1, 0);
        controller = std::make_unique<CameraController>(view, &camera);
    }
    void TearDown() override {
        // Leave no key or button held for the next test.
        ov_test::releaseInput(fl_display, {XK_Shift_L});
        Fl::check();
        controller.reset();
        top.reset();
    }

    // One frame of the demo's camera work, after FLTK has seen all pending
    // events.
    void step() {
        XSync(fl_display, False);
        Fl::check();
        controller->updatePan();
        controller->updateZoom();
        controller->updateRotation();
    }
    // Moves the pointer to a view position and waits until FLTK has seen it.
    void moveTo(int x, int y) {
        ov_test::fakeMotion(fl_display, kTopX + x, kTopY + y);
        int seenX = -2, seenY = -2;
        ASSERT_TRUE(pumpUntil([&] {
            view->getMousePosition(seenX, seenY, false);
            return seenX == x && seenY == y;
        })) << "last position seen "
            << seenX << ", " << seenY;
    }
    // Presses or releases an X button (1 left, 2 middle, 3 right) and waits
    // until the view reports it.
    void button(unsigned int xButton, bool down) {
        ov_test::fakeButton(fl_display, xButton, down);
        const int index = static_cast<int>(xButton) - 1;
        ASSERT_TRUE(pumpUntil([&] { return view->isMouseButtonDown(index, false) == down; }));
    }
    void key(KeySym sym, bool down) { ov_test::fakeKey(fl_display, sym, down); }
    // One wheel notch: X button 4 turns away from the user, 5 toward.
    void wheel(unsigned int xButton) {
        XTestFakeButtonEvent(fl_display, xButton, True, 0);
        XTestFakeButtonEvent(fl_display, xButton, False, 0);
        XSync(fl_display, False);
        Fl::check();
    }
    double distanceToFocus() const {
        return (camera.getPosition() - controller->getFocus()).length();
    }
    // The camera looks at the focus point.
    void expectLooksAtFocus() {
        ov_Vector toFocus = controller->getFocus() - camera.getPosition();
        ASSERT_TRUE(toFocus.normalize());
        expectNear(camera.getVec(), toFocus, 1e-9);
    }

    std::unique_ptr<Fl_Window> top;
    ov_Window* view = nullptr;
    ov_Model camera;
    std::unique_ptr<CameraController> controller;
};

}  // namespace

TEST_F(CameraControllerEvents, RightDragOrbitsAboutTheFocus) {
    moveTo(356, 256);
    button(3, true);
    // The first step only records the pointer.
    step();
    expectNear(camera.getPosition(), ov_Vector(0, 0, 20), kTol);

    moveTo(156, 256);
    step();
    // 200 pixels to the left: one radian about the y axis through the origin.
    expectNear(camera.getPosition(), ov_Vector(20 * std::sin(1.0), 0, 20 * std::cos(1.0)), 1e-9);
    EXPECT_NEAR(camera.getPosition().x, 16.83, 0.01);
    EXPECT_NEAR(camera.getPosition().z, 10.81, 0.01);
    expectLooksAtFocus();
    expectNear(camera.getUpvec(), ov_Vector(0, 1, 0), 1e-9);

    // Dragging down by 100 pixels tilts the camera up by half a radian about
    // the horizontal line through the focus.
    moveTo(156, 356);
    step();
    EXPECT_NEAR(distanceToFocus(), 20.0, 1e-9);
    EXPECT_NEAR(camera.getPosition().y, 20 * std::sin(0.5), 1e-9);
    expectLooksAtFocus();

    // Releasing stops the rotation at once: later moves change nothing.
    button(3, false);
    step();
    const ov_Vector after = camera.getPosition();
    moveTo(300, 100);
    step();
    step();
    expectNear(camera.getPosition(), after, kTol);
}

TEST_F(CameraControllerEvents, InertiaKeepsTurningAfterRelease) {
    controller->setInertia(true);
    moveTo(300, 256);
    button(3, true);
    step();
    moveTo(280, 256);
    step();  // 20 pixels: 0.1 radian
    button(3, false);
    const double headBefore = std::atan2(camera.getPosition().x, camera.getPosition().z);
    EXPECT_NEAR(headBefore, 0.1, 1e-9);
    step();
    step();
    const double headAfter = std::atan2(camera.getPosition().x, camera.getPosition().z);
    EXPECT_NEAR(headAfter, 0.3, 1e-9);
    expectLooksAtFocus();
}

TEST_F(CameraControllerEvents, MiddleDragPansCameraAndFocus) {
    moveTo(200, 200);
    button(2, true);
    step();
    expectNear(camera.getPosition(), ov_Vector(0, 0, 20), kTol);

    moveTo(210, 200);
    step();
    // 10 pixels right: one unit along the camera's negative x axis.
    expectNear(camera.getPosition(), ov_Vector(-1, 0, 20), kTol);
    expectNear(controller->getFocus(), ov_Vector(-1, 0, 0), kTol);
    expectNear(camera.getVec(), ov_Vector(0, 0, -1), kTol);

    // 20 pixels down: the scene follows the pointer, so the camera goes up.
    moveTo(210, 220);
    step();
    expectNear(camera.getPosition(), ov_Vector(-1, 2, 20), kTol);
    expectNear(controller->getFocus(), ov_Vector(-1, 2, 0), kTol);

    button(2, false);
    step();
    moveTo(100, 100);
    step();
    expectNear(camera.getPosition(), ov_Vector(-1, 2, 20), kTol);
}

TEST_F(CameraControllerEvents, WheelZoomStopsAtFive) {
    moveTo(256, 256);
    const double expected[] = {15, 10, 5, 5};
    for (double z : expected) {
        SCOPED_TRACE(z);
        wheel(4);
        step();
        EXPECT_NEAR(camera.getPosition().z, z, kTol);
        // The notch was taken by this step, not left for a later one.
        EXPECT_EQ(view->takeWheelDelta(), 0);
    }
    // Toward the user moves back again.
    wheel(5);
    step();
    EXPECT_NEAR(camera.getPosition().z, 10, kTol);
    expectNear(camera.getVec(), ov_Vector(0, 0, -1), kTol);
}

TEST_F(CameraControllerEvents, ZoomDragsMoveAlongTheViewingAxis) {
    struct Case {
        const char* name;
        bool shift;  // Shift and right button, else left and right buttons
    } cases[] = {{"left and right buttons", false}, {"shift and right button", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.glPlace(0, 0, 20);
        camera.glFocus(0, 0, 0);
        moveTo(256, 256);
        if (c.shift) {
            key(XK_Shift_L, true);
        } else {
            button(1, true);
        }
        button(3, true);
        step();
        expectNear(camera.getPosition(), ov_Vector(0, 0, 20), kTol);

        // Down by 10 pixels: back by one unit; the rotation sees no movement.
        moveTo(256, 266);
        step();
        expectNear(camera.getPosition(), ov_Vector(0, 0, 21), kTol);
        expectNear(camera.getVec(), ov_Vector(0, 0, -1), kTol);

        // Right by 30 pixels: closer by three units.
        moveTo(286, 266);
        step();
        expectNear(camera.getPosition(), ov_Vector(0, 0, 18), kTol);

        // Never closer to the focus than one unit: 18 pixels more would reach it.
        moveTo(466, 266);
        step();
        expectNear(camera.getPosition(), ov_Vector(0, 0, 18), kTol);

        button(3, false);
        if (c.shift) {
            key(XK_Shift_L, false);
        } else {
            button(1, false);
        }
        step();
    }
}
