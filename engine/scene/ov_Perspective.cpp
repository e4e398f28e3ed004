/*
 * Holds the viewing angle and clipping distances of a perspective projection. The constructors,
 * assignment and setAll pass values through the three setters, so a refused value leaves the field
 * as it was: the in-class default during construction, the previous value later.
 */
#include "scene/ov_Perspective.h"

#include "base/ov_Error.h"

namespace {
constexpr double kPi = 3.141592653589793;
}

ov_Perspective::ov_Perspective() : ov_ProjectBase(PROJ_PERSPECTIVE) {}

ov_Perspective::ov_Perspective(double newFovy, double newNear, double newFar)
    : ov_ProjectBase(PROJ_PERSPECTIVE) {
    setFovy(newFovy);
    setNear(newNear);
    setFar(newFar);
}

ov_Perspective::ov_Perspective(const ov_Perspective& other) : ov_ProjectBase(other) {
    setFovy(other.fovy);
    setNear(other.nearDistance);
    setFar(other.farDistance);
}

ov_Perspective& ov_Perspective::operator=(const ov_Perspective& other) {
    if (this != &other) {
        ov_ProjectBase::operator=(other);
        setFovy(other.fovy);
        setNear(other.nearDistance);
        setFar(other.farDistance);
    }
    return *this;
}

bool ov_Perspective::setFovy(double value) {
    // The range test is negated as a whole so that NaN, which fails both comparisons, is refused
    // too.
    if (!(value > 0.0 && value <= kPi)) {
        ov_ReportError("ov_Perspective", "setFovy", 1, "Fovy Angle Error.");
        return false;
    }
    fovy = value;
    return true;
}

bool ov_Perspective::setNear(double value) {
    if (!(value > 0.0)) {
        ov_ReportError("ov_Perspective", "setNear", 1, "Near Plane Distance Error.");
        return false;
    }
    nearDistance = value;
    return true;
}

bool ov_Perspective::setFar(double value) {
    if (!(value > 0.0)) {
        ov_ReportError("ov_Perspective", "setFar", 1, "Far Plane Distance Error.");
        return false;
    }
    farDistance = value;
    return true;
}

bool ov_Perspective::setAll(double newFovy, double newNear, double newFar) {
    // Calling the setters inside the && would skip the later ones after a refusal. With (1.0,
    // -1.0, 100.0) fovy and far are stored, near is kept and the result is false.
    const bool a = setFovy(newFovy);
    const bool b = setNear(newNear);
    const bool c = setFar(newFar);
    return a && b && c;
}
