// The viewer used as a person would, on the test display: snapshots of a
// file of each format, draw modes, keys pressed on a live window, and the
// one-line error for a file it cannot read.

#include "support/ov_XTestSupport.h"
// (the X test support brings GoogleTest in ahead of the X headers)
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "image/ov_Image.h"
#include "support/ov_TempFolder.h"
#include "tools/ov_ToolsTestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kView = OV_OVVIEW_PATH;

// A picture that could not be loaded has no bytes, and two such pictures compare equal. Equality
// looks at the bytes alone, so compare pictures taken at the same size.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // top row first
    bool empty() const { return rgba.empty(); }
    bool operator==(const Picture& o) const { return rgba == o.rgba; }
};

// Gives an empty picture when the PNG cannot be read, which callers detect with empty() or through
// the size checks.
Picture load(const std::string& path) {
    Picture p;
    ov_Image image;
    if (!image.loadPNGFile(path.c_str())) return p;
    p.width = image.getWidth();
    p.height = image.getHeight();
    // Rows are taken from the highest y down, so that the first four bytes belong to the top-left
    // pixel, which coverage() uses as the background.
    for (int y = p.height - 1; y >= 0; --y)
        for (int x = 0; x < p.width; ++x)
            for (int v : {image.getRed(x, y), image.getGreen(x, y), image.getBlue(x, y),
                          image.getAlpha(x, y)})
                p.rgba.push_back(static_cast<unsigned char>(v));
    return p;
}

// Share of pixels that differ from the top-left corner (the background).
double coverage(const Picture& p) {
    // A colour channel must be more than 8 away from the background: against 50, a value of 58
    // still counts as background and 59 does not. Alpha is ignored.
    size_t differ = 0;
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            if (std::abs(int(p.rgba[i + k]) - int(p.rgba[k])) > 8) {
                ++differ;
                // One differing channel is enough; going on would count the same pixel up to three
                // times.
                break;
            }
    // An empty picture gives 0 instead of a division by zero, and so fails a lower bound on the
    // coverage.
    return p.rgba.empty() ? 0.0 : double(differ) / double(p.rgba.size() / 4);
}

Picture snapshot(const ov_test::TempFolder& dir, const std::string& file,
                 std::vector<std::string> extra = {}) {
    const std::string out = dir.file("shot.png");
    // Every snapshot in a folder uses the same file name. Without this removal, a run that wrote
    // nothing would hand back the picture of the run before.
    fs::remove(out);
    std::vector<std::string> args{file, "--size", "320x240", "--snapshot", out};
    args.insert(args.end(), extra.begin(), extra.end());
    ov_test::RunResult r = ov_test::runProgram(kView, args, dir.path().string());
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    return load(out);
}

}  // namespace

TEST(OvView, SnapshotOfEachFormatShowsTheModel) {
    ov_test::TempFolder dir("ovview");
    const std::string fixtures = std::string(OV_TEST_DATA_DIR) + "/../fileio/data/";
    const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
        {ov_test::corpus("stl/Spider_ascii.stl"), {"--merge"}},
        {ov_test::corpus("dxf/rifle.dxf"), {}},
        {ov_test::corpus("vrml/Wuson.wrl"), {}},
        {ov_test::corpus("mqo/miku01.mqo"), {}},
        {ov_test::corpus("smf/cow.smf"), {}},
        {fixtures + "hrc/cube.hrc", {}},
        {fixtures + "rds/two_objects.rds", {}},
        {ov_test::corpus("x/BCN_Epileptic.X"), {}},
        {ov_test::corpus("bvh/cmu_12_01_walk.bvh"), {}},
    };
    for (const auto& f : files) {
        // A missing model is recorded as a failure, but the loop goes on so that the other formats
        // are still tried.
        if (!fs::exists(f.first)) {
            ADD_FAILURE() << "missing " << f.first;
            continue;
        }
        SCOPED_TRACE(f.first);
        Picture p = snapshot(dir, f.first, f.second);
        ASSERT_EQ(p.width, 320);
        ASSERT_EQ(p.height, 240);
        // At 320 x 240 there are 76800 pixels, so the bounds below ask for more than 768 and fewer
        // than 69120 pixels that differ from the background.
        const double c = coverage(p);
        // Framed: neither lost in a corner nor filling the window.
        EXPECT_GT(c, 0.01);  // a stick figure covers little
        EXPECT_LT(c, 0.9);
    }
}

TEST(OvView, DrawModesGiveDifferentPictures) {
    ov_test::TempFolder dir("ovview");
    const std::string file = ov_test::corpus("stl/Spider_ascii.stl");
    Picture flat = snapshot(dir, file, {"--merge", "--mode", "flat"});
    Picture wire = snapshot(dir, file, {"--merge", "--mode", "wireframe"});
    Picture points = snapshot(dir, file, {"--merge", "--mode", "points"});
    // An empty picture differs from any picture with content, so the inequalities below mean
    // something only once there is a real picture to compare.
    ASSERT_FALSE(flat.empty());
    EXPECT_FALSE(flat == wire);
    EXPECT_FALSE(wire == points);
    EXPECT_FALSE(flat == points);
}

TEST(OvView, AnimationsAtTwoTimesGiveTwoPictures) {
    ov_test::TempFolder dir("ovview");
    const std::string skinned = ov_test::corpus("x/BCN_Epileptic.X");
    Picture rest = snapshot(dir, skinned, {"--time", "0"});
    Picture moved = snapshot(dir, skinned, {"--time", "2000"});
    // Guards the comparisons below: two empty pictures would also pass the check that the same
    // time gives the same picture.
    ASSERT_FALSE(rest.empty());
    EXPECT_FALSE(rest == moved);
    // The same time twice gives the same picture: the difference is the pose.
    EXPECT_TRUE(rest == snapshot(dir, skinned, {"--time", "0"}));

    const std::string walk = ov_test::corpus("bvh/cmu_12_01_walk.bvh");
    Picture first = snapshot(dir, walk, {"--frame", "0"});
    Picture later = snapshot(dir, walk, {"--frame", "300"});
    ASSERT_FALSE(first.empty());
    EXPECT_FALSE(first == later);
}

TEST(OvView, UnreadableFileGivesOneLineAndNoWindow) {
    ov_test::TempFolder dir("ovview");
    struct Case {
        std::string file;
        std::string expect;
    } cases[] = {
        {ov_test::corpus("vrml/materials_vrml1.wrl"),
         "materials_vrml1.wrl: cannot read as VRML 2.0: ov_VRMLParser::readFile code"},
        {ov_test::corpus("dxf/points.dxf"), "points.dxf: cannot read as DXF: ov_DXFParser"},
        {dir.file("missing.stl"), "missing.stl: cannot read as STL"},
        {dir.write("notes.txt", "hello"), "notes.txt: unknown format"},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        ov_test::RunResult r = ov_test::runProgram(kView, {c.file}, dir.path().string());
        EXPECT_EQ(r.status, 1) << c.file;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the program's name.
        EXPECT_EQ(r.err.rfind("ovview: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // It returns at once, without opening a window and waiting.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    // Exit status 0 is for help and 2 for a command line that is not accepted, as opposed to the 1
    // expected above for a file that cannot be read.
    EXPECT_EQ(ov_test::runProgram(kView, {"--help"}, dir.path().string()).status, 0);
    EXPECT_EQ(ov_test::runProgram(kView, {"--bogus"}, dir.path().string()).status, 2);
    EXPECT_EQ(ov_test::runProgram(kView, {"a.stl", "--size", "9"}, dir.path().string()).status, 2);
}

// A live window driven by key presses: c captures, w switches to wireframe,
// Escape quits.
TEST(OvView, KeysOnALiveWindow) {
    ov_test::TempFolder dir("ovview");
    const std::string file = dir.file("spider.stl");
    // The captures are expected next to the model and named after it, so a copy in the temporary
    // folder keeps them out of the corpus.
    fs::copy_file(ov_test::corpus("stl/Spider_ascii.stl"), file);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display";

    // Forks here because runProgram waits for the program to end, while this test has to send keys
    // while it runs.
    pid_t pid = fork();
    if (pid == 0) {
        execl(kView.c_str(), kView.c_str(), file.c_str(), "--merge", "--size", "320x240",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    bool ended = false;
    int status = 0;
    // The title names the file and its counts.
    const std::string title = "ovview: " + file + " - 722 vertices, 1368 faces";
    Window w = ov_test::waitForTopLevel(display, title.c_str(), pid, std::chrono::seconds(20),
                                        ended, status);
    if (!w) {
        // When the child ended by itself, waitForTopLevel has already reaped it and its id must
        // not be signalled any more.
        if (!ended) ov_test::killChild(pid);
        XCloseDisplay(display);
        FAIL() << "no window titled '" << title << "'";
    }
    // The key is held for 300 ms and followed by an equal pause, which leaves the viewer time to
    // handle the press and the release before the next step.
    auto press = [&](KeySym sym) {
        ov_test::fakeKey(display, sym, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ov_test::fakeKey(display, sym, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    auto waitFor = [](const std::string& path) {
        // Polls for up to 100 x 50 ms, about 5 seconds.
        for (int i = 0; i < 100 && !fs::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A file exists as soon as it is created, so this pause gives the viewer time to finish
        // writing before the picture is loaded.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return fs::exists(path);
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    press(XK_c);
    EXPECT_TRUE(waitFor(dir.file("spider-1.png")));
    press(XK_w);
    // The second capture is taken after the mode change and gets the next number, so the two files
    // hold the two draw modes.
    press(XK_c);
    EXPECT_TRUE(waitFor(dir.file("spider-2.png")));
    Picture flat = load(dir.file("spider-1.png")), wire = load(dir.file("spider-2.png"));
    EXPECT_FALSE(flat.empty());
    EXPECT_FALSE(flat == wire);

    // Escape closes the window and the program ends normally.
    XRaiseWindow(display, w);
    // Injected keys go to the window that has the input focus, so the focus is set explicitly
    // before the key that must end the program.
    XSetInputFocus(display, w, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    press(XK_Escape);
    // On success the wait has reaped the child; the kill is for one that is still running, which
    // would otherwise outlive the test.
    if (ov_test::waitForExit(pid, std::chrono::seconds(10), status) != 0) {
        ov_test::killChild(pid);
        ADD_FAILURE() << "Escape did not end the viewer";
    } else {
        // The exit code is meaningful only after a normal exit, so a viewer ended by a signal
        // fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    XCloseDisplay(display);
}
