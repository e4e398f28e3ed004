#pragma once

#include <string>

// Head (about y), pitch (about x) and bank (about z) in radians, denoting the
// rotation R_y(-h) * R_x(p) * R_z(-b): the reference direction (0, 0, -1)
// goes to (sin h cos p, sin p, -cos h cos p).
class ov_Angle {
  public:
    double h = 0.0;
    double p = 0.0;
    double b = 0.0;

    ov_Angle() = default;
    ov_Angle(double h, double p, double b) : h(h), p(p), b(b) {}

    void set(double head, double pitch, double bank) {
        h = head;
        p = pitch;
        b = bank;
    }
    // Reported through the error channel ("ov_Angle", "Print", code 1).
    void Print() const;
    // Reported through the error channel with code 2.
    void Print(const std::string& tag) const;
};
