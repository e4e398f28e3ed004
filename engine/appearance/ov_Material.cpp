/*
 * Changes, compares and prints a material whose four colours share one alpha. The colour setters
 * hand r, g and b to ov_Color::init together with the stored alpha, so components are validated
 * and reported there, while alpha and shininess are tested here. A rejected value gives false and
 * leaves the material as it was.
 */
#include "appearance/ov_Material.h"

#include <cmath>

#include "base/ov_Error.h"

// Alpha goes first, so the colour setters after it already pass 1 as the fourth component.
void ov_Material::init() {
    setAlpha(1.0);
    setAmbient(0.3, 0.3, 0.3);
    setDiffuse(0.0, 0.0, 0.0);
    setEmission(0.0, 0.0, 0.0);
    setSpecular(0.2, 0.2, 0.2);
    setShininess(17.0);
}

bool ov_Material::setAlpha(double value) {
    if (!ov_Color::inRange(value, 0.0, 1.0)) {
        ov_ReportError("ov_Material", "setAlpha", 1, "Alpha Value Error.");
        return false;
    }
    alpha = static_cast<float>(value);
    // Direct writes are enough because value has just passed the range test that ov_Color::init
    // applies. An accepted 1.00005 is kept, not clamped, and passes that test again in later
    // colour setters.
    ambient.a = alpha;
    diffuse.a = alpha;
    emission.a = alpha;
    specular.a = alpha;
    return true;
}

bool ov_Material::setShininess(double value) {
    if (!ov_Color::inRange(value, 0.0, 128.0)) {
        ov_ReportError("ov_Material", "setShininess", 1, "Shininess Value Error.");
        return false;
    }
    shininess = static_cast<float>(value);
    return true;
}

bool ov_Material::setAmbient(const ov_Color& c) {
    return ambient.init(c.r, c.g, c.b, alpha);
}
bool ov_Material::setAmbient(double r, double g, double b) {
    return ambient.init(r, g, b, alpha);
}
bool ov_Material::setDiffuse(const ov_Color& c) {
    return diffuse.init(c.r, c.g, c.b, alpha);
}
bool ov_Material::setDiffuse(double r, double g, double b) {
    return diffuse.init(r, g, b, alpha);
}
bool ov_Material::setEmission(const ov_Color& c) {
    return emission.init(c.r, c.g, c.b, alpha);
}
bool ov_Material::setEmission(double r, double g, double b) {
    return emission.init(r, g, b, alpha);
}
bool ov_Material::setSpecular(const ov_Color& c) {
    return specular.init(c.r, c.g, c.b, alpha);
}
bool ov_Material::setSpecular(double r, double g, double b) {
    return specular.init(r, g, b, alpha);
}

bool ov_Material::setAmbientDiffuse(const ov_Color& c) {
    bool ok = setDiffuse(c);
    // ok is tested last so that ambient is set even when diffuse failed. Both get the same
    // components and alpha, so a bad colour is reported twice.
    return setAmbient(c) && ok;
}

bool ov_Material::setAmbientDiffuse(double r, double g, double b) {
    bool ok = setDiffuse(r, g, b);
    return setAmbient(r, g, b) && ok;
}

// Tolerant equality does not chain: shininess 17 matches 17.00006, which matches 17.00012, yet the
// outer two differ.
bool ov_Material::operator==(const ov_Material& o) const {
    return std::fabs(static_cast<double>(alpha) - o.alpha) < ov_Color::Tolerance &&
           std::fabs(static_cast<double>(shininess) - o.shininess) < ov_Color::Tolerance &&
           ambient == o.ambient && diffuse == o.diffuse && emission == o.emission &&
           specular == o.specular;
}

namespace {
void printColorLine(const std::string& prefix, const char* format, const ov_Color& c) {
    ov_ReportMessage(prefix + ov_FormatString(format, c.getR(), c.getG(), c.getB(), c.getA()));
}
}  // namespace

// With indent 1 the braces get one tab and the values two.
void ov_Material::Print(int indent, const std::string& tag) const {
    // An absurd indent is cut rather than allocated.
    const size_t depth = indent > 0 ? static_cast<size_t>(indent < 1023 ? indent : 1023) : 0;
    const std::string p(depth, '\t');
    ov_ReportMessage(tag.empty() ? p + "Mat = {" : p + "Mat[" + tag + "] = {");
    ov_ReportMessage(p + ov_FormatString("\talpha = %g;", alpha));
    printColorLine(p, "\tamb = (%g, %g, %g, %g);", ambient);
    printColorLine(p, "\tdiff = (%g, %g, %g, %g);", diffuse);
    printColorLine(p, "\tspec = (%g, %g, %g, %g);", specular);
    printColorLine(p, "\temis = (%g, %g, %g, %g);", emission);
    ov_ReportMessage(p + ov_FormatString("\tshini = %g;", shininess));
    ov_ReportMessage(p + "}");
}
