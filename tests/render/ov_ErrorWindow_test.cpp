// Browser output of the error channel and the message window's lifetime.
// These open FLTK windows, so they need an X display.

#include <FL/Fl.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/ov_Error.h"
#include "render/ov_ErrorWindows.h"
#include "render/ov_Window.h"
#include "support/ov_TempFolder.h"

namespace {

// The error and message windows both add this to the end of each line, empty lines included, so
// expected texts need it too.
const char* const kSuffix = "\t\t\t ";

// FLTK browsers number their lines from 1, so the loop runs up to and including size(). A null
// browser gives an empty list and a line without text becomes an empty string.
std::vector<std::string> lines(Fl_Multi_Browser* b) {
    std::vector<std::string> out;
    for (int i = 1; b && i <= b->size(); ++i) out.push_back(b->text(i) ? b->text(i) : "");
    return out;
}

std::string withSuffix(const std::string& s) {
    return s + kSuffix;
}

// The output modes, the error queue and the browser windows are shared by the whole program, so
// the fixture puts them in a known state around each test.
class ErrorWindow : public testing::Test {
  protected:
    void SetUp() override {
        ov_SetErrorOutput(12);
        // Each call emits one queued error and returns false once none is left. An error left over
        // from an earlier test would otherwise come out in place of the one a test expects.
        while (ov_EmitQueuedError()) {
        }
    }
    void TearDown() override {
        ov_SetErrorOutput(0);
        ov_SetPutStringOutput(3);
    }
};

}  // namespace

TEST_F(ErrorWindow, FirstBrowserOutputCreatesTheWindow) {
    ov_SetErrorOutput(7);
    ov_ReportMessage("first");
    Fl_Multi_Browser* b = ov_GetErrorBrowserWidget();
    ASSERT_NE(b, nullptr);
    Fl_Window* w = b->window();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->label(), "OV Error Window");
    // The browser is 300 by 500 with a margin of 10 on each side, which gives 320 by 520.
    EXPECT_EQ(w->w(), 320);
    EXPECT_EQ(w->h(), 520);
    EXPECT_TRUE(w->shown());
    EXPECT_EQ(w->resizable(), b);
    EXPECT_EQ(b->x(), 10);
    EXPECT_EQ(b->y(), 10);
    EXPECT_EQ(b->w(), 300);
    EXPECT_EQ(b->h(), 500);
    // A closed window stays closed; text still reaches its browser.
    w->hide();
    int before = b->size();
    ov_ReportMessage("second");
    EXPECT_FALSE(w->shown());
    // The same browser pointer and one more line show that the hidden window was reused, not
    // replaced.
    EXPECT_EQ(ov_GetErrorBrowserWidget(), b);
    EXPECT_EQ(b->size(), before + 1);
}

TEST_F(ErrorWindow, TextIsSplitIntoSuffixedLines) {
    // A newline ends a line and does not open another, so "ends\n" adds one line and "\n\n" adds
    // two empty ones. Empty text adds nothing at all.
    struct Case {
        const char* text;
        std::vector<std::string> added;
    } cases[] = {
        {"alpha\nbeta", {"alpha", "beta"}},
        {"single", {"single"}},
        {"ends\n", {"ends"}},
        {"\n\n", {"", ""}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"", {}},
    };
    ov_SetErrorOutput(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        // Makes sure the browser exists before its lines are counted, since the case under test
        // may add none.
        ov_ReportMessage("marker");
        Fl_Multi_Browser* b = ov_GetErrorBrowserWidget();
        ASSERT_NE(b, nullptr);
        size_t start = lines(b).size();
        ov_ReportMessage(c.text);
        std::vector<std::string> all = lines(b);
        // Earlier tests and cases leave their lines in the browser, so only those after the
        // starting count are compared.
        std::vector<std::string> added(all.begin() + static_cast<long>(start), all.end());
        std::vector<std::string> expected;
        for (const std::string& s : c.added) expected.push_back(withSuffix(s));
        EXPECT_EQ(added, expected);
    }
}

TEST_F(ErrorWindow, QueuedBrowserModeWritesOnEmit) {
    // Mode 7 writes at once and so creates the browser; mode 8, set below, holds errors back until
    // they are emitted.
    ov_SetErrorOutput(7);
    ov_ReportMessage("create");
    Fl_Multi_Browser* b = ov_GetErrorBrowserWidget();
    ASSERT_NE(b, nullptr);
    ov_SetErrorOutput(8);
    int before = b->size();
    ov_ReportError("ov_Perspective", "setFovy", 1, "Fovy Angle Error.");
    EXPECT_EQ(b->size(), before);
    EXPECT_TRUE(ov_EmitQueuedError());
    std::vector<std::string> all = lines(b);
    // One error makes two lines: the class, method and code first, then the message.
    ASSERT_EQ(all.size(), static_cast<size_t>(before) + 2);
    EXPECT_EQ(all[all.size() - 2], withSuffix("ov_Perspective::setFovy -- ErrorCode 1"));
    EXPECT_EQ(all.back(), withSuffix("Fovy Angle Error."));
}

TEST_F(ErrorWindow, MessageWindowOutputAndClear) {
    ov_SetPutStringOutput(3);
    ov_PutString("one\ntwo");
    Fl_Multi_Browser* b = ov_GetPutStringBrowserWidget();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->window()->label(), "OV PutStr Window");
    // The whole content is compared, so the message browser must be empty when this test starts.
    EXPECT_EQ(lines(b), (std::vector<std::string>{withSuffix("one"), withSuffix("two")}));
    ov_ClearPutStringWindow();
    EXPECT_EQ(b->size(), 0);
    ov_PutStringf("%d apples", 3);
    EXPECT_EQ(lines(b), std::vector<std::string>{withSuffix("3 apples")});

    // Each output scrolls the last line into view.
    std::string many;
    for (int i = 0; i < 100; ++i) many += "line\n";
    ov_PutString(many);
    // The browser settles its top line when it draws.
    for (int i = 0; i < 100 && !b->displayed(b->size()); ++i) Fl::wait(0.01);
    EXPECT_TRUE(b->displayed(b->size()));
    EXPECT_FALSE(b->displayed(1));
}

TEST_F(ErrorWindow, MessageOutputsReleasedWithLastRenderWindow) {
    ov_test::TempFolder dir("ov_error_window");
    std::string path = dir.file("messages.txt");

    auto first = std::make_unique<ov_Window>(0, 0, 64, 64, "first");
    auto second = std::make_unique<ov_Window>(0, 0, 64, 64, "second");
    // The windows count from construction and need not be shown. No other render window may be
    // alive here, or destroying these two would not release the outputs.
    ASSERT_EQ(ov_Window::getLiveWindowCount(), 2);

    ov_SetPutStringOutput(3);
    ov_PutString("in window");
    ASSERT_NE(ov_GetPutStringBrowserWidget(), nullptr);
    ASSERT_TRUE(ov_SetPutStringFile(path));

    // Another render window is still alive: nothing is released.
    first.reset();
    EXPECT_NE(ov_GetPutStringBrowserWidget(), nullptr);
    // Mode 4 sends messages to the file set above, so the text checked at the end is written while
    // the second window still lives.
    ov_SetPutStringOutput(4);
    ov_PutString("while one is alive");

    second.reset();
    EXPECT_EQ(ov_Window::getLiveWindowCount(), 0);
    // The release destroys the message browser, so a pointer fetched earlier must not be used
    // after this.
    EXPECT_EQ(ov_GetPutStringBrowserWidget(), nullptr);
    // The file is closed and forgotten: later file output is dropped.
    ov_PutString("after release");
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "while one is alive\n");

    // Later window output makes a new window.
    ov_SetPutStringOutput(3);
    ov_PutString("again");
    Fl_Multi_Browser* b = ov_GetPutStringBrowserWidget();
    ASSERT_NE(b, nullptr);
    // The new browser holds just this line; "in window" went away with the old one.
    EXPECT_EQ(lines(b), std::vector<std::string>{withSuffix("again")});
}
