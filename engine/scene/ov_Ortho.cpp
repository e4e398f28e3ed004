/*
 * Stores the six bounds of a box-shaped view; the PROJ_ORTHO tag given to the base lets
 * ov_DisplayLink recognise the type before copying.
 */
#include "scene/ov_Ortho.h"

ov_Ortho::ov_Ortho() : ov_ProjectBase(PROJ_ORTHO) {}

ov_Ortho::ov_Ortho(double l, double r, double b, double t, double n, double f)
    : ov_ProjectBase(PROJ_ORTHO),
      left(l),
      right(r),
      bottom(b),
      top(t),
      nearDistance(n),
      farDistance(f) {}

void ov_Ortho::setAll(double l, double r, double b, double t, double n, double f) {
    left = l;
    right = r;
    bottom = b;
    top = t;
    nearDistance = n;
    farDistance = f;
}
