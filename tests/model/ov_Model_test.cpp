/*
 * Tests a model as a node in a hierarchy: its defaults and drawing attributes, placement relative
 * to a parent, saved states and sphere collisions. Attaching puts models into one tree shared by
 * the whole program, so node counts and serial numbers are checked relative to values read at the
 * start of a test. Material, colours and world placement are found by following the parent chain.
 * The models are locals, and their destruction at the end of each scope takes them out of the tree
 * again.
 */
#include "model/ov_Model.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/ov_ModelTestUtil.h"
#include "model/ov_ModelTreeObject.h"
#include "model/ov_Tree.h"
#include "shape/ov_Shape.h"

namespace {

// A bare shape of any object type: the model only looks at the type.
struct TypedShape : ov_Shape {
    explicit TypedShape(int type) : ov_Shape(type) {}
};

// Passing null to nextChild asks for the first child; each child then serves as the cursor for the
// next one, and null ends the walk. The result keeps the order of the tree, which the list
// comparisons below rely on.
std::vector<ov_Model*> Children(const ov_Model& m) {
    std::vector<ov_Model*> out;
    for (ov_Model* c = m.nextChild(nullptr); c; c = m.nextChild(c)) out.push_back(c);
    return out;
}

}  // namespace

TEST(Model, NewModelDefaults) {
    ov_Model m;
    EXPECT_EQ(m.getObjectType(), OV_MODEL);
    EXPECT_EQ(m.getShape(), nullptr);
    EXPECT_EQ(m.getDrawFlags(), 0);
    EXPECT_EQ(m.getMaterialMode(), 1);
    EXPECT_EQ(m.getPointSize(), 1.0);
    EXPECT_EQ(m.getLineWidth(), 1.0);
    EXPECT_FALSE(m.isPickable());
    EXPECT_FALSE(m.getSmoothMode());
    EXPECT_FALSE(m.getReverseDrawMode());
    EXPECT_FALSE(m.isMaterialSet());
    // The material exists from the start, and isMaterialSet tells whether it counts for
    // inheritance. The draw colours differ: their pointers stay null until a colour is set.
    EXPECT_TRUE(*m.getMaterial() == ov_Material());
    EXPECT_EQ(m.getPointDrawColor(), nullptr);
    EXPECT_EQ(m.getLineDrawColor(), nullptr);
    EXPECT_EQ(m.getParent(), nullptr);
    EXPECT_FALSE(m.isInTree());
    EXPECT_FALSE(m.isStateSaved());
    EXPECT_EQ(m.getSphereRadius(), 0.0);
}

TEST(Model, SerialNumbersAreConsecutive) {
    // Only differences are compared, because other tests in this program may already have used up
    // numbers.
    ov_Model a;
    auto b = std::make_unique<ov_Model>();
    EXPECT_EQ(b->getID(), a.getID() + 1);
    b.reset();
    ov_Model c;  // never reused
    EXPECT_EQ(c.getID(), a.getID() + 2);
}

TEST(Model, DrawFlagsFollowTheShapeType) {
    TypedShape faceSet(16), otherFaceSet(16), block(12), point(9), texture(27), bare(5), light(17),
        solidLine(7);
    // The steps run in order on one model, so each starts from the flags the previous one left. A
    // shape of another type resets the flags to that type's default, while one of the same type
    // leaves them alone: 16 gives 4, the user sets 5, and the second shape of type 16 keeps 5.
    struct Step {
        const char* name;
        ov_Shape* shape;    // null: setShape (null)
        int setFlagsFirst;  // -1: leave the flags alone
        int expected;
    } steps[] = {
        {"face set", &faceSet, -1, 4},
        {"same type keeps user flags", &otherFaceSet, 5, 5},
        {"null keeps flags", nullptr, -1, 5},
        {"after null, a new type", &point, -1, 1},
        {"block", &block, -1, 4},
        {"mesh texture", &texture, -1, 32},
        {"bare parser data", &bare, -1, 0},
        {"light", &light, -1, 0},
        {"solid lines", &solidLine, -1, 2},
    };
    ov_Model m;
    EXPECT_EQ(m.getDrawFlags(), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Set before setShape, so that the expectation shows whether setShape overwrites the
        // user's value.
        if (s.setFlagsFirst >= 0) m.setDrawFlags(s.setFlagsFirst);
        m.setShape(s.shape);
        EXPECT_EQ(m.getShape(), s.shape);
        EXPECT_EQ(m.getDrawFlags(), s.expected);
    }
    // The constructor derives the flags from the shape just as setShape does.
    ov_Model withShape(&texture);
    EXPECT_EQ(withShape.getDrawFlags(), 32);
}

TEST(Model, SizesAndRadiusIgnoreNonPositiveValues) {
    ov_Model m;
    m.setPointSize(0.0);
    EXPECT_EQ(m.getPointSize(), 1.0);
    // The limit is not plain zero: 1e-8 is still refused, while 2e-8 is accepted for the line
    // width below.
    m.setPointSize(1e-8);
    EXPECT_EQ(m.getPointSize(), 1.0);
    m.setPointSize(3.5);
    EXPECT_EQ(m.getPointSize(), 3.5);
    m.setLineWidth(-2.0);
    EXPECT_EQ(m.getLineWidth(), 1.0);
    m.setLineWidth(2e-8);
    EXPECT_EQ(m.getLineWidth(), 2e-8);
    m.setSphereRadius(2.0);
    // Refused values keep the last good radius, so a radius once set cannot be put back to 0 this
    // way.
    m.setSphereRadius(-1.0);
    m.setSphereRadius(0.0);
    EXPECT_EQ(m.getSphereRadius(), 2.0);
}

TEST(Model, EffectiveMaterialComesFromTheNearestSetAncestor) {
    ov_Model grand, parent, child;
    ASSERT_TRUE(parent.attachTo(&grand, false));
    ASSERT_TRUE(child.attachTo(&parent, false));
    // Nothing set anywhere: the top of the chain's own material.
    EXPECT_EQ(child.getEffectiveMaterial(), grand.getMaterial());

    ov_Material red;
    red.setDiffuse(1.0, 0.0, 0.0);
    grand.setMaterial(red);
    EXPECT_EQ(child.getEffectiveMaterial(), grand.getMaterial());
    EXPECT_TRUE(*child.getEffectiveMaterial() == red);

    ov_Material blue;
    blue.setDiffuse(0.0, 0.0, 1.0);
    child.setMaterial(blue);
    EXPECT_EQ(child.getEffectiveMaterial(), child.getMaterial());
    EXPECT_TRUE(child.isMaterialSet());
    // The material was copied: changing the source changes nothing.
    blue.setDiffuse(0.0, 1.0, 0.0);
    EXPECT_FLOAT_EQ(child.getMaterial()->getDiffuse().getB(), 1.0f);

    // After clearing, the search passes the child and also the parent, which has no material set
    // yet, and ends at grand. Once the parent gets one, it is nearer and wins.
    child.clearMaterial();
    EXPECT_EQ(child.getEffectiveMaterial(), grand.getMaterial());
    parent.setMaterial(blue);
    const ov_Model& constChild = child;
    EXPECT_EQ(constChild.getEffectiveMaterial(), parent.getMaterial());
}

TEST(Model, EffectiveColoursComeFromTheNearestAncestorWithOne) {
    ov_Model parent, child;
    ASSERT_TRUE(child.attachTo(&parent, false));
    EXPECT_EQ(child.getEffectivePointDrawColor(), nullptr);
    EXPECT_EQ(child.getEffectiveLineDrawColor(), nullptr);

    parent.setPointDrawColor(0.1f, 0.2f, 0.3f);
    ASSERT_NE(parent.getPointDrawColor(), nullptr);
    EXPECT_EQ(child.getEffectivePointDrawColor(), parent.getPointDrawColor());
    // Point and line colours are looked up separately, so the parent's point colour does not stand
    // in for a missing line colour.
    EXPECT_EQ(child.getEffectiveLineDrawColor(), nullptr);

    // An own colour takes over; alpha is always 1.
    ov_Color translucent;
    translucent.init(0.5, 0.6, 0.7, 0.25);
    child.setPointDrawColor(translucent);
    ASSERT_NE(child.getPointDrawColor(), nullptr);
    EXPECT_EQ(child.getEffectivePointDrawColor(), child.getPointDrawColor());
    EXPECT_FLOAT_EQ(child.getPointDrawColor()->getR(), 0.5f);
    EXPECT_FLOAT_EQ(child.getPointDrawColor()->getA(), 1.0f);
    // A null pointer is ignored and does not remove the colour; deletePointDrawColor does that.
    child.setPointDrawColor(static_cast<const ov_Color*>(nullptr));
    EXPECT_FLOAT_EQ(child.getPointDrawColor()->getR(), 0.5f);

    child.deletePointDrawColor();
    EXPECT_EQ(child.getPointDrawColor(), nullptr);
    EXPECT_EQ(child.getEffectivePointDrawColor(), parent.getPointDrawColor());

    // A rejected value leaves the freshly created colour at its default.
    child.setLineDrawColor(2.0f, 0.0f, 0.0f);
    // Even the refused call leaves the model with a colour of its own.
    ASSERT_NE(child.getLineDrawColor(), nullptr);
    EXPECT_FLOAT_EQ(child.getLineDrawColor()->getR(), 0.2f);
    child.setLineDrawColor(0.9f, 0.8f, 0.7f);
    EXPECT_FLOAT_EQ(child.getLineDrawColor()->getG(), 0.8f);
}

// A three-level chain with a scaled root: world placement composes the
// local matrices, scale included (ortho forms without it).
TEST(Model, WorldPlacementThroughThreeLevels) {
    ov_Model a, b, c;
    a.glPlace(1, 0, 0);
    a.setScale(2.0);
    b.glPlace(0, 1, 0);
    b.setAngle(kPi / 2, 0, 0);  // looks along +x
    c.glPlace(0, 0, -1);        // one unit ahead of b
    ASSERT_TRUE(b.attachTo(&a, false));
    ASSERT_TRUE(c.attachTo(&b, false));

    // In b's frame c is one ahead, which b's head turn makes (1, 0, 0); adding b's place gives (1,
    // 1, 0), a's scale makes it (2, 2, 0), and a's place gives (3, 2, 0).
    ExpectVectorNear(c.getWorldPosition(), ov_Vector(3, 2, 0), 1e-12);
    ExpectVectorNear(c.getWorldVec(), ov_Vector(2, 0, 0), 1e-12);  // not normalised
    ExpectVectorNear(c.getWorldUpvec(), ov_Vector(0, 2, 0), 1e-12);
    ExpectAngleNear(c.getWorldAngle(), ov_Angle(kPi / 2, 0, 0), 1e-12);
    ExpectMatrixNear(c.getWorldMatrix(), a.getMatrix() * b.getMatrix() * c.getMatrix(), 1e-12);
    ExpectMatrixNear(c.getWorldMatrix() * c.getInverseWorldMatrix(), ov_Matrix(), 1e-12);
    // Without a's scale the same chain gives (1, 1, 0) + (1, 0, 0) = (2, 1, 0).
    ExpectVectorNear(Apply(c.getWorldOrthoMatrix(), ov_Vector(0, 0, 0), 1.0), ov_Vector(2, 1, 0),
                     1e-12);
    ExpectMatrixNear(c.getWorldOrthoMatrix() * c.getInverseWorldOrthoMatrix(), ov_OrthoMatrix(),
                     1e-12);
    // Without parent the world values are the local ones.
    ExpectVectorNear(a.getWorldPosition(), ov_Vector(1, 0, 0), 0.0);
    // b does have a parent, but getAngle reports the local angle, which attaching without keep
    // left untouched.
    ExpectAngleNear(b.getAngle(), ov_Angle(kPi / 2, 0, 0), 0.0);
}

TEST(Model, AttachWithAndWithoutKeep) {
    {
        ov_Model parent, child;
        parent.glPlace(5, 0, 0);
        child.glPlace(1, 0, 0);
        EXPECT_TRUE(child.attachTo(&parent, true));
        EXPECT_EQ(child.getParent(), &parent);
        // The local position is rewritten so that the world position holds: 1 - 5 = -4.
        ExpectVectorNear(child.getPosition(), ov_Vector(-4, 0, 0), 1e-12);
        ExpectVectorNear(child.getWorldPosition(), ov_Vector(1, 0, 0), 1e-12);
    }
    {
        ov_Model parent, child;
        parent.glPlace(5, 0, 0);
        child.glPlace(1, 0, 0);
        EXPECT_TRUE(child.attachTo(&parent, false));
        ExpectVectorNear(child.getPosition(), ov_Vector(1, 0, 0), 0.0);
        // Here the local position stays and the world position moves instead: 5 + 1 = 6.
        ExpectVectorNear(child.getWorldPosition(), ov_Vector(6, 0, 0), 1e-12);
    }
    // keep holds world position and orientation under a turned, scaled parent,
    // when attaching, moving to another parent and detaching.
    ov_Model p1, p2, child;
    p1.glPlace(3, -1, 2);
    p1.setAngle(0.4, 0.3, -0.2);
    p1.setScale(2.0);
    p2.glPlace(-2, 0, 1);
    p2.setAngle(-1.0, 0.1, 0.5);
    child.glPlace(1, 2, 3);
    child.setAngle(0.2, -0.5, 0.3);
    // Read before the first attach, and every later step is compared with these same values, so
    // errors cannot build up unnoticed.
    const ov_Vector worldPos = child.getWorldPosition();
    const ov_Angle worldAngle = child.getWorldAngle();
    // The child goes from p1 straight to p2, then to no parent, since a null target detaches. The
    // cast gives all list entries one type, which the braced list needs.
    for (ov_Model* target : {&p1, &p2, static_cast<ov_Model*>(nullptr)}) {
        SCOPED_TRACE(target == &p1 ? "p1" : target == &p2 ? "p2" : "none");
        EXPECT_TRUE(child.attachTo(target, true));
        EXPECT_EQ(child.getParent(), target);
        ExpectVectorNear(child.getWorldPosition(), worldPos, 1e-9);
        ExpectAngleNear(child.getWorldAngle(), worldAngle, 1e-9);
    }
}

TEST(Model, DetachWithAndWithoutKeep) {
    ov_Model parent, child;
    parent.glPlace(0, 0, 10);
    parent.setAngle(kPi / 2, 0, 0);
    child.glPlace(0, 0, -2);
    ASSERT_TRUE(child.attachTo(&parent, false));
    // The parent's quarter head turn points its forward direction along +x, so two ahead of (0, 0,
    // 10) is (2, 0, 10).
    ExpectVectorNear(child.getWorldPosition(), ov_Vector(2, 0, 10), 1e-12);

    EXPECT_TRUE(child.detach(true));
    EXPECT_EQ(child.getParent(), nullptr);
    ExpectVectorNear(child.getPosition(), ov_Vector(2, 0, 10), 1e-12);
    ExpectVectorNear(child.getVec(), ov_Vector(1, 0, 0), 1e-12);
    EXPECT_FALSE(child.detach(true));  // no parent any more

    ov_Model other;
    other.glPlace(0, 0, -2);
    ASSERT_TRUE(parent.addChild(&other, false));
    EXPECT_TRUE(other.detach(false));
    // Without keep the local values become the world values, so the model jumps from (2, 0, 10) to
    // (0, 0, -2).
    ExpectVectorNear(other.getPosition(), ov_Vector(0, 0, -2), 0.0);
    EXPECT_TRUE(Children(parent).empty());
}

TEST(Model, AttachRefusesCycles) {
    ov_Model a, b;
    ASSERT_TRUE(a.attachTo(&b, false));
    EXPECT_FALSE(b.attachTo(&a, false));
    EXPECT_EQ(b.getParent(), nullptr);
    EXPECT_EQ(a.getParent(), &b);

    // Deeper: the root of a chain cannot go below its own grandchild, and the
    // failed move leaves it detached.
    ov_Model top, mid, leaf, holder;
    ASSERT_TRUE(mid.attachTo(&top, false));
    ASSERT_TRUE(leaf.attachTo(&mid, false));
    ASSERT_TRUE(top.attachTo(&holder, false));
    // The old link is cut even though the new one is refused, so a false result does not mean that
    // nothing changed.
    EXPECT_FALSE(top.attachTo(&leaf, false));
    EXPECT_EQ(top.getParent(), nullptr);
    EXPECT_TRUE(Children(holder).empty());
    // a was still below b here, and the refused attach to itself costs it that parent as well.
    EXPECT_FALSE(a.attachTo(&a, false));
    EXPECT_EQ(a.getParent(), nullptr);
    EXPECT_EQ(leaf.getParent(), &mid);
}

TEST(Model, ChildrenListAndRemoval) {
    ov_Model parent, a, b, c, stranger;
    EXPECT_EQ(parent.nextChild(nullptr), nullptr);  // not in the tree yet
    // Adding null counts as success and adds nothing, while removing null below counts as failure.
    EXPECT_TRUE(parent.addChild(nullptr, false));
    ASSERT_TRUE(parent.addChild(&a, false));
    ASSERT_TRUE(parent.addChild(&b, false));
    ASSERT_TRUE(c.attachTo(&parent, false));
    EXPECT_EQ(Children(parent), (std::vector<ov_Model*>{&a, &b, &c}));
    // A model that is not a child gives null, the same answer as the end of the list. A loop that
    // detaches children must therefore fetch the next one before it lets go of the current one.
    EXPECT_EQ(parent.nextChild(&stranger), nullptr);

    // Re-attaching to the same parent puts the model last.
    ASSERT_TRUE(a.attachTo(&parent, false));
    EXPECT_EQ(Children(parent), (std::vector<ov_Model*>{&b, &c, &a}));

    EXPECT_FALSE(parent.removeChild(&stranger, false));
    EXPECT_FALSE(parent.removeChild(nullptr, false));
    EXPECT_EQ(Children(parent).size(), 3u);
    EXPECT_TRUE(parent.removeChild(&c, false));
    EXPECT_EQ(c.getParent(), nullptr);
    EXPECT_EQ(Children(parent), (std::vector<ov_Model*>{&b, &a}));

    // The children are only detached, not destroyed; a and b are still used afterwards.
    parent.removeChildren(false);
    EXPECT_TRUE(Children(parent).empty());
    EXPECT_EQ(a.getParent(), nullptr);
    EXPECT_EQ(b.getParent(), nullptr);
}

TEST(Model, DestroyingAParentLeavesChildrenDetachedInPlace) {
    ov_Tree& tree = ov_GetModelTree();
    EXPECT_EQ(tree.getRoot()->getName(), "modelTree");
    // The tree is shared with the whole program, so the later counts are relative to this one.
    const int nodesBefore = tree.getNodeCount();
    ov_Model child, grandChild;
    child.glPlace(1, 2, 3);
    {
        ov_Model parent;
        parent.glPlace(10, 0, 0);
        parent.setScale(3.0);
        ASSERT_TRUE(child.attachTo(&parent, false));
        ASSERT_TRUE(grandChild.attachTo(&child, false));
        // Each of the three models has one node, named "m" followed by its serial number.
        EXPECT_EQ(tree.getNodeCount(), nodesBefore + 3);
        EXPECT_EQ(tree.findByName("m" + std::to_string(parent.getID()))->getChildCount(), 1);
    }
    EXPECT_EQ(child.getParent(), nullptr);
    // Under the parent the world position was (13, 6, 9), from 10 + 3 * 1, 3 * 2 and 3 * 3.
    // Destroying the parent detaches without keep, so the child drops back to its local values.
    ExpectVectorNear(child.getPosition(), ov_Vector(1, 2, 3), 0.0);
    ExpectVectorNear(child.getWorldPosition(), ov_Vector(1, 2, 3), 0.0);
    EXPECT_EQ(grandChild.getParent(), &child);  // the rest of the hierarchy stays
    EXPECT_EQ(tree.getNodeCount(), nodesBefore + 2);
    // child now hangs directly below the root and grandChild below child. This depends on no
    // deeper hierarchy being alive elsewhere in the program.
    EXPECT_EQ(tree.getRoot()->getMaxDepth(), 2);

    // Destroying a child takes it out of its parent's list.
    {
        ov_Model shortLived;
        ASSERT_TRUE(shortLived.attachTo(&child, false));
        EXPECT_EQ(Children(child).size(), 2u);
    }
    EXPECT_EQ(Children(child), (std::vector<ov_Model*>{&grandChild}));
}

// When the tree deletes a model's node itself, the model lets go of it and
// can join the hierarchy again.
TEST(Model, ModelForgetsANodeTheTreeDeleted) {
    ov_Model parent, child;
    ASSERT_TRUE(child.attachTo(&parent, false));
    // Deleting the parent's node takes the child's node with it, so both models must drop their
    // node pointers. The attach below then creates new nodes for them.
    ASSERT_TRUE(ov_GetModelTree().deleteNode(parent.getTreeNode()));
    EXPECT_FALSE(parent.isInTree());
    EXPECT_FALSE(child.isInTree());
    EXPECT_EQ(child.getParent(), nullptr);
    EXPECT_TRUE(child.attachTo(&parent, false));
    EXPECT_EQ(Children(parent), (std::vector<ov_Model*>{&child}));
    // The payload is the link from a node back to its model, so the new node must carry one that
    // points at the child.
    auto* payload = dynamic_cast<ov_ModelTreeObject*>(child.getTreeNode()->getObject());
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->getModel(), &child);
    EXPECT_EQ(child.getTreeNode()->getName(), "m" + std::to_string(child.getID()));
}

TEST(Model, SavedStateAndInterpolatedRestore) {
    ov_Model m;
    // Both forms fail as long as nothing has been saved.
    EXPECT_FALSE(m.restoreState());
    EXPECT_FALSE(m.restoreState(0.5));
    m.saveState();
    m.glPlace(2, 0, 0);
    m.setAngle(kPi / 2, 0, 0);

    struct Row {
        double t;
        bool ok;
    } refused[] = {{0.0, false}, {5e-9, false}, {1.00000002, false}, {-0.5, false}};
    for (const Row& r : refused) {
        SCOPED_TRACE(r.t);
        EXPECT_FALSE(m.restoreState(r.t));
        ExpectVectorNear(m.getPosition(), ov_Vector(2, 0, 0), 0.0);
    }
    // A separate model, because an interpolated restore changes the placement that m still needs
    // for the steps below.
    ov_Model half;
    half.saveState();
    half.glPlace(2, 0, 0);
    half.setAngle(kPi / 2, 0, 0);
    // t is the weight of the current state: 0.5 lies halfway between the saved (0, 0, 0) and the
    // current (2, 0, 0), with half the head turn.
    EXPECT_TRUE(half.restoreState(0.5));
    ExpectVectorNear(half.getPosition(), ov_Vector(1, 0, 0), 1e-12);
    ExpectAngleNear(half.getAngle(), ov_Angle(kPi / 4, 0, 0), 1e-9);
    ExpectVectorNear(half.getVec(), ov_Vector(std::sin(kPi / 4), 0, -std::cos(kPi / 4)), 1e-9);

    // t = 1 keeps the current state (up to rounding); the saved state stays
    // for the full restore.
    EXPECT_TRUE(m.restoreState(1.0));
    ExpectVectorNear(m.getPosition(), ov_Vector(2, 0, 0), 1e-12);
    ExpectAngleNear(m.getAngle(), ov_Angle(kPi / 2, 0, 0), 1e-9);
    EXPECT_TRUE(m.restoreState());
    ExpectVectorNear(m.getPosition(), ov_Vector(0, 0, 0), 0.0);
    ExpectVectorNear(m.getVec(), ov_Vector(0, 0, -1), 1e-15);
    // Restoring does not use up the saved state, so it can be restored again.
    EXPECT_TRUE(m.isStateSaved());
}

TEST(Model, CollisionQueries) {
    ov_Model still, mover;
    still.setSphereRadius(1.0);
    mover.setSphereRadius(1.0);
    mover.glPlace(2, 0, 0);
    // The distance 2 equals the sum of the radii, and that already counts as contact.
    EXPECT_TRUE(still.intersects(&mover));  // touching
    mover.glPlace(2.5, 0, 0);
    EXPECT_FALSE(still.intersects(&mover));
    EXPECT_FALSE(still.intersects(nullptr));

    mover.glPlace(5, 0, 0);
    EXPECT_FALSE(still.sweptCollides(&mover));  // nothing saved
    // 0 also stands for no collision, so sweptCollides must be asked to tell the cases apart.
    EXPECT_EQ(still.collisionTime(&mover), 0.0);
    still.saveState();
    mover.saveState();
    mover.glPlace(-5, 0, 0);
    EXPECT_TRUE(still.sweptCollides(&mover));
    // The sweep runs from the saved to the current positions as time goes from 0 to 1. The gap
    // closes from 5 to the radius sum 2 at a rate of 10, so contact comes at 3 / 10 = 0.3.
    EXPECT_NEAR(still.collisionTime(&mover), 0.3, 1e-12);
    EXPECT_FALSE(still.sweptCollides(nullptr));

    // World positions count: a parent carries the model along.
    ov_Model carrier, passenger, target;
    passenger.setSphereRadius(0.5);
    target.setSphereRadius(0.5);
    target.glPlace(10, 0, 0);
    ASSERT_TRUE(passenger.attachTo(&carrier, false));
    // Saved while the carrier is still at the origin. The passenger's local position never
    // changes, but its world position then runs from 0 to 20 in x.
    passenger.saveState();
    target.saveState();
    carrier.glPlace(20, 0, 0);
    EXPECT_FALSE(passenger.intersects(&target));
    EXPECT_TRUE(passenger.sweptCollides(&target));
    // Contact is at x = 9, one radius sum before the target at 10, and 9 / 20 = 0.45.
    EXPECT_NEAR(passenger.collisionTime(&target), 0.45, 1e-12);
    // A miss gives time 0, never NaN.
    target.glPlace(10, 5, 0);
    // Saving again makes the target stand still during the sweep, and the passenger goes by at
    // distance 5, well beyond the radius sum 1.
    target.saveState();
    EXPECT_FALSE(passenger.sweptCollides(&target));
    EXPECT_EQ(passenger.collisionTime(&target), 0.0);
}

// Hooks are virtual so that derived models run their own drawing code.
TEST(Model, DrawHooksAreOverridable) {
    struct Hooked : ov_Model {
        void preDraw() override { calls.push_back(1); }
        void postDraw() override { calls.push_back(2); }
        void textureBind(unsigned int name) override { calls.push_back(static_cast<int>(name)); }
        std::vector<int> calls;
    } h;
    // Called through the base type, so the recorded 1, 7, 2 appear only if the overrides are
    // reached.
    ov_Model& base = h;
    base.preDraw();
    base.textureBind(7);
    base.postDraw();
    EXPECT_EQ(h.calls, (std::vector<int>{1, 7, 2}));
}
