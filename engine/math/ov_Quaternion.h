#pragma once

#include "math/ov_Angle.h"
#include "math/ov_Matrix.h"
#include "math/ov_Vector.h"

// Quaternion s + v. Default construction is the zero quaternion; init() gives
// the identity.
class ov_Quaternion {
  public:
    double s = 0.0;
    ov_Vector v;

    ov_Quaternion() = default;
    ov_Quaternion(double s, double x, double y, double z) : s(s), v(x, y, z) {}
    ov_Quaternion(double s, const ov_Vector& v) : s(s), v(v) {}
    ov_Quaternion(const ov_Quaternion&) = default;
    ov_Quaternion& operator=(const ov_Quaternion&) = default;

    void init();  // identity (1; 0, 0, 0)
    void set(double s, double x, double y, double z);
    void set(double s, const ov_Vector& v);
    // Rotation by angle (radians) about axis; nothing changes when the axis
    // is shorter than 1e-12.
    void setAxisRotation(double angle, const ov_Vector& axis);
    void setAxisRotation(double angle, double x, double y, double z);
    // Q_y(-h) * Q_x(p) * Q_z(-b).
    void setEuler(double h, double p, double b);
    void setEuler(const ov_Angle& angle);

    ov_Angle toAngle() const;
    ov_Matrix toMatrix() const;

    double normSquared() const;
    double magnitude() const;
    // False (unchanged) when normSquared is below 1e-12.
    bool normalize();
    void conjugate();
    ov_Quaternion getConjugate() const;
    // False (unchanged) when normSquared is below 1e-12.
    bool invert();
    ov_Quaternion getInverse() const;

    ov_Quaternion operator-() const { return ov_Quaternion(-s, -v); }
    ov_Quaternion& operator*=(double d);
    ov_Quaternion& operator/=(double d);
    ov_Quaternion& operator+=(const ov_Quaternion& q);
    ov_Quaternion& operator-=(const ov_Quaternion& q);
    // this = this * q
    ov_Quaternion& operator*=(const ov_Quaternion& q);

    // Scalars within 1e-12 and vector parts equal as ov_Vector.
    bool operator==(const ov_Quaternion& q) const;
    bool operator!=(const ov_Quaternion& q) const { return !(*this == q); }
};

ov_Quaternion operator*(const ov_Quaternion& a, const ov_Quaternion& b);
ov_Quaternion operator+(const ov_Quaternion& a, const ov_Quaternion& b);
ov_Quaternion operator-(const ov_Quaternion& a, const ov_Quaternion& b);
ov_Quaternion operator*(const ov_Quaternion& a, double d);
ov_Quaternion operator*(double d, const ov_Quaternion& a);
ov_Quaternion operator/(const ov_Quaternion& a, double d);
double quaternionDot(const ov_Quaternion& a, const ov_Quaternion& b);
// q applied to u: u rotated by q for a unit q (scaled by normSquared otherwise).
ov_Vector operator*(const ov_Quaternion& q, const ov_Vector& u);

// (1 - t) a + t b, normalised.
ov_Quaternion quaternionLerp(const ov_Quaternion& a, const ov_Quaternion& b, double t);
// Spherical linear interpolation along the shorter arc.
ov_Quaternion quaternionSlerp(const ov_Quaternion& a, const ov_Quaternion& b, double t);

// Head and pitch of direction v, bank 0. Reports "Zero Vector Error." and
// gives (0, 0, 0) for a zero vector.
ov_Angle VectorToHeadPitch(const ov_Vector& v);
// The angle mapping (0, 0, -1) to vec and (0, 1, 0) into the plane of vec
// and upvec.
ov_Angle vectorsToAngle(const ov_Vector& vec, const ov_Vector& upvec);
