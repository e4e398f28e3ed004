/*
 * Turns failure reports into records in one process-wide queue and writes them to stderr, stdout,
 * a file or window hooks, as the error mode selects. Reporting appends a record; modes 1, 3, 5, 7
 * and 9 then emit one at once, while other nonzero modes leave it waiting until a caller emits or
 * takes it. Application messages go straight out under their own mode and file, sharing the hooks
 * and the formatter with the error path.
 */
#include "base/ov_Error.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <memory>

namespace {

struct ErrorQueue {
    std::deque<std::unique_ptr<ov_ErrorRecord>> records;
    int outputMode = 0;
    bool fileOpen = false;
    FILE* file = nullptr;

    ~ErrorQueue() {
        records.clear();
        if (file) fclose(file);
    }
};

struct MessageOutput {
    int outputMode = 3;
    FILE* file = nullptr;

    ~MessageOutput() {
        if (file) fclose(file);
    }
};

// Constructed on first use so that engine objects defined at namespace scope
// in a user's program may report from their constructors.
ErrorQueue& errorQueue() {
    static ErrorQueue q;
    return q;
}

ov_ErrorOutputHooks& hooks() {
    static ov_ErrorOutputHooks h;
    return h;
}

MessageOutput& messageOutput() {
    static MessageOutput m;
    return m;
}

// Make both exist before main so that they outlive everything main creates.
[[maybe_unused]] const bool forceConstruction = (errorQueue(), messageOutput(), hooks(), true);

// The buffer has one byte more than limit for the terminator. vsnprintf returns the untruncated
// length, so with limit 1023 a 2000-character result is resized to 1023 and a 5-character one to
// 5. A formatting error gives an empty string.
std::string vformat(size_t limit, const char* format, va_list args) {
    std::string buf(limit + 1, '\0');
    int n = vsnprintf(&buf[0], buf.size(), format, args);
    if (n < 0) return std::string();
    buf.resize(static_cast<size_t>(n) < limit ? static_cast<size_t>(n) : limit);
    return buf;
}

void enqueue(std::unique_ptr<ov_ErrorRecord> record) {
    ErrorQueue& q = errorQueue();
    if (q.outputMode == 0) return;
    q.records.push_back(std::move(record));
    switch (q.outputMode) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 9:
            // This writes the front of the queue, which is the new record only if nothing was
            // waiting from an earlier queueing mode.
            ov_EmitQueuedError();
            break;
        default:
            break;
    }
}

}  // namespace

void ov_ReportError(const std::string& className, const std::string& functionName, int code,
                    const std::string& message) {
    // Checked before the record is built, so a dropped report costs no allocation or string
    // copies.
    if (errorQueue().outputMode == 0) return;
    auto r = std::make_unique<ov_ErrorRecord>();
    r->className = className;
    r->functionName = functionName;
    r->code = code;
    r->message = message;
    enqueue(std::move(r));
}

void ov_ReportErrorCode(const std::string& className, const std::string& functionName, int code) {
    ov_ReportError(className, functionName, code, std::string());
}

void ov_ReportMessage(const std::string& message) {
    if (errorQueue().outputMode == 0) return;
    auto r = std::make_unique<ov_ErrorRecord>();
    r->message = message;
    // Makes the emitter leave out the class, function and code header.
    r->full = false;
    enqueue(std::move(r));
}

void ov_Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(1023, format, args);
    va_end(args);
    ov_ReportMessage(text);
}

std::string ov_FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(1023, format, args);
    va_end(args);
    return text;
}

bool ov_EmitQueuedError() {
    ErrorQueue& q = errorQueue();
    if (q.outputMode == 0 || q.records.empty()) return false;
    // The record leaves the queue before any output, so a hook that reports in turn does not meet
    // it again.
    std::unique_ptr<ov_ErrorRecord> r = std::move(q.records.front());
    q.records.pop_front();

    std::string text;
    if (r->full) {
        char codeText[64];
        snprintf(codeText, sizeof codeText, " -- ErrorCode %d\n", r->code);
        // Class "A", function "f" and code 2 give "A::f -- ErrorCode 2", a line feed, then the
        // message.
        text = r->className + "::" + r->functionName + codeText + r->message;
    } else {
        text = r->message;
    }
    r.reset();

    switch (q.outputMode) {
        case 1:
        case 2:
            if (hooks().alert) hooks().alert(text);
            break;
        case 3:
        case 4:
            fprintf(stderr, "%s\n", text.c_str());
            break;
        case 5:
        case 6:
            fprintf(stdout, "%s\n", text.c_str());
            break;
        case 7:
        case 8:
            // Without a hook the text is dropped, yet the record is consumed and the call still
            // returns true.
            if (hooks().errorWindow) hooks().errorWindow(text);
            break;
        case 9:
            if (q.fileOpen && q.file) fprintf(q.file, "%s\n", text.c_str());
            break;
        default:
            break;
    }
    return true;
}

void ov_SetErrorOutput(int mode) {
    // Records already queued stay there. Under mode 0 they can still be taken, but not emitted.
    errorQueue().outputMode = mode;
}
int ov_GetErrorOutput() {
    return errorQueue().outputMode;
}

bool ov_SetErrorFile(const std::string& fileName) {
    ErrorQueue& q = errorQueue();
    if (q.file) fclose(q.file);
    // Append mode keeps what the file already holds. If opening fails, the pointer becomes null,
    // so the closed handle is not used again and mode 9 drops its text.
    q.file = fopen(fileName.c_str(), "a");
    q.fileOpen = q.file != nullptr;
    return q.fileOpen;
}

size_t ov_QueuedErrorCount() {
    return errorQueue().records.size();
}

bool ov_TakeQueuedError(ov_ErrorRecord& record) {
    ErrorQueue& q = errorQueue();
    if (q.records.empty()) return false;
    record = *q.records.front();
    q.records.pop_front();
    return true;
}

void ov_SetErrorOutputHooks(const ov_ErrorOutputHooks& h) {
    // Replaces the whole set, so a hook left null in h is switched off.
    hooks() = h;
}

void ov_PutString(const std::string& text) {
    MessageOutput& m = messageOutput();
    switch (m.outputMode) {
        case 1:
            fprintf(stdout, "%s\n", text.c_str());
            // Flushed per message, so the text appears promptly even when the stream is buffered.
            fflush(stdout);
            break;
        case 2:
            fprintf(stderr, "%s\n", text.c_str());
            fflush(stderr);
            break;
        case 3:
            if (hooks().messageWindow) hooks().messageWindow(text);
            break;
        case 4:
            if (m.file) fprintf(m.file, "%s\n", text.c_str());
            break;
        default:
            break;
    }
}

void ov_PutStringf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat(65535, format, args);
    va_end(args);
    ov_PutString(text);
}

void ov_SetPutStringOutput(int mode) {
    messageOutput().outputMode = mode;
}
int ov_GetPutStringOutput() {
    return messageOutput().outputMode;
}

bool ov_SetPutStringFile(const std::string& fileName) {
    MessageOutput& m = messageOutput();
    if (m.file) fclose(m.file);
    m.file = fopen(fileName.c_str(), "a");
    return m.file != nullptr;
}

void ov_ClearPutStringWindow() {
    if (hooks().clearMessageWindow) hooks().clearMessageWindow();
}

void ov_ReleasePutStringOutputs() {
    MessageOutput& m = messageOutput();
    if (hooks().releaseMessageWindow) hooks().releaseMessageWindow();
    if (m.file) fclose(m.file);
    // Cleared so that neither the destructor nor a later ov_SetPutStringFile closes the handle
    // twice. The mode is kept, so mode 4 drops text until a new file is set.
    m.file = nullptr;
}
