/*
 * Tests a command history that can be undone and redone. A command is opened with a type, its
 * arguments are pushed onto separate stacks by kind, and closing it makes it the current one. A
 * command remembers where its arguments start on those stacks, and a cursor, -1 when nothing is
 * done, marks the last command in effect. Pushing needs an open command, whereas reading, marking
 * and moving the cursor need a closed one; breaking this order gives a report and a fallback
 * value.
 */
#include "solid/ov_History.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ov_SolidFixtures.h"

namespace {

// Records one command of type t with the given int arguments.
void record(ov_History& h, int type, std::vector<int> ints) {
    // ASSERT needs a function returning void and, on failure, leaves this helper but not the
    // calling test.
    ASSERT_TRUE(h.Open(type));
    for (int i : ints) h.PushInt(i);
    ASSERT_TRUE(h.Close());
}

TEST(History, StartsClosedAndEmpty) {
    ov_History h;
    EXPECT_FALSE(h.isOpen());
    EXPECT_EQ(h.GetComIndex(), -1);
    EXPECT_FALSE(h.GetMarkStatus());
    EXPECT_FALSE(h.Undo());
    EXPECT_FALSE(h.Redo());
    EXPECT_FALSE(h.Close());  // quietly
    ov_Command c;
    // Type -1 marks "no command"; GetCom() returns the same type when it has nothing to give.
    EXPECT_EQ(c.getType(), -1);
    EXPECT_EQ(c.getIntStart(), 0);
    EXPECT_FALSE(c.getMark());
}

TEST(History, ArgumentsAreReadBackFromTheCommandsStarts) {
    ov_History h;
    // Puts two integers below the next command's, so its integers start at 2 while its other
    // stacks start at 0. An implementation that ignored the starts would read 10 instead of 20.
    record(h, 4, {10, 11});
    ASSERT_TRUE(h.Open(5));
    h.PushInt(20);
    h.PushBool(true);
    h.PushBool(false);
    h.PushVec(ov_Vector(1, 2, 3));
    h.PushDouble(0.25);
    h.PushStr("name");
    ASSERT_TRUE(h.Close());
    EXPECT_EQ(h.GetComIndex(), 1);
    // Without an index, GetCom() gives the command at the cursor, here the second one.
    ov_Command c = h.GetCom();
    EXPECT_EQ(c.getType(), 5);
    EXPECT_EQ(h.GetInt(c.getIntStart()), 20);
    EXPECT_TRUE(h.GetBool(c.getBoolStart()));
    EXPECT_FALSE(h.GetBool(c.getBoolStart() + 1));
    EXPECT_EQ(h.GetVec(c.getVecStart()).z, 3.0);
    EXPECT_EQ(h.GetDouble(c.getDoubleStart()), 0.25);
    EXPECT_EQ(h.GetStr(c.getStringStart()), "name");
    ov_Command first = h.GetCom(0);
    EXPECT_EQ(first.getType(), 4);
    EXPECT_EQ(h.GetInt(first.getIntStart() + 1), 11);
}

TEST(History, OpenAfterUndoReusesTheCommandAndCutsTheRest) {
    ov_History h;
    record(h, 1, {1});
    record(h, 2, {2});
    record(h, 3, {3});
    // Marks the command at the cursor, the one of type 3, which is then undone and overwritten.
    ASSERT_TRUE(h.SetMark(true));
    EXPECT_TRUE(h.GetMarkStatus());
    ASSERT_TRUE(h.Undo());
    EXPECT_EQ(h.GetComIndex(), 1);
    EXPECT_EQ(h.getComSize(), 3);  // undo discards nothing
    // The new command takes slot 2. The old argument 3 is cut from the integer stack, leaving 1,
    // 2, before 99 and 100 go on top. Without that cut the stack would hold five integers.
    record(h, 9, {99, 100});
    EXPECT_EQ(h.getComSize(), 3);
    EXPECT_EQ(h.GetCom().getType(), 9);
    EXPECT_FALSE(h.GetMarkStatus());  // the reused command lost its mark
    EXPECT_EQ(h.getIntSize(), 4);     // 1, 2, then the new 99, 100
    EXPECT_EQ(h.GetInt(2), 99);
    EXPECT_EQ(h.GetInt(3), 100);

    // Two undos, then a new command: the commands after it are gone.
    ASSERT_TRUE(h.Undo(2));
    EXPECT_EQ(h.GetComIndex(), 0);
    // The cursor is at 0, so the new command goes to slot 1 and slot 2 disappears. It has no
    // arguments, and only the integer 1 of the first command remains.
    record(h, 7, {});
    EXPECT_EQ(h.getComSize(), 2);
    EXPECT_EQ(h.getIntSize(), 1);
    // A new command ends the redo branch, so there is nothing ahead of the cursor.
    EXPECT_FALSE(h.Redo());
}

// Steps larger than what is available are cut to the range from -1 to the last index and still
// succeed. A plain Undo() or Redo() with nowhere to go returns false.
TEST(History, CursorMovesByCounts) {
    ov_History h;
    for (int i = 0; i < 4; ++i) record(h, i, {i});
    ASSERT_TRUE(h.Undo(2));
    EXPECT_EQ(h.GetComIndex(), 1);
    // Two redoable commands: Redo (10) stops at the last.
    EXPECT_TRUE(h.Redo(10));
    EXPECT_EQ(h.GetComIndex(), 3);
    EXPECT_FALSE(h.Redo());
    EXPECT_TRUE(h.Undo(10));
    EXPECT_EQ(h.GetComIndex(), -1);
    EXPECT_FALSE(h.Undo());
    EXPECT_TRUE(h.Redo());
    EXPECT_EQ(h.GetComIndex(), 0);
    // A negative count moves the other way: 0 - 5 would be -5 and stops at -1. The Undo(-100)
    // below would reach 99 and stops at 3.
    EXPECT_TRUE(h.Redo(-5));  // never below "nothing done"
    EXPECT_EQ(h.GetComIndex(), -1);
    EXPECT_TRUE(h.Undo(-100));  // nor past the last command
    EXPECT_EQ(h.GetComIndex(), 3);
    h.clear();
    EXPECT_EQ(h.getComSize(), 0);
    EXPECT_EQ(h.getIntSize(), 0);
    EXPECT_EQ(h.GetComIndex(), -1);
}

TEST(History, CommandOpenErrorTable) {
    // A call, with the function name and code its report must carry. The lambda receives the
    // history as a parameter because each row gets a new one.
    struct Row {
        const char* function;
        int code;
        std::function<void(ov_History&)> call;
    };
    // Overloads have their own codes: GetCom() reports 1 and GetCom(0) reports 3, while Undo() and
    // Redo() report 1 without a count and 2 with one. The fallback of GetBool() is true, so its
    // result cannot be told from a stored true.
    const Row whileOpen[] = {
        {"Open", 1, [](ov_History& h) { EXPECT_FALSE(h.Open(3)); }},
        {"SetMark", 1, [](ov_History& h) { EXPECT_FALSE(h.SetMark(true)); }},
        {"GetMarkStatus", 1, [](ov_History& h) { EXPECT_FALSE(h.GetMarkStatus()); }},
        {"GetComIndex", 1, [](ov_History& h) { EXPECT_EQ(h.GetComIndex(), -1); }},
        {"GetCom", 1, [](ov_History& h) { EXPECT_EQ(h.GetCom().getType(), -1); }},
        {"GetCom", 3, [](ov_History& h) { EXPECT_EQ(h.GetCom(0).getType(), -1); }},
        {"GetBool", 1, [](ov_History& h) { EXPECT_TRUE(h.GetBool(0)); }},
        {"GetInt", 1, [](ov_History& h) { EXPECT_EQ(h.GetInt(0), -1); }},
        {"GetVec", 1, [](ov_History& h) { EXPECT_TRUE(h.GetVec(0).isZero()); }},
        {"GetDouble", 1, [](ov_History& h) { EXPECT_EQ(h.GetDouble(0), 0.0); }},
        {"GetStr", 1, [](ov_History& h) { EXPECT_EQ(h.GetStr(0), ""); }},
        {"Undo", 1, [](ov_History& h) { EXPECT_FALSE(h.Undo()); }},
        {"Undo", 2, [](ov_History& h) { EXPECT_FALSE(h.Undo(1)); }},
        {"Redo", 1, [](ov_History& h) { EXPECT_FALSE(h.Redo()); }},
        {"Redo", 2, [](ov_History& h) { EXPECT_FALSE(h.Redo(1)); }},
    };
    for (const Row& row : whileOpen) {
        SCOPED_TRACE(std::string(row.function) + " " + std::to_string(row.code));
        ov_History h;
        // A finished command with an argument makes index 0 valid. The getters could return 5 or
        // command 0, so a refusal can come only from the command left open.
        record(h, 1, {5});
        ASSERT_TRUE(h.Open(2));
        h.PushInt(6);
        ov_test::ErrorCapture capture;
        row.call(h);
        EXPECT_EQ(capture.text(), ov_test::ErrorCapture::report("ov_History", row.function,
                                                                row.code, "Command Open Error."));
        // Nothing changed: the open command still records.
        EXPECT_TRUE(h.isOpen());
        EXPECT_TRUE(h.Close());
        EXPECT_EQ(h.GetComIndex(), 1);
        EXPECT_EQ(h.GetCom().getType(), 2);
        // The 5 of the finished command and the 6 pushed before the refused call.
        EXPECT_EQ(h.getIntSize(), 2);
    }
    const Row whileClosed[] = {
        {"PushBool", 1, [](ov_History& h) { EXPECT_FALSE(h.PushBool(true)); }},
        {"PushInt", 1, [](ov_History& h) { EXPECT_FALSE(h.PushInt(1)); }},
        {"PushDouble", 1, [](ov_History& h) { EXPECT_FALSE(h.PushDouble(1)); }},
        {"PushVec", 1, [](ov_History& h) { EXPECT_FALSE(h.PushVec(ov_Vector())); }},
        {"PushStr", 1, [](ov_History& h) { EXPECT_FALSE(h.PushStr("x")); }},
    };
    for (const Row& row : whileClosed) {
        SCOPED_TRACE(row.function);
        ov_History h;
        ov_test::ErrorCapture capture;
        row.call(h);
        EXPECT_EQ(capture.text(), ov_test::ErrorCapture::report("ov_History", row.function,
                                                                row.code, "Command Open Error."));
        // Sizes are not negative, so a sum of zero shows that none of the five stacks took the
        // refused value.
        EXPECT_EQ(
            h.getBoolSize() + h.getIntSize() + h.getDoubleSize() + h.getVecSize() + h.getStrSize(),
            0);
    }
}

TEST(History, StackFallbacksTable) {
    // Reading does not change the history, so the rows can share this one. It holds one command
    // and one integer, which makes GetCom(1) the first index past the end; -1 is refused with the
    // same code.
    ov_History h;
    record(h, 1, {5});
    struct Row {
        const char* function;
        int code;
        const char* message;
        std::function<void()> call;
    };
    const Row rows[] = {
        {"GetCom", 4, "Stack OverFlow Error.", [&] { EXPECT_EQ(h.GetCom(1).getType(), -1); }},
        {"GetCom", 4, "Stack OverFlow Error.", [&] { EXPECT_EQ(h.GetCom(-1).getType(), -1); }},
        {"GetInt", 2, "Stack OverFlow Error.", [&] { EXPECT_EQ(h.GetInt(100), -1); }},
        {"GetInt", 2, "Stack OverFlow Error.", [&] { EXPECT_EQ(h.GetInt(-1), -1); }},
        {"GetBool", 2, "Stack OverFlow Error.", [&] { EXPECT_TRUE(h.GetBool(0)); }},
        {"GetVec", 2, "Stack OverFlow Error.", [&] { EXPECT_TRUE(h.GetVec(3).isZero()); }},
        {"GetDouble", 2, "Stack OverFlow Error.", [&] { EXPECT_EQ(h.GetDouble(0), 0.0); }},
        {"GetStr", 2, "Stack OverFlow Error.", [&] { EXPECT_EQ(h.GetStr(0), ""); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.function);
        ov_test::ErrorCapture capture;
        row.call();
        EXPECT_EQ(capture.text(),
                  ov_test::ErrorCapture::report("ov_History", row.function, row.code, row.message));
    }
    ov_History empty;
    ov_test::ErrorCapture capture;
    // Without an index an empty history has its own code and message, 2, instead of the range
    // error 4.
    EXPECT_EQ(empty.GetCom().getType(), -1);
    EXPECT_EQ(capture.text(),
              ov_test::ErrorCapture::report("ov_History", "GetCom", 2, "Stack Empty Error."));
}

TEST(History, PrintShowsEveryDoneCommandWithItsArguments) {
    ov_History h;
    // Fills the stacks with differing numbers of arguments, so that a command printed with the
    // wrong start or count would show. The second command has just an integer and must print the
    // other lists empty.
    ASSERT_TRUE(h.Open(12));
    for (int i : {3, -4, 5}) h.PushInt(i);
    h.PushBool(true);
    h.PushBool(false);
    h.PushVec(ov_Vector(1, 2.5, -3));
    h.PushVec(ov_Vector(0, 0, 0));
    h.PushDouble(0.5);
    h.PushStr("one");
    h.PushStr("two");
    h.Close();
    record(h, 1, {7});
    record(h, 16, {});  // undone below: not printed
    h.Undo();
    ov_test::ErrorCapture capture;
    h.Print();
    h.PrintSize();
    // The sizes count what is stored, not what is done: ComSize is 3 although the last command is
    // undone and not listed. intSize is 3 + 1 = 4.
    EXPECT_EQ(capture.text(),
              "Com[0] (12) = \n"
              "\tBool = (t, f)\n"
              "\tInt = (3, -4, 5)\n"
              "\tVec = ((1, 2.5, -3), (0, 0, 0));\n"
              "\tdouble = (0.500000);\n"
              "\tString = (one, two);\n"
              "Com[1] (1) = \n"
              "\tBool = ()\n"
              "\tInt = (7)\n"
              "\tVec = ();\n"
              "\tdouble = ();\n"
              "\tString = ();\n"
              "ComSize = 3\n"
              "boolSize = 2\n"
              "intSize = 4\n"
              "vecSize = 2\n");
}

TEST(History, CopiesAreIndependent) {
    ov_History h;
    record(h, 1, {1});
    ov_History copy(h);
    // The cursor is copied too: the new command lands behind the copied one and makes two, where a
    // cursor at -1 would have overwritten it. The original keeps its single command, so the stacks
    // are not shared.
    record(copy, 2, {2});
    EXPECT_EQ(h.getComSize(), 1);
    EXPECT_EQ(copy.getComSize(), 2);
    EXPECT_EQ(copy.GetCom(0).getType(), 1);
}

}  // namespace
