#pragma once

#include <cstddef>
#include <string>

// The engine's one failure channel. Every failing operation reports
// (class, function, code, message) here and returns false / none / -1.
// Reports are queued process-wide and written according to the error
// output mode (0, the default, drops them).

struct ov_ErrorRecord {
    std::string className;
    std::string functionName;
    int code = -1;
    std::string message;
    bool full = true;  // false: the message alone, without the header line
};

void ov_ReportError(const std::string& className, const std::string& functionName, int code,
                    const std::string& message);
void ov_ReportErrorCode(const std::string& className, const std::string& functionName, int code);
void ov_ReportMessage(const std::string& message);

// printf-style; the result is cut to 1023 characters and reported as a message.
void ov_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style into at most 1023 characters.
std::string ov_FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the oldest queued record by the output mode; false when the mode
// is 0 or nothing is queued.
bool ov_EmitQueuedError();
void ov_SetErrorOutput(int mode);
int ov_GetErrorOutput();
bool ov_SetErrorFile(const std::string& fileName);

// Application message output: 1 stdout, 2 stderr, 3 message window (default),
// 4 message file; anything else drops the text.
void ov_PutString(const std::string& text);
void ov_PutStringf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ov_SetPutStringOutput(int mode);
int ov_GetPutStringOutput();
bool ov_SetPutStringFile(const std::string& fileName);
void ov_ClearPutStringWindow();

// Releases the message window and message file; the render window calls it
// when the last live window is destroyed.
void ov_ReleasePutStringOutputs();

// Number of records waiting in the queue (for inspection and tests).
size_t ov_QueuedErrorCount();
// Takes the oldest queued record out of the queue without writing it; false
// when nothing is queued. With a queueing mode (2, 4, 6, 8) a program can
// collect reports and present them its own way.
bool ov_TakeQueuedError(ov_ErrorRecord& record);

// Where the window outputs go. The channel itself knows no toolkit: the
// renderer installs these when it is linked in (render/ov_ErrorWindows.h).
// Without them, dialog and window output is dropped.
struct ov_ErrorOutputHooks {
    void (*alert)(const std::string& text) = nullptr;          // error modes 1, 2
    void (*errorWindow)(const std::string& text) = nullptr;    // error modes 7, 8
    void (*messageWindow)(const std::string& text) = nullptr;  // message mode 3
    void (*clearMessageWindow)() = nullptr;
    void (*releaseMessageWindow)() = nullptr;
};
void ov_SetErrorOutputHooks(const ov_ErrorOutputHooks& hooks);
