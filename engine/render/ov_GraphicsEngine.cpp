/*
 * Draws a scene with fixed-function OpenGL and converts between window pixels and world points.
 * drawMono and drawStereo both go through drawFrame, which brings projection, clear colour,
 * blending and fog up to date, applies the inverse camera transform and lets drawModels set the
 * lights and draw models, then overlays. Remembered values (window size, last display ID and
 * projection count, texture switch) and a generation counter shared by all engines decide what is
 * sent again. The conversions read their matrices back from OpenGL, so they need a current context
 * and a modelview matrix at identity, as loadProjection leaves it.
 */
#include "render/ov_GraphicsEngine.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "math/ov_Axis.h"
#include "math/ov_HVector.h"
#include "math/ov_Plane.h"
#include "model/ov_Model.h"
#include "render/ov_RenderFlags.h"
#include "scene/ov_DisplayLink.h"
#include "scene/ov_Frustum.h"
#include "scene/ov_Ortho.h"
#include "scene/ov_Perspective.h"
#include "scene/ov_Scene.h"
#include "shape/ov_Light.h"

namespace {
// Counts OpenGL context generations: every engine initialisation and every
// texture reset starts a new one.
int contextGeneration = 1;

// Model, camera and spot angles are held in radians while OpenGL takes degrees.
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
// OpenGL guarantees at least eight lights, so GL_LIGHT0 to GL_LIGHT0 + 7 exist in every
// implementation.
constexpr int kMaxLights = 8;

void lightColor(GLenum light, GLenum name, const ov_Color& c) {
    const GLfloat v[4] = {c.getR(), c.getG(), c.getB(), c.getA()};
    glLightfv(light, name, v);
}
}  // namespace

ov_GraphicsEngine::ov_GraphicsEngine() = default;

ov_GraphicsEngine::~ov_GraphicsEngine() = default;

int ov_GraphicsEngine::getContextGeneration() {
    return contextGeneration;
}

// The counter starts at 1, so a single initialize leaves it at 2 and this is false. A second
// initialize, or one resetTextures, makes it 3, and it stays true from then on because the counter
// is never lowered. Callers then reload the projection instead of relying on what was loaded
// earlier.
bool ov_GraphicsEngine::manyGenerations() {
    return contextGeneration > 2;
}

void ov_GraphicsEngine::initialize(int w, int h) {
    // Takes the number before the increment: the first engine gets 1 and leaves the counter at 2.
    generationIndex = contextGeneration;
    ++contextGeneration;
    width = w;
    height = h;
    resized = false;
    // These start values make the next prepareFrame treat its scene as new, unless the scene
    // itself reports -1 for both. The scene pointer is dropped as well, so a scene has to be set
    // after this call.
    lastProjectionCount = -1;
    lastDisplayID = -1;
    scene = nullptr;
    // Matches a fresh context, where GL_TEXTURE_2D is off by default.
    textureOn = false;
    setArrayMode(true);
    textureDraw.setBindCache(true);
}

void ov_GraphicsEngine::setViewportSize(int w, int h) {
    // Only records the size; the viewport and projection follow in the next drawFrame, so no
    // context is needed here.
    width = w;
    height = h;
    resized = true;
}

void ov_GraphicsEngine::setArrayMode(bool flag) {
    // The engine's flag and those of the four drawers change together; set the mode here rather
    // than on one drawer.
    arrayMode = flag;
    pointDraw.setArrayMode(flag);
    lineDraw.setArrayMode(flag);
    faceDraw.setArrayMode(flag);
    textureDraw.setArrayMode(flag);
}

void ov_GraphicsEngine::initGLState() {
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    // Model scaling also stretches normals; this brings them back to unit length before lighting
    // is computed.
    glEnable(GL_NORMALIZE);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    // Pushes filled polygons slightly back in depth, so that points and lines lying on the same
    // surface are not hidden by it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    // Rows of pixel data are taken as unpadded. A row of 5 three-byte pixels is 15 bytes, where
    // the default alignment of 4 would step 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPolygonMode(GL_FRONT, GL_FILL);
    // The blend function above stays set but idle; prepareFrame turns blending on when the scene
    // asks for it.
    glDisable(GL_BLEND);
    // Nearly transparent fragments, alpha 0.01 or less, are dropped before they can write colour
    // or depth.
    glAlphaFunc(GL_GREATER, 0.01f);
}

// ---------------------------------------------------------------------------
// Projection

void ov_GraphicsEngine::applyProjection(const ov_ProjectBase* projection) {
    // With no projection the identity loaded by loadProjection stays. The calls below multiply
    // onto the current matrix, so that identity must be in place first.
    if (projection == nullptr) return;
    switch (projection->getProjectionType()) {
        case PROJ_PERSPECTIVE: {
            const auto* p = static_cast<const ov_Perspective*>(projection);
            // A zero height would divide by zero; such a view shows nothing anyway.
            double aspect = height != 0 ? static_cast<double>(width) / height : 1.0;
            gluPerspective(p->getFovy() * kRadToDeg, aspect, p->getNear(), p->getFar());
            break;
        }
        case PROJ_FRUSTUM: {
            // Frustum and ortho carry their own borders; unlike the perspective case, the window's
            // aspect ratio does not enter.
            const auto* f = static_cast<const ov_Frustum*>(projection);
            glFrustum(f->getLeft(), f->getRight(), f->getBottom(), f->getTop(), f->getNear(),
                      f->getFar());
            break;
        }
        case PROJ_ORTHO: {
            const auto* o = static_cast<const ov_Ortho*>(projection);
            glOrtho(o->getLeft(), o->getRight(), o->getBottom(), o->getTop(), o->getNear(),
                    o->getFar());
            break;
        }
        default:
            // No projection: the identity loaded before stays.
            break;
    }
}

void ov_GraphicsEngine::loadProjection(int eye) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (scene != nullptr) {
        applyProjection(eye == kMonoEye ? scene->getProjection() : scene->getStereoProjection(eye));
    } else {
        double aspect = height != 0 ? static_cast<double>(width) / height : 1.0;
        gluPerspective(40.0, aspect, 1.0, 6000.0);
    }
    // Leaves modelview as the current matrix mode and its matrix at identity, since looking from
    // the origin along -z with y up changes nothing. A camera applied earlier is lost, so callers
    // that draw must apply it after this call.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
}

// ---------------------------------------------------------------------------
// Frame state

void ov_GraphicsEngine::prepareFrame(bool reloadProjection) {
    if (scene == nullptr) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    const bool isScene = scene->getObjectType() == OV_SCENE;
    bool fogDirty = false;
    // Same scene and unchanged projection: only the fog may need an update. Otherwise the new
    // values are remembered and both projection and fog are renewed.
    if (scene->getDisplayID() == lastDisplayID &&
        scene->getProjectionChangeCount() == lastProjectionCount) {
        if (!isScene) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            return;
        }
        fogDirty = static_cast<ov_Scene*>(scene)->takeFogChanged();
    } else {
        lastDisplayID = scene->getDisplayID();
        lastProjectionCount = scene->getProjectionChangeCount();
        // False for a stereo eye, whose own projection drawFrame loads after the clear.
        if (reloadProjection) loadProjection();
        if (!isScene) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            return;
        }
        // The result is not needed here, as the fog is set up in any case.
        static_cast<ov_Scene*>(scene)->takeFogChanged();
        fogDirty = true;
    }
    ov_Scene* full = static_cast<ov_Scene*>(scene);
    // Set on every frame, unlike the fog, so a changed blending flag needs no change count to take
    // effect.
    if (full->getBlending()) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    if (fogDirty) setupFog(*full);
    ov_Color bg = full->getBackgroundColor();
    // The background's own alpha is ignored; the buffer is cleared opaque.
    glClearColor(bg.getR(), bg.getG(), bg.getB(), 1.0f);
}

void ov_GraphicsEngine::setupFog(ov_Scene& fogScene) {
    const int equation = fogScene.getFogEquation();
    // Leaves the other fog parameters untouched; they are sent again when fog is next set up.
    if (equation == FOG_OFF) {
        glDisable(GL_FOG);
        return;
    }
    glEnable(GL_FOG);
    if (equation == FOG_LINEAR) {
        glFogi(GL_FOG_MODE, GL_LINEAR);
    } else if (equation == FOG_EXP || equation == FOG_EXP2) {
        glFogi(GL_FOG_MODE, GL_EXP);
    }
    switch (fogScene.getFogHint()) {
        case FOG_HINT_FASTEST:
            glHint(GL_FOG_HINT, GL_FASTEST);
            break;
        case FOG_HINT_NICEST:
            glHint(GL_FOG_HINT, GL_NICEST);
            break;
        case FOG_HINT_DONT_CARE:
            glHint(GL_FOG_HINT, GL_DONT_CARE);
            break;
        default:
            break;
    }
    // All three values are sent in every mode. OpenGL uses density for exponential fog and start
    // and end for linear fog, and ignores the rest.
    glFogf(GL_FOG_DENSITY, static_cast<GLfloat>(fogScene.getFogDensity()));
    glFogf(GL_FOG_START, static_cast<GLfloat>(fogScene.getFogStart()));
    glFogf(GL_FOG_END, static_cast<GLfloat>(fogScene.getFogEnd()));
    ov_Color c = fogScene.getFogColor();
    const GLfloat color[4] = {c.getR(), c.getG(), c.getB(), c.getA()};
    glFogfv(GL_FOG_COLOR, color);
}

bool ov_GraphicsEngine::setupLights() {
    // Start from all lights off, so one removed from the scene does not keep shining. The caller
    // must have applied the camera already: OpenGL transforms light positions and directions by
    // the modelview matrix at the moment they are set.
    for (int i = 0; i < kMaxLights; ++i) glDisable(GL_LIGHT0 + i);
    const std::vector<ov_Model*>& lights = scene->getLightList();
    if (lights.empty()) return false;
    int i = 0;
    for (ov_Model* model : lights) {
        if (i == kMaxLights) break;  // further lights are ignored
        const GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
        // Advanced before the null test, so an empty entry uses up its light number: a list of A,
        // null, B puts A in light 0 and B in light 2, with light 1 left off.
        ++i;
        if (model == nullptr) continue;
        const ov_Material* material = model->getEffectiveMaterial();
        lightColor(light, GL_AMBIENT, material->getAmbient());
        lightColor(light, GL_DIFFUSE, material->getDiffuse());
        lightColor(light, GL_SPECULAR, material->getSpecular());
        // The list keeps a model whose shape changed after it was added;
        // only a light shape gives a position.
        const ov_Shape* shape = model->getShape();
        const ov_Light* kind = shape != nullptr && shape->getObjectType() == OV_LIGHT
                                   ? static_cast<const ov_Light*>(shape)
                                   : nullptr;
        const int type = kind != nullptr ? kind->getLightType() : -1;
        if (type == LIGHT_PARALLEL) {
            // With w = 0 OpenGL reads the vector as the direction towards the light, the reverse
            // of where it shines: a light facing (0, 0, -1) is passed as (0, 0, 1, 0).
            ov_Vector v = model->getWorldVec();
            const GLfloat pos[4] = {static_cast<GLfloat>(-v.x), static_cast<GLfloat>(-v.y),
                                    static_cast<GLfloat>(-v.z), 0.0f};
            glLightfv(light, GL_POSITION, pos);
            // A slot used by a spot light before must not keep its cone.
            glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        } else if (type == LIGHT_POINT || type == LIGHT_SPOT) {
            ov_Vector p = model->getWorldPosition();
            // w = 1 makes this a real position, from which distance and attenuation are computed.
            const GLfloat pos[4] = {static_cast<GLfloat>(p.x), static_cast<GLfloat>(p.y),
                                    static_cast<GLfloat>(p.z), 1.0f};
            glLightfv(light, GL_POSITION, pos);
            // The shape's attenuation order differs from OpenGL's usual one: index 0 is linear, 1
            // quadratic and 2 constant.
            glLightf(light, GL_LINEAR_ATTENUATION, static_cast<GLfloat>(kind->getAttenuation(0)));
            glLightf(light, GL_QUADRATIC_ATTENUATION,
                     static_cast<GLfloat>(kind->getAttenuation(1)));
            glLightf(light, GL_CONSTANT_ATTENUATION, static_cast<GLfloat>(kind->getAttenuation(2)));
            if (type == LIGHT_POINT) {
                // A cutoff of 180 is OpenGL's value for no cone, so the light shines all round.
                glLightf(light, GL_SPOT_CUTOFF, 180.0f);
            } else {
                ov_Vector d = model->getWorldVec();
                // OpenGL reads three components of a spot direction; the fourth is ignored.
                const GLfloat dir[4] = {static_cast<GLfloat>(d.x), static_cast<GLfloat>(d.y),
                                        static_cast<GLfloat>(d.z), 0.0f};
                glLightfv(light, GL_SPOT_DIRECTION, dir);
                glLightf(light, GL_SPOT_EXPONENT, static_cast<GLfloat>(kind->getSpotExponent()));
                glLightf(light, GL_SPOT_CUTOFF,
                         static_cast<GLfloat>(kind->getSpotCutOff() * kRadToDeg));
            }
        }
        glEnable(light);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Transforms

void ov_GraphicsEngine::applyCamera(const ov_Model* camera) {
    // Undoes applyModelTransform step by step: for each node the reversed rotations with opposite
    // signs, then the negated position, going from the camera up to its root. With an unrotated
    // camera at (0, 0, 10) the world moves by -10 in z, so the origin ends up in front of the eye.
    // A null camera changes nothing.
    for (const ov_Model* m = camera; m != nullptr; m = m->getParent()) {
        ov_Angle a = m->getAngle();
        ov_Vector p = m->getPosition();
        glRotated(a.b * kRadToDeg, 0, 0, 1);
        glRotated(-a.p * kRadToDeg, 1, 0, 0);
        glRotated(a.h * kRadToDeg, 0, 1, 0);
        glTranslated(-p.x, -p.y, -p.z);
    }
}

void ov_GraphicsEngine::applyModelTransform(const ov_Model* model) {
    std::vector<const ov_Model*> chain;
    // Collected from the model up to its root but applied in reverse, because OpenGL multiplies on
    // the right and a parent's transform has to come before its child's.
    for (const ov_Model* m = model; m != nullptr; m = m->getParent()) chain.push_back(m);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const ov_Model* m = *it;
        ov_Angle a = m->getAngle();
        ov_Vector p = m->getPosition();
        glTranslated(p.x, p.y, p.z);
        glRotated(-a.h * kRadToDeg, 0, 1, 0);
        glRotated(a.p * kRadToDeg, 1, 0, 0);
        glRotated(-a.b * kRadToDeg, 0, 0, 1);
        if (m->isScaled()) {
            double s = m->getScale();
            // Overall and per-axis scale multiply: 2 overall and 3 in x stretch x by 6. As the
            // node's last step it scales its own shape and everything below it, child positions
            // included.
            glScaled(s * m->getScale(AXIS_X), s * m->getScale(AXIS_Y), s * m->getScale(AXIS_Z));
        }
    }
}

// ---------------------------------------------------------------------------
// Models

void ov_GraphicsEngine::drawTextureShape(ov_Model* model, bool lighting, bool pickMode) {
    // textureOn mirrors GL_TEXTURE_2D so that the switch is made only when textured and plain
    // shapes alternate. Code that changes the OpenGL state directly would break this match.
    if (!textureOn) {
        glEnable(GL_TEXTURE_2D);
        textureOn = true;
    }
    textureDraw.drawTextureModel(model, lighting, pickMode);
}

void ov_GraphicsEngine::drawShape(ov_Model* model, bool lighting, bool pickMode) {
    if (textureOn) {
        glDisable(GL_TEXTURE_2D);
        textureOn = false;
    }
    const int flags = model->getDrawFlags();
    if (flags == 0) return;
    // Faces go first and sit slightly back through the polygon offset, so the points and lines
    // drawn afterwards stay visible on them.
    if (flags & DRAW_FACES) faceDraw.drawFaceModel(model, lighting, flags, pickMode);
    if (flags & DRAW_POINTS) pointDraw.drawPointModel(model, pickMode);
    if (flags & DRAW_LINES) lineDraw.drawLineModel(model, pickMode);
    // Puts lighting back to the frame's setting, whatever the drawers left behind.
    if (lighting) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
}

void ov_GraphicsEngine::drawModel(ov_Model* model, bool lighting, bool pickMode) {
    if (model == nullptr) return;
    if (pickMode) {
        if (!model->isPickable()) return;
        // The name is the model's index in pickList, so the third pickable model gets 2 and a hit
        // can be looked up there. glLoadName replaces the top of the name stack, so the caller
        // must have pushed a name beforehand; element names are then pushed above it.
        glLoadName(static_cast<GLuint>(pickList.size()));
        pickList.push_back(model);
    }
    if (model->getShape() == nullptr) return;
    glPushMatrix();
    applyModelTransform(model);
    // The hooks run inside the push and pop, so both are called with the model's transform in
    // place.
    model->preDraw();
    if (ov_ObjectFamily::isTexture(model->getShape()->getObjectType())) {
        drawTextureShape(model, lighting, pickMode);
    } else {
        drawShape(model, lighting, pickMode);
    }
    model->postDraw();
    glPopMatrix();
}

void ov_GraphicsEngine::drawModels(bool pickMode, int eye) {
    if (scene == nullptr) return;
    // One answer for the whole frame: without lights, models and overlays alike are drawn unlit.
    const bool lighting = setupLights();
    // Names restart at 0 for each pick pass, so the list always belongs to the latest one.
    if (pickMode) pickList.clear();
    textureDraw.resetBinding();
    // Copies: a model hook may change the lists while they are walked.
    const std::vector<ov_Model*> models = scene->getModelList();
    for (ov_Model* m : models) drawModel(m, lighting, pickMode);
    const std::vector<ov_Model*> overlays = scene->getOverlayList();
    if (overlays.empty()) return;
    if (eye != kMonoEye && !scene->getStereoOverlayMode()) {
        // Overlays look the same in both eyes: mono projection and camera.
        loadProjection(kMonoEye);
        // loadProjection has reset the modelview matrix, so the camera is applied again from
        // identity.
        applyCamera(scene->getCamera());
    }
    // Overlays cover the models regardless of depth, and one another in list order. With the test
    // off OpenGL does not write depth either.
    glDisable(GL_DEPTH_TEST);
    for (ov_Model* m : overlays) drawModel(m, lighting, pickMode);
    glEnable(GL_DEPTH_TEST);
}

// ---------------------------------------------------------------------------
// Frames

void ov_GraphicsEngine::drawFrame(int eye, bool pickMode) {
    const bool mono = eye == kMonoEye;
    if (resized || manyGenerations()) {
        // A stereo eye loads its own projection below in any case.
        if (mono) loadProjection(kMonoEye);
        resized = false;
    }
    // Sets the clear colour, so it has to come before glClear.
    prepareFrame(mono);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!mono) loadProjection(eye);
    // The matching pop restores the identity. The next frame may skip loadProjection, and without
    // the pop camera transforms would pile up from frame to frame.
    glPushMatrix();
    if (scene != nullptr) {
        // An eye without a camera of its own uses the scene's camera.
        ov_Model* camera = mono ? nullptr : scene->getStereoCamera(eye);
        applyCamera(camera != nullptr ? camera : scene->getCamera());
    }
    drawModels(pickMode, eye);
    glPopMatrix();
    // Hands the commands over for execution; it does not swap buffers.
    glFlush();
}

void ov_GraphicsEngine::drawMono(bool pickMode) {
    drawFrame(kMonoEye, pickMode);
}

void ov_GraphicsEngine::drawStereo(int eye) {
    drawFrame(eye, false);
}

void ov_GraphicsEngine::resetTextures() {
    ov_TextureDraw::releaseAllTextures();
    // Raises the counter, so after a single initialize it reaches 3 and manyGenerations becomes
    // true for all engines.
    ++contextGeneration;
}

// ---------------------------------------------------------------------------
// Coordinate conversions

ov_Matrix ov_GraphicsEngine::getViewMatrices() {
    // Builds the camera on top of the current modelview matrix, reads everything back and restores
    // it. Also fills the viewport member, which unproject and worldToWindow use afterwards.
    glPushMatrix();
    if (scene != nullptr) applyCamera(scene->getCamera());
    GLdouble p[16], v[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetDoublev(GL_MODELVIEW_MATRIX, v);
    glPopMatrix();
    // OpenGL stores column by column; our matrices row by row.
    ov_Matrix projection, view;
    for (unsigned r = 0; r < 4; ++r) {
        for (unsigned c = 0; c < 4; ++c) {
            // Swaps rows and columns: the x translation, row 0 and column 3 here, is element 12 in
            // OpenGL's array.
            projection.set(r, c, p[c * 4 + r]);
            view.set(r, c, v[c * 4 + r]);
        }
    }
    // Takes a world point to clip coordinates, camera first and projection second.
    return projection * view;
}

bool ov_GraphicsEngine::unproject(int x, int y, ov_Vector& nearPoint, ov_Vector& farPoint) {
    ov_Matrix inverse = getViewMatrices();
    // The viewport is valid only after getViewMatrices above. On failure both output points are
    // left as they were.
    if (viewport[2] == 0 || viewport[3] == 0 || !inverse.invert()) return false;
    // Maps pixels to the range -1 to 1; in an 800 wide viewport x = 400 gives 0. Window y counts
    // downwards and OpenGL's upwards, so y is flipped: at height 600, row 0 becomes 599.
    double nx = (x - viewport[0]) * 2.0 / viewport[2] - 1.0;
    double ny = (height - y - 1 - viewport[1]) * 2.0 / viewport[3] - 1.0;
    // Depth -1 lies on the near plane and 1 on the far plane, so the two points span the line of
    // sight through the pixel.
    ov_HVector n = inverse * ov_HVector(ov_Vector(nx, ny, -1.0), 1.0);
    ov_HVector f = inverse * ov_HVector(ov_Vector(nx, ny, 1.0), 1.0);
    // Dividing by a w this close to zero would give no usable point.
    if (std::fabs(n.getW()) < 1e-8 || std::fabs(f.getW()) < 1e-8) return false;
    nearPoint = n.getVector() / n.getW();
    farPoint = f.getVector() / f.getW();
    return true;
}

bool ov_GraphicsEngine::windowToWorld(int x, int y, double distance, ov_Vector& out) {
    if (scene == nullptr) return false;
    if (manyGenerations()) loadProjection();
    ov_Vector nearPoint, farPoint;
    unproject(x, y, nearPoint, farPoint);  // a point it cannot compute stays zero
    ov_Vector d = farPoint - nearPoint;
    d.normalize();
    ov_Vector c = scene->getCamera()->getWorldPosition();
    // The distance counts from the camera's position, not from the near plane; the pixel supplies
    // only the direction.
    out = c + d * distance;
    return true;
}

bool ov_GraphicsEngine::windowToPlane(int x, int y, const ov_Plane& plane, ov_Vector& out) {
    if (scene == nullptr) return false;
    if (manyGenerations()) loadProjection();
    ov_Vector nearPoint, farPoint;
    unproject(x, y, nearPoint, farPoint);
    // The near and far points define the line; whether it meets the plane is decided by
    // lineIntersection, whose result is passed on.
    return plane.lineIntersection(nearPoint, farPoint, out);
}

// Works without a scene too: the matrices are then whatever projection is loaded, with no camera
// applied.
bool ov_GraphicsEngine::worldToWindow(const ov_Vector& point, ov_Vector& out) {
    if (manyGenerations()) loadProjection();
    ov_Matrix m = getViewMatrices();
    ov_HVector r = m * ov_HVector(point, 1.0);
    if (std::fabs(r.getW()) < 1e-8) return false;
    double w = r.getW();
    double rx = r.x / w, ry = r.y / w, rz = r.z / w;
    // Reverses the mapping in unproject, y flip included. In an 800 by 600 window the centre of
    // view gives x = 400 and y = 599 - 300 = 299; z runs from 0 at the near plane to 1 at the far
    // plane. The result is not limited to the window, so true does not mean the point is visible.
    out.set(viewport[2] * (rx + 1.0) / 2.0 + viewport[0],
            viewport[1] + height - 1 - viewport[3] * (ry + 1.0) / 2.0, (rz + 1.0) / 2.0);
    return true;
}
