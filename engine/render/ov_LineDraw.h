#pragma once

class ov_Model;
class ov_IndexFaceSet;

// Draws the edges of a model's shape as lines: index face sets here;
// solid-model shapes through their own branch. Point sets have no edges.
class ov_LineDraw {
  public:
    ov_LineDraw() = default;
    virtual ~ov_LineDraw() = default;

    // Draws with lighting off and the model's line width. In pick mode every
    // edge carries the name 3 i + 1.
    void drawLineModel(ov_Model* model, bool pickMode);

    void setArrayMode(bool flag) { arrayMode = flag; }
    bool getArrayMode() const { return arrayMode; }

  private:
    void drawFaceSetEdges(ov_Model& model, ov_IndexFaceSet& set, int coloring);
    // Solid-model shapes (the half-edge kernel's drawing cache) plug in here.
    void drawSolidLines(ov_Model& model, bool pickMode);

    bool arrayMode = false;
};
