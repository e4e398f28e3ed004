#pragma once

#include "appearance/ov_Color.h"
#include "scene/ov_DisplayLink.h"
#include "scene/ov_Fog.h"

// A full scene: a display link with a background colour, a blending switch
// and fog.
class ov_Scene : public ov_DisplayLink, public ov_Fog {
  public:
    ov_Scene();
    ~ov_Scene() override = default;

    // (r, g, b, 1) through ov_Color's validating setter.
    void setBackgroundColor(float r, float g, float b);
    void setBackgroundColor(const ov_Color& color);
    ov_Color getBackgroundColor() const { return backgroundColor; }
    void setBlending(bool flag) { blending = flag; }
    bool getBlending() const { return blending; }

  private:
    ov_Color backgroundColor;
    bool blending = false;
};
