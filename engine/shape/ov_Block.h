#pragma once

#include "math/ov_Axis.h"
#include "shape/ov_IndexFaceSet.h"

// Axis-aligned box centred on the origin: 8 vertices and 6 quadrilaterals.
// Size and scale changes move the existing vertices instead of rebuilding;
// the size is read back from vertex 0, which sits at half the size.
class ov_Block : public ov_IndexFaceSet {
  public:
    ov_Block(double x, double y, double z);
    ~ov_Block() override;

    // The setters act only while the set still has 8 vertices and 6 faces.
    // An axis other than 0, 1, 2 changes no component.
    void setSize(double x, double y, double z);
    void setSize(double length, ov_Axis axis);
    void setScale(double factor, ov_Axis axis);
    void setScale(double a, double b, double c);
    void setScale(double s);

  private:
    bool isBox() const { return getPosSize() == 8 && getFaceSize() == 6; }
    // Twice vertex 0.
    void currentSize(double size[3]) const;
};
