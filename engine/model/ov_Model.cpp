/*
 * Links placed models into a shared tree and answers questions that depend on the ancestors: world
 * placement, inherited material and colours, and sphere collisions. A model gets a tree node only
 * when the hierarchy first needs one. From then on attachTo and detach move the node and update
 * the parent pointer together; parent is null for a model directly under the tree's root. World
 * queries and inherited settings walk the parent pointers, not the tree. The swept collision tests
 * compare the placement recorded by saveState with the current one, so both models must have saved
 * first.
 */
#include "model/ov_Model.h"

#include "math/ov_Quaternion.h"
#include "model/ov_ModelTreeObject.h"
#include "model/ov_SphereBoundary.h"
#include "model/ov_Tree.h"
#include "base/ov_Error.h"
#include "shape/ov_Shape.h"

namespace {

// Serial numbers of all models; zero-initialised before any constructor runs.
unsigned int lastSerial = 0;

// Gives null for a null node, for a node without a payload and for a payload of another type, so
// callers need just one test.
ov_Model* modelOf(const ov_TreeData* node) {
    if (!node) return nullptr;
    auto* payload = dynamic_cast<ov_ModelTreeObject*>(node->getObject());
    return payload ? payload->getModel() : nullptr;
}

ov_Vector transformed(const ov_Matrix& m, double x, double y, double z, double w) {
    return (m * ov_HVector(x, y, z, w)).getVector();
}

}  // namespace

ov_Model::ov_Model(ov_Shape* newShape)
    : ov_MatrixAdmin(OV_MODEL), id(static_cast<int>(++lastSerial)) {
    // Build the model tree before this model is complete, so that it is
    // destroyed only after every model (static ones included).
    ov_GetModelTree();
    setShape(newShape);
}

ov_Model::~ov_Model() {
    pointColor.reset();
    lineColor.reset();
    if (inTree) {
        // Children are released first so that none keeps a parent pointer to this model. Without
        // keep, their local placement stays as it is and now counts from the root.
        removeChildren(false);
        detach(false);
        // A local copy, because forgetTreeNode clears the member while the deletion is still
        // running.
        ov_TreeData* node = treeNode;
        ov_GetModelTree().deleteNode(node);  // its payload tells us through forgetTreeNode
        forgetTreeNode();
    }
}

// ---- Shape and drawing switches ----

void ov_Model::setShape(ov_Shape* newShape) {
    // The default flags are loaded for a first shape or a change of type. Swapping in a shape of
    // the same type keeps flags set since then, and so does passing null.
    if (newShape && !(shape && shape->getObjectType() == newShape->getObjectType())) {
        drawFlags = ov_ObjectFamily::defaultDrawMode(newShape->getObjectType());
    }
    shape = newShape;
}

void ov_Model::setPointSize(double size) {
    // Smaller, negative and NaN sizes are ignored without a report, and the old size stays.
    if (size > 1e-8) pointSize = size;
}

void ov_Model::setLineWidth(double width) {
    if (width > 1e-8) lineWidth = width;
}

// ---- Material and colours ----

void ov_Model::setMaterial(const ov_Material& newMaterial) {
    material = newMaterial;
    materialSet = true;
}

ov_Material* ov_Model::getEffectiveMaterial() {
    // Stops at the nearest model with a material of its own, or at the topmost ancestor, whose
    // material is returned even if it was never set. The result is therefore never null.
    ov_Model* m = this;
    while (m->parent && !m->materialSet) m = m->parent;
    return &m->material;
}

const ov_Material* ov_Model::getEffectiveMaterial() const {
    const ov_Model* m = this;
    while (m->parent && !m->materialSet) m = m->parent;
    return &m->material;
}

namespace {
void setDrawColor(std::unique_ptr<ov_Color>& slot, double r, double g, double b) {
    // The colour object is created once and then reused, so pointers handed out earlier see the
    // new values. Alpha is fixed at 1, whatever the source colour holds.
    if (!slot) slot = std::make_unique<ov_Color>();
    slot->init(r, g, b, 1.0);
}
}  // namespace

void ov_Model::setPointDrawColor(float r, float g, float b) {
    setDrawColor(pointColor, r, g, b);
}

void ov_Model::setPointDrawColor(const ov_Color& c) {
    setDrawColor(pointColor, c.getR(), c.getG(), c.getB());
}

void ov_Model::setPointDrawColor(const ov_Color* c) {
    if (c) setPointDrawColor(*c);
}

void ov_Model::setLineDrawColor(float r, float g, float b) {
    setDrawColor(lineColor, r, g, b);
}

void ov_Model::setLineDrawColor(const ov_Color& c) {
    setDrawColor(lineColor, c.getR(), c.getG(), c.getB());
}

void ov_Model::setLineDrawColor(const ov_Color* c) {
    if (c) setLineDrawColor(*c);
}

// Unlike the material, this is null when neither the model nor an ancestor has a point colour. The
// colour remains owned by the model that holds it.
ov_Color* ov_Model::getEffectivePointDrawColor() const {
    const ov_Model* m = this;
    while (m->parent && !m->pointColor) m = m->parent;
    return m->pointColor.get();
}

ov_Color* ov_Model::getEffectiveLineDrawColor() const {
    const ov_Model* m = this;
    while (m->parent && !m->lineColor) m = m->parent;
    return m->lineColor.get();
}

// ---- Hierarchy ----

void ov_Model::ensureInTree() {
    if (inTree) return;
    ov_Tree& tree = ov_GetModelTree();
    ov_TreeData* node =
        tree.makeChild(tree.getRoot(), ov_FormatString("m%u", static_cast<unsigned int>(id)));
    // Without a node inTree stays false, which is why callers test it again after this call.
    if (!node) return;
    node->setObject(new ov_ModelTreeObject(this), true);
    treeNode = node;
    inTree = true;
    parent = nullptr;
}

void ov_Model::forgetTreeNode() {
    treeNode = nullptr;
    inTree = false;
    parent = nullptr;
}

bool ov_Model::detach(bool keep) {
    ensureInTree();
    if (!parent || !inTree) return false;
    // Must be read before the placement changes and while parent is still set, since both go into
    // the world matrix.
    const ov_Matrix w = getWorldMatrix();
    ov_Tree& tree = ov_GetModelTree();
    bool result = tree.moveNode(tree.getRoot(), treeNode);
    if (keep) {
        // Rewrites the local placement so the model stays put in the world: a child at (1, 0, 0)
        // under an unrotated, unscaled parent at (10, 0, 0) ends at (11, 0, 0). The direction must
        // go before the up vector, which is tested against it. Scales inherited from the parent
        // are not carried over.
        glPlace(transformed(w, 0.0, 0.0, 0.0, 1.0));
        glVec(transformed(w, 0.0, 0.0, -1.0, 0.0));
        result = glUpvec(transformed(w, 0.0, 1.0, 0.0, 0.0));
    }
    parent = nullptr;
    return result;
}

bool ov_Model::attachTo(ov_Model* newParent, bool keep) {
    ensureInTree();
    if (!newParent) {
        detach(keep);
        return true;
    }
    // After this the model's own matrix counts from the root, which the keep branch below relies
    // on when it uses getMatrix as the world matrix.
    if (parent) detach(keep);
    newParent->ensureInTree();
    if (!inTree || !newParent->inTree) return false;
    // parent is set only once the node has moved, so pointer and tree agree. On refusal the model
    // stays at root level, because any former parent was dropped above.
    if (!ov_GetModelTree().moveNode(newParent->treeNode, treeNode)) return false;
    parent = newParent;
    if (keep) {
        // Expresses the placement in the new parent's frame: (11, 0, 0) under an unrotated,
        // unscaled parent at (10, 0, 0) becomes (1, 0, 0).
        const ov_Matrix p = newParent->getInverseWorldMatrix() * getMatrix();
        glPlace(transformed(p, 0.0, 0.0, 0.0, 1.0));
        glVec(transformed(p, 0.0, 0.0, -1.0, 0.0));
        glUpvec(transformed(p, 0.0, 1.0, 0.0, 0.0));
    }
    return true;
}

bool ov_Model::addChild(ov_Model* child, bool keep) {
    if (!child) return true;
    return child->attachTo(this, keep);
}

bool ov_Model::removeChild(ov_Model* child, bool keep) {
    if (!child || child->parent != this) return false;
    child->detach(keep);
    return true;
}

void ov_Model::removeChildren(bool keep) {
    if (!inTree) return;
    // The children are collected first because detach moves each node out from under treeNode,
    // which would break the walk from sibling to sibling.
    std::vector<ov_Model*> children;
    children.reserve(static_cast<size_t>(treeNode->getChildCount()));
    for (ov_TreeData* node = treeNode->nextChild(nullptr); node; node = treeNode->nextChild(node)) {
        if (ov_Model* m = modelOf(node)) children.push_back(m);
    }
    for (ov_Model* child : children) child->detach(keep);
}

ov_Model* ov_Model::nextChild(const ov_Model* previous) const {
    if (!inTree) return nullptr;
    if (!previous) return modelOf(treeNode->nextChild(nullptr));
    if (!previous->inTree) return nullptr;
    return modelOf(treeNode->nextChild(previous->treeNode));
}

// ---- World placement ----
// Walk the ancestors in a loop: a long joint chain must not deepen the stack.

ov_Matrix ov_Model::getWorldMatrix() const {
    ov_Matrix m = getMatrix();
    // Each ancestor is multiplied on the left, so the nearest parent applies first and the topmost
    // last.
    for (const ov_Model* p = parent; p; p = p->parent) m = p->getMatrix() * m;
    return m;
}

ov_Matrix ov_Model::getInverseWorldMatrix() const {
    ov_Matrix m = getInverseMatrix();
    // The inverse of a product reverses its order, so the ancestors' inverses go on the right.
    for (const ov_Model* p = parent; p; p = p->parent) m = m * p->getInverseMatrix();
    return m;
}

// Leaves out the scales along the chain, so its translation can differ from getWorldPosition: a
// child at (1, 0, 0) under a parent scaled by 2 gives 1 here and 2 there.
ov_OrthoMatrix ov_Model::getWorldOrthoMatrix() const {
    ov_OrthoMatrix m = getOrthoMatrix();
    for (const ov_Model* p = parent; p; p = p->parent) m = p->getOrthoMatrix() * m;
    return m;
}

ov_OrthoMatrix ov_Model::getInverseWorldOrthoMatrix() const {
    ov_OrthoMatrix m = getInverseOrthoMatrix();
    for (const ov_Model* p = parent; p; p = p->parent) m = m * p->getInverseOrthoMatrix();
    return m;
}

ov_Vector ov_Model::getWorldPosition() const {
    const ov_Vector pos = getPosition();
    if (!parent) return pos;
    return transformed(parent->getWorldMatrix(), pos.x, pos.y, pos.z, 1.0);
}

ov_Vector ov_Model::getWorldVec() const {
    const ov_Vector v = getVec();
    if (!parent) return v;
    // The parent's scale stays in the result, so its length need not be 1.
    return transformed(parent->getWorldMatrix(), v.x, v.y, v.z, 0.0);
}

ov_Vector ov_Model::getWorldUpvec() const {
    const ov_Vector v = getUpvec();
    if (!parent) return v;
    return transformed(parent->getWorldMatrix(), v.x, v.y, v.z, 0.0);
}

ov_Angle ov_Model::getWorldAngle() const {
    if (!parent) return getAngle();
    return anglesFromVectors(getWorldVec(), getWorldUpvec());
}

// ---- Saved state and collision ----

void ov_Model::saveState() {
    savedPosition = ov_HVector(getPosition(), 1.0);
    // The world position is kept for the swept collision tests; restoring uses only the local
    // position and angle.
    savedWorldPosition = ov_HVector(getWorldPosition(), 1.0);
    savedAngle = getAngle();
    stateSaved = true;
}

bool ov_Model::restoreState() {
    if (!stateSaved) return false;
    glPlace(savedPosition.getVector());
    setAngle(savedAngle);
    return true;
}

bool ov_Model::restoreState(double t) {
    // The negated range test also refuses NaN, and the upper limit leaves room for a t that
    // rounding has pushed just past 1.
    if (!stateSaved || !(t >= 1e-8 && t <= 1.00000001)) return false;
    ov_Quaternion qa;
    qa.setEuler(savedAngle);
    ov_Quaternion qb;
    qb.setEuler(getAngle());
    const ov_Angle a = quaternionSlerp(qa, qb, t).toAngle();
    // t = 0 stands for the saved placement and t = 1 for the current one. The current one is
    // overwritten, so repeated calls add up: from saved x = 0 and current x = 8, t = 0.5 gives 4,
    // then 2.
    glPlace((1.0 - t) * savedPosition.getVector() + t * getPosition());
    setAngle(a);
    return true;
}

void ov_Model::setSphereRadius(double r) {
    if (r > 0.0) sphereRadius = r;
}

namespace {
ov_SphereBoundary sphereOf(double radius, const ov_Vector& start, const ov_Vector& end) {
    ov_SphereBoundary s;
    s.setRadius(radius);
    s.setStartPosition(start);
    s.setEndPosition(end);
    return s;
}
}  // namespace

bool ov_Model::intersects(const ov_Model* other) const {
    if (!other) return false;
    const ov_Vector a = getWorldPosition();
    const ov_Vector b = other->getWorldPosition();
    // Equal start and end positions make the spheres stand still, so this tests the present moment
    // and needs no saved state.
    return sphereOf(sphereRadius, a, a).overlaps(sphereOf(other->sphereRadius, b, b));
}

bool ov_Model::sweptCollides(const ov_Model* other) const {
    if (!other || !stateSaved || !other->stateSaved) return false;
    return sphereOf(sphereRadius, savedWorldPosition.getVector(), getWorldPosition())
        .sweptOverlaps(sphereOf(other->sphereRadius, other->savedWorldPosition.getVector(),
                                other->getWorldPosition()));
}

double ov_Model::collisionTime(const ov_Model* other) const {
    // A missing model or saved state gives 0.0, so the value alone does not tell that a collision
    // was found.
    if (!other || !stateSaved || !other->stateSaved) return 0.0;
    return sphereOf(sphereRadius, savedWorldPosition.getVector(), getWorldPosition())
        .collisionTime(sphereOf(other->sphereRadius, other->savedWorldPosition.getVector(),
                                other->getWorldPosition()));
}
