/*
 * Checks where the error channel sends reports and messages in each output mode, when they wait in
 * the queue, and where long text is cut. Reports use one mode and file, plain strings put out with
 * ov_PutString another, and the two sets of mode numbers differ. The fixture resets both before
 * and after each test, since this state belongs to the process. A typical test picks a mode,
 * captures the streams, reports something and then compares the text and the queue length.
 */
#include "base/ov_Error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ov_TempFolder.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Binary mode keeps line feeds exactly as written. A file that can't be opened gives an empty
// string rather than a failure.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The error queue and both output modes are process-wide; every test starts
// from an empty queue, mode 0, no error file and message output to stdout.
class ErrorChannel : public testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        // This must come before the loop: draining in a mode such as 3 would write leftover
        // records to a real stream.
        ov_SetErrorOutput(12);  // a mode that drains without writing
        while (ov_EmitQueuedError()) {
        }
        ov_SetErrorOutput(0);
        ov_SetErrorFile("/nonexistent-dir/none");  // closes any open error file
        ov_SetPutStringOutput(1);
        ov_SetPutStringFile("/nonexistent-dir/none");
    }
};

}  // namespace

TEST_F(ErrorChannel, DefaultModeDropsReports) {
    ov_ReportError("ov_Perspective", "setFovy", 1, "Fovy Angle Error.");
    ov_ReportMessage("lost");
    // Mode 0 discards a record when it is reported, so there is nothing left to emit later.
    EXPECT_EQ(ov_QueuedErrorCount(), 0u);
    EXPECT_FALSE(ov_EmitQueuedError());
    // Selecting a mode later does not bring dropped reports back.
    ov_SetErrorOutput(4);
    EXPECT_FALSE(ov_EmitQueuedError());
}

TEST_F(ErrorChannel, FullReportTextOnStandardError) {
    ov_SetErrorOutput(3);
    CaptureStderr();
    ov_ReportError("ov_Perspective", "setFovy", 1, "Fovy Angle Error.");
    EXPECT_EQ(GetCapturedStderr(), "ov_Perspective::setFovy -- ErrorCode 1\nFovy Angle Error.\n");
    EXPECT_EQ(ov_QueuedErrorCount(), 0u);
}

TEST_F(ErrorChannel, ImmediateModesWriteTheirStream) {
    struct Case {
        int mode;
        bool toStdout;
    } cases[] = {{3, false}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ov_SetErrorOutput(c.mode);
        // Both streams are captured, so text sent to the wrong one is noticed as well.
        CaptureStdout();
        CaptureStderr();
        ov_ReportMessage("plain text");
        std::string err = GetCapturedStderr();
        std::string out = GetCapturedStdout();
        EXPECT_EQ(c.toStdout ? out : err, "plain text\n");
        EXPECT_EQ(c.toStdout ? err : out, "");
    }
}

TEST_F(ErrorChannel, ReportErrorCodeGivesHeaderThenEmptyLine) {
    ov_SetErrorOutput(5);
    CaptureStdout();
    // With no message text the line for it is still written, hence two line feeds after the code.
    ov_ReportErrorCode("ov_Matrix", "inverse", -3);
    EXPECT_EQ(GetCapturedStdout(), "ov_Matrix::inverse -- ErrorCode -3\n\n");
}

TEST_F(ErrorChannel, QueuedModeWritesOldestFirst) {
    ov_SetErrorOutput(4);
    CaptureStderr();
    ov_ReportError("A", "f", 1, "one");
    ov_ReportError("B", "g", 2, "two");
    ov_ReportMessage("three");
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(ov_QueuedErrorCount(), 3u);

    const char* expected[] = {"A::f -- ErrorCode 1\none\n", "B::g -- ErrorCode 2\ntwo\n",
                              "three\n"};
    // Each call writes one record; a report's header and message count as one and come out
    // together.
    for (const char* text : expected) {
        CaptureStderr();
        EXPECT_TRUE(ov_EmitQueuedError());
        EXPECT_EQ(GetCapturedStderr(), text);
    }
    EXPECT_FALSE(ov_EmitQueuedError());
}

TEST_F(ErrorChannel, QueuedStdoutMode) {
    ov_SetErrorOutput(6);
    CaptureStdout();
    ov_ReportMessage("later");
    EXPECT_EQ(GetCapturedStdout(), "");
    CaptureStdout();
    EXPECT_TRUE(ov_EmitQueuedError());
    EXPECT_EQ(GetCapturedStdout(), "later\n");
}

TEST_F(ErrorChannel, UnknownModeQueuesAndDrainsSilently) {
    ov_SetErrorOutput(12);
    CaptureStdout();
    CaptureStderr();
    ov_ReportError("A", "f", 1, "x");
    ov_ReportError("A", "f", 2, "y");
    // An unknown mode queues like 4 and 6 but has nowhere to write. Emitting still removes a
    // record and returns true, so the queue goes from 2 to 1 to 0 before the call returns false.
    EXPECT_EQ(ov_QueuedErrorCount(), 2u);
    EXPECT_TRUE(ov_EmitQueuedError());
    EXPECT_EQ(ov_QueuedErrorCount(), 1u);
    EXPECT_TRUE(ov_EmitQueuedError());
    EXPECT_FALSE(ov_EmitQueuedError());
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST_F(ErrorChannel, SwitchToImmediateModeLagsBehindTheQueue) {
    ov_SetErrorOutput(4);
    ov_ReportMessage("first");
    ov_ReportMessage("second");
    ov_SetErrorOutput(3);
    CaptureStderr();
    // Switching the mode flushes nothing. An immediate report joins the back of the queue and one
    // record is written from the front, so "third" pushes out "first" and two records stay behind.
    ov_ReportMessage("third");
    EXPECT_EQ(GetCapturedStderr(), "first\n");
    EXPECT_EQ(ov_QueuedErrorCount(), 2u);
    CaptureStderr();
    while (ov_EmitQueuedError()) {
    }
    EXPECT_EQ(GetCapturedStderr(), "second\nthird\n");
}

TEST_F(ErrorChannel, ErrorFileAppends) {
    ov_test::TempFolder temp("ov_error");
    std::string path = temp.file("errors.txt");
    {
        // The inner block closes this stream, so the line is on disk before the error channel
        // opens the same file.
        std::ofstream pre(path);
        pre << "kept\n";
    }
    ov_SetErrorOutput(9);
    // Without a file the record is still consumed.
    ov_ReportMessage("nowhere");
    EXPECT_EQ(ov_QueuedErrorCount(), 0u);

    ASSERT_TRUE(ov_SetErrorFile(path));
    ov_ReportError("ov_Scene", "addModel", 2, "Null Model.");
    ov_ReportMessage("tail");
    // Closing the file (by a failed open) flushes it.
    EXPECT_FALSE(ov_SetErrorFile("/nonexistent-dir/errors.txt"));
    EXPECT_EQ(readFile(path), "kept\nov_Scene::addModel -- ErrorCode 2\nNull Model.\ntail\n");

    // The failed open left no file, so this record is lost although the mode is still 9.
    ov_ReportMessage("dropped");
    EXPECT_EQ(readFile(path), "kept\nov_Scene::addModel -- ErrorCode 2\nNull Model.\ntail\n");
}

TEST_F(ErrorChannel, FormattingIsCutToItsBuffer) {
    std::string long2000(2000, 'x');
    EXPECT_EQ(ov_FormatString("%d-%s", 42, "ok"), "42-ok");
    // Text stops at 1023 characters, which is a 1024-byte buffer less its terminator.
    EXPECT_EQ(ov_FormatString("%s", long2000.c_str()), std::string(1023, 'x'));

    ov_SetErrorOutput(5);
    CaptureStdout();
    ov_Printf("%s!", long2000.c_str());
    // The cut applies to the whole formatted text, so the "!" is lost, while the line feed is
    // added afterwards and survives.
    EXPECT_EQ(GetCapturedStdout(), std::string(1023, 'x') + "\n");
    CaptureStdout();
    ov_Printf("Vector = (%g, %g, %g)", 1.0, 2.5, -3.0);
    EXPECT_EQ(GetCapturedStdout(), "Vector = (1, 2.5, -3)\n");

    std::string long70000(70000, 'y');
    CaptureStdout();
    // This function has a larger limit: of 70000 characters 65535 remain.
    ov_PutStringf("%s", long70000.c_str());
    EXPECT_EQ(GetCapturedStdout(), std::string(65535, 'y') + "\n");
}

TEST_F(ErrorChannel, PutStringByMode) {
    struct Case {
        int mode;
        const char* out;
        // Mode 5 writes reports to standard output but puts out no strings. Mode 4 means the file,
        // and stays silent here because the fixture left none open.
        const char* err;
    } cases[] = {{1, "hello\n", ""}, {2, "", "hello\n"}, {0, "", ""}, {5, "", ""}, {4, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ov_SetPutStringOutput(c.mode);
        EXPECT_EQ(ov_GetPutStringOutput(), c.mode);
        CaptureStdout();
        CaptureStderr();
        ov_PutString("hello");
        EXPECT_EQ(GetCapturedStderr(), c.err);
        EXPECT_EQ(GetCapturedStdout(), c.out);
    }
}

TEST_F(ErrorChannel, PutStringFileAppends) {
    ov_test::TempFolder temp("ov_error");
    std::string path = temp.file("messages.txt");
    ov_SetPutStringOutput(4);
    ASSERT_TRUE(ov_SetPutStringFile(path));
    ov_PutString("line one");
    ov_PutStringf("%s %d", "line", 2);
    // As with the error file, a failed open closes the current one, which puts its text on disk
    // for the read below.
    EXPECT_FALSE(ov_SetPutStringFile("/nonexistent-dir/messages.txt"));
    ov_PutString("dropped");
    EXPECT_EQ(readFile(path), "line one\nline 2\n");
}
