#pragma once

#include "appearance/ov_Color.h"

// Fog parameters of a scene. Every setter marks the fog as changed; the
// renderer applies the settings when it takes that mark. No value is
// range-checked here except the colour's components.
class ov_Fog {
  public:
    ov_Fog();
    virtual ~ov_Fog() = default;

    // 0 linear, 1 and 2 exponential, 3 fog off; other values keep fog on with
    // the previous mode.
    void setFogEquation(int value);
    int getFogEquation() const { return equation; }
    // 0 fastest, 1 nicest, 2 don't care; other values give no hint.
    void setFogHint(int value);
    int getFogHint() const { return hint; }
    void setFogDensity(double value);
    double getFogDensity() const { return density; }
    void setFogRange(double startDistance, double endDistance);
    double getFogStart() const { return start; }
    double getFogEnd() const { return end; }
    // Through ov_Color's validating setter: an invalid colour is reported and
    // the fog keeps its colour.
    void setFogColor(const ov_Color& c);
    void setFogColor(float r, float g, float b, float a);
    void setFogColor(double r, double g, double b, double a);
    ov_Color getFogColor() const { return color; }

    // True once after any setter ran (and initially), then false until the
    // next change.
    bool takeFogChanged();

  private:
    int equation = 3;
    int hint = 2;
    double start = 1.0;
    double end = 5.0;
    double density = 0.35;
    bool changed = true;
    ov_Color color;
};
