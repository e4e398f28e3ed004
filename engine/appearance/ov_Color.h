#pragma once

#include "base/ov_BaseObject.h"

// RGBA colour with single-precision components in 0 .. 1, validated on every
// change. A component slightly outside the range (by at most 0.0001) is
// accepted and stored unchanged; anything further out is reported and the
// colour keeps all four of its previous values.
//
// Every setter takes doubles: a float argument converts to double exactly
// and is narrowed back to the same float, so one form serves both.
class ov_Color : public ov_BaseObject {
  public:
    // Tolerance on the bounds of colours, alpha and shininess (0.0001 as a float).
    static constexpr double Tolerance = static_cast<double>(0.0001f);

    // (0.2, 0.2, 0.2, 1.0)
    constexpr ov_Color() : ov_Color(0.2f, 0.2f, 0.2f, 1.0f, Unchecked{}) {}
    // (r, g, b, 1.0) when valid; otherwise reports and stays at the default.
    ov_Color(double r, double g, double b);
    ov_Color(const ov_Color& other);
    ov_Color& operator=(const ov_Color& other);
    virtual ~ov_Color() = default;

    // Stores all four when every one is in range; otherwise reports
    // ("ov_Color", "init", 1) and changes nothing.
    bool init(double r, double g, double b, double a);
    // (0, 0, 0, 1)
    void init();

    bool setR(double v) { return init(v, g, b, a); }
    bool setG(double v) { return init(r, v, b, a); }
    bool setB(double v) { return init(r, g, v, a); }
    bool setA(double v) { return init(r, g, b, v); }

    float getR() const { return r; }
    float getG() const { return g; }
    float getB() const { return b; }
    float getA() const { return a; }

    // True when every component differs by less than Tolerance.
    bool operator==(const ov_Color& other) const;
    bool operator!=(const ov_Color& other) const { return !(*this == other); }

    // Whether a value (narrowed to float) lies within lo - Tolerance .. hi + Tolerance.
    static bool inRange(double value, double lo, double hi);

  private:
    friend class ov_Material;
    struct Unchecked {};
    // For compile-time defaults only: no validation.
    constexpr ov_Color(float r, float g, float b, float a, Unchecked)
        : ov_BaseObject(OV_COLOR), r(r), g(g), b(b), a(a) {}

    float r;
    float g;
    float b;
    float a;
};
