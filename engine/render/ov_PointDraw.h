#pragma once

class ov_Model;
class ov_Point;
class ov_IndexFaceSet;
struct ov_DrawRGBA;

// Draws the vertices of a model's shape as points: point sets and index
// face sets here; solid-model shapes through their own branch.
class ov_PointDraw {
  public:
    ov_PointDraw() = default;
    virtual ~ov_PointDraw() = default;

    // Draws with lighting off and the model's point size. In pick mode every
    // point carries the name 3 i + 2.
    void drawPointModel(ov_Model* model, bool pickMode);

    // Vertex arrays (true) or immediate mode.
    void setArrayMode(bool flag) { arrayMode = flag; }
    bool getArrayMode() const { return arrayMode; }

  private:
    void drawPointSet(ov_Model& model, ov_Point& points, int coloring);
    void drawFaceSetVertices(ov_Model& model, ov_IndexFaceSet& set, int coloring);
    // Solid-model shapes (the half-edge kernel's drawing cache) plug in here.
    void drawSolidPoints(ov_Model& model, bool pickMode);

    bool arrayMode = false;
};
