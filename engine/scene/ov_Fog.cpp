/*
 * Stores fog settings and raises a changed mark in every setter, even for an equal value, so
 * several calls between two takeFogChanged calls collapse into one update.
 */
#include "scene/ov_Fog.h"

ov_Fog::ov_Fog() {
    color.init(0.5, 0.5, 0.5, 1.0);
}

void ov_Fog::setFogEquation(int value) {
    equation = value;
    changed = true;
}

void ov_Fog::setFogHint(int value) {
    hint = value;
    changed = true;
}

void ov_Fog::setFogDensity(double value) {
    density = value;
    changed = true;
}

void ov_Fog::setFogRange(double startDistance, double endDistance) {
    start = startDistance;
    end = endDistance;
    changed = true;
}

void ov_Fog::setFogColor(const ov_Color& c) {
    color.init(c.getR(), c.getG(), c.getB(), c.getA());
    changed = true;
}

void ov_Fog::setFogColor(float r, float g, float b, float a) {
    color.init(r, g, b, a);
    changed = true;
}

void ov_Fog::setFogColor(double r, double g, double b, double a) {
    color.init(r, g, b, a);
    changed = true;
}

// Testing and clearing happen together, so a second caller gets false for the same change.
bool ov_Fog::takeFogChanged() {
    if (!changed) return false;
    changed = false;
    return true;
}
