#include "appearance/ov_Color.h"

#include <cmath>

#include "base/ov_Error.h"

ov_Color::ov_Color(double r, double g, double b) : ov_Color() {
    init(r, g, b, 1.0);
}

ov_Color::ov_Color(const ov_Color& other) : ov_Color() {
    init(other.r, other.g, other.b, other.a);
}

ov_Color& ov_Color::operator=(const ov_Color& other) {
    init(other.r, other.g, other.b, other.a);
    return *this;
}

bool ov_Color::inRange(double value, double lo, double hi) {
    // The bound is tested on the value as it would be stored. Values far out
    // (and NaN) are rejected before narrowing, which would be undefined for
    // doubles beyond the float range.
    if (!(value > lo - 1.0 && value < hi + 1.0)) return false;
    const double v = static_cast<float>(value);
    return v >= lo - Tolerance && v <= hi + Tolerance;
}

bool ov_Color::init(double nr, double ng, double nb, double na) {
    if (!inRange(nr, 0.0, 1.0) || !inRange(ng, 0.0, 1.0) || !inRange(nb, 0.0, 1.0) ||
        !inRange(na, 0.0, 1.0)) {
        ov_ReportError("ov_Color", "init", 1, "Color Value Error,");
        return false;
    }
    r = static_cast<float>(nr);
    g = static_cast<float>(ng);
    b = static_cast<float>(nb);
    a = static_cast<float>(na);
    return true;
}

void ov_Color::init() {
    init(0.0, 0.0, 0.0, 1.0);
}

bool ov_Color::operator==(const ov_Color& o) const {
    return std::fabs(static_cast<double>(r) - o.r) < Tolerance &&
           std::fabs(static_cast<double>(g) - o.g) < Tolerance &&
           std::fabs(static_cast<double>(b) - o.b) < Tolerance &&
           std::fabs(static_cast<double>(a) - o.a) < Tolerance;
}
