#include "render/ov_GraphicsEngine.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace {
// Counts OpenGL context generations: every engine initialisation and every
// texture reset starts a new one.
int contextGeneration = 1;
}  // namespace

ov_GraphicsEngine::ov_GraphicsEngine() = default;

ov_GraphicsEngine::~ov_GraphicsEngine() = default;

int ov_GraphicsEngine::getContextGeneration() {
    return contextGeneration;
}

bool ov_GraphicsEngine::manyGenerations() {
    return contextGeneration > 2;
}

void ov_GraphicsEngine::initialize(int w, int h) {
    generationIndex = contextGeneration;
    ++contextGeneration;
    width = w;
    height = h;
    resized = false;
    // Scene drawing resets its own members here (projection change count,
    // display identifier, display link, array mode of the drawers).
}

void ov_GraphicsEngine::setViewportSize(int w, int h) {
    width = w;
    height = h;
    resized = true;
}

void ov_GraphicsEngine::initGLState() {
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPolygonMode(GL_FRONT, GL_FILL);
    glDisable(GL_BLEND);
    glAlphaFunc(GL_GREATER, 0.01f);
}

void ov_GraphicsEngine::loadProjection() {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Display-link path: with a display link attached, its projection is
    // applied here instead of the default one.
    // A zero height would divide by zero; such a view shows nothing anyway.
    double aspect = height != 0 ? static_cast<double>(width) / height : 1.0;
    gluPerspective(40.0, aspect, 1.0, 6000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
}

void ov_GraphicsEngine::prepareFrame(bool /*reloadProjection*/) {
    // Display-link path: with a display link attached, a changed display
    // link or projection reloads the projection (when reloadProjection is
    // set), and the scene's blending, fog and background colour are applied.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void ov_GraphicsEngine::drawMono(bool pickMode) {
    (void)pickMode;  // used by the display-link path (picking)
    if (resized || manyGenerations()) {
        loadProjection();
        resized = false;
    }
    prepareFrame(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Display-link path: glPushMatrix; apply the camera; draw the model and
    // overlay lists (pickMode selects the pick pass); glPopMatrix.
    glFlush();
}

void ov_GraphicsEngine::drawStereo(int eye) {
    (void)eye;  // used by the display-link path (stereo projection, camera)
    // The stereo projection is loaded per eye, so only the flag is cleared.
    if (resized || manyGenerations()) resized = false;
    prepareFrame(false);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Display-link path: load the eye's stereo projection; glPushMatrix;
    // apply the eye's camera; draw the model and overlay lists; glPopMatrix.
    glFlush();
}

void ov_GraphicsEngine::resetTextures() {
    // The texture drawer releases its texture objects here first.
    ++contextGeneration;
}
