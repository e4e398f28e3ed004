#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "math/ov_Vector.h"
#include "solid/ov_Command.h"

// Linear undo/redo list of modelling commands. Commands do not own their
// arguments: those live in five shared typed stacks, pushed while a command
// is open and read back by absolute index afterwards. The current index
// separates done commands from redoable ones; opening a command after an
// undo discards the redoable ones. Misuse is reported ("ov_History", the
// function, a code) and answered with the stated fallback.
class ov_History {
  public:
    ov_History() = default;
    ov_History(const ov_History&) = default;
    ov_History& operator=(const ov_History&) = default;
    virtual ~ov_History() = default;

    // Starts recording a command of this type after the current one; false
    // while another is open.
    bool Open(int type);
    // Ends recording; false (quietly) when nothing is open.
    bool Close();
    bool isOpen() const { return open; }

    // Argument pushes, only while open (code 1 "Command Open Error." otherwise).
    bool PushBool(bool value);
    bool PushInt(int value);
    bool PushDouble(double value);
    bool PushVec(const ov_Vector& value);
    bool PushStr(const std::string& value);

    // Marks the current command (ends a user-level step); not while open.
    bool SetMark(bool flag);
    // The current command's mark; false while open or without one.
    bool GetMarkStatus();

    // Index of the current command, -1 when none (or while open).
    int GetComIndex();
    // Copies of the current command and of command index (0 .. current).
    ov_Command GetCom();
    ov_Command GetCom(int index);
    // Stack entries by absolute index.
    bool GetBool(int index);
    int GetInt(int index);
    ov_Vector GetVec(int index);
    double GetDouble(int index);
    std::string GetStr(int index);

    // Cursor moves; false while open or when there is nothing to move over.
    bool Undo();
    bool Undo(int n);
    bool Redo();
    bool Redo(int n);

    // Forgets every command and argument.
    void clear();
    // Forgets the commands after the current one (the redoable ones) and
    // their arguments; false while open.
    bool DiscardRedo();

    // Numbers of commands and stack entries, for inspection.
    int getComSize() const { return static_cast<int>(commands.size()); }
    int getBoolSize() const { return static_cast<int>(boolStack.size()); }
    int getIntSize() const { return static_cast<int>(intStack.size()); }
    int getVecSize() const { return static_cast<int>(vecStack.size()); }
    int getDoubleSize() const { return static_cast<int>(doubleStack.size()); }
    int getStrSize() const { return static_cast<int>(strStack.size()); }

    // "ComSize = %d", "boolSize = %d", "intSize = %d", "vecSize = %d".
    void PrintSize() const;
    // Every done command with its arguments.
    void Print() const;

  private:
    bool reportIfOpen(const char* function, int code) const;

    std::vector<ov_Command> commands;
    std::vector<uint8_t> boolStack;
    std::vector<int32_t> intStack;
    std::vector<ov_Vector> vecStack;
    std::vector<double> doubleStack;
    std::vector<std::string> strStack;
    int current = -1;
    bool open = false;
};
