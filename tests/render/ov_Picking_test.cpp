// Picking on a real render window in an X server: faces, edges and vertices
// of a block, overlapping models with their depths, empty pixels,
// non-pickable models, selection-buffer overflow, the five-word record of
// every drawer on a mixed scene, and pickByClick answering an XTest click.
//
// The view is 200 x 200 with an orthographic projection of -2..2 (50 pixels
// per unit) and the camera at z = 10 looking down -z.

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "image/ov_IFSTexture.h"
#include "image/ov_MeshTexture.h"
#include "image/ov_RectTexture.h"
#include "image/ov_TriTexture.h"
#include "math/ov_HVector.h"
#include "model/ov_Model.h"
#include "render/ov_PickData.h"
#include "render/ov_RenderFlags.h"
#include "render/ov_Window.h"
#include "scene/ov_Ortho.h"
#include "scene/ov_Scene.h"
#include "shape/ov_Block.h"
#include "shape/ov_Point.h"
#include "support/ov_GLTestSupport.h"

// The X headers last: they define macros (None, Bool) that the engine's and
// GoogleTest's names would collide with.
// clang-format off
#include <FL/x.H>
#include "support/ov_XTestSupport.h"
// clang-format on

namespace {

constexpr int kTopX = 30, kTopY = 30, kW = 200, kH = 200;

class Picking : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        top = new Fl_Window(kTopX, kTopY, kW, kH, "picking");
        view = new ov_Window(0, 0, kW, kH, "view");
        top->end();
        top->show();
        ASSERT_TRUE(ov_test::pumpUntil([] { return view->hasDrawn(); }, std::chrono::seconds(3)));
    }
    static void TearDownTestSuite() {
        delete top;
        top = nullptr;
        view = nullptr;
    }

    void SetUp() override {
        scene.getCamera()->glPlace(0, 0, 10);
        scene.setProjection(ov_Ortho(-2, 2, -2, 2, 1, 100));
        view->attachScene(&scene);
        draw();
    }
    void TearDown() override {
        view->make_current();
        view->attachScene(nullptr);
        view->drawMono();
    }

    static void draw() {
        view->make_current();
        view->drawMono();
    }

    // A pickable model of shape with the given draw flags, tilted so that
    // no face of a block is seen edge-on.
    static void setUp(ov_Model& model, ov_Shape* shape, int flags) {
        model.setShape(shape);
        model.setDrawFlags(flags);
        model.setPickable(true);
        model.setAngle(0.5, 0.4, 0.1);
        model.setPointSize(5);
    }

    // Window position of a point of the model's shape.
    static ov_Vector window(const ov_Model& model, const ov_Vector& local) {
        ov_Vector w;
        ov_HVector p = model.getWorldMatrix() * ov_HVector(local, 1.0);
        EXPECT_TRUE(view->worldToWindow(p.getVector(), w));
        return w;
    }

    static ov_PickData pickAt(int size, double x, double y) {
        ov_PickData data;
        view->pickAt(&data, size, static_cast<int>(std::lround(x)),
                     static_cast<int>(std::lround(y)));
        return data;
    }

    static bool contains(const ov_PickData& d, const ov_Model* m, int kind, int id) {
        for (int i = 0; i < d.getSize(); ++i)
            if (d.getModel(i) == m && d.getType(i) == kind && d.getID(i) == id) return true;
        return false;
    }

    // The face of the block turned most towards the camera, and its centre.
    static int frontFace(const ov_Model& model, ov_Block& block, ov_Vector& centre) {
        block.updateNormals();
        int best = -1;
        double bestZ = -2;
        for (int f = 0; f < block.getFaceSize(); ++f) {
            ov_Vector n =
                (model.getWorldMatrix() * ov_HVector(block.getFaceNormal(f), 0.0)).getVector();
            if (n.z > bestZ) {
                bestZ = n.z;
                best = f;
            }
        }
        centre = ov_Vector();
        for (int k = 0; k < 4; ++k) centre += block.getPosVec(block.getFaceData(best, k)) / 4.0;
        return best;
    }

    static Fl_Window* top;
    static ov_Window* view;
    ov_Scene scene;
};

Fl_Window* Picking::top = nullptr;
ov_Window* Picking::view = nullptr;

}  // namespace

TEST_F(Picking, FaceEdgeAndVertexOfABlock) {
    ov_Block block(2, 2, 2);
    ov_Model model;
    setUp(model, &block, DRAW_FACES);
    scene.addModel(&model);
    draw();

    ov_Vector centre;
    const int face = frontFace(model, block, centre);
    ov_Vector at = window(model, centre);
    ov_PickData d = pickAt(1, at.x, at.y);
    ASSERT_GT(d.getSize(), 0);
    int nearest = 0;
    for (int i = 0; i < d.getSize(); ++i) {
        EXPECT_EQ(d.getModel(i), &model);
        EXPECT_EQ(d.getType(i), OV_PICKED_FACE);
        EXPECT_LE(d.getMinDepth(i), d.getMaxDepth(i));
        EXPECT_GE(d.getMinDepth(i), 0.0);
        EXPECT_LE(d.getMaxDepth(i), 1.0);
        if (d.getMinDepth(i) < d.getMinDepth(nearest)) nearest = i;
    }
    EXPECT_EQ(d.getID(nearest), face);

    // An edge two pixels away: caught by a 5-pixel square, not by 1 pixel.
    model.setDrawFlags(DRAW_LINES);
    const std::vector<int32_t>& edges = block.getEdgeIndices();
    const ov_Vector a = window(model, block.getPosVec(edges[0]));
    const ov_Vector b = window(model, block.getPosVec(edges[1]));
    ov_Vector dir = b - a;
    dir.z = 0;
    ASSERT_TRUE(dir.normalize());
    const ov_Vector mid = (a + b) / 2.0;
    const double px = mid.x - 2 * dir.y, py = mid.y + 2 * dir.x;  // perpendicular
    d = pickAt(5, px, py);
    EXPECT_TRUE(contains(d, &model, OV_PICKED_EDGE, 0));
    for (int i = 0; i < d.getSize(); ++i) EXPECT_EQ(d.getType(i), OV_PICKED_EDGE);
    EXPECT_FALSE(contains(pickAt(1, px, py), &model, OV_PICKED_EDGE, 0));

    // A vertex drawn as a point of size 5.
    model.setDrawFlags(DRAW_POINTS);
    const ov_Vector v3 = window(model, block.getPosVec(3));
    d = pickAt(1, v3.x, v3.y);
    EXPECT_TRUE(contains(d, &model, OV_PICKED_VERTEX, 3));
    for (int i = 0; i < d.getSize(); ++i) EXPECT_EQ(d.getType(i), OV_PICKED_VERTEX);
    scene.removeModel(&model);
}

TEST_F(Picking, OverlappingModelsAreBothReportedWithDepths) {
    ov_Block nearBlock(1, 1, 1), farBlock(2, 2, 2);
    ov_Model nearModel, farModel, hidden;
    setUp(farModel, &farBlock, DRAW_FACES);
    setUp(nearModel, &nearBlock, DRAW_FACES);
    setUp(hidden, &nearBlock, DRAW_FACES);
    farModel.glPlace(0, 0, -4);
    nearModel.glPlace(0, 0, 2);
    hidden.setPickable(false);
    scene.addModel(&farModel);
    scene.addModel(&hidden);
    scene.addModel(&nearModel);
    draw();

    ov_PickData d = pickAt(1, 100, 100);
    ASSERT_GT(d.getSize(), 1);
    double nearDepth = 2, farDepth = 2;
    bool farFirst = false;
    for (int i = 0; i < d.getSize(); ++i) {
        EXPECT_NE(d.getModel(i), &hidden);
        if (d.getModel(i) == &nearModel) nearDepth = std::min(nearDepth, d.getMinDepth(i));
        if (d.getModel(i) == &farModel) farDepth = std::min(farDepth, d.getMinDepth(i));
    }
    farFirst = d.getModel(0) == &farModel;  // drawing order, not depth order
    EXPECT_TRUE(farFirst);
    EXPECT_LT(nearDepth, farDepth);
    EXPECT_LT(farDepth, 1.0);

    // A copy keeps all five arrays.
    ov_PickData copy(d);
    ASSERT_EQ(copy.getSize(), d.getSize());
    EXPECT_EQ(copy.getModel(d.getSize() - 1), d.getModel(d.getSize() - 1));
    EXPECT_EQ(copy.getMaxDepth(0), d.getMaxDepth(0));
    scene.clearModels();
}

TEST_F(Picking, EmptyPixelsAndNullData) {
    ov_Block block(1, 1, 1);
    ov_Model model;
    setUp(model, &block, DRAW_FACES | DRAW_LINES | DRAW_POINTS);
    scene.addModel(&model);
    draw();
    ov_PickData d;
    d.push(&model, 1, OV_PICKED_FACE, 0.1, 0.2);  // cleared by the pick
    view->pickAt(&d, 3, 5, 5);
    EXPECT_EQ(d.getSize(), 0);
    EXPECT_EQ(d.getModel(0), nullptr);
    EXPECT_EQ(d.getID(0), -1);
    EXPECT_EQ(d.getType(0), 0);
    EXPECT_EQ(d.getMinDepth(0), 0.0);
    EXPECT_EQ(d.getMaxDepth(0), 0.0);
    EXPECT_EQ(d.getModel(-1), nullptr);
    view->pickAt(nullptr, 3, 100, 100);  // ignored
    EXPECT_EQ(d.getObjectType(), OV_PICK_DATA);

    // The normal projection is back after a pick: a frame looks the same.
    view->make_current();
    glReadBuffer(GL_BACK);
    draw();
    const std::vector<unsigned char> before = ov_test::readFrame(kW, kH);
    view->pickAt(&d, 1, 100, 100);
    EXPECT_GT(d.getSize(), 0);
    draw();
    EXPECT_EQ(ov_test::readFrame(kW, kH), before);
    scene.removeModel(&model);
}

TEST_F(Picking, OverflowKeepsTheCompleteRecords) {
    // 600 stacked squares under the centre: more hits than the 2560-word
    // buffer holds (512 records).
    constexpr int kFaces = 600;
    std::vector<ov_Vector> v;
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < kFaces; ++i) {
        const double z = -i * 0.01;
        v.insert(v.end(), {ov_Vector(-1, -1, z), ov_Vector(1, -1, z), ov_Vector(1, 1, z),
                           ov_Vector(-1, 1, z)});
        faces.push_back({4 * i + 1, 4 * i + 2, 4 * i + 3, 4 * i + 4});
    }
    ov_IndexFaceSet stack;
    ASSERT_TRUE(stack.makeIFSet(&v, &faces, nullptr, false));
    ov_Model model;
    model.setShape(&stack);
    model.setDrawFlags(DRAW_FACES | DRAW_BOTH_FACES);
    model.setPickable(true);
    scene.addModel(&model);
    draw();

    ov_PickData d = pickAt(1, 100, 100);
    ASSERT_EQ(d.getSize(), 512);
    for (int i = 0; i < d.getSize(); ++i) {
        ASSERT_EQ(d.getModel(i), &model);
        ASSERT_EQ(d.getType(i), OV_PICKED_FACE);
        ASSERT_EQ(d.getID(i), i);
    }
    // The next pick with few hits is read normally again.
    d = pickAt(1, 5, 5);
    EXPECT_EQ(d.getSize(), 0);
    scene.removeModel(&model);
}

TEST_F(Picking, EveryDrawerWritesFiveWordRecords) {
    ov_Point points;
    points.pushVertex(ov_Vector(-1.5, 1.5, 0));
    points.pushVertex(ov_Vector(-1.2, 1.5, 0));
    points.pushVertex(ov_Vector(-0.9, 1.5, 0));
    ov_Block block(1, 1, 1);
    ov_Image image(8, 8);
    ov_RectTexture rect(&image);
    rect.setSize(0.5, 0.5);
    ov_TriTexture tri(&image);
    tri.setVertexPos(0, 0, 0, 0);
    tri.setVertexPos(1, 0.5, 0, 0);
    tri.setVertexPos(2, 0, 0.5, 0);
    ov_MeshTexture mesh(&image);
    const ov_Vector t0[3] = {ov_Vector(0, 0, 0), ov_Vector(0.5, 0, 0), ov_Vector(0, 0.5, 0)};
    const ov_Vector t1[3] = {ov_Vector(0.5, 0, 0), ov_Vector(0.5, 0.5, 0), ov_Vector(0, 0.5, 0)};
    mesh.setTriPos(0, t0);
    mesh.setTriPos(1, t1);
    ov_IFSTexture ifs(&image);
    std::vector<ov_Vector> v = {ov_Vector(0, 0, 0), ov_Vector(0.5, 0, 0), ov_Vector(0.5, 0.5, 0),
                                ov_Vector(0, 0.5, 0)};
    std::vector<std::vector<int>> f = {{1, 2, 3, 4}};
    ASSERT_TRUE(ifs.getIndexFaceSet()->makeIFSet(&v, &f, nullptr, false));

    ov_Model mPoints, mBlock, mRect, mTri, mMesh, mIfs, skipped;
    setUp(mPoints, &points, DRAW_POINTS);
    mPoints.setAngle(0, 0, 0);
    setUp(mBlock, &block, DRAW_POINTS | DRAW_LINES | DRAW_FACES | DRAW_BOTH_FACES);
    setUp(skipped, &block, DRAW_FACES);
    skipped.setPickable(false);
    const std::vector<std::pair<ov_Model*, ov_Shape*>> textured = {
        {&mRect, &rect}, {&mTri, &tri}, {&mMesh, &mesh}, {&mIfs, &ifs}};
    double x = -1.5;
    for (const auto& [m, s] : textured) {
        setUp(*m, s, DRAW_TEXTURE);
        m->setAngle(0, 0, 0);
        m->glPlace(x, -1.5, 0);
        x += 0.8;
    }
    for (ov_Model* m : {&mPoints, &skipped, &mBlock, &mRect, &mTri, &mMesh, &mIfs})
        scene.addModel(m);
    draw();

    // The whole view in selection mode: one record per element.
    view->make_current();
    std::vector<GLuint> buffer(8192, 0xFFFFFFFFu);
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    view->getEngine().drawMono(true);
    const GLint hits = glRenderMode(GL_RENDER);

    // Pick-list indices follow the pickable models in list order.
    std::set<std::tuple<GLuint, int, GLuint>> got, want;
    ASSERT_GT(hits, 0);
    for (GLint i = 0; i < hits; ++i) {
        const GLuint* r = &buffer[5 * static_cast<size_t>(i)];
        ASSERT_EQ(r[0], 2u) << "record " << i;
        EXPECT_LE(r[1], r[2]);
        got.insert({r[3], static_cast<int>(r[4] % 3), r[4] / 3});
    }
    EXPECT_EQ(buffer[5 * static_cast<size_t>(hits)], 0xFFFFFFFFu);  // nothing after the records
    for (GLuint id = 0; id < 3; ++id) want.insert({0, 2, id});
    for (GLuint id = 0; id < 8; ++id) want.insert({1, 2, id});
    for (GLuint id = 0; id < 12; ++id) want.insert({1, 1, id});
    for (GLuint id = 0; id < 6; ++id) want.insert({1, 0, id});
    want.insert({2, 0, 0});  // rectangle
    want.insert({3, 0, 0});  // triangle
    want.insert({4, 0, 0});  // mesh triangles 0 and 1
    want.insert({4, 0, 1});
    want.insert({5, 0, 0});  // face set
    EXPECT_EQ(got, want);
    EXPECT_EQ(static_cast<size_t>(hits), want.size());

    // The engine's pick decodes the same scheme.
    ov_PickData d = pickAt(1, 100 + 50 * (-0.7 + 0.15), 100 + 50 * (1.5 - 0.1));
    EXPECT_TRUE(contains(d, &mTri, OV_PICKED_FACE, 0));
    scene.clearModels();
}

TEST_F(Picking, PickByClickAnswersAClick) {
    fl_open_display();
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(fl_display, &event, &error, &major, &minor));
    ASSERT_EQ(top->x(), kTopX);
    ASSERT_EQ(top->y(), kTopY);

    ov_Block block(1, 1, 1);
    ov_Model model;
    setUp(model, &block, DRAW_FACES);
    model.setAngle(0, 0, 0);
    model.glPlace(1, 0, 0);  // window 125..175 in x
    scene.addModel(&model);
    draw();

    // The pointer inside the view, seen by the toolkit, then the press.
    ov_test::fakeMotion(fl_display, kTopX + 150, kTopY + 100);
    ASSERT_TRUE(ov_test::pumpUntil([] {
        int x = 0, y = 0;
        view->getMousePosition(x, y, false);
        return x == 150 && y == 100;
    }));
    ov_test::fakeButton(fl_display, 1, true);
    ov_PickData d;
    view->pickByClick(&d, 1);
    ov_test::releaseInput(fl_display, {});
    Fl::check();
    ASSERT_GT(d.getSize(), 0);
    for (int i = 0; i < d.getSize(); ++i) {
        EXPECT_EQ(d.getModel(i), &model);
        EXPECT_EQ(d.getType(i), OV_PICKED_FACE);
    }

    // pick with waitClick false uses the given position: the empty left side.
    ov_PickData none;
    view->pick(false, &none, 1, 30, 100);
    EXPECT_EQ(none.getSize(), 0);
    scene.removeModel(&model);
}
