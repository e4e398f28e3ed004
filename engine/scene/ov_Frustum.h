#pragma once

#include "scene/ov_ProjectBase.h"

// A general viewing frustum: the clipping rectangle on the near plane and
// the two clipping distances.
// The values are stored as given: no check relates left to right, bottom to
// top or near to far.
class ov_Frustum : public ov_ProjectBase {
  public:
    ov_Frustum();
    ov_Frustum(double left, double right, double bottom, double top, double nearDistance,
               double farDistance);
    ov_Frustum(const ov_Frustum& other) = default;
    ov_Frustum& operator=(const ov_Frustum& other) = default;
    ~ov_Frustum() override = default;

    void setLeft(double value) { left = value; }
    void setRight(double value) { right = value; }
    void setBottom(double value) { bottom = value; }
    void setTop(double value) { top = value; }
    void setNear(double value) { nearDistance = value; }
    void setFar(double value) { farDistance = value; }
    void setAll(double left, double right, double bottom, double top, double nearDistance,
                double farDistance);

    double getLeft() const { return left; }
    double getRight() const { return right; }
    double getBottom() const { return bottom; }
    double getTop() const { return top; }
    double getNear() const { return nearDistance; }
    double getFar() const { return farDistance; }

  private:
    double left = -10.0;
    double right = 10.0;
    double bottom = -10.0;
    double top = 10.0;
    double nearDistance = 1.0;
    double farDistance = 6000.0;
};
