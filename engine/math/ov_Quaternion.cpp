/*
 * Represents rotations as a scalar and a vector part, and converts between them, head/pitch/bank
 * angles and matrices. Products compose rotations with the right-hand factor acting first, the
 * same order and signs as the matrix code, so both setEuler versions describe the same turn.
 * Conversion back to angles rotates a forward and an up vector and measures where they land.
 * Operations that need a unit quaternion normalise a copy, and a nearly zero one passes through
 * unchanged.
 */
#include "math/ov_Quaternion.h"

#include <cmath>

#include "base/ov_Error.h"

namespace {
constexpr double kEpsilon = 1e-12;
constexpr double kDirectionEpsilon = 1e-8;
constexpr double kHalfPi = 1.57079632679489661923;
}  // namespace

void ov_Quaternion::init() {
    set(1.0, 0.0, 0.0, 0.0);
}

void ov_Quaternion::set(double ns, double x, double y, double z) {
    s = ns;
    v.set(x, y, z);
}

void ov_Quaternion::set(double ns, const ov_Vector& nv) {
    s = ns;
    v = nv;
}

// The axis need not be a unit vector, as its length is divided out: an angle of pi about (0, 0, 2)
// gives s = 0 and v = (0, 0, 1).
void ov_Quaternion::setAxisRotation(double angle, const ov_Vector& axis) {
    double len = axis.length();
    if (len < kEpsilon) return;
    s = std::cos(angle / 2.0);
    v = axis * (std::sin(angle / 2.0) / len);
}

void ov_Quaternion::setAxisRotation(double angle, double x, double y, double z) {
    setAxisRotation(angle, ov_Vector(x, y, z));
}

void ov_Quaternion::setEuler(double h, double p, double b) {
    // These start as zero quaternions, and each is filled because its axis has length 1.
    ov_Quaternion qy, qx, qz;
    qy.setAxisRotation(-h, 0.0, 1.0, 0.0);
    qx.setAxisRotation(p, 1.0, 0.0, 0.0);
    qz.setAxisRotation(-b, 0.0, 0.0, 1.0);
    *this = (qy * qx) * qz;
}

void ov_Quaternion::setEuler(const ov_Angle& angle) {
    setEuler(angle.h, angle.p, angle.b);
}

namespace {
ov_Quaternion normalizedCopy(const ov_Quaternion& q) {
    ov_Quaternion c(q);
    c.normalize();  // unchanged when (nearly) zero
    return c;
}
}  // namespace

// Tracks the images of forward (0, 0, -1) and up (0, 1, 0). A zero quaternion maps both to zero,
// so VectorToHeadPitch reports an error and all three angles come out 0.
ov_Angle ov_Quaternion::toAngle() const {
    ov_Quaternion q = normalizedCopy(*this);
    return vectorsToAngle(q * ov_Vector(0.0, 0.0, -1.0), q * ov_Vector(0.0, 1.0, 0.0));
}

// Goes through the angles, so a zero quaternion gives the identity matrix after the error report.
ov_Matrix ov_Quaternion::toMatrix() const {
    ov_Matrix m;
    m.setEuler(normalizedCopy(*this).toAngle());
    return m;
}

double ov_Quaternion::normSquared() const {
    return s * s + v * v;
}

double ov_Quaternion::magnitude() const {
    return std::sqrt(normSquared());
}

bool ov_Quaternion::normalize() {
    // The limit applies to the squared norm, so magnitudes below 1e-6 are refused.
    if (normSquared() < kEpsilon) return false;
    double mag = magnitude();
    s /= mag;
    v /= mag;
    return true;
}

void ov_Quaternion::conjugate() {
    v = -v;
}

// Equals the inverse only for a unit quaternion; getInverse also divides by the squared norm.
ov_Quaternion ov_Quaternion::getConjugate() const {
    return ov_Quaternion(s, -v);
}

// Conjugate over squared norm: (2; 0, 0, 0) has n = 4 and becomes (0.5; 0, 0, 0), and their
// product is 1.
bool ov_Quaternion::invert() {
    double n = normSquared();
    if (n < kEpsilon) return false;
    s = s / n;
    v = -v / n;
    return true;
}

ov_Quaternion ov_Quaternion::getInverse() const {
    ov_Quaternion q(*this);
    q.invert();
    return q;
}

ov_Quaternion& ov_Quaternion::operator*=(double d) {
    s *= d;
    v *= d;
    return *this;
}

ov_Quaternion& ov_Quaternion::operator/=(double d) {
    s /= d;
    v /= d;
    return *this;
}

ov_Quaternion& ov_Quaternion::operator+=(const ov_Quaternion& q) {
    s += q.s;
    v += q.v;
    return *this;
}

ov_Quaternion& ov_Quaternion::operator-=(const ov_Quaternion& q) {
    s -= q.s;
    v -= q.v;
    return *this;
}

ov_Quaternion& ov_Quaternion::operator*=(const ov_Quaternion& q) {
    *this = *this * q;
    return *this;
}

// Compares components, not rotations: a unit q and -q turn vectors alike but are unequal here.
bool ov_Quaternion::operator==(const ov_Quaternion& q) const {
    return std::fabs(s - q.s) < kEpsilon && v == q.v;
}

ov_Quaternion operator*(const ov_Quaternion& a, const ov_Quaternion& b) {
    // Between vectors * is the dot product and ^ the cross product. ^ binds more loosely than +,
    // so its parentheses are required.
    return ov_Quaternion(a.s * b.s - a.v * b.v, a.s * b.v + b.s * a.v + (a.v ^ b.v));
}

ov_Quaternion operator+(const ov_Quaternion& a, const ov_Quaternion& b) {
    return ov_Quaternion(a.s + b.s, a.v + b.v);
}

ov_Quaternion operator-(const ov_Quaternion& a, const ov_Quaternion& b) {
    return ov_Quaternion(a.s - b.s, a.v - b.v);
}

ov_Quaternion operator*(const ov_Quaternion& a, double d) {
    return ov_Quaternion(a.s * d, a.v * d);
}

ov_Quaternion operator*(double d, const ov_Quaternion& a) {
    return ov_Quaternion(a.s * d, a.v * d);
}

ov_Quaternion operator/(const ov_Quaternion& a, double d) {
    return ov_Quaternion(a.s / d, a.v / d);
}

double quaternionDot(const ov_Quaternion& a, const ov_Quaternion& b) {
    return a.s * b.s + a.v * b.v;
}

// Expanded form of q u q*, without building quaternions. For a quarter turn about z and u = (1, 0,
// 0), the first and last terms vanish and the middle one gives (0, 1, 0).
ov_Vector operator*(const ov_Quaternion& q, const ov_Vector& u) {
    return (q.s * q.s - q.v * q.v) * u + (2.0 * q.s) * (q.v ^ u) + (2.0 * (q.v * u)) * q.v;
}

// The blend is used as given, with no sign flip. If a and b cancel, as opposite quaternions do at
// t = 0.5, the zero sum is returned unnormalised.
ov_Quaternion quaternionLerp(const ov_Quaternion& a, const ov_Quaternion& b, double t) {
    ov_Quaternion q = (1.0 - t) * a + t * b;
    q.normalize();
    return q;
}

ov_Quaternion quaternionSlerp(const ov_Quaternion& a, const ov_Quaternion& b, double t) {
    // Both cases are the same rotation, so there is no arc to follow; a is returned as passed, not
    // normalised.
    if (a == b || a == -b) return a;
    // q and -q give the same rotation, so negating b when the dot product is negative picks the
    // shorter way round.
    ov_Quaternion c = quaternionDot(a, b) < 0.0 ? -b : b;
    ov_Quaternion an = normalizedCopy(a);
    ov_Quaternion cn = normalizedCopy(c);
    double d = quaternionDot(an, cn);
    // Rounding can push the dot product of two unit quaternions past 1, where acos yields NaN.
    if (d > 1.0) d = 1.0;
    if (d < -1.0) d = -1.0;
    double theta = std::acos(d);
    double sinTheta = std::sin(theta);
    if (std::fabs(sinTheta) < kEpsilon) return quaternionLerp(a, b, t);
    // The test above keeps the divisor at 1e-12 or more. At t = 0.5 and theta = pi/3 both weights
    // are 0.5 / 0.866, about 0.577, which keeps the result at unit length.
    return (std::sin((1.0 - t) * theta) / sinTheta) * an + (std::sin(t * theta) / sinTheta) * cn;
}

ov_Angle VectorToHeadPitch(const ov_Vector& v) {
    ov_Vector u(v);
    if (!u.normalize()) {
        ov_ReportError("ov_Quaternion", "VectorToHeadPitch", 1, "Zero Vector Error.");
        return ov_Angle();
    }
    // Rounding may leave |y| a hair above 1, where asin has no value.
    double y = u.y > 1.0 ? 1.0 : (u.y < -1.0 ? -1.0 : u.y);
    ov_Angle angle;
    angle.p = std::asin(y);
    // With z near 0 the direction is sideways or vertical. A vertical one has no head of its own,
    // so 0 is chosen rather than an angle made from rounding noise.
    if (std::fabs(u.z) < kDirectionEpsilon) {
        if (std::fabs(u.x) < kDirectionEpsilon)
            angle.h = 0.0;
        else
            angle.h = u.x > 0.0 ? kHalfPi : -kHalfPi;
    } else {
        // Head 0 faces -z and grows towards +x: the direction (1, 0, -1) gives pi/4.
        angle.h = std::atan2(u.x, -u.z);
    }
    angle.b = 0.0;
    return angle;
}

// Undoes head and then pitch on upvec, which leaves only the bank turn about z. setEuler turns by
// -bank, so up lands on (sin b, cos b) and atan2(x, y) returns b. Any part of upvec along vec
// falls on z and is ignored; if nothing else remains, bank is 0.
ov_Angle vectorsToAngle(const ov_Vector& vec, const ov_Vector& upvec) {
    ov_Angle angle = VectorToHeadPitch(vec);
    ov_Quaternion undoPitch, undoHead;
    undoPitch.setAxisRotation(-angle.p, 1.0, 0.0, 0.0);
    // Positive because setEuler applies the head negated.
    undoHead.setAxisRotation(angle.h, 0.0, 1.0, 0.0);
    ov_Vector u = (undoPitch * undoHead) * upvec;
    if (std::fabs(u.y) < kEpsilon) {
        if (std::fabs(u.x) < kEpsilon)
            angle.b = 0.0;
        else
            angle.b = u.x > 0.0 ? kHalfPi : -kHalfPi;
    } else {
        angle.b = std::atan2(u.x, u.y);
    }
    return angle;
}
