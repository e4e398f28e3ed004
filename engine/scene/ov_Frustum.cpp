/*
 * Stores six clipping values under the PROJ_FRUSTUM tag, by which ov_DisplayLink chooses the
 * storage that setAll then fills in one call.
 */
#include "scene/ov_Frustum.h"

ov_Frustum::ov_Frustum() : ov_ProjectBase(PROJ_FRUSTUM) {}

ov_Frustum::ov_Frustum(double l, double r, double b, double t, double n, double f)
    : ov_ProjectBase(PROJ_FRUSTUM),
      left(l),
      right(r),
      bottom(b),
      top(t),
      nearDistance(n),
      farDistance(f) {}

void ov_Frustum::setAll(double l, double r, double b, double t, double n, double f) {
    left = l;
    right = r;
    bottom = b;
    top = t;
    nearDistance = n;
    farDistance = f;
}
