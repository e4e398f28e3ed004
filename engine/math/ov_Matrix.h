#pragma once

#include "math/ov_OrthoMatrix.h"

// General 4 x 4 matrix: adds scaling, inversion by LU decomposition, sums and
// differences to the rigid matrix.
class ov_Matrix : public ov_OrthoMatrix {
  public:
    ov_Matrix() = default;  // identity
    ov_Matrix(const ov_Matrix&) = default;
    explicit ov_Matrix(const ov_OrthoMatrix& o) : ov_OrthoMatrix(o) {}
    ov_Matrix& operator=(const ov_Matrix&) = default;
    ov_Matrix& operator=(const ov_OrthoMatrix& o);

    // Identity with diagonal (x, y, z, 1).
    void setScaling(double x, double y, double z);
    void setScaling(const ov_Vector& v);

    // General inverse (LU with implicit scaling and partial pivoting). False
    // for a singular matrix, which is then left as it was.
    bool invert();
    // The general inverse; a copy of this matrix when it is singular.
    ov_Matrix getInverse() const;
    bool isSingular() const;
    bool isInvertible() const { return !isSingular(); }

    ov_Matrix& operator+=(const ov_OrthoMatrix& b);
    ov_Matrix& operator-=(const ov_OrthoMatrix& b);
    // this = this * b
    ov_Matrix& operator*=(const ov_OrthoMatrix& b);
};

ov_Matrix operator+(const ov_Matrix& a, const ov_Matrix& b);
ov_Matrix operator+(const ov_Matrix& a, const ov_OrthoMatrix& b);
ov_Matrix operator+(const ov_OrthoMatrix& a, const ov_Matrix& b);
ov_Matrix operator-(const ov_Matrix& a, const ov_Matrix& b);
ov_Matrix operator-(const ov_Matrix& a, const ov_OrthoMatrix& b);
ov_Matrix operator-(const ov_OrthoMatrix& a, const ov_Matrix& b);
ov_Matrix operator*(const ov_Matrix& a, const ov_Matrix& b);
ov_Matrix operator*(const ov_Matrix& a, const ov_OrthoMatrix& b);
ov_Matrix operator*(const ov_OrthoMatrix& a, const ov_Matrix& b);
ov_HVector operator*(const ov_Matrix& a, const ov_HVector& h);

// Coefficients (s, t, u) with s*a + t*b + u*c = v; (0, 0, 0) when a, b, c
// are linearly dependent.
ov_Vector solveBasis(const ov_Vector& v, const ov_Vector& a, const ov_Vector& b,
                     const ov_Vector& c);
