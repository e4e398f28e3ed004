/*
 * Builds and combines 4 x 4 transforms held in one flat array of 16 doubles. The rotation and
 * translation setters reset the array first, so each replaces the old transform; motions are
 * composed by multiplying matrices, where the right-hand factor acts first on a column vector. The
 * indexed setters can write any element, so nothing here keeps a matrix rigid, although invert()
 * relies on it.
 */
#include "math/ov_OrthoMatrix.h"

#include <cmath>
#include <utility>

#include "math/ov_Angle.h"
#include "base/ov_Error.h"

namespace {
const char* const kIDError = "ID Error";
}

ov_OrthoMatrix::ov_OrthoMatrix() {
    init();
}

// i % 5 is 0 at 0, 5, 10 and 15, which are the diagonal elements in row-by-row storage.
void ov_OrthoMatrix::init() {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// Positive angles follow the right-hand rule: a quarter turn about AXIS_Z has c = 0 and s = 1 and
// takes (1, 0, 0) to (0, 1, 0).
void ov_OrthoMatrix::setRotation(double angle, ov_Axis axis) {
    init();
    double c = std::cos(angle);
    double s = std::sin(angle);
    switch (axis) {
        case AXIS_X:
            m[5] = c;
            m[6] = -s;
            m[9] = s;
            m[10] = c;
            break;
        case AXIS_Y:
            m[0] = c;
            m[2] = s;
            m[8] = -s;
            m[10] = c;
            break;
        case AXIS_Z:
            m[0] = c;
            m[1] = -s;
            m[4] = s;
            m[5] = c;
            break;
        default:
            break;
    }
}

void ov_OrthoMatrix::setTranslation(double x, double y, double z) {
    init();
    m[3] = x;
    m[7] = y;
    m[11] = z;
}

void ov_OrthoMatrix::setTranslation(const ov_Vector& v) {
    setTranslation(v.x, v.y, v.z);
}

// Bank acts first on a vector, then pitch, then head. With the negated head, a head of pi/2 turns
// (0, 0, -1) into (1, 0, 0), the convention that VectorToHeadPitch reads back.
void ov_OrthoMatrix::setEuler(double head, double pitch, double bank) {
    ov_OrthoMatrix ry, rx, rz;
    ry.setRotation(-head, AXIS_Y);
    rx.setRotation(pitch, AXIS_X);
    rz.setRotation(-bank, AXIS_Z);
    *this = (ry * rx) * rz;
}

void ov_OrthoMatrix::setEuler(const ov_Angle& angle) {
    setEuler(angle.h, angle.p, angle.b);
}

bool ov_OrthoMatrix::invert() {
    // Copied first because the next loop overwrites column 3 while it still needs the old
    // translation.
    double t0 = m[3], t1 = m[7], t2 = m[11];
    // Must run before the transpose: it dots t with the columns of the old block. For a quarter
    // turn about z with t = (1, 2, 0) it gives (-2, 1, 0), and the finished inverse takes (1, 2,
    // 0) back to the origin.
    for (int i = 0; i < 3; ++i) m[4 * i + 3] = -(t0 * m[i] + t1 * m[4 + i] + t2 * m[8 + i]);
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) std::swap(m[4 * i + j], m[4 * j + i]);
    return true;
}

// r is an ov_OrthoMatrix, so the rigid invert() runs here even if the object is an ov_Matrix
// reached through a base reference.
ov_OrthoMatrix ov_OrthoMatrix::getInverse() const {
    ov_OrthoMatrix r(*this);
    r.invert();
    return r;
}

// Swaps across the whole 4 x 4 diagonal, unlike invert(), so a translation ends up in the bottom
// row.
void ov_OrthoMatrix::transpose() {
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) std::swap(m[4 * i + j], m[4 * j + i]);
}

void ov_OrthoMatrix::set(unsigned row, unsigned col, double value) {
    // The indices are unsigned, so a negative argument arrives as a huge value and fails this test
    // too.
    if (row > 3 || col > 3) {
        ov_ReportError("ov_OrthoMatrix", "set", 1, kIDError);
        return;
    }
    m[4 * row + col] = value;
}

void ov_OrthoMatrix::setRow(unsigned row, const ov_Vector& v) {
    if (row > 3) {
        ov_ReportError("ov_OrthoMatrix", "setRow", 1, kIDError);
        return;
    }
    m[4 * row] = v.x;
    m[4 * row + 1] = v.y;
    m[4 * row + 2] = v.z;
}

void ov_OrthoMatrix::setRow(unsigned row, const ov_HVector& v) {
    if (row > 3) {
        ov_ReportError("ov_OrthoMatrix", "setRow", 2, kIDError);
        return;
    }
    m[4 * row] = v.x;
    m[4 * row + 1] = v.y;
    m[4 * row + 2] = v.z;
    m[4 * row + 3] = v.w;
}

void ov_OrthoMatrix::setCol(unsigned col, const ov_Vector& v) {
    if (col > 3) {
        ov_ReportError("ov_OrthoMatrix", "setCol", 1, kIDError);
        return;
    }
    m[col] = v.x;
    m[4 + col] = v.y;
    m[8 + col] = v.z;
}

void ov_OrthoMatrix::setCol(unsigned col, const ov_HVector& v) {
    if (col > 3) {
        ov_ReportError("ov_OrthoMatrix", "setCol", 2, kIDError);
        return;
    }
    m[col] = v.x;
    m[4 + col] = v.y;
    m[8 + col] = v.z;
    m[12 + col] = v.w;
}

ov_HVector ov_OrthoMatrix::getRow(unsigned row) const {
    if (row > 3) {
        ov_ReportError("ov_OrthMatrix", "getRow", 1, kIDError);
        return ov_HVector(0, 0, 0, 1);
    }
    return ov_HVector(m[4 * row], m[4 * row + 1], m[4 * row + 2], m[4 * row + 3]);
}

ov_HVector ov_OrthoMatrix::getCol(unsigned col) const {
    if (col > 3) {
        ov_ReportError("ov_OrthMatrix", "getCol", 1, kIDError);
        return ov_HVector(0, 0, 0, 1);
    }
    return ov_HVector(m[col], m[4 + col], m[8 + col], m[12 + col]);
}

bool ov_OrthoMatrix::operator==(const ov_OrthoMatrix& b) const {
    // The negated less-than makes a NaN element count as a difference.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(m[i] - b.m[i]) < 1e-12)) return false;
    return true;
}

// The product is built in a separate matrix before the assignment, so m *= m works.
ov_OrthoMatrix& ov_OrthoMatrix::operator*=(const ov_OrthoMatrix& b) {
    *this = *this * b;
    return *this;
}

void ov_OrthoMatrix::Print(const std::string& tag) const {
    ov_ReportMessage(tag.empty() ? std::string("Matrix = ") : "Matrix[" + tag + "] = ");
    for (int i = 0; i < 4; ++i)
        ov_Printf("\t| %10.6f %10.6f %10.6f %10.6f |", m[4 * i], m[4 * i + 1], m[4 * i + 2],
                  m[4 * i + 3]);
}

ov_OrthoMatrix operator*(const ov_OrthoMatrix& a, const ov_OrthoMatrix& b) {
    ov_OrthoMatrix r;
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    return r;
}

// The results go to a buffer because each one needs all four old components of h.
ov_HVector operator*(const ov_OrthoMatrix& a, const ov_HVector& h) {
    double out[4];
    for (unsigned i = 0; i < 4; ++i)
        out[i] = a[i][0] * h.x + a[i][1] * h.y + a[i][2] * h.z + a[i][3] * h.w;
    return ov_HVector(out[0], out[1], out[2], out[3]);
}

// The matrix stands on the left of the product, so successive calls apply their matrices in call
// order; the matrix *= multiplies on the right instead.
ov_HVector& operator*=(ov_HVector& h, const ov_OrthoMatrix& m) {
    h = m * h;
    return h;
}

ov_Vector& operator*=(ov_Vector& v, const ov_OrthoMatrix& m) {
    // The fourth component of 1 is what lets column 3 add its translation.
    ov_HVector r = m * ov_HVector(v, 1.0);
    v.x = r.x;
    v.y = r.y;
    v.z = r.z;
    return v;
}
