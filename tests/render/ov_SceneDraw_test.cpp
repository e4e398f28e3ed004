// Scene drawing by the render window's engine in a real X server: the
// picture is read back and compared with where worldToWindow puts things and
// with the colours fixed-function lighting gives; OpenGL state is read back
// for lights, fog, blending and the projection.
//
// One render window serves the whole file, so that only one context
// generation exists and the engine reloads the projection only on change.

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appearance/ov_StandardMaterials.h"
#include "math/ov_HVector.h"
#include "math/ov_Plane.h"
#include "model/ov_Model.h"
#include "render/ov_Window.h"
#include "scene/ov_DisplayLink.h"
#include "scene/ov_Ortho.h"
#include "scene/ov_Perspective.h"
#include "scene/ov_Scene.h"
#include "shape/ov_Block.h"
#include "shape/ov_Light.h"
#include "support/ov_GLTestSupport.h"

namespace {

// The view must stay square: the projection test takes the x scale to be the plain cotangent of
// half the angle, which holds at aspect ratio 1.
constexpr int kW = 200, kH = 200;

// This file's windows get three seconds to show something, not two.
bool pumpUntil(const std::function<bool()>& cond) {
    return ov_test::pumpUntil(cond, std::chrono::seconds(3));
}

struct RGB {
    int r = 0, g = 0, b = 0;
    bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const RGB& o) const { return !(*this == o); }
    // Orders by red, then green, then blue, which lets std::set keep distinct colours; it agrees
    // with operator==, so equal colours are counted once.
    bool operator<(const RGB& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

std::ostream& operator<<(std::ostream& os, const RGB& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The frame as read back, addressed in window coordinates (y from the top).
struct Frame {
    // Four bytes per pixel, bottom row first. The fourth byte never reaches an RGB, but it does
    // count when two px vectors are compared.
    std::vector<unsigned char> px;
    // Outside the window: (-1, -1, -1).
    RGB at(int x, int y) const {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return {-1, -1, -1};
        // Turns y over, because the rows start at the bottom: at(2, 2) reads row 197, pixel 197 *
        // 200 + 2 = 39402, byte 157608.
        size_t i = (static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    std::set<RGB> colors() const {
        std::set<RGB> out;
        for (size_t i = 0; i < px.size(); i += 4) out.insert({px[i], px[i + 1], px[i + 2]});
        return out;
    }
    // Mean x of the pixels of one colour, -1 when there are none.
    double meanX(const RGB& c) const {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (at(x, y) == c) {
                    sum += x;
                    ++n;
                }
        // No real mean is negative, so a result above 0 also proves that the colour was drawn.
        return n ? sum / n : -1;
    }
};

// Clamps before scaling, as light sums above 1 saturate on screen; 0.4 becomes 102 and 1.3 becomes
// 255.
RGB rgb(double r, double g, double b) {
    auto q = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {q(r), q(g), q(b)};
}

void expectNear(const RGB& got, const RGB& want, int tol) {
    EXPECT_NEAR(got.r, want.r, tol) << got << " vs " << want;
    EXPECT_NEAR(got.g, want.g, tol) << got << " vs " << want;
    EXPECT_NEAR(got.b, want.b, tol) << got << " vs " << want;
}

// Meant for scenes without light models, where the tests expect the ambient colour itself on the
// screen; the other terms are zero so that they cannot add to it.
ov_Material flatColor(double r, double g, double b) {
    ov_Material m;
    m.setAmbient(r, g, b);
    m.setDiffuse(0, 0, 0);
    m.setSpecular(0, 0, 0);
    return m;
}

// A square of side 2 * half in the plane z = 0, facing +z.
class Square : public ov_IndexFaceSet {
  public:
    explicit Square(double half) {
        std::vector<ov_Vector> v = {ov_Vector(-half, -half, 0), ov_Vector(half, -half, 0),
                                    ov_Vector(half, half, 0), ov_Vector(-half, half, 0)};
        // Face indices count from 1. This order runs counterclockwise seen from +z, which is what
        // makes +z the front.
        std::vector<std::vector<int>> f = {{1, 2, 3, 4}};
        makeIFSet(&v, &f, nullptr, false);
    }
};

class SceneDraw : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        ov_InitStandardMaterials();
        top = new Fl_Window(30, 30, kW, kH, "scene");
        // Built between top's constructor and top->end(), while top is FLTK's current group; that
        // makes the view its child, and deleting top deletes both.
        view = new ov_Window(0, 0, kW, kH, "view");
        top->end();
        top->show();
        // Nothing may draw or read back before the window has been shown and drawn once, so a
        // timeout here is fatal.
        ASSERT_TRUE(pumpUntil([] { return view->hasDrawn(); }));
    }
    static void TearDownTestSuite() {
        delete top;  // deletes the view
        top = nullptr;
        view = nullptr;
    }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test compares OpenGL
        // state against a context it did not expect.
        ASSERT_EQ(ov_GraphicsEngine::getContextGeneration(), 2);
        // The camera is moved but not turned. Eye coordinates are therefore world coordinates with
        // 10 taken from z, and directions are the same in both.
        scene.getCamera()->glPlace(0, 0, 10);
        scene.setBackgroundColor(0.4f, 0.4f, 0.4f);
        view->attachScene(&scene);
        // The view outlives a test while the scene is new for each one; a test that turned arrays
        // off would otherwise pass that on to the next.
        view->setArrayMode(true);
    }
    void TearDown() override {
        view->make_current();
        // Has to happen here, because the scene is a member of the fixture and is destroyed after
        // TearDown while the view lives on.
        view->attachScene(nullptr);
        view->drawMono();  // leaves no scene state for the next test
    }

    static Frame draw() {
        view->make_current();
        // Drawing and reading both use the back buffer, so the picture read is the one just drawn
        // and not what the front buffer shows.
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        view->drawMono();
        return read();
    }
    // Eye 0 is the left one and eye 1 the right one.
    static Frame drawEye(int eye) {
        view->make_current();
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        view->drawStereo(eye);
        return read();
    }
    static Frame read() {
        Frame f;
        f.px = ov_test::readFrame(kW, kH);
        return f;
    }
    // Gives fractional pixels with y from the top, and the depth in z. A failed conversion marks
    // the test as failed but does not stop it.
    static ov_Vector toWindow(const ov_Vector& p) {
        ov_Vector w;
        EXPECT_TRUE(view->worldToWindow(p, w));
        return w;
    }
    // Rounds to the nearest pixel. A point that lands outside the view gives (-1, -1, -1), which
    // matches no drawn colour, so the comparison fails instead of reading past the frame.
    static RGB pixelAt(const Frame& f, const ov_Vector& world) {
        ov_Vector w = toWindow(world);
        return f.at(static_cast<int>(std::lround(w.x)), static_cast<int>(std::lround(w.y)));
    }

    static Fl_Window* top;
    static ov_Window* view;
    ov_Scene scene;
    const RGB grey = rgb(0.4, 0.4, 0.4);
};

Fl_Window* SceneDraw::top = nullptr;
ov_Window* SceneDraw::view = nullptr;

// ---------------------------------------------------------------------------

// Colour of a flat face with normal n under one directional light towards
// the (eye-space) direction l, with the fixed-function lighting equation
// (global ambient 0.2, viewer at infinity).
RGB litColor(const ov_Material& m, const ov_Material& light, ov_Vector n, ov_Vector l) {
    n.normalize();
    l.normalize();
    // With the viewer at infinity the view direction is (0, 0, 1) for every point, so the halfway
    // vector is the same all over a flat face.
    ov_Vector h = l + ov_Vector(0, 0, 1);
    h.normalize();
    double nl = std::max(0.0, n * l);
    // A face turned away from the light gets no highlight, even where the halfway vector would
    // still give one.
    double specularTerm = nl > 0 ? std::pow(std::max(0.0, n * h), m.getShininess()) : 0.0;
    // One channel: emission, global ambient, light ambient, diffuse, specular. With a = 0.5, la =
    // 0.1, d = 0.8, ld = 1, nl = 0.5 and no emission or highlight, it is 0.1 + 0.05 + 0.4 = 0.55,
    // which rgb turns into 140.
    auto ch = [&](double e, double a, double la, double d, double ld, double s, double ls) {
        return e + a * 0.2 + a * la + nl * d * ld + specularTerm * s * ls;
    };
    return rgb(ch(m.getEmission().getR(), m.getAmbient().getR(), light.getAmbient().getR(),
                  m.getDiffuse().getR(), light.getDiffuse().getR(), m.getSpecular().getR(),
                  light.getSpecular().getR()),
               ch(m.getEmission().getG(), m.getAmbient().getG(), light.getAmbient().getG(),
                  m.getDiffuse().getG(), light.getDiffuse().getG(), m.getSpecular().getG(),
                  light.getSpecular().getG()),
               ch(m.getEmission().getB(), m.getAmbient().getB(), light.getAmbient().getB(),
                  m.getDiffuse().getB(), light.getDiffuse().getB(), m.getSpecular().getB(),
                  light.getSpecular().getB()));
}

TEST_F(SceneDraw, LitBlockAppearsWhereWorldToWindowSays) {
    ov_Block block(2, 2, 2);
    ov_Model box(&block);
    box.setMaterial(ov_StdAmber);
    box.setAngle(0.6, 0.45, 0.1);
    ov_Light parallel(LIGHT_PARALLEL);
    ov_Model lamp(&parallel);
    ov_Material lampColor;
    lampColor.setAmbient(0.1, 0.1, 0.1);
    lampColor.setDiffuse(1, 1, 1);
    lampColor.setSpecular(1, 1, 1);
    lamp.setMaterial(lampColor);
    lamp.glVec(ov_Vector(-0.3, -0.5, -1));
    scene.addModel(&box);
    scene.addModel(&lamp);
    Frame f = draw();

    EXPECT_EQ(f.at(2, 2), grey);
    EXPECT_EQ(f.at(kW - 3, kH - 3), grey);

    // The projected corners bound the picture of the box.
    double minX = kW, maxX = 0, minY = kH, maxY = 0;
    ov_Matrix world = box.getWorldMatrix();
    for (int i = 0; i < 8; ++i) {
        ov_HVector c = world * ov_HVector(block.getPosVec(i), 1.0);
        ov_Vector w = toWindow(c.getVector());
        minX = std::min(minX, w.x);
        maxX = std::max(maxX, w.x);
        minY = std::min(minY, w.y);
        maxY = std::max(maxY, w.y);
    }
    // The probes below lie three pixels outside the box. This margin keeps them inside the view in
    // x, where at() can return the background.
    ASSERT_GT(minX, 10);
    ASSERT_LT(maxX, kW - 10);
    int cx = static_cast<int>((minX + maxX) / 2), cy = static_cast<int>((minY + maxY) / 2);
    EXPECT_EQ(f.at(static_cast<int>(minX) - 3, cy), grey);
    EXPECT_EQ(f.at(static_cast<int>(maxX) + 3, cy), grey);
    EXPECT_EQ(f.at(cx, static_cast<int>(minY) - 3), grey);
    EXPECT_EQ(f.at(cx, static_cast<int>(maxY) + 3), grey);
    EXPECT_NE(f.at(cx, cy), grey);

    // Each visible face is one colour, the one the lighting equation gives.
    ov_Vector toLight = -lamp.getWorldVec();
    std::set<RGB> faceColors;
    int visible = 0;
    block.updateNormals();
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        ov_Vector centre;
        // The mean of the four corners, still in the block's own coordinates.
        for (int k = 0; k < 4; ++k) centre += block.getPosVec(block.getFaceData(face, k)) / 4.0;
        ov_Vector c = (world * ov_HVector(centre, 1.0)).getVector();
        // The weight 0 leaves out the translation, so the normal is turned but not moved; the
        // centre above has weight 1 and takes both.
        ov_Vector n = (world * ov_HVector(block.getFaceNormal(face), 0.0)).getVector();
        // The vector from the face to the camera is used rather than n.z alone, because in a
        // perspective view a face may tilt slightly towards +z and still be hidden.
        if (n * (ov_Vector(0, 0, 10) - c) <= 0.05) continue;  // turned away or edge-on
        ++visible;
        ov_Vector w = toWindow(c);
        int x = static_cast<int>(std::lround(w.x)), y = static_cast<int>(std::lround(w.y));
        RGB centreColor = f.at(x, y);
        // A parallel light, a viewer at infinity and one normal per face leave nothing that varies
        // across the face, so a 5 x 5 patch must be uniform.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) EXPECT_EQ(f.at(x + dx, y + dy), centreColor);
        // World directions can stand for eye directions here because the camera is not turned. The
        // tolerance of 3 leaves room for rounding in OpenGL.
        expectNear(centreColor, litColor(ov_StdAmber, lampColor, n, toLight), 3);
        faceColors.insert(centreColor);
    }
    // At most three faces of a block can be seen at once from outside, and the three tilt angles
    // bring exactly three into view, each lit differently.
    EXPECT_EQ(visible, 3);
    EXPECT_EQ(faceColors.size(), 3u);
}

TEST_F(SceneDraw, ShadingAndArrayModes) {
    ov_IndexFaceSet ball;
    ASSERT_TRUE(ball.makeSphere(5, 3.0));
    ov_Model model(&ball);
    model.setMaterial(ov_StdAmber);
    ov_Light parallel(LIGHT_PARALLEL);
    ov_Model lamp(&parallel);
    lamp.setMaterial(ov_StdLightGray);
    lamp.glVec(ov_Vector(0.2, -0.4, -1));
    scene.addModel(&model);
    scene.addModel(&lamp);

    model.setSmoothMode(false);
    size_t flat = draw().colors().size();
    model.setSmoothMode(true);
    // Smooth mode stays on for both frames, so the array mode is the one thing that differs
    // between them and the pictures must agree byte for byte.
    Frame arrays = draw();
    view->setArrayMode(false);
    EXPECT_FALSE(view->getArrayMode());
    Frame immediate = draw();
    EXPECT_TRUE(arrays.px == immediate.px);
    // Flat: at most one colour per face (the sphere has 360) and the
    // background; smooth: gradients across the faces.
    EXPECT_LE(flat, 361u);
    EXPECT_GT(arrays.colors().size(), 3 * flat);
}

TEST_F(SceneDraw, OverlayIsDrawnOverANearerModel) {
    Square nearSquare(1.0), farSquare(1.0);
    ov_Model nearModel(&nearSquare), farModel(&farSquare);
    nearModel.setMaterial(flatColor(0, 0, 1));
    farModel.setMaterial(flatColor(1, 0, 0));
    nearModel.glPlace(0, 0, 2);
    farModel.glPlace(0, 0, -2);
    scene.addModel(&nearModel);
    scene.addModel(&farModel);
    // The red square is farther away (12 units against 8) but later in the list, so blue here
    // shows that depth decides and not the drawing order.
    EXPECT_EQ(pixelAt(draw(), ov_Vector(0, 0, 0)), rgb(0, 0, 1));

    scene.removeModel(&farModel);
    scene.addOverlayModel(&farModel);
    // Nothing has moved; red now wins because the overlay ignores the depth left by the nearer
    // model. The depth test must be on again afterwards for the next frame.
    EXPECT_EQ(pixelAt(draw(), ov_Vector(0, 0, 0)), rgb(1, 0, 0));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // No light models: lighting is off after the frame.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(SceneDraw, MaterialModeZeroDrawsNothing) {
    ov_Block block(3, 3, 3);
    ov_Model box(&block);
    box.setDrawFlags(1 | 2 | 4);
    box.setMaterialMode(0);
    scene.addModel(&box);
    std::set<RGB> colors = draw().colors();
    EXPECT_EQ(colors, (std::set<RGB>{grey}));
    // Same box, same flags, same place: that it shows now proves that the empty frame came from
    // the material mode.
    box.setMaterialMode(1);
    EXPECT_GT(draw().colors().size(), 1u);
}

TEST_F(SceneDraw, NineLightsEnableEight) {
    // Declared before the models that point at them, so the light shapes are destroyed after those
    // models.
    std::vector<std::unique_ptr<ov_Light>> shapes;
    std::vector<std::unique_ptr<ov_Model>> lamps;
    for (int i = 0; i < 9; ++i) {
        // Kinds repeat as parallel, point, spot: light 0 is parallel, light 1 a point, light 2 a
        // spot, and the ninth, index 8, is a spot that gets no OpenGL light.
        shapes.push_back(std::make_unique<ov_Light>(i % 3));
        lamps.push_back(std::make_unique<ov_Model>(shapes.back().get()));
        ov_Material m;
        // Red and blue depend on i, so reading them back tells which lamp landed in which OpenGL
        // light; lamp 3 gives 0.3 and 0.15.
        m.setDiffuse(0.1 * i, 0.5, 0.05 * i);
        lamps.back()->setMaterial(m);
        lamps.back()->glPlace(i, 2.0 * i, -1);
        scene.addModel(lamps.back().get());
    }
    shapes[2]->setSpotCutOff(0.5);
    // The first factor is read back below as the linear one and the third as the constant one.
    shapes[1]->setAttenuation(0.25, 0.125, 2);
    ov_Block block(1, 1, 1);
    ov_Model box(&block);
    scene.addModel(&box);
    draw();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i));
        GLfloat d[4];
        glGetLightfv(GL_LIGHT0 + i, GL_DIFFUSE, d);
        EXPECT_FLOAT_EQ(d[0], static_cast<float>(0.1 * i));
        EXPECT_FLOAT_EQ(d[2], static_cast<float>(0.05 * i));
    }
    GLint maxLights = 8;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    // OpenGL promises eight lights; asking about a ninth that does not exist would raise an error.
    if (maxLights > 8) {
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + 8));
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    // Positions are stored in eye coordinates (camera at z = 10).
    GLfloat p[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, p);  // parallel: the negated direction
    EXPECT_FLOAT_EQ(p[2], 1.0f);
    // A fourth component of 0 marks a direction, 1 marks a place.
    EXPECT_FLOAT_EQ(p[3], 0.0f);
    glGetLightfv(GL_LIGHT1, GL_POSITION, p);  // point: its place
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    EXPECT_FLOAT_EQ(p[1], 2.0f);
    // The lamp stands at z = -1 and the camera at z = 10, so its eye-space z is -1 - 10 = -11.
    EXPECT_FLOAT_EQ(p[2], -11.0f);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
    GLfloat v = 0;
    glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, &v);
    // 180 is OpenGL's value for a light that shines all round, not as a spot.
    EXPECT_FLOAT_EQ(v, 180.0f);
    glGetLightfv(GL_LIGHT1, GL_LINEAR_ATTENUATION, &v);
    EXPECT_FLOAT_EQ(v, 0.25f);
    glGetLightfv(GL_LIGHT1, GL_CONSTANT_ATTENUATION, &v);
    EXPECT_FLOAT_EQ(v, 2.0f);
    glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &v);  // spot: radians to degrees
    // 0.5 radians is about 28.648 degrees.
    EXPECT_NEAR(v, 0.5 * 180 / 3.14159265358979, 1e-4);
    glGetLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, p);
    EXPECT_FLOAT_EQ(p[2], -1.0f);

    // Without light models every light is off and so is lighting.
    for (auto& lamp : lamps) scene.removeModel(lamp.get());
    draw();
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + i));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(SceneDraw, FogIsReappliedOnlyAfterAChange) {
    scene.setFogEquation(0);
    scene.setFogRange(2, 30);
    scene.setFogColor(0.25f, 0.5f, 0.75f, 1.0f);
    draw();
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_LINEAR);
    GLfloat v = 0, color[4];
    glGetFloatv(GL_FOG_START, &v);
    EXPECT_FLOAT_EQ(v, 2.0f);
    glGetFloatv(GL_FOG_COLOR, color);
    EXPECT_FLOAT_EQ(color[2], 0.75f);

    // Tamper behind the engine's back: an unchanged scene does not touch fog.
    glFogf(GL_FOG_START, 99.0f);
    glDisable(GL_FOG);
    draw();
    // Both planted values survive, which shows that the frame did not send the fog settings again.
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    glGetFloatv(GL_FOG_START, &v);
    EXPECT_FLOAT_EQ(v, 99.0f);

    scene.setFogDensity(0.5);
    scene.setFogEquation(2);
    draw();
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_EXP);
    glGetFloatv(GL_FOG_START, &v);
    // The fog start was not among the changes, yet the planted 99 is gone: any fog change sends
    // the whole fog state again.
    EXPECT_FLOAT_EQ(v, 2.0f);
    glGetFloatv(GL_FOG_DENSITY, &v);
    EXPECT_FLOAT_EQ(v, 0.5f);

    scene.setFogEquation(3);
    draw();
    // Equation 3 switches fog off.
    EXPECT_FALSE(glIsEnabled(GL_FOG));

    // Blending follows the scene every frame.
    scene.setBlending(true);
    draw();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // The same tampering as with the fog, but here the next frame puts the state back although the
    // scene has not changed.
    glDisable(GL_BLEND);
    draw();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    scene.setBlending(false);
    draw();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(SceneDraw, ProjectionIsLoadedOnlyOnChange) {
    auto projection00 = [] {
        GLdouble m[16];
        glGetDoublev(GL_PROJECTION_MATRIX, m);
        // OpenGL stores matrices by columns; element 0 is the x scale.
        return m[0];
    };
    draw();
    // 40 degrees, square view: cot(20 degrees).
    EXPECT_NEAR(projection00(), 1.0 / std::tan(20 * 3.14159265358979 / 180), 1e-6);
    glMatrixMode(GL_PROJECTION);
    // Plants an identity matrix. If the next frame loaded the projection, the x scale would be
    // about 2.747 again instead of 1.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    draw();
    EXPECT_DOUBLE_EQ(projection00(), 1.0);

    scene.setProjection(ov_Ortho(-5, 5, -5, 5, 0, 100));
    draw();
    // An orthographic x scale is 2 / (right - left), here 2 / 10.
    EXPECT_NEAR(projection00(), 0.2, 1e-6);  // OpenGL keeps floats

    // Another display link is a change too; one that is not a scene gives a
    // black background and leaves blending and fog alone.
    ov_DisplayLink link;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    // Switched on by hand, so that a frame which touched blending or fog would be noticed.
    glEnable(GL_BLEND);
    glEnable(GL_FOG);
    view->attachScene(&link);
    Frame f = draw();
    // The link brings no projection, and the 40 degree one is used again.
    EXPECT_NEAR(projection00(), 1.0 / std::tan(20 * 3.14159265358979 / 180), 1e-6);
    EXPECT_EQ(f.colors(), (std::set<RGB>{RGB{0, 0, 0}}));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    // Frames of a plain link leave these two alone, so they have to be cleared by hand.
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
}

TEST_F(SceneDraw, TransformsGoThroughParentsAndConversionsAgree) {
    // Camera on a rig: the rig turns and carries the camera.
    ov_Model rig;
    rig.glPlace(1, 0, 4);
    rig.setAngle(0.2, 0.1, 0.0);
    ov_Model camera;
    camera.glPlace(0, 0, 6);
    ASSERT_TRUE(camera.attachTo(&rig, false));
    scene.setCamera(&camera);

    // A small red cube on a turned, scaled parent.
    ov_Model holder;
    holder.glPlace(0.5, 0.5, 0);
    holder.setAngle(1.0, 0.0, 0.3);
    holder.setScale(2.0);
    ov_Block cube(0.2, 0.2, 0.2);
    ov_Model child(&cube);
    child.setMaterial(flatColor(1, 0, 0));
    child.glPlace(0.5, 0, -0.5);
    ASSERT_TRUE(child.attachTo(&holder, false));
    scene.addModel(&child);

    Frame f = draw();
    EXPECT_EQ(pixelAt(f, child.getWorldPosition()), rgb(1, 0, 0));
    // The holder has no shape, so background at its place shows that the cube is drawn at its own
    // offset and not at its parent's origin.
    EXPECT_EQ(pixelAt(f, holder.getWorldPosition()), grey);

    // The camera's line of sight goes through the centre of the view.
    ov_Vector ahead = camera.getWorldPosition() + 5.0 * camera.getWorldVec();
    ov_Vector w = toWindow(ahead);
    EXPECT_NEAR(w.x, kW / 2.0, 1e-4);
    // y is counted from the top as kH - 1 - y: the centre, 100 from the bottom, becomes 99, while
    // x stays 100.
    EXPECT_NEAR(w.y, kH / 2.0 - 1, 1e-4);
    EXPECT_GT(w.z, 0.0);
    EXPECT_LT(w.z, 1.0);

    // Window to world and back.
    ov_Plane ground;  // z = 0
    ov_Vector onPlane, onRay;
    // Sends a ray through the pixel and cuts it with the plane; projecting the hit must give the
    // same pixel back.
    ASSERT_TRUE(view->windowToPlane(60, 80, ground, onPlane));
    EXPECT_NEAR(onPlane.z, 0.0, 1e-9);
    w = toWindow(onPlane);
    EXPECT_NEAR(w.x, 60, 1e-4);
    EXPECT_NEAR(w.y, 80, 1e-4);
    // The third argument is a distance from the camera along the ray, not a depth value.
    ASSERT_TRUE(view->windowToWorld(60, 80, 7.0, onRay));
    EXPECT_NEAR((onRay - camera.getWorldPosition()).length(), 7.0, 1e-9);
    w = toWindow(onRay);
    EXPECT_NEAR(w.x, 60, 1e-4);
    EXPECT_NEAR(w.y, 80, 1e-4);

    camera.detach(false);
    child.detach(false);
    // The camera is a local that is destroyed before the scene, so the scene must let go of it
    // first.
    scene.setCamera(nullptr);
    view->attachScene(nullptr);
    // Without a scene there is no camera to shoot the ray from, and both conversions report
    // failure.
    EXPECT_FALSE(view->windowToWorld(60, 80, 7.0, onRay));
    EXPECT_FALSE(view->windowToPlane(60, 80, ground, onPlane));
}

// Records its hooks and the model-view translation seen by preDraw.
class HookModel : public ov_Model {
  public:
    HookModel(ov_Shape* shape, std::vector<std::string>& log, std::string name)
        : ov_Model(shape), log(log), name(std::move(name)) {}
    void preDraw() override {
        GLdouble m[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        // Element 12 is the x translation. With the camera at x = 0 and not turned, it equals the
        // model's world x.
        seenX = m[12];
        log.push_back(name + ".pre");
    }
    void postDraw() override { log.push_back(name + ".post"); }
    // A reference shared by all the models of a test, which puts their calls in one sequence; the
    // vector must outlive them.
    std::vector<std::string>& log;
    std::string name;
    double seenX = 0;
};

TEST_F(SceneDraw, HooksRunAroundEachShapeInListOrder) {
    std::vector<std::string> log;
    ov_Block block(1, 1, 1);
    HookModel a(&block, log, "a"), b(&block, log, "b"), overlay(&block, log, "o"),
        empty(nullptr, log, "empty");
    a.glPlace(2, 0, 0);
    scene.addOverlayModel(&overlay);
    scene.addModel(&a);
    scene.addModel(&empty);
    scene.addModel(&b);
    draw();
    // The overlay was added first but comes last, after all ordinary models, and the model without
    // a shape gets no hook calls.
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.pre", "a.post", "b.pre", "b.post", "o.pre", "o.post"}));
    // The model's own transform is already loaded when preDraw runs.
    EXPECT_DOUBLE_EQ(a.seenX, 2.0);
}

TEST_F(SceneDraw, StereoEyesUseTheirCamerasAndOverlayMode) {
    Square redSquare(0.5), greenSquare(0.5);
    ov_Model red(&redSquare), green(&greenSquare);
    red.setMaterial(flatColor(1, 0, 0));
    green.setMaterial(flatColor(0, 1, 0));
    red.glPlace(0, 1.5, 0);
    green.glPlace(0, -1.5, 0);
    scene.addModel(&red);
    scene.addOverlayModel(&green);
    ov_Model leftEye;
    // Seen from x = -1 at distance 10, the squares shift right by about 100 * 2.747 / 10 = 27
    // pixels, well above the 5 asked for below.
    leftEye.glPlace(-1, 0, 10);
    scene.setStereoCamera(0, &leftEye);
    const RGB r = rgb(1, 0, 0), g = rgb(0, 1, 0);

    Frame left = drawEye(0), right = drawEye(1);
    // The left eye stands left of the right one, so it sees things further right.
    EXPECT_GT(left.meanX(r), right.meanX(r) + 5);
    EXPECT_GT(left.meanX(g), right.meanX(g) + 5);

    // Overlays with the mono camera look the same in both eyes.
    scene.setStereoOverlayMode(false);
    left = drawEye(0);
    right = drawEye(1);
    EXPECT_GT(left.meanX(r), right.meanX(r) + 5);
    // Needed before the comparison: if the overlay were missing from both pictures, both means
    // would be -1 and would agree.
    EXPECT_GT(left.meanX(g), 0);
    EXPECT_NEAR(left.meanX(g), right.meanX(g), 0.01);
}

}  // namespace
