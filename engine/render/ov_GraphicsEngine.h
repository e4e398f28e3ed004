#pragma once

// The renderer owned by every ov_Window. This file holds the engine core:
// the fixed OpenGL state, the viewport, the default projection and the
// frame drawn when no display link is attached. Scene drawing (display
// link, camera, lights, models), picking, window capture and textures are
// added to this same class; the places they plug into are marked below and
// in the source.
class ov_GraphicsEngine {
  public:
    ov_GraphicsEngine();
    virtual ~ov_GraphicsEngine();

    ov_GraphicsEngine(const ov_GraphicsEngine&) = delete;
    ov_GraphicsEngine& operator=(const ov_GraphicsEngine&) = delete;

    // Takes the next context generation and records the viewport size.
    void initialize(int width, int height);
    // Records a new viewport size; the next mono frame reloads the projection.
    void setViewportSize(int width, int height);
    // Fixed OpenGL state for a new context. Needs the context current.
    void initGLState();
    // One frame into the current draw buffer. Needs the context current.
    void drawMono(bool pickMode);
    // One eye (0 left, 1 right) of a stereo frame, after the caller selected
    // that eye's back buffer. Needs the context current.
    void drawStereo(int eye);
    // A new context follows: every texture object is lost.
    void resetTextures();

    int getGenerationIndex() const { return generationIndex; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isResized() const { return resized; }

    // The process-wide context generation counter (starts at 1).
    static int getContextGeneration();

  private:
    // Loads viewport, projection and model-view matrix. Without a display
    // link this is the default projection; scene drawing extends it with
    // the display link's own projection.
    void loadProjection();
    // Clear colour (and, with a display link, blending and fog) for a frame.
    void prepareFrame(bool reloadProjection);
    // True when projections must be reloaded every frame because more than
    // one context generation exists.
    static bool manyGenerations();

    // Engine core members. Scene drawing adds its members after these.
    int generationIndex = 0;
    int width = 0;
    int height = 0;
    bool resized = false;
};
