#include "render/ov_ErrorWindows.h"

#include <FL/Fl.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include <string>

namespace {

// A plain window holding one multi-line browser, created on first output.
struct BrowserWindow {
    const char* title;
    Fl_Window* window = nullptr;
    Fl_Multi_Browser* browser = nullptr;

    explicit BrowserWindow(const char* t) : title(t) {}
    ~BrowserWindow() { release(); }

    void release() {
        delete window;  // deletes the browser with it
        window = nullptr;
        browser = nullptr;
    }

    void write(const std::string& text) {
        if (!window) {
            Fl_Group* saved = Fl_Group::current();
            Fl_Group::current(nullptr);
            window = new Fl_Window(320, 520, title);
            browser = new Fl_Multi_Browser(10, 10, 300, 500);
            window->resizable(browser);
            window->size_range(320, 520);
            window->end();
            window->show();
            Fl_Group::current(saved);
        }
        // Every piece ended by a line end is a line, empty ones included; the
        // tail after the last line end only when it is not empty.
        size_t start = 0;
        for (;;) {
            size_t nl = text.find('\n', start);
            if (nl == std::string::npos) {
                if (start < text.size()) browser->add((text.substr(start) + "\t\t\t ").c_str());
                break;
            }
            browser->add((text.substr(start, nl - start) + "\t\t\t ").c_str());
            start = nl + 1;
        }
        browser->lineposition(99999999, Fl_Browser::BOTTOM);
    }
};

BrowserWindow& errorWindow() {
    static BrowserWindow w("OV Error Window");
    return w;
}

BrowserWindow& messageWindow() {
    static BrowserWindow w("OV PutStr Window");
    return w;
}

void alert(const std::string& text) {
    fl_alert("%s", text.c_str());
}
void writeError(const std::string& text) {
    errorWindow().write(text);
}
void writeMessage(const std::string& text) {
    messageWindow().write(text);
}
void clearMessages() {
    if (messageWindow().browser) messageWindow().browser->clear();
}
void releaseMessages() {
    messageWindow().release();
}

// Installed before main, so reports from static objects reach the windows too.
[[maybe_unused]] const bool installed = (ov_InstallErrorWindows(), true);

}  // namespace

void ov_InstallErrorWindows() {
    // The windows exist before the hooks point at them, so they outlive every
    // report made after main returns.
    errorWindow();
    messageWindow();
    // Constructed after the windows, so destroyed before them: reports made
    // during exit are dropped rather than sent to a window already gone.
    struct Uninstall {
        ~Uninstall() { ov_SetErrorOutputHooks(ov_ErrorOutputHooks()); }
    };
    static Uninstall uninstall;
    ov_ErrorOutputHooks h;
    h.alert = alert;
    h.errorWindow = writeError;
    h.messageWindow = writeMessage;
    h.clearMessageWindow = clearMessages;
    h.releaseMessageWindow = releaseMessages;
    ov_SetErrorOutputHooks(h);
}

Fl_Multi_Browser* ov_GetErrorBrowserWidget() {
    return errorWindow().browser;
}

Fl_Multi_Browser* ov_GetPutStringBrowserWidget() {
    return messageWindow().browser;
}
