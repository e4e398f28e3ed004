#pragma once

#include <cstdint>
#include <memory>

#include "appearance/ov_Color.h"
#include "appearance/ov_Material.h"
#include "math/ov_Angle.h"
#include "math/ov_HVector.h"
#include "math/ov_Matrix.h"
#include "math/ov_OrthoMatrix.h"
#include "math/ov_Vector.h"
#include "model/ov_MatrixAdmin.h"

class ov_Shape;
class ov_TreeData;
class ov_ModelTreeObject;

// The unit a scene draws: a placement with a shape, a material, point and
// line colours and sizes, drawing switches, a place in the model hierarchy, a
// saved state for interpolation and collision tests, and a serial number.
//
// Applications derive from it to draw extra things from the preDraw and
// postDraw hooks. The shape, the parent and the children are borrowed: a
// model never deletes them.
class ov_Model : public ov_MatrixAdmin {
  public:
    explicit ov_Model(ov_Shape* shape = nullptr);
    // Deletes the own colours; detaches the children (they stay where they are
    // in their parent's frame, now without parent) and itself; removes its
    // node from the model tree.
    ~ov_Model() override;

    ov_Model(const ov_Model&) = delete;
    ov_Model& operator=(const ov_Model&) = delete;

    // Hooks for the renderer: preDraw after the model's matrix is applied and
    // before its shape is drawn, postDraw after the shape; textureBind once a
    // textured shape's texture is bound. All do nothing here.
    virtual void preDraw() {}
    virtual void postDraw() {}
    virtual void textureBind(unsigned int textureName) {}

    // ---- Shape and drawing switches ----

    // A shape of a type other than the current one also sets the draw flags
    // from its object type; null keeps the flags.
    void setShape(ov_Shape* shape);
    ov_Shape* getShape() const { return shape; }
    // Bits: 1 points, 2 lines, 4 faces, 8 back faces only, 16 both faces,
    // 32 textured shapes.
    void setDrawFlags(int flags) { drawFlags = flags; }
    int getDrawFlags() const { return drawFlags; }
    void setMaterialMode(uint8_t mode) { materialMode = mode; }
    uint8_t getMaterialMode() const { return materialMode; }
    // Values of 1e-8 or less are ignored.
    void setPointSize(double size);
    double getPointSize() const { return pointSize; }
    void setLineWidth(double width);
    double getLineWidth() const { return lineWidth; }
    void setPickable(bool flag) { pickable = flag; }
    bool isPickable() const { return pickable; }
    void setSmoothMode(bool flag) { smoothMode = flag; }
    bool getSmoothMode() const { return smoothMode; }
    void setReverseDrawMode(bool flag) { reverseDrawMode = flag; }
    bool getReverseDrawMode() const { return reverseDrawMode; }
    // Serial number: 1 for the first model of the program, never reused.
    int getID() const { return id; }

    // ---- Material and colours ----

    // Copies the values into the own material and marks it as set.
    void setMaterial(const ov_Material& newMaterial);
    ov_Material* getMaterial() { return &material; }
    const ov_Material* getMaterial() const { return &material; }
    bool isMaterialSet() const { return materialSet; }
    // Inherit the material from the parent again.
    void clearMaterial() { materialSet = false; }
    // The own material of the nearest model, from this one up, that has set
    // its material; the topmost ancestor's material when none has.
    ov_Material* getEffectiveMaterial();
    const ov_Material* getEffectiveMaterial() const;

    // Create the colour when absent, then set it to (r, g, b, 1).
    void setPointDrawColor(float r, float g, float b);
    void setPointDrawColor(const ov_Color& color);
    void setPointDrawColor(const ov_Color* color);  // null is ignored
    void setLineDrawColor(float r, float g, float b);
    void setLineDrawColor(const ov_Color& color);
    void setLineDrawColor(const ov_Color* color);  // null is ignored
    // The own colour, or null.
    ov_Color* getPointDrawColor() const { return pointColor.get(); }
    ov_Color* getLineDrawColor() const { return lineColor.get(); }
    // The own colour of the nearest model, from this one up, that has one;
    // null when none has.
    ov_Color* getEffectivePointDrawColor() const;
    ov_Color* getEffectiveLineDrawColor() const;
    void deletePointDrawColor() { pointColor.reset(); }
    void deleteLineDrawColor() { lineColor.reset(); }

    // ---- Hierarchy (kept in the global model tree) ----

    // Makes this model a child of parent. keep: re-express the placement so
    // the model stays where it is in the world. Null parent: detach (keep),
    // then true. False when parent is this model or one of its descendants;
    // the model is then left without parent.
    bool attachTo(ov_Model* parent, bool keep);
    // Leaves the parent. keep: stay where it was in the world. False when
    // there is no parent.
    bool detach(bool keep);
    bool addChild(ov_Model* child, bool keep);
    // False when child is null or not a child of this model.
    bool removeChild(ov_Model* child, bool keep);
    void removeChildren(bool keep);
    ov_Model* getParent() const { return parent; }
    // previous null: the first child; otherwise the child after previous, or
    // null at the end, for a previous that is not a child, or without children.
    ov_Model* nextChild(const ov_Model* previous) const;
    bool isInTree() const { return inTree; }
    ov_TreeData* getTreeNode() const { return treeNode; }

    // ---- World placement ----

    ov_Matrix getWorldMatrix() const;
    ov_Matrix getInverseWorldMatrix() const;
    ov_OrthoMatrix getWorldOrthoMatrix() const;
    ov_OrthoMatrix getInverseWorldOrthoMatrix() const;
    ov_Vector getWorldPosition() const;
    // Not normalised: an ancestor's scale shows in the length.
    ov_Vector getWorldVec() const;
    ov_Vector getWorldUpvec() const;
    ov_Angle getWorldAngle() const;

    // ---- Saved state and collision ----

    void saveState();
    bool isStateSaved() const { return stateSaved; }
    // Back to the saved position and angle; false when nothing is saved.
    bool restoreState();
    // Between the saved (t near 0) and the current state (t = 1): slerp of the
    // angles and a linear blend of the positions. Needs a saved state and
    // 1e-8 <= t <= 1.00000001; false otherwise, nothing changed.
    bool restoreState(double t);
    // Values not greater than 0 are ignored.
    void setSphereRadius(double r);
    double getSphereRadius() const { return sphereRadius; }
    // The bounding spheres overlap at the current world positions.
    bool intersects(const ov_Model* other) const;
    // The spheres meet while moving from the saved to the current world
    // positions; false unless both models have saved states.
    bool sweptCollides(const ov_Model* other) const;
    // When in that move they first touch; 0 where sweptCollides gives false
    // and when they never meet.
    double collisionTime(const ov_Model* other) const;

  private:
    friend class ov_ModelTreeObject;

    // Gives the model its node in the global tree on first use.
    void ensureInTree();
    // Called when the node's payload goes away with the node.
    void forgetTreeNode();

    ov_Material material;
    std::unique_ptr<ov_Color> pointColor;
    std::unique_ptr<ov_Color> lineColor;
    ov_Shape* shape = nullptr;
    ov_Model* parent = nullptr;
    ov_TreeData* treeNode = nullptr;
    bool materialSet = false;
    int drawFlags = 0;
    uint8_t materialMode = 1;
    double pointSize = 1.0;
    double lineWidth = 1.0;
    bool pickable = false;
    bool smoothMode = false;
    bool reverseDrawMode = false;
    bool inTree = false;
    int id;
    ov_HVector savedPosition{0.0, 0.0, 0.0, 1.0};
    ov_HVector savedWorldPosition{0.0, 0.0, 0.0, 1.0};
    ov_Angle savedAngle;
    bool stateSaved = false;
    double sphereRadius = 0.0;
};
