#pragma once

#include <vector>

#include "math/ov_Matrix.h"
#include "math/ov_Vector.h"
#include "render/ov_FaceDraw.h"
#include "render/ov_LineDraw.h"
#include "render/ov_PointDraw.h"
#include "render/ov_TextureDraw.h"

class ov_DisplayLink;
class ov_Image;
class ov_Model;
class ov_PickData;
class ov_Plane;
class ov_ProjectBase;
class ov_Scene;

// The renderer owned by every ov_Window. The engine core sets the fixed
// OpenGL state, the viewport and the default projection; with a display link
// attached it draws the link's camera, lights, models and overlays, and
// converts between window and world coordinates. Picking
// (ov_Picking.cpp), window capture (ov_WindowCapture.cpp) and the texture
// drawer (ov_TextureDraw) live in their own files.
class ov_GraphicsEngine {
  public:
    ov_GraphicsEngine();
    virtual ~ov_GraphicsEngine();

    ov_GraphicsEngine(const ov_GraphicsEngine&) = delete;
    ov_GraphicsEngine& operator=(const ov_GraphicsEngine&) = delete;

    // Takes the next context generation and records the viewport size;
    // detaches the display link and switches the drawers to vertex arrays.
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
    // A new context follows: every texture object is released.
    void resetTextures();

    // What lies under window pixel (x, y) (origin top-left) within a square
    // of size pixels: every pickable model's elements drawn there, into
    // pickData (cleared first). Nothing for a null pickData. Needs the
    // context current.
    void pick(ov_PickData* pickData, int size, int x, int y);

    // The texture drawer's bind cache and the texture memory in use.
    void setTextureBindCache(bool on) { textureDraw.setBindCache(on); }
    bool getTextureBindCache() const { return textureDraw.getBindCache(); }
    static int64_t getTextureMemory() { return ov_TextureDraw::getTextureMemory(); }

    // The display link to draw (borrowed); null draws an empty frame.
    void setScene(ov_DisplayLink* link) { scene = link; }
    ov_DisplayLink* getScene() const { return scene; }

    // Vertex arrays (true) or immediate mode in the drawers.
    void setArrayMode(bool flag);
    bool getArrayMode() const { return arrayMode; }

    // The point at distance along the view ray through window pixel (x, y)
    // (origin top-left), starting at the camera. False without a display
    // link. Needs the context current.
    bool windowToWorld(int x, int y, double distance, ov_Vector& out);
    // Where the view ray through window pixel (x, y) meets plane. False
    // without a display link or when the ray is parallel to the plane.
    bool windowToPlane(int x, int y, const ov_Plane& plane, ov_Vector& out);
    // Window position (x, y from the top-left) and depth (0..1) of a world
    // point, with the matrices of the last frame. False when the point is
    // at the eye plane.
    bool worldToWindow(const ov_Vector& point, ov_Vector& out);

    // Window capture: copies the front (source 0) or back (any other source)
    // buffer into image, top row first, resizing the image to the viewport
    // size when it differs. False for a null image. Needs the context current.
    bool readPixels(ov_Image* image, int source);

    int getGenerationIndex() const { return generationIndex; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool isResized() const { return resized; }

    ov_PointDraw& getPointDraw() { return pointDraw; }
    ov_LineDraw& getLineDraw() { return lineDraw; }
    ov_FaceDraw& getFaceDraw() { return faceDraw; }
    ov_TextureDraw& getTextureDraw() { return textureDraw; }

    // The process-wide context generation counter (starts at 1).
    static int getContextGeneration();

  private:
    // Eye argument of a mono frame.
    static constexpr int kMonoEye = -1;

    // Loads viewport, projection and model-view matrix: the display link's
    // projection (mono, or the stereo projection of eye 0 or 1), or the
    // default one without a display link.
    void loadProjection(int eye = kMonoEye);
    void applyProjection(const ov_ProjectBase* projection);
    // Clear colour, blending and fog for a frame; with reloadProjection a
    // changed display link or projection also reloads the projection.
    void prepareFrame(bool reloadProjection);
    void setupFog(ov_Scene& fogScene);
    // Enables up to eight lights from the light list; true when any is on.
    bool setupLights();
    // Inverse of the camera's placement, child first, then its ancestors.
    void applyCamera(const ov_Model* camera);
    // The model's placement, ancestors first.
    void applyModelTransform(const ov_Model* model);
    // One frame for eye (kMonoEye, 0 or 1) into the current draw buffer.
    void drawFrame(int eye, bool pickMode);
    // The model list, then the overlays; in a stereo frame without the
    // stereo overlay mode the overlays use the mono projection and camera.
    void drawModels(bool pickMode, int eye = kMonoEye);
    void drawModel(ov_Model* model, bool lighting, bool pickMode);
    void drawShape(ov_Model* model, bool lighting, bool pickMode);
    // Texture shapes (object types 25 to 28) go to the texture drawer with
    // GL_TEXTURE_2D on; every other shape is drawn with it off.
    void drawTextureShape(ov_Model* model, bool lighting, bool pickMode);
    // Projection times camera view of the last frame; also reads the viewport.
    ov_Matrix getViewMatrices();
    // Near and far points under window pixel (x, y); false when they cannot
    // be computed (they are then left as given).
    bool unproject(int x, int y, ov_Vector& nearPoint, ov_Vector& farPoint);
    // True when projections must be reloaded every frame because more than
    // one context generation exists.
    static bool manyGenerations();

    // Engine core members.
    int generationIndex = 0;
    int width = 0;
    int height = 0;
    bool resized = false;

    // Scene drawing.
    ov_PointDraw pointDraw;
    ov_LineDraw lineDraw;
    ov_FaceDraw faceDraw;
    ov_TextureDraw textureDraw;
    // Whether GL_TEXTURE_2D is on at the moment.
    bool textureOn = false;
    ov_DisplayLink* scene = nullptr;
    int lastProjectionCount = -1;
    int lastDisplayID = -1;
    // Selection buffer and the models of the current pick pass: room for
    // 512 records of five words.
    static constexpr int kSelectBufferWords = 2560;
    unsigned int selectBuffer[kSelectBufferWords] = {};
    bool arrayMode = false;
    std::vector<ov_Model*> pickList;
    int viewport[4] = {0, 0, 0, 0};

    // Window capture: scratch rows for readPixels, kept between captures.
    std::vector<unsigned char> pixelBuffer;
};
