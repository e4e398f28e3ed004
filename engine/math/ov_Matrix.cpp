/*
 * Adds general 4 x 4 inversion and arithmetic on top of ov_OrthoMatrix. Inversion runs in two
 * stages: decompose factors a copy of the elements and records its row swaps, then solve uses both
 * to produce the inverse one column at a time. The sums, differences and products go through small
 * helpers taking base-class references, so that mixed operand types share one path and the result
 * is an ov_Matrix. solveBasis uses the inverse to express a vector in three given directions.
 */
#include "math/ov_Matrix.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kTiny = 1e-12;
// Lies below kTiny on purpose: it keeps the divisions in decompose finite, while the final
// diagonal check still rejects the matrix.
constexpr double kPivotReplacement = 1e-16;

// Crout LU decomposition with implicit scaling and partial pivoting, in place
// on a row-major 4 x 4 array. False when a row is (nearly) zero or a pivot of
// the factors is (nearly) zero.
bool decompose(double a[16], int perm[4]) {
    // Holds the reciprocal of each row's largest magnitude, so that pivots are compared relative
    // to their own row.
    double scale[4];
    for (int i = 0; i < 4; ++i) {
        double big = 0.0;
        for (int j = 0; j < 4; ++j) big = std::fmax(big, std::fabs(a[4 * i + j]));
        // A NaN row gives no usable scale either.
        if (!(big >= kTiny)) return false;
        scale[i] = 1.0 / big;
    }
    for (int j = 0; j < 4; ++j) {
        // Entries above the diagonal belong to the upper factor and need no division. The lower
        // factor has an implied diagonal of 1, which lets both share the array.
        for (int i = 0; i < j; ++i) {
            double sum = a[4 * i + j];
            for (int k = 0; k < i; ++k) sum -= a[4 * i + k] * a[4 * k + j];
            a[4 * i + j] = sum;
        }
        double big = 0.0;
        int pivot = j;
        for (int i = j; i < 4; ++i) {
            double sum = a[4 * i + j];
            for (int k = 0; k < j; ++k) sum -= a[4 * i + k] * a[4 * k + j];
            a[4 * i + j] = sum;
            // With scaling, a 0.5 in a row whose largest entry is 1 scores 0.5 and beats a 1 in a
            // row whose largest entry is 100, which scores 0.01.
            double value = scale[i] * std::fabs(sum);
            if (value >= big) {
                big = value;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < 4; ++k) std::swap(a[4 * pivot + k], a[4 * j + k]);
            // Row j is finished after this step, so its old scale need not be kept.
            scale[pivot] = scale[j];
        }
        // Records the swap made at step j, not a finished permutation; solve has to replay the
        // swaps in the same order.
        perm[j] = pivot;
        if (std::fabs(a[4 * j + j]) < kTiny) a[4 * j + j] = kPivotReplacement;
        if (j < 3) {
            double d = a[4 * j + j];
            for (int i = j + 1; i < 4; ++i) a[4 * i + j] /= d;
        }
    }
    // The negated comparison also catches a NaN pivot, which the replacement test above lets
    // through.
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a[4 * i + i]) >= kTiny)) return false;
    return true;
}

// Overwrites b with the solution, given the factors and swaps of a successful decompose; the last
// loop divides by the pivots.
void solve(const double lu[16], const int perm[4], double b[4]) {
    for (int i = 0; i < 4; ++i) {
        int ip = perm[i];
        double sum = b[ip];
        // Since ip is never less than i, the swap cannot disturb the entries already solved.
        b[ip] = b[i];
        for (int k = 0; k < i; ++k) sum -= lu[4 * i + k] * b[k];
        b[i] = sum;
    }
    for (int i = 3; i >= 0; --i) {
        double sum = b[i];
        for (int k = i + 1; k < 4; ++k) sum -= lu[4 * i + k] * b[k];
        b[i] = sum / lu[4 * i + i];
    }
}

}  // namespace

ov_Matrix& ov_Matrix::operator=(const ov_OrthoMatrix& o) {
    ov_OrthoMatrix::operator=(o);
    return *this;
}

void ov_Matrix::setScaling(double x, double y, double z) {
    init();
    m[0] = x;
    m[5] = y;
    m[10] = z;
}

void ov_Matrix::setScaling(const ov_Vector& v) {
    setScaling(v.x, v.y, v.z);
}

bool ov_Matrix::invert() {
    // Factor a copy so that a failure leaves this matrix as it was.
    double lu[16];
    for (int i = 0; i < 16; ++i) lu[i] = m[i];
    int perm[4];
    if (!decompose(lu, perm)) return false;
    // Column j of the inverse is the solution for the j-th unit vector. Writing into m during the
    // loop is fine because solve reads only lu.
    for (int j = 0; j < 4; ++j) {
        double col[4] = {0.0, 0.0, 0.0, 0.0};
        col[j] = 1.0;
        solve(lu, perm, col);
        for (int i = 0; i < 4; ++i) m[4 * i + j] = col[i];
    }
    return true;
}

ov_Matrix ov_Matrix::getInverse() const {
    ov_Matrix r(*this);
    // If inversion fails, r still holds this matrix's own values and those are returned;
    // isSingular tells the two cases apart.
    r.invert();
    return r;
}

bool ov_Matrix::isSingular() const {
    double lu[16];
    for (int i = 0; i < 16; ++i) lu[i] = m[i];
    int perm[4];
    return !decompose(lu, perm);
}

ov_Matrix& ov_Matrix::operator+=(const ov_OrthoMatrix& b) {
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j) (*this)[i][j] += b[i][j];
    return *this;
}

ov_Matrix& ov_Matrix::operator-=(const ov_OrthoMatrix& b) {
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j) (*this)[i][j] -= b[i][j];
    return *this;
}

ov_Matrix& ov_Matrix::operator*=(const ov_OrthoMatrix& b) {
    ov_OrthoMatrix::operator*=(b);
    return *this;
}

namespace {
ov_Matrix sum(const ov_OrthoMatrix& a, const ov_OrthoMatrix& b) {
    ov_Matrix r(a);
    r += b;
    return r;
}
ov_Matrix difference(const ov_OrthoMatrix& a, const ov_OrthoMatrix& b) {
    ov_Matrix r(a);
    r -= b;
    return r;
}
// Both parameters are base references, so * picks the ov_OrthoMatrix product; with an ov_Matrix
// operand it would come back here through the operators below.
ov_Matrix product(const ov_OrthoMatrix& a, const ov_OrthoMatrix& b) {
    return ov_Matrix(static_cast<const ov_OrthoMatrix&>(a) * b);
}
}  // namespace

// The overload for two ov_Matrix operands is needed beside the mixed ones, which would otherwise
// be equally good matches and make the call ambiguous.
ov_Matrix operator+(const ov_Matrix& a, const ov_Matrix& b) {
    return sum(a, b);
}
ov_Matrix operator+(const ov_Matrix& a, const ov_OrthoMatrix& b) {
    return sum(a, b);
}
ov_Matrix operator+(const ov_OrthoMatrix& a, const ov_Matrix& b) {
    return sum(a, b);
}
ov_Matrix operator-(const ov_Matrix& a, const ov_Matrix& b) {
    return difference(a, b);
}
ov_Matrix operator-(const ov_Matrix& a, const ov_OrthoMatrix& b) {
    return difference(a, b);
}
ov_Matrix operator-(const ov_OrthoMatrix& a, const ov_Matrix& b) {
    return difference(a, b);
}
ov_Matrix operator*(const ov_Matrix& a, const ov_Matrix& b) {
    return product(a, b);
}
ov_Matrix operator*(const ov_Matrix& a, const ov_OrthoMatrix& b) {
    return product(a, b);
}
ov_Matrix operator*(const ov_OrthoMatrix& a, const ov_Matrix& b) {
    return product(a, b);
}

ov_HVector operator*(const ov_Matrix& a, const ov_HVector& h) {
    // The cast avoids choosing this same operator again.
    return static_cast<const ov_OrthoMatrix&>(a) * h;
}

// Returns the coefficients (x, y, z) with x*a + y*b + z*c = v: for a = (2, 0, 0), b = (0, 4, 0), c
// = (0, 0, 1) and v = (6, 2, 5) they are (3, 0.5, 5). Dependent directions give a default
// ov_Vector, with no other sign of failure.
ov_Vector solveBasis(const ov_Vector& v, const ov_Vector& a, const ov_Vector& b,
                     const ov_Vector& c) {
    ov_Matrix m;
    m.setCol(0, a);
    m.setCol(1, b);
    m.setCol(2, c);
    if (!m.invert()) return ov_Vector();
    return (m * ov_HVector(v, 1.0)).getVector();
}
