#pragma once

#include <FL/Fl_Gl_Window.H>

#include <string>

#include "base/ov_BaseObject.h"
#include "image/ov_Image.h"
#include "render/ov_GraphicsEngine.h"
#include "render/ov_PickData.h"

// Special keys accepted by ov_Window::isSpecialKeyDown.
enum ov_KeyIndex {
    KEY_SHIFT_R = 0,
    KEY_SHIFT_L,
    KEY_CONTROL_R,
    KEY_CONTROL_L,
    KEY_ALT_R,
    KEY_ALT_L,
    KEY_ENTER,
    KEY_BACKSPACE,
    KEY_DELETE,
    KEY_CAPS_LOCK,
    KEY_TAB,
    KEY_PAGE_UP,
    KEY_PAGE_DOWN,
    KEY_HOME,
    KEY_END,
    KEY_INSERT,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_UP,
    KEY_DOWN,
    KEY_F1,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,
    KEY_INDEX_COUNT
};

// The engine's on-screen view: an FLTK OpenGL window that owns a graphics
// engine and draws with it. Applications poll it for input once per frame
// instead of handling FLTK events, and ask it for paced frames.
class ov_Window : public Fl_Gl_Window, public ov_BaseObject {
  public:
    // Pacing flags for setPacingMode.
    enum { PACE_WAIT = 1, PACE_SKIP = 2 };

    ov_Window(int x, int y, int w, int h, const std::string& label);
    ~ov_Window() override;

    ov_Window(const ov_Window&) = delete;
    ov_Window& operator=(const ov_Window&) = delete;

    // Asks for a frame. False only when the window has no parent (callers end
    // their loop). With paced true and a pacing mode set, a late frame may be
    // skipped (no redraw) or the call may wait for the frame interval.
    bool requestFrame(bool paced);
    // True once a draw has completed.
    bool hasDrawn() const { return drawn; }
    // Records the view rectangle, tells the engine the new size, then
    // resizes the FLTK window.
    void resizeView(int x, int y, int w, int h);

    // Live key state of a character key; with insideOnly, false while the
    // pointer is outside the view.
    bool isKeyDown(char character, bool insideOnly);
    // Live state of a key of ov_KeyIndex; false for codes outside 0..31.
    bool isSpecialKeyDown(int code, bool insideOnly);
    // Low 8 bits of the last key symbol while this window's top-level
    // window has the focus; otherwise the value stored before.
    char getLastKey();
    // Button 0 left, 1 middle, 2 right, from the last processed event.
    bool isMouseButtonDown(int button, bool insideOnly);
    // Pointer position of the last processed event relative to the view;
    // (-1, -1) with insideOnly while the pointer is outside.
    void getMousePosition(int& x, int& y, bool insideOnly);
    // Vertical wheel movement of the last wheel event; each event counts once.
    int takeWheelDelta();
    // Whether the pointer is inside the view right now.
    bool isMouseInside();
    // Runs the event loop until the left button goes down inside the view
    // (or middle/right does, or every window is gone); returns the last
    // pointer position seen inside the view, or (-1, -1).
    void waitForClick(int& x, int& y);

    void setPacingMode(int flags);
    int getPacingMode() const { return pacingMode; }
    // Negative values are ignored.
    void setFrameIntervalMs(int ms);
    int getFrameIntervalMs() const { return frameIntervalMs; }
    // Frames skipped in a row by the skip pacing mode.
    int getSkippedFrameCount() const { return skipCount - 1; }

    // Switches quad-buffered stereo on or off; falls back to mono when the
    // display has no stereo visual or the context does not report stereo.
    void setStereo(bool on);
    bool isStereo() const { return stereo; }

    // Releases every texture object; the next draws create them again.
    void resetTextures();
    // Skip re-binding a texture that is bound already in this frame.
    void setTextureBindCache(bool on) { engine.setTextureBindCache(on); }
    bool getTextureBindCache() const { return engine.getTextureBindCache(); }
    // Bytes of texture storage in use, program-wide.
    int64_t getTextureMemoryBytes() const { return engine.getTextureMemory(); }

    // Picking (ov_Picking.cpp): the elements of the pickable models drawn
    // within a square of size pixels around window position (x, y), into
    // pickData. Nothing for a null pickData; an empty result while the
    // window is not shown. pickByClick first waits for a click in the view
    // and picks there; pick does so when waitClick is true.
    void pickAt(ov_PickData* pickData, int size, int x, int y);
    void pickByClick(ov_PickData* pickData, int size);
    void pick(bool waitClick, ov_PickData* pickData, int size, int x, int y);

    // Draw a frame outside FLTK's redraw cycle; the context must be current.
    void drawMono();
    void drawStereo(int eye);

    // Hands the display link (normally an ov_Scene) to the engine; null
    // detaches. The window does not own it.
    void attachScene(ov_DisplayLink* link) { engine.setScene(link); }
    // Coordinate conversions of the engine; the context must be current.
    bool windowToWorld(int x, int y, double distance, ov_Vector& out) {
        return engine.windowToWorld(x, y, distance, out);
    }
    bool windowToPlane(int x, int y, const ov_Plane& plane, ov_Vector& out) {
        return engine.windowToPlane(x, y, plane, out);
    }
    bool worldToWindow(const ov_Vector& point, ov_Vector& out) {
        return engine.worldToWindow(point, out);
    }
    // Vertex arrays (true) or immediate mode in the drawers.
    void setArrayMode(bool on) { engine.setArrayMode(on); }
    bool getArrayMode() const { return engine.getArrayMode(); }

    // Window capture. Copies what the window shows into image: source 0 the
    // front buffer, 1 the back buffer, 2 the screen under the window. Asks
    // for a redraw first; the capture reads the frame already drawn.
    bool captureImage(ov_Image* image, int source);
    // Captures into the snapshot image and writes it: format 1 PNG, 2 JPEG
    // (quality 80), anything else BMP.
    bool captureToFile(const char* fileName, int format, int source);
    const ov_Image& getSnapshotImage() const { return snapshotImage; }

    ov_GraphicsEngine& getEngine() { return engine; }
    const ov_GraphicsEngine& getEngine() const { return engine; }

    // Number of live ov_Window objects in the process.
    static int getLiveWindowCount();

  protected:
    void draw() override;

  public:
    // Hooks around initialisation and drawing; they do nothing by default.
    virtual void beforeInit() {}
    virtual void afterInit() {}
    virtual void beforeDraw() {}
    virtual void afterDraw() {}
    virtual void beforeDrawLeft() {}
    virtual void afterDrawLeft() {}
    virtual void beforeDrawRight() {}
    virtual void afterDrawRight() {}

  private:
    // The top-level ancestor; the window itself when it has no parent.
    Fl_Widget* topLevel();

    ov_GraphicsEngine engine;
    bool drawn = false;
    int viewW = 0, viewH = 0;
    int viewX = 0, viewY = 0;
    char lastKey = 0;
    int pacingMode = 0;
    unsigned int now = 0;
    unsigned int prevTime = 0;
    int frameIntervalMs = 16;  // callers set it before enabling pacing
    int skipCount = 1;
    bool stereo = false;
    // Window capture: the picture captureToFile writes.
    ov_Image snapshotImage;
};
