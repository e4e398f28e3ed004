/*
 * Holds a light shape's attenuation and spot parameters, adjusting them as they are set: values
 * below 1e-8, negative ones included, become 0, so the getters return the adjusted values and not
 * the caller's.
 */
#include "shape/ov_Light.h"

namespace {
constexpr double kTiny = 1e-8;
constexpr double kHalfPi = 1.5707963267948966;

double floorTiny(double v) {
    return v < kTiny ? 0.0 : v;
}
}  // namespace

ov_Light::ov_Light(int32_t type) : ov_Shape(OV_LIGHT), lightType(type) {
    setObjectType(OV_LIGHT);
    setPaletteData(&palette);
}

ov_Light::~ov_Light() = default;

void ov_Light::setAttenuation(double linear, double quadratic, double constant) {
    attenuation[0] = floorTiny(linear);
    attenuation[1] = floorTiny(quadratic);
    attenuation[2] = floorTiny(constant);
}

double ov_Light::getAttenuation(int index) const {
    if (index < 0 || index > 2) return 0.0;
    return attenuation[index];
}

void ov_Light::setSpotExponent(double value) {
    spotExponent = floorTiny(value);
}

void ov_Light::setSpotCutOff(double angle) {
    if (angle < kTiny) {
        spotCutOff = 0.0;
    } else if (angle <= kHalfPi) {
        spotCutOff = angle;
    } else {
        // Deliberately not clamped to pi/2: an invalid cone collapses.
        spotCutOff = kTiny;
    }
}
