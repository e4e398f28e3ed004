/*
 * Narrows a double vector to single precision component by component, so digits beyond float
 * precision are lost.
 */
#include "math/ov_FVector.h"

#include "math/ov_Vector.h"

ov_FVector::ov_FVector(const ov_Vector& v)
    : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}

ov_FVector& ov_FVector::operator=(const ov_Vector& v) {
    x = static_cast<float>(v.x);
    y = static_cast<float>(v.y);
    z = static_cast<float>(v.z);
    return *this;
}
