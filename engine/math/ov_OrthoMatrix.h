#pragma once

#include <string>

#include "math/ov_Axis.h"
#include "math/ov_HVector.h"
#include "math/ov_Vector.h"

class ov_Angle;

// 4 x 4 matrix of rigid motions, stored row by row (element (i, j) at 4i + j)
// and acting on column vectors: translations live in column 3.
class ov_OrthoMatrix {
  public:
    ov_OrthoMatrix();  // identity
    ov_OrthoMatrix(const ov_OrthoMatrix&) = default;
    ov_OrthoMatrix& operator=(const ov_OrthoMatrix&) = default;

    // Resets to the identity.
    void init();
    // Identity with a rotation by angle (radians) about the axis; any other
    // axis value leaves the identity.
    void setRotation(double angle, ov_Axis axis);
    void setTranslation(double x, double y, double z);
    void setTranslation(const ov_Vector& v);
    // R_y(-head) * R_x(pitch) * R_z(-bank).
    void setEuler(double head, double pitch, double bank);
    void setEuler(const ov_Angle& angle);

    // Rigid inverse: transposes the 3 x 3 block and sets the translation to
    // -R^T t. Exact only for an orthonormal block; no test is made.
    bool invert();
    ov_OrthoMatrix getInverse() const;
    void transpose();

    // Row access: m[i][j] is element (i, j). No range test.
    double* operator[](unsigned row) { return m + 4 * row; }
    const double* operator[](unsigned row) const { return m + 4 * row; }

    // Range-checked element and row / column access; an index above 3
    // reports "ID Error" and changes nothing.
    void set(unsigned row, unsigned col, double value);
    void setRow(unsigned row, const ov_Vector& v);   // elements (row, 0..2)
    void setRow(unsigned row, const ov_HVector& v);  // elements (row, 0..3)
    void setCol(unsigned col, const ov_Vector& v);   // elements (0..2, col)
    void setCol(unsigned col, const ov_HVector& v);  // elements (0..3, col)
    // (0, 0, 0, 1) after reporting when the index is above 3.
    ov_HVector getRow(unsigned row) const;
    ov_HVector getCol(unsigned col) const;

    // All 16 elements within 1e-12.
    bool operator==(const ov_OrthoMatrix& b) const;
    bool operator!=(const ov_OrthoMatrix& b) const { return !(*this == b); }

    // this = this * b
    ov_OrthoMatrix& operator*=(const ov_OrthoMatrix& b);

    // "Matrix = " or "Matrix[tag] = ", then the four rows.
    void Print(const std::string& tag = "") const;

  protected:
    double m[16];
};

ov_OrthoMatrix operator*(const ov_OrthoMatrix& a, const ov_OrthoMatrix& b);
ov_HVector operator*(const ov_OrthoMatrix& a, const ov_HVector& h);
// h = M * h, all four components.
ov_HVector& operator*=(ov_HVector& h, const ov_OrthoMatrix& m);
// v = x, y, z of M * (v, 1); the fourth component is dropped.
ov_Vector& operator*=(ov_Vector& v, const ov_OrthoMatrix& m);
