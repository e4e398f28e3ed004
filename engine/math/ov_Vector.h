#pragma once

#include <string>

#include "math/ov_FVector.h"

// Tolerances shared by the vector types.
constexpr double OV_VECTOR_EPSILON = 1e-12;     // component, equality and zero tests
constexpr double OV_PROJECTION_EPSILON = 1e-8;  // degenerate projection target

// Compares two doubles with the absolute tolerance 1e-12: -1 when a is less,
// 0 when they are within the tolerance, 1 when a is greater.
int ov_CompareComponent(double a, double b);

// Three doubles: positions, directions and normals.
class ov_Vector {
  public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    ov_Vector() = default;
    ov_Vector(double x, double y, double z) : x(x), y(y), z(z) {}
    ov_Vector(const ov_Vector&) = default;
    ov_Vector(const ov_FVector& f);  // NOLINT: implicit by design
    ov_Vector& operator=(const ov_Vector&) = default;
    ov_Vector& operator=(const ov_FVector& f);

    virtual ~ov_Vector();
    virtual void set(double x, double y, double z);
    virtual void init();
    // Writes "Vector[tag] = (x, y, z)" through ov_Printf.
    virtual void Print(const std::string& tag) const;
    // Writes "Vector = (x, y, z)" through ov_Printf.
    virtual void Print() const;

    ov_Vector& operator+=(const ov_Vector& v);
    ov_Vector& operator-=(const ov_Vector& v);
    ov_Vector& operator*=(double d);
    ov_Vector& operator/=(double d);  // division by 0 is not guarded
    ov_Vector operator-() const { return ov_Vector(-x, -y, -z); }

    double lengthSquared() const { return x * x + y * y + z * z; }
    double length() const;
    // Squared length below 1e-12.
    bool isZero() const { return lengthSquared() < OV_VECTOR_EPSILON; }
    // False (vector unchanged) when the squared length is below 1e-12.
    bool normalize();
    // Projection of this vector onto v; zero when |v|^2 is below 1e-8.
    ov_Vector projection(const ov_Vector& v) const;
    // This vector minus its projection onto v.
    ov_Vector perpendicular(const ov_Vector& v) const;
};

ov_Vector operator+(const ov_Vector& a, const ov_Vector& b);
ov_Vector operator-(const ov_Vector& a, const ov_Vector& b);
ov_Vector operator*(const ov_Vector& a, double d);
ov_Vector operator*(double d, const ov_Vector& a);
ov_Vector operator/(const ov_Vector& a, double d);
// Dot product.
double operator*(const ov_Vector& a, const ov_Vector& b);
// Cross product. Mind the low precedence of ^: write (a ^ b).
ov_Vector operator^(const ov_Vector& a, const ov_Vector& b);

// Equality: squared distance below 1e-12.
bool operator==(const ov_Vector& a, const ov_Vector& b);
bool operator!=(const ov_Vector& a, const ov_Vector& b);
// Lexicographic ordering on x, y, z, each compared with ov_CompareComponent.
// Independent of ==; used by the vector index.
int ov_CompareVectors(const ov_Vector& a, const ov_Vector& b);
bool operator<(const ov_Vector& a, const ov_Vector& b);
bool operator>(const ov_Vector& a, const ov_Vector& b);
bool operator<=(const ov_Vector& a, const ov_Vector& b);
bool operator>=(const ov_Vector& a, const ov_Vector& b);
