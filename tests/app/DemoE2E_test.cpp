// The built demo used the way a person uses it, on the test's X display:
// what the screen shows, the arrow keys, the mouse, and closing the window.
// Each test starts its own demo process.

// GoogleTest first: the X headers the support header brings define macros
// (None, Bool) it uses as names.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/ov_TempFolder.h"
#include "support/ov_XTestSupport.h"

#ifndef OV_DEMO_PATH
#error "OV_DEMO_PATH must name the demo executable"
#endif

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSize = 512;

struct Rgb {
    int r, g, b;
};

// A screen grab of the demo's client area.
struct Picture {
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * kSize + x]; }
};

bool near(const Rgb& a, const Rgb& b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The grey of the scene's background, (0.8, 0.8, 0.8).
const Rgb kBackground{204, 204, 204};

bool isBackground(const Rgb& c) {
    return near(c, kBackground, 3);
}
// The amber box's faces that can be seen all meet the light at the same
// angle, so every plain box pixel has this one colour.
const Rgb kAmber{133, 110, 39};
bool isAmber(const Rgb& c) {
    return near(c, kAmber, 12);
}

// What a picture shows, in numbers the tests compare.
struct Census {
    int amber = 0;                       // plain box pixels
    int background = 0;                  // plain background pixels
    int smoke = 0;                       // everything else: the smoke over box or background
    int boxLeft = kSize, boxRight = -1;  // amber extent on the middle row
};

Census census(const Picture& p) {
    Census c;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgb px = p.at(x, y);
            if (isBackground(px)) {
                ++c.background;
            } else if (isAmber(px)) {
                ++c.amber;
            } else {
                ++c.smoke;
            }
        }
    // The row below the smoke column, through the box.
    const int row = kSize / 2 + 100;
    for (int x = 0; x < kSize; ++x)
        if (isAmber(p.at(x, row))) {
            c.boxLeft = std::min(c.boxLeft, x);
            c.boxRight = std::max(c.boxRight, x);
        }
    return c;
}

class DemoE2E : public testing::Test {
  protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "needs an X display";
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
        temp = std::make_unique<ov_test::TempFolder>("ovdemo");
        workDir = temp->path();
        // Park the pointer away from where the demo's window will be.
        ov_test::fakeMotion(display, 1200, 1000);
    }
    void TearDown() override {
        if (pid > 0 && !exited) ov_test::killChild(pid);
        ov_test::releaseInput(display, {XK_Up, XK_Down});
        if (display) XCloseDisplay(display);
        temp.reset();
    }

    // Starts the demo in the working directory (with or without its picture)
    // and waits for its window and its first grey frame.
    void start(bool withPicture) {
        const std::string demo = OV_DEMO_PATH;
        const fs::path demoDir = fs::path(demo).parent_path();
        if (withPicture) {
            ASSERT_TRUE(fs::exists(demoDir / "sample.dds")) << "the build makes sample.dds";
            fs::copy_file(demoDir / "sample.dds", workDir / "sample.dds");
        }
        outPath = (workDir / "stdout.txt").string();
        pid = ov_test::startChild(demo, workDir.string(), outPath);
        ASSERT_GE(pid, 0);
        int status = 0;
        window = ov_test::waitForTopLevel(display, "OV TEST", pid, std::chrono::seconds(20), exited,
                                          status);
        if (exited) FAIL() << "the demo ended early, status " << status << ", output: " << output();
        ASSERT_NE(window, 0u) << "no window titled \"OV TEST\"";
        XWindowAttributes a;
        ASSERT_TRUE(XGetWindowAttributes(display, window, &a));
        EXPECT_EQ(a.width, kSize);
        EXPECT_EQ(a.height, kSize);
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &originX, &originY,
                              &child);
        ASSERT_TRUE(waitForPicture([](const Picture& p) { return isBackground(p.at(4, 4)); }))
            << "the background never turned grey";
        // The smoke joins the scene after the first frames.
        ASSERT_TRUE(waitForPicture([](const Picture& p) { return census(p).smoke > 1000; }))
            << "no smoke to be seen";
    }

    // What is on the screen where the demo's client area is.
    Picture grab() {
        Picture p;
        XImage* img = XGetImage(display, DefaultRootWindow(display), originX, originY, kSize, kSize,
                                AllPlanes, ZPixmap);
        if (!img) return p;
        p.pixels.reserve(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const unsigned long v = XGetPixel(img, x, y);
                p.pixels.push_back({static_cast<int>((v >> 16) & 0xFF),
                                    static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)});
            }
        XDestroyImage(img);
        return p;
    }

    bool waitForPicture(const std::function<bool(const Picture&)>& cond, int seconds = 10) {
        auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            Picture p = grab();
            if (!p.pixels.empty() && cond(p)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The typical picture: the median smoke count of a few grabs, since the
    // particles flicker as they respawn.
    Census settledCensus() {
        std::vector<Census> grabs;
        for (int i = 0; i < 5; ++i) {
            grabs.push_back(census(grab()));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        std::sort(grabs.begin(), grabs.end(),
                  [](const Census& a, const Census& b) { return a.smoke < b.smoke; });
        return grabs[2];
    }

    void pointerTo(int x, int y) {
        ov_test::fakeMotion(display, originX + x, originY + y);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    void button(unsigned int b, bool down) {
        ov_test::fakeButton(display, b, down);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    void key(KeySym sym, bool down) { ov_test::fakeKey(display, sym, down); }

    // Closes the window as a window manager would; the demo's exit status.
    int closeAndWait() {
        ov_test::sendClose(display, window);
        int status = 0;
        if (ov_test::waitForExit(pid, std::chrono::seconds(20), status) != 0) return -1;
        exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + status;
    }

    std::string output() const { return ov_test::readTextFile(outPath); }

    // Saves a grab for a person to look at when OV_DEMO_SHOTS names a folder.
    void keep(const Picture& p, const std::string& name) {
        const char* dir = std::getenv("OV_DEMO_SHOTS");
        if (!dir || p.pixels.empty()) return;
        std::ofstream out(fs::path(dir) / (name + ".ppm"), std::ios::binary);
        out << "P6\n" << kSize << " " << kSize << "\n255\n";
        for (const Rgb& c : p.pixels) {
            const char bytes[3] = {static_cast<char>(c.r), static_cast<char>(c.g),
                                   static_cast<char>(c.b)};
            out.write(bytes, 3);
        }
    }

    Display* display = nullptr;
    std::unique_ptr<ov_test::TempFolder> temp;
    fs::path workDir;
    std::string outPath;
    pid_t pid = -1;
    bool exited = false;
    Window window = 0;
    int originX = 0, originY = 0;
};

}  // namespace

TEST_F(DemoE2E, ShowsBoxAndSmokeAndEndsWhenClosed) {
    start(true);
    Picture p = grab();
    keep(p, "start");
    // Grey all around, the amber box in the middle, the smoke in front of it
    // just above the centre.
    for (auto [x, y] : {std::pair{4, 4}, {507, 4}, {4, 507}, {507, 507}, {60, 256}, {452, 256}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        EXPECT_TRUE(isBackground(p.at(x, y)));
    }
    EXPECT_TRUE(isAmber(p.at(256, 380)));
    EXPECT_TRUE(isAmber(p.at(180, 256)));
    EXPECT_TRUE(isAmber(p.at(332, 256)));

    const Census c = settledCensus();
    // The 5 x 7 box seen from 20 units: about 196 x 274 pixels.
    EXPECT_NEAR(c.boxRight - c.boxLeft, 196, 12);
    EXPECT_NEAR((c.boxLeft + c.boxRight) / 2, 256, 4);
    EXPECT_GT(c.smoke, 2000) << "no smoke to be seen";
    // The smoke rises from the centre: most of it lies above the middle row
    // and within the box's width.
    int above = 0, below = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Rgb px = p.at(x, y);
            if (!isBackground(px) && !isAmber(px)) (y < kSize / 2 ? above : below)++;
        }
    EXPECT_GT(above, 2 * below);

    EXPECT_EQ(closeAndWait(), 0);
    EXPECT_EQ(output().find("Error"), std::string::npos) << output();
}

TEST_F(DemoE2E, ArrowKeysGrowAndShrinkTheSmoke) {
    start(true);
    // The pointer stays parked outside the window: the keys count anyway.
    const int initial = settledCensus().smoke;
    keep(grab(), "before_up");

    // Held Up: 1 % a frame until the smoke covers far more of the screen.
    // Held past three times the start, so that the flicker of respawning
    // puffs cannot take the settled picture back under twice.
    key(XK_Up, true);
    int grown = 0;
    EXPECT_TRUE(waitForPicture([&](const Picture& p) {
        grown = census(p).smoke;
        return grown > 3 * initial;
    })) << "initial "
        << initial << ", last " << grown;
    key(XK_Up, false);
    keep(grab(), "after_up");
    grown = settledCensus().smoke;
    EXPECT_GT(grown, 2 * initial);
    // Released: the growth stops.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(settledCensus().smoke, grown * 1.3);

    key(XK_Down, true);
    int shrunk = grown;
    EXPECT_TRUE(waitForPicture([&](const Picture& p) {
        shrunk = census(p).smoke;
        return shrunk < initial / 2;
    })) << "grown "
        << grown << ", last " << shrunk;
    key(XK_Down, false);
    keep(grab(), "after_down");

    EXPECT_EQ(closeAndWait(), 0);
}

TEST_F(DemoE2E, RightDragOrbitsAndWheelZooms) {
    start(true);
    const Census before = settledCensus();

    // 200 pixels to the left: the camera swings a radian to the right about
    // the box, so its right side comes into view and the box looks wider,
    // reaching further right than left; it stays centred.
    pointerTo(356, 300);
    button(3, true);
    pointerTo(256, 300);
    pointerTo(156, 300);
    button(3, false);
    const Census orbited = settledCensus();
    keep(grab(), "orbited");
    const int widthBefore = before.boxRight - before.boxLeft;
    const int widthAfter = orbited.boxRight - orbited.boxLeft;
    EXPECT_GT(widthAfter, widthBefore + 8);
    EXPECT_GT(orbited.boxRight - 256, 256 - orbited.boxLeft);
    EXPECT_GT(orbited.smoke, 1000) << "the smoke still faces the camera";

    // Turning the wheel away moves closer: the box grows; toward moves back.
    pointerTo(256, 256);
    button(4, true);
    button(4, false);
    const Census closer = settledCensus();
    keep(grab(), "closer");
    EXPECT_GT(closer.boxRight - closer.boxLeft, widthAfter * 1.2);
    button(5, true);
    button(5, false);
    const Census back = settledCensus();
    EXPECT_NEAR(back.boxRight - back.boxLeft, widthAfter, 4);

    EXPECT_EQ(closeAndWait(), 0);
}

TEST_F(DemoE2E, WithoutPictureSmokeIsUntextured) {
    start(false);
    EXPECT_NE(output().find("File : sample.dds"), std::string::npos) << output();
    // The smoke is still there, as plain squares.
    const Census c = settledCensus();
    keep(grab(), "untextured");
    EXPECT_GT(c.smoke, 2000);
    EXPECT_TRUE(isAmber(grab().at(256, 380)));
    EXPECT_EQ(closeAndWait(), 0);
}
