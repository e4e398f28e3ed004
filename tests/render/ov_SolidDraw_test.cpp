// The drawers' solid-model branches in a real X server: a block flat,
// smooth and as wireframe, a curved edge, a concave loop drawn as its
// triangles, hidden loops and pick names. Pictures are read back.

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "appearance/ov_StandardMaterials.h"
#include "model/ov_Model.h"
#include "render/ov_FaceDraw.h"
#include "render/ov_GraphicsEngine.h"
#include "render/ov_LineDraw.h"
#include "render/ov_PointDraw.h"
#include "solid/ov_Curve.h"
#include "support/ov_GLTestSupport.h"
#include "support/ov_TestSolid.h"

namespace {

constexpr int kSize = 64;  // pixels; the view spans -2 .. 2, 16 pixels per unit

class Canvas : public Fl_Gl_Window {
  public:
    Canvas(int w, int h) : Fl_Gl_Window(0, 0, w, h) { mode(FL_RGB | FL_DOUBLE | FL_DEPTH); }
    void draw() override {}
};

// This file's windows get three seconds to show something, not two.
bool pumpUntil(const std::function<bool()>& cond) {
    return ov_test::pumpUntil(cond, std::chrono::seconds(3));
}

struct RGB {
    int r, g, b;
    bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator<(const RGB& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

std::ostream& operator<<(std::ostream& os, const RGB& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

RGB rgb(double r, double g, double b) {
    auto q = [](double v) { return static_cast<int>(v * 255.0 + 0.5); };
    return {q(r), q(g), q(b)};
}

void expectColor(const RGB& got, const RGB& want, int tol = 2) {
    EXPECT_NEAR(got.r, want.r, tol) << got << " vs " << want;
    EXPECT_NEAR(got.g, want.g, tol) << got << " vs " << want;
    EXPECT_NEAR(got.b, want.b, tol) << got << " vs " << want;
}

const RGB kBlack{0, 0, 0};

// One GL context for the whole file; every test starts from a cleared
// back buffer with the engine's fixed state and an orthographic view.
class SolidDraw : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        ov_InitStandardMaterials();
        top = new Fl_Window(50, 50, kSize, kSize, "solid drawers");
        canvas = new Canvas(kSize, kSize);
        top->end();
        top->show();
        ASSERT_TRUE(pumpUntil([] { return canvas->shown() && canvas->visible(); }));
        Fl::check();
    }
    static void TearDownTestSuite() {
        delete top;
        top = nullptr;
        canvas = nullptr;
    }

    void SetUp() override {
        canvas->make_current();
        ov_GraphicsEngine engine;
        engine.initGLState();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHT0);
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        clear();
    }

    static void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // A white directional light shining along -z.
    static void lightFromViewer() {
        const GLfloat pos[4] = {0, 0, 1, 0};
        const GLfloat white[4] = {1, 1, 1, 1};
        const GLfloat black[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, pos);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_SPECULAR, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glEnable(GL_LIGHT0);
    }

    static std::vector<unsigned char> frame() { return ov_test::readFrame(kSize, kSize); }

    // Pixel at world coordinates (x, y) of the orthographic view.
    static RGB at(double x, double y) {
        int px = static_cast<int>((x + 2) * kSize / 4);
        int py = static_cast<int>((y + 2) * kSize / 4);
        unsigned char c[4];
        glFinish();
        glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);
        return {c[0], c[1], c[2]};
    }

    static std::set<RGB> colors(const std::vector<unsigned char>& px) {
        std::set<RGB> out;
        for (size_t i = 0; i < px.size(); i += 4) out.insert({px[i], px[i + 1], px[i + 2]});
        return out;
    }

    static Fl_Window* top;
    static Canvas* canvas;

  public:
    ov_PointDraw points;
    ov_LineDraw lines;
    ov_FaceDraw faces;
};

Fl_Window* SolidDraw::top = nullptr;
Canvas* SolidDraw::canvas = nullptr;

// A solid shape of the solid-model family.
struct DrawnSolid : ov_test::TestSolid {
    DrawnSolid() { setObjectType(6); }
};

ov_Material ambientMaterial(double r, double g, double b) {
    ov_Material m;
    m.setAmbient(r, g, b);
    return m;
}

// An arch from (-1.5, -1) over (0, 1) to (1.5, -1).
class Arch : public ov_Curve {
  public:
    ov_Vector getPosition(double t) const override {
        const double x = -1.5 + 3.0 * t;
        return ov_Vector(x, 1.0 - 2.0 * (x / 1.5) * (x / 1.5), 0.0);
    }
    ov_Vector getDerivative(double) const override { return ov_Vector(); }
};

TEST_F(SolidDraw, BlockFlatSmoothAndWireframe) {
    DrawnSolid block;
    ASSERT_TRUE(block.makeBlock(2, 2, 2));
    ov_Model model(&block);
    model.setMaterial(ambientMaterial(0.2, 0.4, 0.6));
    model.setMaterialMode(1);
    faces.drawFaceModel(&model, false, 4, false);
    expectColor(at(0, 0), rgb(0.2, 0.4, 0.6));
    expectColor(at(0.9, -0.9), rgb(0.2, 0.4, 0.6));
    EXPECT_EQ(at(1.5, 0), kBlack);

    // Lit from the viewer: flat gives the front face its full diffuse
    // colour; smooth takes the corner normals, which lean away.
    model.setMaterial(ov_StdAmber);
    lightFromViewer();
    clear();
    faces.drawFaceModel(&model, true, 4, false);
    const RGB flat = at(0, 0);
    EXPECT_EQ(at(0.5, 0.5), flat);
    clear();
    model.setSmoothMode(true);
    faces.drawFaceModel(&model, true, 4, false);
    const RGB smooth = at(0, 0);
    EXPECT_FALSE(smooth == kBlack);
    EXPECT_LT(smooth.r + smooth.g + smooth.b, flat.r + flat.g + flat.b);
    glDisable(GL_LIGHT0);

    // Wireframe: edges and corners, nothing inside.
    clear();
    model.setLineDrawColor(0.9f, 0.9f, 0.1f);
    lines.drawLineModel(&model, false);
    EXPECT_EQ(at(0, 0), kBlack);
    EXPECT_TRUE(colors(frame()).count(rgb(0.9, 0.9, 0.1)));
    clear();
    model.setPointDrawColor(0.1f, 0.9f, 0.9f);
    model.setPointSize(5);
    points.drawPointModel(&model, false);
    EXPECT_EQ(at(0, 0), kBlack);
    expectColor(at(0.95, 0.95), rgb(0.1, 0.9, 0.9));
}

TEST_F(SolidDraw, CurvedEdgeIsAStripThroughItsSamples) {
    DrawnSolid wire;
    ASSERT_NE(wire.pushLine(ov_Vector(-1.5, -1, 0), ov_Vector(1.5, -1, 0)), nullptr);
    Arch arch;
    arch.setDivide(16);
    wire.db.getEData(1)->setCurve(&arch);
    ov_Model model(&wire);
    model.setMaterialMode(1);
    model.setLineWidth(3);
    model.setLineDrawColor(1.0f, 1.0f, 1.0f);
    lines.drawLineModel(&model, false);
    EXPECT_FALSE(arch.needsResample());
    EXPECT_EQ(at(0, -1), kBlack);  // the straight segment is not drawn
    expectColor(at(0, 0.97), rgb(1, 1, 1));
    // Without the curve the segment comes back.
    wire.db.getEData(1)->setCurve(nullptr);
    clear();
    lines.drawLineModel(&model, false);
    expectColor(at(0, -0.97), rgb(1, 1, 1));
    EXPECT_EQ(at(0, 0.97), kBlack);
}

TEST_F(SolidDraw, ConcaveLoopIsDrawnAsItsTriangles) {
    DrawnSolid l;
    // An L: the notch at the upper right stays empty.
    ASSERT_NE(
        l.makePolygon(
            {{-1.5, -1.5, 0}, {1.5, -1.5, 0}, {1.5, 0, 0}, {0, 0, 0}, {0, 1.5, 0}, {-1.5, 1.5, 0}}),
        nullptr);
    l.setTesselateMode(true);
    ov_Model model(&l);
    model.setMaterial(ambientMaterial(1, 1, 1));
    model.setMaterialMode(1);
    faces.drawFaceModel(&model, false, 4, false);
    expectColor(at(-1, 1), rgb(1, 1, 1));
    expectColor(at(1, -1), rgb(1, 1, 1));
    expectColor(at(-1, -1), rgb(1, 1, 1));
    EXPECT_EQ(at(1, 1), kBlack);
    EXPECT_EQ(at(0.5, 0.5), kBlack);
}

TEST_F(SolidDraw, HiddenLoopsAndPerElementMaterials) {
    DrawnSolid block;
    ASSERT_TRUE(block.makeBlock(2, 2, 2));
    block.pushPalette(ambientMaterial(0.8, 0.1, 0.1));
    ov_Model model(&block);
    model.setMaterial(ambientMaterial(0.2, 0.4, 0.6));
    model.setMaterialMode(2);
    block.setMaterialMode(2);
    // Loop 1 is the +z face, the one facing the viewer.
    ov_Loop* front = block.db.getLData(1);
    front->setElemMaterialID(0);
    faces.drawFaceModel(&model, false, 4, false);
    expectColor(at(0, 0), rgb(0.8, 0.1, 0.1));
    front->setElemMaterialID(9);
    clear();
    faces.drawFaceModel(&model, false, 4, false);
    expectColor(at(0, 0), rgb(0.2, 0.4, 0.6));
    front->setElemMaterialMode(ov_TopologyMaterial::MATERIAL_KEEP);
    clear();
    faces.drawFaceModel(&model, false, 4, false);
    EXPECT_EQ(at(0, 0), kBlack);
    front->setElemMaterialMode(ov_TopologyMaterial::MATERIAL_OWN);
    model.setMaterialMode(1);
    front->setHidden(1);
    clear();
    faces.drawFaceModel(&model, false, 4, false);
    EXPECT_EQ(at(0, 0), kBlack);  // the back faces are culled
    clear();
    faces.drawFaceModel(&model, false, 4 | 16, false);
    expectColor(at(0, 0), rgb(0.2, 0.4, 0.6));  // the -z face behind it
}

// Element names seen in selection mode, below the model name 99.
std::set<unsigned int> pickNames(const std::function<void()>& draw) {
    std::vector<GLuint> buffer(2560);
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(99);
    draw();
    GLint hits = glRenderMode(GL_RENDER);
    std::set<unsigned int> names;
    size_t i = 0;
    for (GLint h = 0; h < hits; ++h) {
        GLuint depth = buffer[i];
        EXPECT_EQ(depth, 2u);
        EXPECT_EQ(buffer[i + 3], 99u);
        names.insert(buffer[i + 4]);
        i += 3 + depth;
    }
    return names;
}

TEST_F(SolidDraw, PickNamesPerElement) {
    DrawnSolid block;
    ASSERT_TRUE(block.makeBlock(2, 2, 2));
    ov_Model model(&block);
    model.setMaterialMode(0);
    std::set<unsigned int> loops, edges, vertices;
    for (int id = 1; id <= 6; ++id) loops.insert(3u * id);
    for (int id = 1; id <= 12; ++id) edges.insert(3u * id + 1);
    for (int id = 1; id <= 8; ++id) vertices.insert(3u * id + 2);
    EXPECT_EQ(pickNames([&] { faces.drawFaceModel(&model, false, 4 | 16, true); }), loops);
    EXPECT_EQ(pickNames([&] { lines.drawLineModel(&model, true); }), edges);
    EXPECT_EQ(pickNames([&] { points.drawPointModel(&model, true); }), vertices);
    // Reverse drawing order changes nothing in the names.
    model.setReverseDrawMode(true);
    EXPECT_EQ(pickNames([&] { points.drawPointModel(&model, true); }), vertices);
    // Without elements of a kind nothing is drawn.
    DrawnSolid empty;
    ov_Model none(&empty);
    EXPECT_TRUE(pickNames([&] { faces.drawFaceModel(&none, false, 4, true); }).empty());
    EXPECT_TRUE(pickNames([&] { lines.drawLineModel(&none, true); }).empty());
}

}  // namespace
