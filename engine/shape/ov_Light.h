#pragma once

#include <cstdint>

#include "appearance/ov_Palette.h"
#include "shape/ov_Shape.h"

// Kind of light a light shape gives its model.
enum ov_LightType : int32_t {
    LIGHT_PARALLEL = 0,  // directional: shines along the model's direction
    LIGHT_POINT = 1,
    LIGHT_SPOT = 2,
};

// The shape that turns a model into a light source. It holds the kind,
// attenuation and spot parameters; position, direction and colours come
// from the model carrying it and from that model's material.
class ov_Light : public ov_Shape {
  public:
    explicit ov_Light(int32_t type = LIGHT_PARALLEL);
    ~ov_Light() override;

    ov_Light(const ov_Light&) = delete;
    ov_Light& operator=(const ov_Light&) = delete;

    void setLightType(int32_t type) { lightType = type; }
    int32_t getLightType() const { return lightType; }

    // Values below 1e-8 are stored as 0.
    void setAttenuation(double linear, double quadratic, double constant);
    // 0 linear, 1 quadratic, 2 constant; 0 for any other index.
    double getAttenuation(int index) const;

    // Below 1e-8 stored as 0.
    void setSpotExponent(double value);
    double getSpotExponent() const { return spotExponent; }

    // Radians. Below 1e-8 stored as 0; above pi/2 stored as 1e-8.
    void setSpotCutOff(double angle);
    double getSpotCutOff() const { return spotCutOff; }

  private:
    int32_t lightType;
    double attenuation[3] = {0.0, 0.0, 1.0};  // linear, quadratic, constant
    double spotExponent = 0.0;
    double spotCutOff = 0.19634954084936207;  // pi / 16
    ov_Palette palette;
};
