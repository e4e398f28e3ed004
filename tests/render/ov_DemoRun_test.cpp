// Starts the built demo on the test's X display: it must show a 512 x 512
// window titled "OV TEST" whose corners show the scene's grey background
// (0.8, 0.8, 0.8 gives 204 per channel), and closing that window
// the way a window manager does must end it with status 0.

// clang-format off
// GoogleTest first: the X headers define macros (None, Bool) that break it.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#ifndef OV_DEMO_PATH
#error "OV_DEMO_PATH must name the demo executable"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// The viewable top-level window with the given name, or 0.
Window findTopLevel(Display* d, const char* name) {
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(d, children[i], &title) && title) {
            XWindowAttributes a;
            if (std::string(title) == name && XGetWindowAttributes(d, children[i], &a) &&
                a.map_state == IsViewable)
                found = children[i];
            XFree(title);
        }
    }
    if (children) XFree(children);
    return found;
}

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

// Waits for the child to end; -1 when it is still running after the timeout.
int waitForExit(pid_t pid, std::chrono::seconds timeout, int& status) {
    auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

class DemoRun : public testing::Test {
  protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "needs an X display";
        outPath = testing::TempDir() + "ov_demo_run_stdout.txt";
        std::string demo = OV_DEMO_PATH;
        std::string dir = demo.substr(0, demo.rfind('/'));
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The demo reads its data files from its working directory.
            if (chdir(dir.c_str()) != 0) _exit(126);
            if (!freopen(outPath.c_str(), "w", stdout)) _exit(126);
            execl(demo.c_str(), demo.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    void TearDown() override {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        if (display) XCloseDisplay(display);
    }

    std::string demoOutput() const {
        std::ifstream in(outPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    Display* display = nullptr;
    pid_t pid = -1;
    bool exited = false;
    std::string outPath;
};

}  // namespace

TEST_F(DemoRun, ShowsSceneBackgroundAndEndsWhenClosed) {
    Window win = 0;
    auto end = Clock::now() + std::chrono::seconds(20);
    while (!win && Clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            FAIL() << "the demo ended early, status " << status << ", output: " << demoOutput();
        }
        win = findTopLevel(display, "OV TEST");
        if (!win) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(win, 0u) << "no window titled \"OV TEST\"";

    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(display, win, &a));
    EXPECT_EQ(a.width, 512);
    EXPECT_EQ(a.height, 512);

    bool grey = false;
    end = Clock::now() + std::chrono::seconds(10);
    while (!grey && Clock::now() < end) {
        grey = cornersShowBackground(display, win, 512, 512);
        if (!grey) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(grey) << "the corners do not show the grey background";

    // Close it as a window manager would.
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = win;
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    ASSERT_TRUE(XSendEvent(display, win, False, NoEventMask, &ev));
    XFlush(display);

    int status = 0;
    ASSERT_EQ(waitForExit(pid, std::chrono::seconds(20), status), 0)
        << "the demo did not end after its window was closed";
    exited = true;
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(demoOutput().find("Error"), std::string::npos) << demoOutput();
}
