/*
 * Records commands as a list with a cursor, while their arguments sit in typed stacks shared by
 * all commands. Open notes where each stack stands, the pushes append from there, and Close ends
 * the recording; a command's arguments therefore run from its own starts to those of the next
 * command. Undo and Redo move only the cursor and keep all data, until Open or DiscardRedo cuts
 * off what lies beyond it. The readers and cursor moves refuse to work while a command is open.
 */
#include "solid/ov_History.h"

#include <algorithm>

#include "base/ov_Error.h"

namespace {
const char* const kClass = "ov_History";
const char* const kOpenError = "Command Open Error.";
const char* const kOverflow = "Stack OverFlow Error.";

// Entry i of a stack, or a report (code 2) and the fallback.
template <class T, class R>
R entry(const std::vector<T>& stack, int i, const char* function, R fallback) {
    // The negative test comes first, because the cast would turn a negative index into a huge one.
    if (i < 0 || static_cast<size_t>(i) >= stack.size()) {
        ov_ReportError(kClass, function, 2, kOverflow);
        return fallback;
    }
    return static_cast<R>(stack[static_cast<size_t>(i)]);
}

// The stack entries from start up to end (clamped to the stack).
template <class T, class F>
std::string joined(const std::vector<T>& stack, int start, int end, F&& format) {
    std::string text;
    const int last = std::min(end, static_cast<int>(stack.size()));
    // With start 2, end 9 and a stack of 5 entries, this formats entries 2, 3 and 4; a start at or
    // past the end gives an empty text.
    for (int i = std::max(start, 0); i < last; ++i) {
        if (!text.empty()) text += ", ";
        text += format(stack[static_cast<size_t>(i)]);
    }
    return text;
}
}  // namespace

// True means that the caller must give up and return its fallback; the report has then already
// been made under the caller's name and code.
bool ov_History::reportIfOpen(const char* function, int code) const {
    if (!open) return false;
    ov_ReportError(kClass, function, code, kOpenError);
    return true;
}

// With five commands and the cursor at 2 after two undos, opening moves the cursor to 3, reuses
// command 3 and drops command 4. With the cursor on the last command, a new one is appended
// instead.
bool ov_History::Open(int type) {
    if (reportIfOpen("Open", 1)) return false;
    ++current;
    open = true;
    const size_t index = static_cast<size_t>(current);
    if (index < commands.size()) {
        // Reuse the undone command's place: its arguments and everything
        // after it are discarded.
        commands.resize(index + 1);
        // The starts stored in the reused command stay right, since each stack is cut back to
        // exactly that position and the next push lands there.
        ov_Command& c = commands[index];
        auto cut = [](auto& stack, int start) {
            if (start >= 0 && static_cast<size_t>(start) < stack.size())
                stack.resize(static_cast<size_t>(start));
        };
        cut(boolStack, c.getBoolStart());
        cut(intStack, c.getIntStart());
        cut(vecStack, c.getVecStart());
        cut(doubleStack, c.getDoubleStart());
        cut(strStack, c.getStringStart());
        c.setType(type);
        // The undone command may have been marked, and the new one must not inherit that.
        c.setMark(false);
    } else {
        // The present stack sizes become the starts of the new command: with 7 ints stored, its
        // first PushInt goes to index 7.
        commands.emplace_back(type, getBoolSize(), getIntSize(), getVecSize(), getDoubleSize(),
                              getStrSize());
    }
    return true;
}

bool ov_History::Close() {
    if (!open) return false;
    open = false;
    return true;
}

bool ov_History::PushBool(bool value) {
    if (!open) {
        ov_ReportError(kClass, "PushBool", 1, kOpenError);
        return false;
    }
    // Held as a byte of 1 or 0, which GetBool turns back into a bool.
    boolStack.push_back(value ? 1 : 0);
    return true;
}

bool ov_History::PushInt(int value) {
    if (!open) {
        ov_ReportError(kClass, "PushInt", 1, kOpenError);
        return false;
    }
    intStack.push_back(value);
    return true;
}

bool ov_History::PushDouble(double value) {
    if (!open) {
        ov_ReportError(kClass, "PushDouble", 1, kOpenError);
        return false;
    }
    doubleStack.push_back(value);
    return true;
}

bool ov_History::PushVec(const ov_Vector& value) {
    if (!open) {
        ov_ReportError(kClass, "PushVec", 1, kOpenError);
        return false;
    }
    vecStack.push_back(value);
    return true;
}

bool ov_History::PushStr(const std::string& value) {
    if (!open) {
        ov_ReportError(kClass, "PushStr", 1, kOpenError);
        return false;
    }
    strStack.push_back(value);
    return true;
}

// The mark belongs to the command under the cursor, so after an undo it is an earlier command that
// gets marked.
bool ov_History::SetMark(bool flag) {
    if (reportIfOpen("SetMark", 1)) return false;
    if (current < 0) return false;
    commands[static_cast<size_t>(current)].setMark(flag);
    return true;
}

bool ov_History::GetMarkStatus() {
    if (reportIfOpen("GetMarkStatus", 1)) return false;
    if (current < 0) return false;
    return commands[static_cast<size_t>(current)].getMark();
}

int ov_History::GetComIndex() {
    if (reportIfOpen("GetComIndex", 1)) return -1;
    return current;
}

ov_Command ov_History::GetCom() {
    if (reportIfOpen("GetCom", 1)) return ov_Command();
    if (current < 0) {
        ov_ReportError(kClass, "GetCom", 2, "Stack Empty Error.");
        return ov_Command();
    }
    return commands[static_cast<size_t>(current)];
}

// The limit is the cursor, not the list size: with five commands and the cursor at 2, index 3 is
// reported with code 4 although that command is still kept for Redo.
ov_Command ov_History::GetCom(int index) {
    if (reportIfOpen("GetCom", 3)) return ov_Command();
    if (index < 0 || index > current) {
        ov_ReportError(kClass, "GetCom", 4, kOverflow);
        return ov_Command();
    }
    return commands[static_cast<size_t>(index)];
}

// The fallback is true, both while a command is open and for an index outside the stack. As in the
// other stack readers, the index is checked against the stack size only, so arguments of undone
// commands can still be read.
bool ov_History::GetBool(int index) {
    if (reportIfOpen("GetBool", 1)) return true;
    return entry(boolStack, index, "GetBool", uint8_t{1}) != 0;
}

int ov_History::GetInt(int index) {
    if (reportIfOpen("GetInt", 1)) return -1;
    return entry(intStack, index, "GetInt", -1);
}

ov_Vector ov_History::GetVec(int index) {
    if (reportIfOpen("GetVec", 1)) return ov_Vector();
    return entry(vecStack, index, "GetVec", ov_Vector());
}

double ov_History::GetDouble(int index) {
    if (reportIfOpen("GetDouble", 1)) return 0.0;
    return entry(doubleStack, index, "GetDouble", 0.0);
}

std::string ov_History::GetStr(int index) {
    if (reportIfOpen("GetStr", 1)) return std::string();
    return entry(strStack, index, "GetStr", std::string());
}

// Commands and arguments stay in place so that Redo can return to them; -1 means that every
// command is undone.
bool ov_History::Undo() {
    if (reportIfOpen("Undo", 1)) return false;
    if (current < 0) return false;
    --current;
    return true;
}

// The target is clamped to -1 and the last command: from cursor 4, n = 10 gives -6 and ends at -1.
// A negative n moves forward. The result is true even when the clamp leaves the cursor where it
// was.
bool ov_History::Undo(int n) {
    if (reportIfOpen("Undo", 2)) return false;
    // Computed in 64 bits, because an extreme n would overflow an int.
    const int64_t target = static_cast<int64_t>(current) - n;
    const int64_t last = static_cast<int64_t>(commands.size()) - 1;
    current = static_cast<int>(std::clamp<int64_t>(target, -1, std::max<int64_t>(last, -1)));
    return true;
}

bool ov_History::Redo() {
    if (reportIfOpen("Redo", 1)) return false;
    if (current + 1 >= static_cast<int>(commands.size())) return false;
    ++current;
    return true;
}

// Mirror of Undo(n): with five commands and the cursor at 1, n = 10 gives 11 and ends at 4, and a
// negative n moves back.
bool ov_History::Redo(int n) {
    if (reportIfOpen("Redo", 2)) return false;
    const int64_t target = static_cast<int64_t>(current) + n;
    const int64_t last = static_cast<int64_t>(commands.size()) - 1;
    current = static_cast<int>(std::clamp<int64_t>(target, -1, std::max<int64_t>(last, -1)));
    return true;
}

// Works while a command is open too, and ends that recording.
void ov_History::clear() {
    commands.clear();
    boolStack.clear();
    intStack.clear();
    vecStack.clear();
    doubleStack.clear();
    strStack.clear();
    current = -1;
    open = false;
}

// An open command is refused without a report, unlike in most other methods here. With the cursor
// at -1, keep is 0 and every command goes.
bool ov_History::DiscardRedo() {
    if (open) return false;
    const size_t keep = static_cast<size_t>(current + 1);
    if (keep >= commands.size()) return true;
    // The first redoable command's starts are where the arguments of the kept commands end. It is
    // a reference into the list, so the stacks must be cut before the list is shortened.
    const ov_Command& first = commands[keep];
    boolStack.resize(static_cast<size_t>(first.getBoolStart()));
    intStack.resize(static_cast<size_t>(first.getIntStart()));
    vecStack.resize(static_cast<size_t>(first.getVecStart()));
    doubleStack.resize(static_cast<size_t>(first.getDoubleStart()));
    strStack.resize(static_cast<size_t>(first.getStringStart()));
    commands.resize(keep);
    return true;
}

void ov_History::PrintSize() const {
    ov_Printf("ComSize = %d", getComSize());
    ov_Printf("boolSize = %d", getBoolSize());
    ov_Printf("intSize = %d", getIntSize());
    ov_Printf("vecSize = %d", getVecSize());
}

void ov_History::Print() const {
    for (int i = 0; i <= current && i < getComSize(); ++i) {
        const ov_Command& c = commands[static_cast<size_t>(i)];
        const bool last = i + 1 >= getComSize();
        // The following command bounds the argument ranges even if it is undone, since its
        // arguments still lie in the stacks. If command 0 starts its ints at 0 and command 1 at 3,
        // command 0 prints ints 0 to 2; the last command runs to the end of each stack.
        const ov_Command* n = last ? nullptr : &commands[static_cast<size_t>(i) + 1];
        ov_Printf("Com[%d] (%d) = ", i, c.getType());
        ov_ReportMessage("\tBool = (" +
                         joined(boolStack, c.getBoolStart(), n ? n->getBoolStart() : getBoolSize(),
                                [](uint8_t b) { return std::string(b ? "t" : "f"); }) +
                         ")");
        ov_ReportMessage("\tInt = (" +
                         joined(intStack, c.getIntStart(), n ? n->getIntStart() : getIntSize(),
                                [](int32_t v) { return ov_FormatString("%d", v); }) +
                         ")");
        ov_ReportMessage("\tVec = (" +
                         joined(vecStack, c.getVecStart(), n ? n->getVecStart() : getVecSize(),
                                [](const ov_Vector& v) {
                                    return ov_FormatString("(%g, %g, %g)", v.x, v.y, v.z);
                                }) +
                         ");");
        ov_ReportMessage("\tdouble = (" +
                         joined(doubleStack, c.getDoubleStart(),
                                n ? n->getDoubleStart() : getDoubleSize(),
                                [](double d) { return ov_FormatString("%f", d); }) +
                         ");");
        ov_ReportMessage("\tString = (" +
                         joined(strStack, c.getStringStart(),
                                n ? n->getStringStart() : getStrSize(),
                                [](const std::string& s) { return s; }) +
                         ");");
    }
}
