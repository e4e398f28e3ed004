// The drawers' solid-model branches in a real X server: a block flat,
// smooth and as wireframe, a curved edge, a concave loop drawn as its
// triangles, hidden loops and pick names. Pictures are read back.

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "model/ov_Model.h"
#include "render/ov_FaceDraw.h"
#include "render/ov_LineDraw.h"
#include "render/ov_PointDraw.h"
#include "solid/ov_Curve.h"
#include "support/ov_DrawerFixture.h"
#include "support/ov_TestSolid.h"

namespace {

using ov_test::expectColor;
using ov_test::RGB;
using ov_test::rgb;

const RGB kBlack{0, 0, 0};

class SolidDraw : public ov_test::DrawerFixture {};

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
