#pragma once

#include <cstdint>

#include "math/ov_Angle.h"
#include "math/ov_Axis.h"
#include "math/ov_HVector.h"
#include "math/ov_Matrix.h"
#include "math/ov_OrthoMatrix.h"
#include "math/ov_Vector.h"
#include "base/ov_BaseObject.h"

// Placement of anything positioned in a scene: a position, an orientation
// kept three ways (direction vector, up vector and head/pitch/bank angle) and
// a uniform plus per-axis scale. Operations named gl* work in the parent's
// (global) frame, lo* in the object's own frame.
//
// Every setter returns true on success; on failure it reports through the
// error channel ("ov_MatrixAdmin"), returns false and changes nothing. The
// three-doubles forms behave like their ov_Vector forms; the two-point
// rotations report code 1 in the vector form and code 2 in the doubles form.
class ov_MatrixAdmin : public ov_BaseObject {
  public:
    explicit ov_MatrixAdmin(int32_t objectType = OV_UNSET);
    virtual ~ov_MatrixAdmin();

    ov_Vector getPosition() const { return position.getVector(); }
    ov_Vector getVec() const { return vec.getVector(); }
    ov_Vector getUpvec() const { return upvec.getVector(); }
    ov_Angle getAngle() const { return angle; }
    double getScale() const { return scale; }
    // The axis scale; 0 for a value other than AXIS_X, AXIS_Y, AXIS_Z.
    double getScale(ov_Axis axis) const;
    bool isScaled() const { return scaled; }

    // M: the rigid matrix times the scaling when scaled.
    ov_Matrix getMatrix() const;
    // General inverse of M.
    ov_Matrix getInverseMatrix() const;
    // O = T(position) * E(angle).
    const ov_OrthoMatrix& getOrthoMatrix() const { return orthoMatrix; }
    // Rigid inverse of O.
    ov_OrthoMatrix getInverseOrthoMatrix() const { return orthoMatrix.getInverse(); }

    // Scale factors below 1e-8 in absolute value are refused ("Zero Scale
    // Error.", code 1 uniform, 2 one axis, 3 three axes).
    bool setScale(double s);
    bool setScale(double s, ov_Axis axis);
    bool setScale(double x, double y, double z);
    // Multiply the scale(s); the products are tested as for setScale.
    bool prdScale(double s);
    bool prdScale(double s, ov_Axis axis);
    bool prdScale(double x, double y, double z);

    bool glPlace(const ov_Vector& point);
    bool glPlace(double x, double y, double z);
    bool glShift(const ov_Vector& v);
    bool glShift(double x, double y, double z);
    // Moves along the object's own axes; the scale does not apply.
    bool loShift(const ov_Vector& v);
    bool loShift(double x, double y, double z);

    bool setAngle(double h, double p, double b);
    bool setAngle(const ov_Angle& a);
    // Turns by the given angle relative to the current orientation.
    bool loTurn(double h, double p, double b);
    bool loTurn(const ov_Angle& a);

    // Looks at a global point (local point for loFocus), keeping the bank.
    bool glFocus(const ov_Vector& point);
    bool glFocus(double x, double y, double z);
    bool loFocus(const ov_Vector& point);
    bool loFocus(double x, double y, double z);

    // New direction / up vector (normalised); the angle is derived from them.
    bool glVec(const ov_Vector& v);
    bool glVec(double x, double y, double z);
    bool glUpvec(const ov_Vector& v);
    bool glUpvec(double x, double y, double z);
    bool loUpvec(const ov_Vector& v);
    bool loUpvec(double x, double y, double z);

    // Rotations of the position (and, for *WithVec, of the orientation) by
    // angle radians about a coordinate axis through `origin`, or about the
    // directed line from a to b (right-handed).
    bool glRotate(const ov_Vector& origin, ov_Axis axis, double angle);
    bool glRotate(double ox, double oy, double oz, ov_Axis axis, double angle);
    bool glRotate(const ov_Vector& a, const ov_Vector& b, double angle);
    bool glRotate(double ax, double ay, double az, double bx, double by, double bz, double angle);
    // Axis given in the local frame, scale included.
    bool loRotate(const ov_Vector& origin, ov_Axis axis, double angle);
    bool loRotate(double ox, double oy, double oz, ov_Axis axis, double angle);
    bool loRotate(const ov_Vector& a, const ov_Vector& b, double angle);
    bool loRotate(double ax, double ay, double az, double bx, double by, double bz, double angle);
    bool glRotateWithVec(const ov_Vector& origin, ov_Axis axis, double angle);
    bool glRotateWithVec(double ox, double oy, double oz, ov_Axis axis, double angle);
    bool glRotateWithVec(const ov_Vector& a, const ov_Vector& b, double angle);
    bool glRotateWithVec(double ax, double ay, double az, double bx, double by, double bz,
                         double angle);
    // Axis given in the local frame without the scale.
    bool loRotateWithVec(const ov_Vector& origin, ov_Axis axis, double angle);
    bool loRotateWithVec(double ox, double oy, double oz, ov_Axis axis, double angle);
    bool loRotateWithVec(const ov_Vector& a, const ov_Vector& b, double angle);
    bool loRotateWithVec(double ax, double ay, double az, double bx, double by, double bz,
                         double angle);

    // Sets out's head and pitch from a direction (bank untouched). A zero
    // direction reports "Zero Vector Error." and leaves out unchanged.
    bool VectorToHeadPitch(ov_Angle& out, const ov_Vector& direction) const;

    // The angle of a direction and an up vector by the same rules as the
    // placement's own orientation (tolerance 1e-8); reports like
    // VectorToHeadPitch for a zero direction.
    ov_Angle anglesFromVectors(const ov_Vector& direction, const ov_Vector& up) const;

  private:
    enum class Form { Vectors, Doubles };

    void rebuild();
    void reorient();
    void vectorsFromAngle();
    void recomputeScaled();
    // Rot(A, B, theta) of the two-point rotations.
    static ov_OrthoMatrix twoPointMatrix(const ov_Vector& a, const ov_Vector& b, double theta);
    // T(c) * R * T(-c).
    static ov_OrthoMatrix axisMatrix(const ov_Vector& c, ov_Axis axis, double theta);
    void applyToPosition(const ov_Matrix& p);
    void applyToAll(const ov_Matrix& p);
    bool twoPointFails(const ov_Vector& a, const ov_Vector& b, const char* function,
                       Form form) const;
    bool focusOn(const ov_Vector& direction);
    bool setUpvecChecked(ov_Vector turned, const char* function, const char* zeroMessage);

    ov_OrthoMatrix orthoMatrix;
    ov_HVector position{0.0, 0.0, 0.0, 1.0};
    ov_HVector vec{0.0, 0.0, -1.0, 0.0};
    ov_HVector upvec{0.0, 1.0, 0.0, 0.0};
    ov_Angle angle;
    double scale = 1.0;
    double xScale = 1.0;
    double yScale = 1.0;
    double zScale = 1.0;
    bool scaled = false;
};
