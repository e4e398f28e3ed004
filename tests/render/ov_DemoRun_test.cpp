// Starts the built demo on the test's X display: it must show a 512 x 512
// window titled "OV TEST" whose corners show the scene's grey background
// (0.8, 0.8, 0.8 gives 204 per channel), and closing that window
// the way a window manager does must end it with status 0.

// GoogleTest first: the X headers the support header brings define macros
// (None, Bool) that break it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/ov_XTestSupport.h"

#ifndef OV_DEMO_PATH
#error "OV_DEMO_PATH must name the demo executable"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// The four corners lie outside the box and the smoke at the start view.
bool cornersShowBackground(Display* d, Window w, int width, int height) {
    XImage* img = XGetImage(d, w, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!img) return false;
    bool grey = true;
    const int xs[] = {2, width - 3};
    const int ys[] = {2, height - 3};
    for (int y : ys)
        for (int x : xs)
            if ((XGetPixel(img, x, y) & 0xFFFFFF) != 0xCCCCCC) grey = false;
    XDestroyImage(img);
    return grey;
}

class DemoRun : public testing::Test {
  protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "needs an X display";
        outPath = testing::TempDir() + "ov_demo_run_stdout.txt";
        std::string demo = OV_DEMO_PATH;
        std::string dir = demo.substr(0, demo.rfind('/'));
        // The demo reads its data files from its working directory.
        pid = ov_test::startChild(demo, dir, outPath);
        ASSERT_GE(pid, 0);
    }
    void TearDown() override {
        if (pid > 0 && !exited) ov_test::killChild(pid);
        if (display) XCloseDisplay(display);
    }

    std::string demoOutput() const { return ov_test::readTextFile(outPath); }

    Display* display = nullptr;
    pid_t pid = -1;
    bool exited = false;
    std::string outPath;
};

}  // namespace

TEST_F(DemoRun, ShowsSceneBackgroundAndEndsWhenClosed) {
    int status = 0;
    Window win =
        ov_test::waitForTopLevel(display, "OV TEST", pid, std::chrono::seconds(20), exited, status);
    if (exited) FAIL() << "the demo ended early, status " << status << ", output: " << demoOutput();
    ASSERT_NE(win, 0u) << "no window titled \"OV TEST\"";

    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(display, win, &a));
    EXPECT_EQ(a.width, 512);
    EXPECT_EQ(a.height, 512);

    bool grey = false;
    auto end = Clock::now() + std::chrono::seconds(10);
    while (!grey && Clock::now() < end) {
        grey = cornersShowBackground(display, win, 512, 512);
        if (!grey) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(grey) << "the corners do not show the grey background";

    // Close it as a window manager would.
    ASSERT_TRUE(ov_test::sendClose(display, win));

    ASSERT_EQ(ov_test::waitForExit(pid, std::chrono::seconds(20), status), 0)
        << "the demo did not end after its window was closed";
    exited = true;
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(demoOutput().find("Error"), std::string::npos) << demoOutput();
}
