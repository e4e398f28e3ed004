/*
 * Keeps a rigid matrix in step with a position and an orientation that is stored both as vectors
 * and as head, pitch and bank. Data flows two ways: setting an angle derives the direction and up
 * vectors from it, while setting or rotating the vectors goes through reorient, which derives the
 * angle back. Both ways, like the moves and scale setters, end in rebuild, so orthoMatrix matches
 * position and angle whenever a setter returns. Scale stays out of that matrix and enters only
 * when getMatrix composes the full one. Matrices act on column vectors, so in a product the
 * rightmost factor applies first.
 */
#include "model/ov_MatrixAdmin.h"

#include <cmath>

#include "base/ov_Error.h"

namespace {

constexpr const char* kClass = "ov_MatrixAdmin";
constexpr double kScaleEpsilon = 1e-8;  // smallest accepted scale factor
constexpr double kAngleEpsilon = 1e-8;  // degenerate directions in angle derivation
constexpr double kParallelLimit = 0.99999999;
constexpr double kHalfPi = 1.5707963267948966;

// A refused scale factor: too close to zero (NaN is refused as well, so the
// matrices can never fill with NaN).
bool badScale(double s) {
    // Written as a negated >= because a comparison with NaN is false, which makes the result true.
    // The absolute value lets negative factors such as -2 through.
    return !(std::fabs(s) >= kScaleEpsilon);
}

// With w = 0 the translation column is multiplied away, so only the rotation acts on v.
ov_Vector turnDirection(const ov_OrthoMatrix& m, const ov_Vector& v) {
    return (m * ov_HVector(v, 0.0)).getVector();
}

ov_Vector transformPoint(const ov_OrthoMatrix& m, const ov_Vector& v) {
    return (m * ov_HVector(v, 1.0)).getVector();
}

// Relies on a default-constructed ov_OrthoMatrix being the identity, so that setting the
// translation leaves no rotation in it.
ov_OrthoMatrix translation(const ov_Vector& v) {
    ov_OrthoMatrix t;
    t.setTranslation(v);
    return t;
}

ov_OrthoMatrix euler(const ov_Angle& a) {
    ov_OrthoMatrix e;
    e.setEuler(a);
    return e;
}

// Head and pitch of a unit vector, by the placement's 1e-8 rules.
void headPitchOfUnit(const ov_Vector& n, double& head, double& pitch) {
    // Rounding in the normalisation can leave y a hair beyond 1, where asin would return NaN,
    // hence the clamp.
    pitch = std::asin(n.y < -1.0 ? -1.0 : (n.y > 1.0 ? 1.0 : n.y));
    if (std::fabs(n.z) < kAngleEpsilon) {
        // Looking straight up or down leaves the head undetermined, so 0 is chosen. With only z
        // near zero the direction is sideways: (1, 0, 0) gives head pi/2 and pitch 0.
        if (std::fabs(n.x) < kAngleEpsilon) {
            head = 0.0;
        } else {
            head = n.x > 0.0 ? kHalfPi : -kHalfPi;
        }
    } else {
        // Head is measured from -z towards +x: (0, 0, -1) gives atan2(0, 1) = 0, and equal parts
        // of +x and -z give pi/4.
        head = std::atan2(n.x, -n.z);
    }
}

// Bank of an up vector once head and pitch are known.
double bankOf(double head, double pitch, const ov_Vector& up) {
    // Undoes the head first and then the pitch, which brings the viewing direction back to -z.
    // What is left of the up vector in the x-y plane is the bank. Its z part is ignored, so up
    // need not be perpendicular to the direction.
    ov_OrthoMatrix rx;
    rx.setRotation(-pitch, AXIS_X);
    ov_OrthoMatrix ry;
    ry.setRotation(head, AXIS_Y);
    const ov_Vector u = turnDirection(rx * ry, up);
    if (std::fabs(u.y) < kAngleEpsilon) {
        // Both parts near zero mean that up runs along the viewing direction, where no bank can be
        // derived.
        if (std::fabs(u.x) < kAngleEpsilon) return 0.0;
        return u.x > 0.0 ? kHalfPi : -kHalfPi;
    }
    return std::atan2(u.x, u.y);
}

}  // namespace

ov_MatrixAdmin::ov_MatrixAdmin(int32_t objectType) : ov_BaseObject(objectType) {}

ov_MatrixAdmin::~ov_MatrixAdmin() = default;

double ov_MatrixAdmin::getScale(ov_Axis axis) const {
    switch (axis) {
        case AXIS_X:
            return xScale;
        case AXIS_Y:
            return yScale;
        case AXIS_Z:
            return zScale;
        default:
            return 0.0;
    }
}

ov_Matrix ov_MatrixAdmin::getMatrix() const {
    ov_Matrix m(orthoMatrix);
    if (scaled) {
        ov_Matrix s;
        // The uniform and axis factors multiply: scale 2 with xScale 3 stretches x by 6. The
        // scaling stands on the right, so it acts in the object's own axes before the rotation and
        // the translation.
        s.setScaling(scale * xScale, scale * yScale, scale * zScale);
        m *= s;
    }
    return m;
}

ov_Matrix ov_MatrixAdmin::getInverseMatrix() const {
    return getMatrix().getInverse();
}

// The translation stands on the left, so the object turns about its own origin and the position is
// not rotated. Call this after changing position or angle, or getMatrix and the local operations
// work with a stale matrix.
void ov_MatrixAdmin::rebuild() {
    orthoMatrix = translation(position.getVector()) * euler(angle);
}

// At angle zero the object looks along -z with +y up; turning those two axes gives the stored
// vectors. This neither changes angle nor rebuilds the matrix.
void ov_MatrixAdmin::vectorsFromAngle() {
    const ov_OrthoMatrix e = euler(angle);
    const ov_Vector d = transformPoint(e, ov_Vector(0.0, 0.0, -1.0));
    const ov_Vector u = transformPoint(e, ov_Vector(0.0, 1.0, 0.0));
    // Assigning by component leaves w as initialised: 0 for the two directions, 1 for the
    // position.
    vec.x = d.x;
    vec.y = d.y;
    vec.z = d.z;
    upvec.x = u.x;
    upvec.y = u.y;
    upvec.z = u.z;
}

// The reverse of vectorsFromAngle. Head and pitch must be set before the bank, because bankOf
// undoes them first. The stored upvec is only read here: it is not made perpendicular to vec, so
// it can differ from the up axis of the rebuilt matrix.
void ov_MatrixAdmin::reorient() {
    VectorToHeadPitch(angle, vec.getVector());
    angle.b = bankOf(angle.h, angle.p, upvec.getVector());
    rebuild();
}

void ov_MatrixAdmin::recomputeScaled() {
    auto nearOne = [](double v) { return std::fabs(v - 1.0) < 1e-12; };
    // Each factor is tested by itself, not the product: scale 2 with all axis scales at 0.5 still
    // counts as scaled.
    scaled = !(nearOne(scale) && nearOne(xScale) && nearOne(yScale) && nearOne(zScale));
}

bool ov_MatrixAdmin::VectorToHeadPitch(ov_Angle& out, const ov_Vector& direction) const {
    ov_Vector n = direction;
    if (!n.normalize()) {
        ov_ReportError(kClass, "VectorToHeadPitch", 1, "Zero Vector Error.");
        return false;
    }
    // out is written only once the direction has proved usable, which lets callers pass an angle
    // whose old values must survive a failure.
    headPitchOfUnit(n, out.h, out.p);
    return true;
}

ov_Angle ov_MatrixAdmin::anglesFromVectors(const ov_Vector& direction, const ov_Vector& up) const {
    ov_Angle a;
    VectorToHeadPitch(a, direction);
    a.b = bankOf(a.h, a.p, up);
    return a;
}

// ---- Scaling ----

bool ov_MatrixAdmin::setScale(double s) {
    if (badScale(s)) {
        ov_ReportError(kClass, "setScale", 1, "Zero Scale Error.");
        return false;
    }
    scale = s;
    recomputeScaled();
    rebuild();
    return true;
}

bool ov_MatrixAdmin::setScale(double s, ov_Axis axis) {
    if (badScale(s)) {
        ov_ReportError(kClass, "setScale", 2, "Zero Scale Error.");
        return false;
    }
    // An axis other than X, Y or Z stores nothing, yet the call still returns true.
    switch (axis) {
        case AXIS_X:
            xScale = s;
            break;
        case AXIS_Y:
            yScale = s;
            break;
        case AXIS_Z:
            zScale = s;
            break;
        default:
            break;
    }
    recomputeScaled();
    rebuild();
    return true;
}

bool ov_MatrixAdmin::setScale(double x, double y, double z) {
    // The three factors are tested before the first is stored, so a bad z cannot leave x and y
    // changed.
    if (badScale(x) || badScale(y) || badScale(z)) {
        ov_ReportError(kClass, "setScale", 3, "Zero Scale Error.");
        return false;
    }
    xScale = x;
    yScale = y;
    zScale = z;
    recomputeScaled();
    rebuild();
    return true;
}

bool ov_MatrixAdmin::prdScale(double s) {
    // The product is tested, not the factor: 1e-5 times a current scale of 1e-4 is 1e-9 and is
    // refused, though either value alone would pass.
    const double v = s * scale;
    if (badScale(v)) {
        ov_ReportError(kClass, "prdScale", 1, "Zero Scale Error.");
        return false;
    }
    scale = v;
    recomputeScaled();
    rebuild();
    return true;
}

bool ov_MatrixAdmin::prdScale(double s, ov_Axis axis) {
    // For an unknown axis getScale returns 0, so v is 0 as well; without the range test below,
    // that would be reported as a zero scale.
    const double v = s * getScale(axis);
    // An unknown axis has no scale to multiply: nothing is stored, as with
    // setScale, and only a valid product can fail.
    if (axis >= AXIS_X && axis <= AXIS_Z && badScale(v)) {
        ov_ReportError(kClass, "prdScale", 2, "Zero Scale Error.");
        return false;
    }
    switch (axis) {
        case AXIS_X:
            xScale = v;
            break;
        case AXIS_Y:
            yScale = v;
            break;
        case AXIS_Z:
            zScale = v;
            break;
        default:
            break;
    }
    recomputeScaled();
    rebuild();
    return true;
}

bool ov_MatrixAdmin::prdScale(double x, double y, double z) {
    const double nx = x * xScale;
    const double ny = y * yScale;
    const double nz = z * zScale;
    if (badScale(nx) || badScale(ny) || badScale(nz)) {
        ov_ReportError(kClass, "prdScale", 3, "Zero Scale Error.");
        return false;
    }
    xScale = nx;
    yScale = ny;
    zScale = nz;
    recomputeScaled();
    rebuild();
    return true;
}

// ---- Moves ----

bool ov_MatrixAdmin::glPlace(const ov_Vector& point) {
    // The shifts end here too, so this is where a plain move writes the position. The orientation
    // is left alone.
    position.x = point.x;
    position.y = point.y;
    position.z = point.z;
    rebuild();
    return true;
}

bool ov_MatrixAdmin::glPlace(double x, double y, double z) {
    return glPlace(ov_Vector(x, y, z));
}

bool ov_MatrixAdmin::glShift(const ov_Vector& v) {
    return glPlace(position.getVector() + v);
}

bool ov_MatrixAdmin::glShift(double x, double y, double z) {
    return glShift(ov_Vector(x, y, z));
}

bool ov_MatrixAdmin::loShift(const ov_Vector& v) {
    // Turns v from the object's axes into the parent's before adding it. For an object facing +x
    // (head pi/2), a shift of (0, 0, -5) adds (5, 0, 0).
    return glPlace(position.getVector() + turnDirection(euler(angle), v));
}

bool ov_MatrixAdmin::loShift(double x, double y, double z) {
    return loShift(ov_Vector(x, y, z));
}

// ---- Turns ----

bool ov_MatrixAdmin::setAngle(const ov_Angle& a) {
    // The angle is kept exactly as given, without being wrapped: a head of 7 radians reads back as
    // 7. Calling reorient here instead would replace it with the derived equivalent.
    angle = a;
    vectorsFromAngle();
    rebuild();
    return true;
}

bool ov_MatrixAdmin::setAngle(double h, double p, double b) {
    return setAngle(ov_Angle(h, p, b));
}

bool ov_MatrixAdmin::loTurn(const ov_Angle& a) {
    const ov_OrthoMatrix turn = euler(a);
    const ov_OrthoMatrix current = euler(angle);
    // The axes are turned by the new angle first and by the current orientation second, so the
    // turn happens about the object's own axes, not the parent's.
    const ov_Vector d = transformPoint(turn, ov_Vector(0.0, 0.0, -1.0));
    const ov_Vector u = transformPoint(turn, ov_Vector(0.0, 1.0, 0.0));
    const ov_Vector newVec = transformPoint(current, d);
    const ov_Vector newUp = transformPoint(current, u);
    vec.x = newVec.x;
    vec.y = newVec.y;
    vec.z = newVec.z;
    upvec.x = newUp.x;
    upvec.y = newUp.y;
    upvec.z = newUp.z;
    // The angle is derived from the turned vectors rather than summed, so pitch comes back within
    // -pi/2 to pi/2 even if the turn went past the vertical.
    reorient();
    return true;
}

bool ov_MatrixAdmin::loTurn(double h, double p, double b) {
    return loTurn(ov_Angle(h, p, b));
}

bool ov_MatrixAdmin::focusOn(const ov_Vector& direction) {
    // Works on a copy so that a refused direction leaves the placement unchanged.
    ov_Angle a = angle;
    if (!VectorToHeadPitch(a, direction)) return false;
    angle = a;  // the old bank stays
    // The vectors must be refreshed before reorient, which reads them; otherwise it would restore
    // the old orientation.
    vectorsFromAngle();
    reorient();
    return true;
}

bool ov_MatrixAdmin::glFocus(const ov_Vector& point) {
    const ov_Vector d = point - position.getVector();
    // Points less than 1e-6 from the position are refused, since the test is on the squared
    // distance.
    if (d.lengthSquared() < 1e-12) {
        ov_ReportError(kClass, "glFocus", 1, "Zero-Vector Defined.");
        return false;
    }
    return focusOn(d);
}

bool ov_MatrixAdmin::glFocus(double x, double y, double z) {
    return glFocus(ov_Vector(x, y, z));
}

bool ov_MatrixAdmin::loFocus(const ov_Vector& point) {
    if (point.isZero()) {
        ov_ReportError(kClass, "loFocus", 1, "Zero-Vector Defined.");
        return false;
    }
    // The object sits at its own origin, so the local point is already the direction to look in.
    // It only needs turning into the parent's axes, with no translation and no scale.
    ov_Vector d = turnDirection(euler(angle), point);
    if (!d.normalize()) {
        ov_ReportError(kClass, "loFocus", 2, "Vector Undefined Error.");
        return false;
    }
    return focusOn(d);
}

bool ov_MatrixAdmin::loFocus(double x, double y, double z) {
    return loFocus(ov_Vector(x, y, z));
}

// The stored up vector is left as it was and only the bank is derived again. If the new direction
// runs along that up vector, the bank becomes 0.
bool ov_MatrixAdmin::glVec(const ov_Vector& v) {
    ov_Vector n = v;
    if (!n.normalize()) {
        ov_ReportError(kClass, "glVec", 1, "Zero-Vector Defined.");
        return false;
    }
    vec.x = n.x;
    vec.y = n.y;
    vec.z = n.z;
    reorient();
    return true;
}

bool ov_MatrixAdmin::glVec(double x, double y, double z) {
    return glVec(ov_Vector(x, y, z));
}

bool ov_MatrixAdmin::setUpvecChecked(ov_Vector n, const char* function, const char* zeroMessage) {
    if (!n.normalize()) {
        ov_ReportError(kClass, function, 1, zeroMessage);
        return false;
    }
    // Both vectors have unit length, so the product is the cosine of the angle between them. The
    // limit refuses an up vector within about 1.4e-4 radians of the direction, and the absolute
    // value covers the opposite direction too.
    if (std::fabs(n * vec.getVector()) > kParallelLimit) {
        ov_ReportError(kClass, function, 2, "Up Vector Parallel Error.");
        return false;
    }
    upvec.x = n.x;
    upvec.y = n.y;
    upvec.z = n.z;
    reorient();
    return true;
}

bool ov_MatrixAdmin::glUpvec(const ov_Vector& v) {
    return setUpvecChecked(v, "glUpvec", "Zero-Vector Defined.");
}

bool ov_MatrixAdmin::glUpvec(double x, double y, double z) {
    return glUpvec(ov_Vector(x, y, z));
}

bool ov_MatrixAdmin::loUpvec(const ov_Vector& v) {
    // The turn into the parent's axes comes first because the parallel test compares with vec,
    // which is held in that frame.
    return setUpvecChecked(turnDirection(euler(angle), v), "loUpvec", "UpVector Undefined Error.");
}

bool ov_MatrixAdmin::loUpvec(double x, double y, double z) {
    return loUpvec(ov_Vector(x, y, z));
}

// ---- Rotations ----

ov_OrthoMatrix ov_MatrixAdmin::axisMatrix(const ov_Vector& c, ov_Axis axis, double theta) {
    ov_OrthoMatrix r;
    r.setRotation(theta, axis);
    // Moves c to the origin, rotates, and moves back, so c stays fixed. With c = (1, 0, 0) and
    // half a turn about Y, the origin goes to (-1, 0, 0), then (1, 0, 0), and ends at (2, 0, 0).
    return translation(c) * r * translation(-c);
}

ov_OrthoMatrix ov_MatrixAdmin::twoPointMatrix(const ov_Vector& a, const ov_Vector& b,
                                              double theta) {
    ov_Vector d = b - a;
    d.normalize();  // callers have refused a == b
    double head = 0.0;
    double pitch = 0.0;
    headPitchOfUnit(d, head, pitch);
    // frame is the orientation that looks from a to b. Its inverse lays the line along -z; the
    // second Euler matrix puts it back with a bank of theta, which is a turn about the line
    // itself.
    const ov_OrthoMatrix frame = euler(ov_Angle(head, pitch, 0.0));
    return translation(a) * euler(ov_Angle(head, pitch, theta)) * frame.getInverse() *
           translation(-a);
}

bool ov_MatrixAdmin::twoPointFails(const ov_Vector& a, const ov_Vector& b, const char* function,
                                   Form form) const {
    // Vector equality is tolerant, so points less than 1e-6 apart count as equal. That is the same
    // limit at which normalize gives up, so twoPointMatrix gets a usable direction.
    if (!(a == b)) return false;
    ov_ReportError(kClass, function, form == Form::Vectors ? 1 : 2, "Zero-Vector Defined.");
    return true;
}

// Moves the object along the rotation's arc while it keeps facing the same way; vec, upvec and
// angle are not touched.
void ov_MatrixAdmin::applyToPosition(const ov_Matrix& p) {
    const ov_HVector moved = p * ov_HVector(position.getVector(), 1.0);
    position.x = moved.x;
    position.y = moved.y;
    position.z = moved.z;
    rebuild();
}

void ov_MatrixAdmin::applyToAll(const ov_Matrix& p) {
    const ov_HVector moved = p * ov_HVector(position.getVector(), 1.0);
    // The directions take w = 0 so that the translation in p moves only the position. p must be
    // rigid, since the results are stored without normalising.
    const ov_HVector d = p * ov_HVector(vec.getVector(), 0.0);
    const ov_HVector u = p * ov_HVector(upvec.getVector(), 0.0);
    position.x = moved.x;
    position.y = moved.y;
    position.z = moved.z;
    vec.x = d.x;
    vec.y = d.y;
    vec.z = d.z;
    upvec.x = u.x;
    upvec.y = u.y;
    upvec.z = u.z;
    reorient();
}

bool ov_MatrixAdmin::glRotate(const ov_Vector& origin, ov_Axis axis, double theta) {
    applyToPosition(ov_Matrix(axisMatrix(origin, axis, theta)));
    return true;
}

bool ov_MatrixAdmin::glRotate(double ox, double oy, double oz, ov_Axis axis, double theta) {
    return glRotate(ov_Vector(ox, oy, oz), axis, theta);
}

bool ov_MatrixAdmin::glRotate(const ov_Vector& a, const ov_Vector& b, double theta) {
    if (twoPointFails(a, b, "glRotate", Form::Vectors)) return false;
    applyToPosition(ov_Matrix(twoPointMatrix(a, b, theta)));
    return true;
}

bool ov_MatrixAdmin::glRotate(double ax, double ay, double az, double bx, double by, double bz,
                              double theta) {
    const ov_Vector a(ax, ay, az);
    const ov_Vector b(bx, by, bz);
    // Tested here first so that the report carries the code of the doubles form. The same test in
    // the vector form then passes.
    if (twoPointFails(a, b, "glRotate", Form::Doubles)) return false;
    return glRotate(a, b, theta);
}

bool ov_MatrixAdmin::loRotate(const ov_Vector& origin, ov_Axis axis, double theta) {
    const ov_Matrix m = getMatrix();
    // Takes the position into the local frame, where it is the origin, rotates it there and brings
    // it back. The scale stretches the path: unrotated at (0, 0, 0) with scale 2, half a turn
    // about Y through local (1, 0, 0) reaches local (2, 0, 0), which is (4, 0, 0) in the parent's
    // frame.
    applyToPosition(m * axisMatrix(origin, axis, theta) * m.getInverse());
    return true;
}

bool ov_MatrixAdmin::loRotate(double ox, double oy, double oz, ov_Axis axis, double theta) {
    return loRotate(ov_Vector(ox, oy, oz), axis, theta);
}

bool ov_MatrixAdmin::loRotate(const ov_Vector& a, const ov_Vector& b, double theta) {
    if (twoPointFails(a, b, "loRotate", Form::Vectors)) return false;
    // The rigid inverse suffices on the right because the position maps to the local origin with
    // or without the scale. This holds only while the product is applied to the position alone.
    applyToPosition(getMatrix() * twoPointMatrix(a, b, theta) * getInverseOrthoMatrix());
    return true;
}

bool ov_MatrixAdmin::loRotate(double ax, double ay, double az, double bx, double by, double bz,
                              double theta) {
    const ov_Vector a(ax, ay, az);
    const ov_Vector b(bx, by, bz);
    if (twoPointFails(a, b, "loRotate", Form::Doubles)) return false;
    return loRotate(a, b, theta);
}

bool ov_MatrixAdmin::glRotateWithVec(const ov_Vector& origin, ov_Axis axis, double theta) {
    applyToAll(ov_Matrix(axisMatrix(origin, axis, theta)));
    return true;
}

bool ov_MatrixAdmin::glRotateWithVec(double ox, double oy, double oz, ov_Axis axis, double theta) {
    return glRotateWithVec(ov_Vector(ox, oy, oz), axis, theta);
}

bool ov_MatrixAdmin::glRotateWithVec(const ov_Vector& a, const ov_Vector& b, double theta) {
    if (twoPointFails(a, b, "glRotateWithVec", Form::Vectors)) return false;
    applyToAll(ov_Matrix(twoPointMatrix(a, b, theta)));
    return true;
}

bool ov_MatrixAdmin::glRotateWithVec(double ax, double ay, double az, double bx, double by,
                                     double bz, double theta) {
    const ov_Vector a(ax, ay, az);
    const ov_Vector b(bx, by, bz);
    if (twoPointFails(a, b, "glRotateWithVec", Form::Doubles)) return false;
    return glRotateWithVec(a, b, theta);
}

bool ov_MatrixAdmin::loRotateWithVec(const ov_Vector& origin, ov_Axis axis, double theta) {
    // Uses the rigid matrix on both sides so that the product stays rigid. With unequal axis
    // scales, the full matrix would skew vec and upvec.
    applyToAll(ov_Matrix(orthoMatrix * axisMatrix(origin, axis, theta) * getInverseOrthoMatrix()));
    return true;
}

bool ov_MatrixAdmin::loRotateWithVec(double ox, double oy, double oz, ov_Axis axis, double theta) {
    return loRotateWithVec(ov_Vector(ox, oy, oz), axis, theta);
}

bool ov_MatrixAdmin::loRotateWithVec(const ov_Vector& a, const ov_Vector& b, double theta) {
    if (twoPointFails(a, b, "loRotateWithVec", Form::Vectors)) return false;
    applyToAll(ov_Matrix(orthoMatrix * twoPointMatrix(a, b, theta) * getInverseOrthoMatrix()));
    return true;
}

bool ov_MatrixAdmin::loRotateWithVec(double ax, double ay, double az, double bx, double by,
                                     double bz, double theta) {
    const ov_Vector a(ax, ay, az);
    const ov_Vector b(bx, by, bz);
    if (twoPointFails(a, b, "loRotateWithVec", Form::Doubles)) return false;
    return loRotateWithVec(a, b, theta);
}
