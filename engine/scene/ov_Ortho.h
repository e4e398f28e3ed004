#pragma once

#include "scene/ov_ProjectBase.h"

// An orthographic box: the clipping rectangle and the two clipping
// distances (near 0 is valid here).
// The values are stored as given: no check relates left to right, bottom to
// top or near to far.
class ov_Ortho : public ov_ProjectBase {
  public:
    ov_Ortho();
    ov_Ortho(double left, double right, double bottom, double top, double nearDistance,
             double farDistance);
    ov_Ortho(const ov_Ortho& other) = default;
    ov_Ortho& operator=(const ov_Ortho& other) = default;
    ~ov_Ortho() override = default;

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
    double left = -500.0;
    double right = 500.0;
    double bottom = -500.0;
    double top = 500.0;
    double nearDistance = 0.0;
    double farDistance = 10000.0;
};
