#pragma once

#include <string>

#include "math/ov_Vector.h"

// An ov_Vector with a homogeneous component w: 1 for a point, 0 for a
// direction. Inherited arithmetic acts on x, y, z and yields ov_Vector.
class ov_HVector : public ov_Vector {
  public:
    double w = 1.0;

    ov_HVector() = default;
    ov_HVector(double x, double y, double z, double w) : ov_Vector(x, y, z), w(w) {}
    ov_HVector(const ov_Vector& v, double w) : ov_Vector(v), w(w) {}
    ov_HVector(const ov_HVector&) = default;
    ov_HVector& operator=(const ov_HVector&) = default;
    // Copies x, y, z and makes this a point (w = 1).
    ov_HVector& operator=(const ov_Vector& v);

    ~ov_HVector() override;
    // Sets x, y, z and w = 1.
    void set(double x, double y, double z) override;
    void set(double x, double y, double z, double w);
    void set(const ov_Vector& v);
    void set(const ov_Vector& v, double w);
    // (0, 0, 0, 1).
    void init() override;
    // Writes "HVector(tag) = (x, y, z, w)" through ov_Printf.
    void Print(const std::string& tag) const override;
    // Writes "HVector = (x, y, z, w)" through ov_Printf.
    void Print() const override;

    void setW(double value) { w = value; }
    double getW() const { return w; }
    ov_Vector getVector() const { return ov_Vector(x, y, z); }
    void markPoint() { w = 1.0; }
    void markDirection() { w = 0.0; }
};

// x, y, z equal as ov_Vector and w within 1e-12.
bool operator==(const ov_HVector& a, const ov_HVector& b);
bool operator!=(const ov_HVector& a, const ov_HVector& b);
// Four-component dot product.
double operator*(const ov_HVector& a, const ov_HVector& b);
