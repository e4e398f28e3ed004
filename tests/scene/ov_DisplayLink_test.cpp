/*
 * Checks how a display link keeps its models, lights, overlays, cameras and projections. Each test
 * builds its own links, so state carries from step to step inside a test but not between tests,
 * and later expectations depend on the earlier calls. Pointer comparisons tell a shared object
 * from a copy: cameras and models are held by address, projections are copied in. The projection
 * change counter is read after many steps to show which calls count as a change and which do not.
 */
#include "scene/ov_DisplayLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scene/ov_Frustum.h"
#include "scene/ov_Ortho.h"
#include "scene/ov_Perspective.h"
#include "shape/ov_Light.h"
#include "shape/ov_Shape.h"

namespace {

// Gives a shape a bare type number, so a test can show how addModel files a model whose shape is
// not a light.
struct TypedShape : ov_Shape {
    explicit TypedShape(int type) : ov_Shape(type) {}
};

using List = std::vector<ov_Model*>;

}  // namespace

TEST(DisplayLink, NewLinkDefaults) {
    ov_DisplayLink link;
    EXPECT_EQ(link.getObjectType(), OV_DISPLAY_LINK);
    ASSERT_NE(link.getCamera(), nullptr);
    EXPECT_EQ(link.getCamera(), link.getBuiltInCamera());
    EXPECT_TRUE(link.getModelList().empty());
    EXPECT_TRUE(link.getLightList().empty());
    EXPECT_TRUE(link.getOverlayList().empty());
    EXPECT_EQ(link.getProjectionChangeCount(), 0);
    ASSERT_NE(link.getProjection(), nullptr);
    ASSERT_EQ(link.getProjection()->getProjectionType(), PROJ_PERSPECTIVE);
    const auto* p = static_cast<const ov_Perspective*>(link.getProjection());
    EXPECT_EQ(p->getFovy(), 0.6981317007977318);
    EXPECT_EQ(p->getNear(), 1.0);
    EXPECT_EQ(p->getFar(), 6000.0);
    // An eye with no projection of its own reports the mono projection object itself, while an eye
    // with no camera reports null rather than the built-in camera.
    for (int eye : {0, 1}) {
        EXPECT_EQ(link.getStereoCamera(eye), nullptr);
        EXPECT_EQ(link.getStereoProjection(eye), link.getProjection());
    }
    EXPECT_TRUE(link.getStereoOverlayMode());
}

TEST(DisplayLink, ListRules) {
    ov_Light lightShape;
    TypedShape faces(16);
    ov_Model a(&faces), b, c, light(&lightShape), light2(&lightShape);
    ov_DisplayLink link;

    link.addModel(&a);
    link.addModel(&b);
    link.addModel(&c);
    link.addModel(&a);  // again: one entry, now at the end
    EXPECT_EQ(link.getModelList(), (List{&b, &c, &a}));

    link.addModel(&light);
    link.addModel(&light2);
    // Lights follow the same rule as models: adding light a second time moves it behind light2 and
    // leaves the model list alone.
    link.addModel(&light);
    EXPECT_EQ(link.getLightList(), (List{&light2, &light}));
    EXPECT_EQ(link.getModelList(), (List{&b, &c, &a}));

    link.addModel(nullptr);
    link.addOverlayModel(nullptr);
    link.addOverlayModel(&light);  // lights never become overlays
    EXPECT_TRUE(link.getOverlayList().empty());
    link.addOverlayModel(&b);
    link.addOverlayModel(&c);
    link.addOverlayModel(&b);
    EXPECT_EQ(link.getOverlayList(), (List{&c, &b}));
    EXPECT_EQ(link.getModelList().size(), 3u);  // overlays are a separate list

    // The shape is looked at only when adding.
    c.setShape(&lightShape);
    EXPECT_EQ(link.getModelList(), (List{&b, &c, &a}));
    // Adding it again files it with the lights; its old entry stays until
    // it is removed.
    link.addModel(&c);
    EXPECT_EQ(link.getModelList(), (List{&b, &c, &a}));
    EXPECT_EQ(link.getLightList(), (List{&light2, &light, &c}));

    // One removeModel call takes the model out of both lists, which matters for c because it
    // stands in each of them: the models go from b, c, a to b, a and the lights lose their last
    // entry.
    link.removeModel(&c);
    link.removeModel(&b);
    link.removeModel(nullptr);
    EXPECT_EQ(link.getModelList(), (List{&a}));
    EXPECT_EQ(link.getLightList(), (List{&light2, &light}));
    EXPECT_EQ(link.getOverlayList(), (List{&c, &b}));  // removeModel leaves overlays alone
    link.removeOverlayModel(&c);
    EXPECT_EQ(link.getOverlayList(), (List{&b}));
    link.clearOverlayModels();
    EXPECT_TRUE(link.getOverlayList().empty());
    link.clearModels();
    EXPECT_TRUE(link.getModelList().empty());
    EXPECT_TRUE(link.getLightList().empty());
    EXPECT_EQ(link.getProjectionChangeCount(), 0);
}

TEST(DisplayLink, CameraSelection) {
    ov_DisplayLink link;
    ov_Model cam;
    link.setCamera(&cam);
    EXPECT_EQ(link.getCamera(), &cam);
    link.setCamera(nullptr);
    EXPECT_EQ(link.getCamera(), link.getBuiltInCamera());
}

TEST(DisplayLink, ProjectionsAreCopiedAndCounted) {
    ov_DisplayLink link;
    // Null is ignored outright: unlike an unknown type further down, it does not even raise the
    // counter.
    link.setProjection(nullptr);
    EXPECT_EQ(link.getProjectionChangeCount(), 0);

    // Six different values, so that a copy with two fields swapped would fail. Clearing mine after
    // the call proves that the link reads its own copy.
    ov_Frustum mine(1, 2, 3, 4, 5, 6);
    link.setProjection(&mine);
    EXPECT_EQ(link.getProjectionChangeCount(), 1);
    ASSERT_NE(link.getProjection(), &mine);
    // The type is asserted before the downcast because static_cast does no check; reading a
    // frustum's fields from an object of another class would be undefined behaviour.
    ASSERT_EQ(link.getProjection()->getProjectionType(), PROJ_FRUSTUM);
    mine.setAll(0, 0, 0, 0, 0, 0);
    const auto* f = static_cast<const ov_Frustum*>(link.getProjection());
    EXPECT_EQ(std::vector<double>({f->getLeft(), f->getRight(), f->getBottom(), f->getTop(),
                                   f->getNear(), f->getFar()}),
              std::vector<double>({1, 2, 3, 4, 5, 6}));

    ov_Ortho ortho(-1, 1, -2, 2, 0, 9);
    link.setProjection(ortho);
    EXPECT_EQ(link.getProjectionChangeCount(), 2);
    ASSERT_EQ(link.getProjection()->getProjectionType(), PROJ_ORTHO);
    EXPECT_EQ(static_cast<const ov_Ortho*>(link.getProjection())->getFar(), 9.0);

    ov_Perspective narrow(0.25, 2.0, 100.0);
    link.setProjection(&narrow);
    EXPECT_EQ(link.getProjectionChangeCount(), 3);
    ASSERT_EQ(link.getProjection()->getProjectionType(), PROJ_PERSPECTIVE);
    EXPECT_EQ(static_cast<const ov_Perspective*>(link.getProjection())->getFovy(), 0.25);

    // Other types count as a change but switch nothing; so does an object
    // whose type claims a class it is not.
    const ov_ProjectBase* before = link.getProjection();
    ov_ProjectBase none;
    ov_ProjectBase odd(9);
    ov_Perspective liar;
    // A perspective object that reports the frustum type. Going by the number alone would cast it
    // to a class it is not, so the link has to check the real class as well.
    liar.setProjectionType(PROJ_FRUSTUM);
    for (const ov_ProjectBase* p : std::vector<const ov_ProjectBase*>{&none, &odd, &liar}) {
        link.setProjection(p);
        EXPECT_EQ(link.getProjection(), before);
    }
    // Three accepted projections plus the three without effect make 6, so the counter records
    // calls with a non-null projection, not actual switches.
    EXPECT_EQ(link.getProjectionChangeCount(), 6);
    EXPECT_EQ(static_cast<const ov_Perspective*>(link.getProjection())->getFovy(), 0.25);
}

TEST(DisplayLink, ClearDisplayResetsToTheOwnPerspective) {
    ov_DisplayLink link;
    ov_Model cam, m, overlay, eyeCam;
    // The perspective values are stored and then put out of use by the orthographic projection.
    // This order shows that the link keeps its perspective values while another type is current,
    // since clearDisplay must bring back 0.5 and 300.
    link.setProjection(ov_Perspective(0.5, 3.0, 300.0));
    link.setProjection(ov_Ortho());
    link.setCamera(&cam);
    link.addModel(&m);
    link.addOverlayModel(&overlay);
    link.setStereoCamera(1, &eyeCam);
    link.setStereoProjection(0, ov_Frustum());
    const int count = link.getProjectionChangeCount();

    link.clearDisplay();
    EXPECT_EQ(link.getProjectionChangeCount(), count + 1);
    EXPECT_EQ(link.getCamera(), link.getBuiltInCamera());
    ASSERT_EQ(link.getProjection()->getProjectionType(), PROJ_PERSPECTIVE);
    const auto* p = static_cast<const ov_Perspective*>(link.getProjection());
    EXPECT_EQ(p->getFovy(), 0.5);  // the values it last held
    EXPECT_EQ(p->getFar(), 300.0);
    EXPECT_TRUE(link.getModelList().empty());
    EXPECT_TRUE(link.getOverlayList().empty());
    for (int eye : {0, 1}) {
        EXPECT_EQ(link.getStereoCamera(eye), nullptr);
        EXPECT_EQ(link.getStereoProjection(eye), link.getProjection());
    }
}

TEST(DisplayLink, StereoCamerasAndProjections) {
    ov_DisplayLink link;
    ov_Model left, right;
    link.setStereoCamera(0, &left);
    link.setStereoCamera(1, &right);
    // Eyes other than 0 and 1 are dropped on set and read as null; the checks below also show that
    // they do not spill into a valid eye.
    link.setStereoCamera(2, &left);
    link.setStereoCamera(-1, &left);
    EXPECT_EQ(link.getStereoCamera(0), &left);
    EXPECT_EQ(link.getStereoCamera(1), &right);
    EXPECT_EQ(link.getStereoCamera(2), nullptr);
    EXPECT_EQ(link.getStereoCamera(-1), nullptr);
    link.setStereoCamera(1, nullptr);
    EXPECT_EQ(link.getStereoCamera(1), nullptr);

    // Per-eye copies, independent of each other and of the mono projection;
    // they do not count as projection changes.
    link.setStereoProjection(0, ov_Frustum(-1, 0.5, -1, 1, 1, 100));
    link.setStereoProjection(1, ov_Frustum(-0.5, 1, -1, 1, 1, 100));
    link.setStereoProjection(2, ov_Frustum());
    EXPECT_EQ(link.getStereoProjection(2), nullptr);
    EXPECT_EQ(link.getStereoProjection(-1), nullptr);
    const auto* f0 = static_cast<const ov_Frustum*>(link.getStereoProjection(0));
    const auto* f1 = static_cast<const ov_Frustum*>(link.getStereoProjection(1));
    ASSERT_EQ(f0->getProjectionType(), PROJ_FRUSTUM);
    ASSERT_EQ(f1->getProjectionType(), PROJ_FRUSTUM);
    EXPECT_NE(f0, f1);
    EXPECT_EQ(f0->getRight(), 0.5);
    EXPECT_EQ(f1->getLeft(), -0.5);
    EXPECT_EQ(link.getProjection()->getProjectionType(), PROJ_PERSPECTIVE);
    EXPECT_EQ(link.getProjectionChangeCount(), 0);
    ov_ProjectBase none;
    link.setStereoProjection(0, &none);  // unknown type: unchanged
    EXPECT_EQ(link.getStereoProjection(0), f0);

    // Null shares the current projection object itself.
    link.setProjection(ov_Ortho());
    link.setStereoProjection(0, nullptr);
    EXPECT_EQ(link.getStereoProjection(0), link.getProjection());
    EXPECT_EQ(link.getStereoProjection(1), f1);

    link.setStereoCamera(0, &left);
    link.clearStereo();
    EXPECT_EQ(link.getStereoCamera(0), nullptr);
    EXPECT_EQ(link.getStereoProjection(1), link.getProjection());
    // clearStereo drops the eye settings but leaves the mono projection, still orthographic from
    // the earlier call, as it was.
    EXPECT_EQ(link.getStereoProjection(1)->getProjectionType(), PROJ_ORTHO);

    link.setStereoOverlayMode(false);
    EXPECT_FALSE(link.getStereoOverlayMode());
}

TEST(DisplayLink, DisplayIdentifiersAreDistinctAndReused) {
    // Held by pointer so that first can be destroyed while second still lives. Its number then
    // becomes free and goes to the next link built, while second's number stays taken.
    auto first = std::make_unique<ov_DisplayLink>();
    auto second = std::make_unique<ov_DisplayLink>();
    EXPECT_NE(first->getDisplayID(), second->getDisplayID());
    EXPECT_GE(first->getDisplayID(), 0);  // never the "none yet" value -1
    const int freed = first->getDisplayID();
    first.reset();
    ov_DisplayLink third;
    EXPECT_EQ(third.getDisplayID(), freed);
    EXPECT_NE(third.getDisplayID(), second->getDisplayID());
}
