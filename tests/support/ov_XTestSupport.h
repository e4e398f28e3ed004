#pragma once

// Shared by the tests that drive a real X server directly: input injected
// with the XTest extension, finding a top-level window by its title, and
// running a program as a child process.

// GoogleTest first: the X headers define macros (None, Bool) it uses as names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>

namespace ov_test {

// Moves the pointer to a root-window position.
inline void fakeMotion(Display* d, int x, int y) {
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
}
// Presses or releases an X button (1 left, 2 middle, 3 right).
inline void fakeButton(Display* d, unsigned int button, bool down) {
    XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime);
    XSync(d, False);
}
inline void fakeKey(Display* d, KeySym sym, bool down) {
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), down ? True : False, CurrentTime);
    XSync(d, False);
}
// Releases the three buttons and the given keys, so that nothing stays held
// for the next test.
inline void releaseInput(Display* d, std::initializer_list<KeySym> keys) {
    for (unsigned int b = 1; b <= 3; ++b) XTestFakeButtonEvent(d, b, False, CurrentTime);
    for (KeySym sym : keys) XTestFakeKeyEvent(d, XKeysymToKeycode(d, sym), False, CurrentTime);
    XSync(d, False);
}

// The viewable top-level window with the given name, or 0.
inline Window findTopLevel(Display* d, const char* name) {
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

// Asks the window to close the way a window manager does; false when the
// request could not be sent.
inline bool sendClose(Display* d, Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
    return sent != 0;
}

// Starts program in dir with its standard output going to outPath; the
// child's id, or -1 when fork fails.
inline pid_t startChild(const std::string& program, const std::string& dir,
                        const std::string& outPath) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (!freopen(outPath.c_str(), "w", stdout)) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Kills the child and reaps it.
inline void killChild(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Waits for the child to end; -1 when it is still running after the timeout.
inline int waitForExit(pid_t pid, std::chrono::seconds timeout, int& status) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// Waits up to the timeout for the child's viewable top-level window with the
// given name. 0 when it does not appear; childEnded is set (with the wait
// status in status) when the child ends first.
inline Window waitForTopLevel(Display* d, const char* name, pid_t pid, std::chrono::seconds timeout,
                              bool& childEnded, int& status) {
    childEnded = false;
    Window window = 0;
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!window && std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            childEnded = true;
            return 0;
        }
        window = findTopLevel(d, name);
        if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return window;
}

// The whole of a text file, empty when it cannot be read.
inline std::string readTextFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace ov_test
