#pragma once

class ov_Model;
class ov_Material;
class ov_IndexFaceSet;

// Draws the faces of a model's shape as filled polygons: index face sets
// here; solid-model shapes through their own branch.
class ov_FaceDraw {
  public:
    ov_FaceDraw() = default;
    virtual ~ov_FaceDraw() = default;

    // drawFlags: with 4, bit 16 fills both sides (culling off) and bit 8 the
    // back side only; otherwise the front side. Uniform colouring is smooth
    // or flat by the model's smooth mode. In pick mode every face carries
    // the name 3 i.
    void drawFaceModel(ov_Model* model, bool lighting, int drawFlags, bool pickMode);

    void setArrayMode(bool flag) { arrayMode = flag; }
    bool getArrayMode() const { return arrayMode; }

    // lighting: lighting on and the material's colours, shininess and
    // emission for GL_FRONT; otherwise lighting off and the ambient colour as
    // the current colour. insideBatch: between glBegin and glEnd, where
    // lighting cannot be switched; the caller has switched it already.
    static void applyMaterial(const ov_Material& material, bool lighting, bool insideBatch = false);
    // The model's effective material when useModel is true (or the model has
    // no shape), else entry 0 of the shape's palette.
    static void applyModelMaterial(const ov_Model& model, bool lighting, bool useModel,
                                   bool insideBatch = false);

  private:
    void drawFaceSet(ov_Model& model, ov_IndexFaceSet& set, bool lighting, int coloring);
    // Solid-model shapes (the half-edge kernel's drawing cache) plug in here.
    void drawSolidFaces(ov_Model& model, bool lighting, bool pickMode);

    bool arrayMode = false;
};
