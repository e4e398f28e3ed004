// Point, line and face drawers in a real X server: colouring table, face
// sides, per-element colours, array against immediate mode, smooth against
// flat shading, pick names. The pictures are read back from the frame buffer.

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
#include "shape/ov_Block.h"
#include "shape/ov_Point.h"
#include "support/ov_DrawerFixture.h"

namespace {

using ov_test::expectColor;
using ov_test::RGB;
using ov_test::rgb;

// Black is the cleared background, so in these tests an expected colour of kBlack means that
// nothing was drawn at that spot.
const RGB kBlack{0, 0, 0};

class Drawers : public ov_test::DrawerFixture {};

// The unit square around the origin facing the viewer, as two triangles.
void makeSquare(ov_IndexFaceSet& s, double half = 1.0) {
    // The corners run counter-clockwise as the viewer sees them, which makes both triangles front
    // faces. Face lists count vertices from 1, while vertex IDs elsewhere count from 0. The shared
    // edge runs from bottom left to top right, so (0.5, -0.5) probes face 0 and (-0.5, 0.5) probes
    // face 1.
    std::vector<ov_Vector> v = {ov_Vector(-half, -half, 0), ov_Vector(half, -half, 0),
                                ov_Vector(half, half, 0), ov_Vector(-half, half, 0)};
    std::vector<std::vector<int>> f = {{1, 2, 3}, {1, 3, 4}};
    // The ASSERT macros return without a value, so the helper has to be void and fills the
    // caller's shape by reference. A failure here leaves the helper but not the calling test.
    ASSERT_TRUE(s.makeIFSet(&v, &f));
}

// Sets the ambient part alone. The unlit draws below expect exactly this colour back, so a probe
// can be compared with the numbers given here.
ov_Material ambientMaterial(double r, double g, double b) {
    ov_Material m;
    m.setAmbient(r, g, b);
    return m;
}

TEST_F(Drawers, ColoringFollowsModelAndShapeModes) {
    ov_IndexFaceSet square;
    makeSquare(square);
    square.pushPalette(ambientMaterial(0.8, 0.1, 0.1));
    square.pushPalette(ambientMaterial(0.1, 0.8, 0.1));
    ov_Model model(&square);
    model.setMaterial(ambientMaterial(0.2, 0.4, 0.6));
    const RGB modelColor = rgb(0.2, 0.4, 0.6), entry0 = rgb(0.8, 0.1, 0.1);

    // Model mode 0 draws nothing and mode 1 takes the model's material whatever the shape says.
    // Mode 2 hands the choice to the shape: its mode 0 draws nothing, 1 uses palette entry 0, and
    // 2 goes face by face, falling back to the model's material.
    const struct Row {
        int modelMode, shapeMode;
        RGB expected;
    } rows[] =
        {
            {0, 0, kBlack},     {0, 1, kBlack},     {0, 2, kBlack},
            {1, 0, modelColor}, {1, 1, modelColor}, {1, 2, modelColor},
            {2, 0, kBlack},     {2, 1, entry0},     {2, 2, modelColor},  // no face IDs: model
        };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "model " << row.modelMode << " shape " << row.shapeMode);
        model.setMaterialMode(static_cast<uint8_t>(row.modelMode));
        square.setMaterialMode(row.shapeMode);
        // The palette's current entry is not what the shape colour means.
        square.getPaletteData()->setColorID(1);
        clear();
        // The arguments after the model are lighting, the face side flags and pick mode. Flag 4
        // draws front faces, which is the side the square shows.
        faces.drawFaceModel(&model, false, 4, false);
        expectColor(at(0.5, -0.5), row.expected);
        clear();
        points.drawPointModel(&model, false);
        lines.drawLineModel(&model, false);
        // Points and lines get a coarser check than faces: a frame with one colour holds nothing
        // but background, and a second colour proves that something was drawn.
        if (row.expected == kBlack) {
            EXPECT_EQ(colors(frame()).size(), 1u);
        } else {
            EXPECT_GT(colors(frame()).size(), 1u);
        }
    }
}

TEST_F(Drawers, PerElementFacesUsePaletteOrModelMaterial) {
    ov_IndexFaceSet square;
    makeSquare(square);
    square.pushPalette(ambientMaterial(0.8, 0.1, 0.1));
    square.pushPalette(ambientMaterial(0.1, 0.8, 0.1));
    // The palette holds entries 0 and 1. Face 0 gets entry 1, so a drawer that used entry 0 for
    // the whole shape would fail the first probe. ID 7 has no entry, so face 1 must fall back to
    // the model's material.
    ASSERT_TRUE(square.setElemMaterialID(0, 1));
    ASSERT_TRUE(square.setElemMaterialID(1, 7));  // outside the palette
    ov_Model model(&square);
    model.setMaterial(ambientMaterial(0.2, 0.4, 0.6));
    model.setMaterialMode(2);
    faces.drawFaceModel(&model, false, 4, false);
    expectColor(at(0.5, -0.5), rgb(0.1, 0.8, 0.1));  // face 0: below the diagonal
    expectColor(at(-0.5, 0.5), rgb(0.2, 0.4, 0.6));  // face 1
    GLboolean lit = GL_TRUE;
    glGetBooleanv(GL_LIGHTING, &lit);
    EXPECT_EQ(lit, GL_FALSE);

    // Lit: lighting is switched before the batch and the materials applied inside.
    clear();
    lightFromViewer();
    faces.drawFaceModel(&model, true, 4, false);
    // OpenGL records GL_INVALID_OPERATION when glEnable or glDisable runs between glBegin and
    // glEnd, and keeps it until glGetError reads it. A clear error state therefore shows that
    // lighting was not switched inside the batch.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glGetBooleanv(GL_LIGHTING, &lit);
    EXPECT_EQ(lit, GL_TRUE);
    // Lit colours depend on the light as well as the material, so the test asks only that the two
    // faces differ.
    EXPECT_FALSE(at(0.5, -0.5) == at(-0.5, 0.5));
}

TEST_F(Drawers, FaceSidesFollowTheDrawFlags) {
    // Left square faces the viewer, the right one faces away.
    ov_IndexFaceSet both;
    std::vector<ov_Vector> v = {ov_Vector(-1.8, -0.5, 0), ov_Vector(-0.2, -0.5, 0),
                                ov_Vector(-0.2, 0.5, 0),  ov_Vector(-1.8, 0.5, 0),
                                ov_Vector(0.2, -0.5, 0),  ov_Vector(1.8, -0.5, 0),
                                ov_Vector(1.8, 0.5, 0),   ov_Vector(0.2, 0.5, 0)};
    // The second list visits its corners as 5, 8, 7, 6, which is clockwise on the screen, so the
    // viewer sees the back of that square.
    std::vector<std::vector<int>> f = {{1, 2, 3, 4}, {5, 8, 7, 6}};
    ASSERT_TRUE(both.makeIFSet(&v, &f));
    ov_Model model(&both);
    model.setMaterial(ambientMaterial(1, 1, 1));
    // Here front and back say whether the left and the right square are visible. Flag 4 alone
    // shows front sides, adding 8 switches to back sides, and 16 shows both sides with culling
    // off, even when 8 is set too.
    const struct Row {
        int flags;
        bool front, back, culling;
    } rows[] = {{4, true, false, true},
                {4 | 8, false, true, true},
                {4 | 16, true, true, false},
                {4 | 8 | 16, true, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        clear();
        faces.drawFaceModel(&model, false, row.flags, false);
        // The probes are the centres of the two squares: the left one spans x from -1.8 to -0.2,
        // so its middle is -1. The material is white, so black there can only mean the square was
        // culled.
        EXPECT_EQ(at(-1, 0) == kBlack, !row.front);
        EXPECT_EQ(at(1, 0) == kBlack, !row.back);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, row.culling);
    }
}

TEST_F(Drawers, ArrayAndImmediateModeGiveTheSamePicture) {
    ov_IndexFaceSet sphere;
    ASSERT_TRUE(sphere.makeSphere(6, 1.6));
    ov_Model model(&sphere);
    model.setMaterial(ov_StdAmber);
    model.setPointSize(3);
    model.setLineDrawColor(0.2f, 0.9f, 0.3f);
    lightFromViewer();
    const struct Row {
        const char* name;
        bool smooth;
        std::function<void(Drawers*, ov_Model*)> draw;
    } rows[] = {
        {"smooth faces", true,
         [](Drawers* t, ov_Model* m) { t->faces.drawFaceModel(m, true, 4, false); }},
        {"lines", false, [](Drawers* t, ov_Model* m) { t->lines.drawLineModel(m, false); }},
        {"points", false, [](Drawers* t, ov_Model* m) { t->points.drawPointModel(m, false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model.setSmoothMode(row.smooth);
        std::vector<unsigned char> pictures[2];
        // Pass 0 draws in immediate mode and pass 1 with arrays. All three drawers are switched
        // together, though each row uses just one of them.
        for (int array = 0; array < 2; ++array) {
            faces.setArrayMode(array == 1);
            lines.setArrayMode(array == 1);
            points.setArrayMode(array == 1);
            clear();
            row.draw(this, &model);
            pictures[array] = frame();
        }
        // Two empty frames would also compare equal, so the first picture must hold more than the
        // background before the byte by byte comparison counts.
        EXPECT_GT(colors(pictures[0]).size(), 1u);
        EXPECT_TRUE(pictures[0] == pictures[1]);
    }
    // Array drawing leaves no client array enabled behind it.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
}

TEST_F(Drawers, SmoothShadingBlendsWhereFlatShadingDoesNot) {
    ov_IndexFaceSet sphere;
    ASSERT_TRUE(sphere.makeSphere(4, 1.8));
    ov_Model model(&sphere);
    model.setMaterial(ov_StdAmber);
    lightFromViewer();
    faces.setArrayMode(true);

    model.setSmoothMode(false);
    faces.drawFaceModel(&model, true, 4, false);
    GLint shade = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    // The drawer leaves its shade model set after the call, so the GL state can be read back to
    // confirm which one it chose.
    EXPECT_EQ(shade, GL_FLAT);
    size_t flat = colors(frame()).size();

    clear();
    model.setSmoothMode(true);
    faces.drawFaceModel(&model, true, 4, false);
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_SMOOTH);
    size_t smooth = colors(frame()).size();

    // Flat: one colour per visible face (half the sphere's 224 faces) plus
    // the background; smooth: a gradient across every face.
    EXPECT_LE(flat, 113u);
    // With the largest flat count allowed, 113, the smooth picture must show at least 340 colours.
    EXPECT_GT(smooth, 3 * flat);
}

TEST_F(Drawers, MovedVerticesAreRedrawnWithRepairedNormals) {
    ov_IndexFaceSet square;
    makeSquare(square);
    ov_Model model(&square);
    model.setMaterial(ov_StdAmber);
    lightFromViewer();
    faces.drawFaceModel(&model, true, 4, false);
    // Brightness before the move, when the triangle's normal points straight along z.
    RGB facing = at(0.5, -0.5);
    // Tilt triangle 0 away from the light: its corner (1, -1) moves to z = -3.
    ASSERT_TRUE(square.moveVPosition(1, 1, -1, -3));
    clear();
    faces.drawFaceModel(&model, true, 4, false);
    // Vertex 1 belongs to face 0 alone. With its corners at (-1, -1, 0), (1, -1, -3) and (1, 1,
    // 0), the face normal becomes (6, -6, 4), whose z part after normalising drops from 1 to about
    // 0.43. Normals left over from the first draw would give the same brightness as before and
    // fail the comparison.
    RGB tilted = at(0.5, -0.5);
    EXPECT_LT(tilted.r + tilted.g, facing.r + facing.g);
}

TEST_F(Drawers, PointSetsHonourGapsHiddenPointsAndColours) {
    std::vector<ov_Vector> v = {ov_Vector(-1, 0, 0), ov_Vector(0, 0, 0), ov_Vector(1, 0, 0)};
    ov_Point set(&v);
    // Hides point 1, the one at the origin; the points have IDs 0, 1 and 2 from left to right.
    set.setDrawMode(1, false);
    ov_Model model(&set);
    model.setPointSize(5);
    model.setPointDrawColor(1.0f, 1.0f, 1.0f);
    const RGB white{255, 255, 255};

    // Dense identifiers and array mode: one block, hidden point included.
    points.setArrayMode(true);
    points.drawPointModel(&model, false);
    EXPECT_EQ(at(0, 0), white);
    EXPECT_EQ(at(1, 0), white);

    // Immediate mode honours the hidden point.
    points.setArrayMode(false);
    clear();
    points.drawPointModel(&model, false);
    EXPECT_EQ(at(0, 0), kBlack);
    EXPECT_EQ(at(-1, 0), white);

    // A gap forces immediate mode even with arrays on.
    ASSERT_TRUE(set.removeVertex(0));
    points.setArrayMode(true);
    clear();
    points.drawPointModel(&model, false);
    // The left point is gone because it was removed, the middle one because it is still hidden. A
    // block draw would have shown the middle one, as the first picture did.
    EXPECT_EQ(at(-1, 0), kBlack);
    EXPECT_EQ(at(0, 0), kBlack);
    EXPECT_EQ(at(1, 0), white);

    // Per-element: palette colour, or the model colour without a usable ID.
    set.setDrawMode(1, true);
    set.pushPalette(ambientMaterial(0.8, 0.1, 0.1));
    // Point 1 uses the palette's single entry, 0. Point 2 names entry 5, which does not exist, so
    // it keeps the model's white point colour.
    set.setColorID(1, 0);
    set.setColorID(2, 5);
    model.setMaterialMode(2);
    clear();
    points.drawPointModel(&model, false);
    expectColor(at(0, 0), rgb(0.8, 0.1, 0.1));
    EXPECT_EQ(at(1, 0), white);
}

// Element names seen in selection mode, below the model name 99.
std::set<unsigned int> pickNames(const std::function<void()>& draw) {
    // A hit takes five values here: the name count, the smallest and largest depth, then two
    // names. The buffer thus has room for 512 hits. It must be handed over before selection mode
    // starts.
    std::vector<GLuint> buffer(2560);
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    // The name stack ignores these calls outside selection mode, so they have to follow
    // glRenderMode(GL_SELECT).
    glInitNames();
    glPushName(99);
    draw();
    // Leaving selection mode returns the number of hits and makes the buffer valid to read. On
    // overflow the result is -1, the loop does not run and the returned set is empty.
    GLint hits = glRenderMode(GL_RENDER);
    std::set<unsigned int> names;
    size_t i = 0;
    for (GLint h = 0; h < hits; ++h) {
        GLuint depth = buffer[i];
        EXPECT_EQ(depth, 2u);
        EXPECT_EQ(buffer[i + 3], 99u);
        names.insert(buffer[i + 4]);
        // Steps over the three header values and the names: with a depth of 2 the next record
        // starts five values on.
        i += 3 + depth;
    }
    return names;
}

TEST_F(Drawers, PickModeNamesEveryElement) {
    ov_IndexFaceSet square;
    makeSquare(square);
    ov_Model model(&square);
    model.setMaterialMode(0);  // pick mode ignores the colouring
    // A name is three times the element's ID plus 0 for a face, 1 for an edge or 2 for a point.
    // Faces 0 and 1 give 0 and 3; the four sides and the diagonal give 1 to 13 in steps of 3; the
    // four corners give 2 to 11.
    EXPECT_EQ(pickNames([&] { faces.drawFaceModel(&model, false, 4, true); }),
              (std::set<unsigned int>{0, 3}));
    EXPECT_EQ(pickNames([&] { lines.drawLineModel(&model, true); }),
              (std::set<unsigned int>{1, 4, 7, 10, 13}));
    EXPECT_EQ(pickNames([&] { points.drawPointModel(&model, true); }),
              (std::set<unsigned int>{2, 5, 8, 11}));

    std::vector<ov_Vector> v = {ov_Vector(-1, 0, 0), ov_Vector(0, 0, 0), ov_Vector(1, 0, 0)};
    ov_Point set(&v);
    set.setDrawMode(0, false);
    ov_Model pointModel(&set);
    // Point 0 is hidden and cannot be picked, so its name 2 is missing; points 1 and 2 give 5 and
    // 8.
    EXPECT_EQ(pickNames([&] { points.drawPointModel(&pointModel, true); }),
              (std::set<unsigned int>{5, 8}));
}

}  // namespace
