/*
 * Implements assignment, setters, printing, comparison and the dot product for the four-component
 * vector; the setters that take no w funnel into the four-argument set with w = 1.
 */
#include "math/ov_HVector.h"

#include <cmath>

#include "base/ov_Error.h"

ov_HVector& ov_HVector::operator=(const ov_Vector& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    w = 1.0;
    return *this;
}

ov_HVector::~ov_HVector() = default;

void ov_HVector::set(double nx, double ny, double nz) {
    set(nx, ny, nz, 1.0);
}

void ov_HVector::set(double nx, double ny, double nz, double nw) {
    x = nx;
    y = ny;
    z = nz;
    w = nw;
}

void ov_HVector::set(const ov_Vector& v) {
    set(v.x, v.y, v.z, 1.0);
}

void ov_HVector::set(const ov_Vector& v, double nw) {
    set(v.x, v.y, v.z, nw);
}

void ov_HVector::init() {
    set(0.0, 0.0, 0.0, 1.0);
}

void ov_HVector::Print(const std::string& tag) const {
    ov_Printf("HVector(%s) = (%g, %g, %g, %g)", tag.c_str(), x, y, z, w);
}

void ov_HVector::Print() const {
    ov_Printf("HVector = (%g, %g, %g, %g)", x, y, z, w);
}

bool operator==(const ov_HVector& a, const ov_HVector& b) {
    // The casts select the ov_Vector comparison; without them this operator would call itself
    // without end. A NaN in w makes the vectors unequal.
    return static_cast<const ov_Vector&>(a) == static_cast<const ov_Vector&>(b) &&
           std::fabs(a.w - b.w) < OV_VECTOR_EPSILON;
}

bool operator!=(const ov_HVector& a, const ov_HVector& b) {
    return !(a == b);
}

// With w = 0 on either side the last term drops out, leaving the three-component product.
double operator*(const ov_HVector& a, const ov_HVector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
