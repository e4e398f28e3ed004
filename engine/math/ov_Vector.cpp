/*
 * Three-component vector arithmetic in doubles, with comparisons that allow for rounding. Between
 * two vectors * gives the dot product and ^ the cross product, and length, projection and equality
 * all build on squared lengths. The ordering operators go through one component-by-component
 * comparison, while == measures the distance between the vectors.
 */
#include "math/ov_Vector.h"

#include <cmath>

#include "base/ov_Error.h"

// Values closer than the tolerance tie. Ties do not chain: with steps of 0.6 tolerance, a ties
// with b and b with c, yet a and c differ.
int ov_CompareComponent(double a, double b) {
    if (std::fabs(a - b) < OV_VECTOR_EPSILON) return 0;
    return a < b ? -1 : 1;
}

ov_Vector::ov_Vector(const ov_FVector& f) : x(f.x), y(f.y), z(f.z) {}

ov_Vector& ov_Vector::operator=(const ov_FVector& f) {
    x = f.x;
    y = f.y;
    z = f.z;
    return *this;
}

ov_Vector::~ov_Vector() = default;

void ov_Vector::set(double nx, double ny, double nz) {
    x = nx;
    y = ny;
    z = nz;
}

void ov_Vector::init() {
    x = y = z = 0.0;
}

void ov_Vector::Print(const std::string& tag) const {
    ov_Printf("Vector[%s] = (%g, %g, %g)", tag.c_str(), x, y, z);
}

void ov_Vector::Print() const {
    ov_Printf("Vector = (%g, %g, %g)", x, y, z);
}

ov_Vector& ov_Vector::operator+=(const ov_Vector& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

ov_Vector& ov_Vector::operator-=(const ov_Vector& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

ov_Vector& ov_Vector::operator*=(double d) {
    x *= d;
    y *= d;
    z *= d;
    return *this;
}

// d must not be zero; no test is made, so callers such as normalize() check first.
ov_Vector& ov_Vector::operator/=(double d) {
    x /= d;
    y /= d;
    z /= d;
    return *this;
}

double ov_Vector::length() const {
    return std::sqrt(lengthSquared());
}

bool ov_Vector::normalize() {
    double s = lengthSquared();
    // Compares the squared length, so the shortest accepted length is the square root of the
    // tolerance. A refused vector keeps its value.
    if (s < OV_VECTOR_EPSILON) return false;
    double len = std::sqrt(s);
    x /= len;
    y /= len;
    z /= len;
    return true;
}

// Dividing by the squared length of v means v need not be a unit vector: (1, 3, 0) on (2, 0, 0)
// gives 2 / 4 = 0.5 and so (1, 0, 0).
ov_Vector ov_Vector::projection(const ov_Vector& v) const {
    double s = v.lengthSquared();
    if (s < OV_PROJECTION_EPSILON) return ov_Vector();
    return v * ((*this * v) / s);
}

// For the same pair this leaves (0, 3, 0). When v is too short to project on, the whole vector
// comes back.
ov_Vector ov_Vector::perpendicular(const ov_Vector& v) const {
    return *this - projection(v);
}

ov_Vector operator+(const ov_Vector& a, const ov_Vector& b) {
    return ov_Vector(a.x + b.x, a.y + b.y, a.z + b.z);
}

ov_Vector operator-(const ov_Vector& a, const ov_Vector& b) {
    return ov_Vector(a.x - b.x, a.y - b.y, a.z - b.z);
}

ov_Vector operator*(const ov_Vector& a, double d) {
    return ov_Vector(a.x * d, a.y * d, a.z * d);
}

ov_Vector operator*(double d, const ov_Vector& a) {
    return ov_Vector(a.x * d, a.y * d, a.z * d);
}

ov_Vector operator/(const ov_Vector& a, double d) {
    return ov_Vector(a.x / d, a.y / d, a.z / d);
}

double operator*(const ov_Vector& a, const ov_Vector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Right-handed: (1, 0, 0) ^ (0, 1, 0) is (0, 0, 1). C++ ranks ^ below +, * and ==, so put
// parentheses around it in larger expressions.
ov_Vector operator^(const ov_Vector& a, const ov_Vector& b) {
    return ov_Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The tolerance bounds the squared distance here but the plain difference in ov_CompareComponent,
// so two vectors can be == and still be ordered by < when the tolerance is below 1.
bool operator==(const ov_Vector& a, const ov_Vector& b) {
    return (a - b).lengthSquared() < OV_VECTOR_EPSILON;
}

bool operator!=(const ov_Vector& a, const ov_Vector& b) {
    return !(a == b);
}

// Lexicographic order: y decides only when the x values tie within the tolerance, and z only when
// y ties as well.
int ov_CompareVectors(const ov_Vector& a, const ov_Vector& b) {
    int c = ov_CompareComponent(a.x, b.x);
    if (c != 0) return c;
    c = ov_CompareComponent(a.y, b.y);
    if (c != 0) return c;
    return ov_CompareComponent(a.z, b.z);
}

bool operator<(const ov_Vector& a, const ov_Vector& b) {
    return ov_CompareVectors(a, b) < 0;
}
bool operator>(const ov_Vector& a, const ov_Vector& b) {
    return ov_CompareVectors(a, b) > 0;
}
bool operator<=(const ov_Vector& a, const ov_Vector& b) {
    return ov_CompareVectors(a, b) <= 0;
}
bool operator>=(const ov_Vector& a, const ov_Vector& b) {
    return ov_CompareVectors(a, b) >= 0;
}
