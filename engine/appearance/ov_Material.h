#pragma once

#include <string>

#include "appearance/ov_Color.h"
#include "base/ov_BaseObject.h"

// Lighting material of faces: ambient, diffuse, emission and specular
// colours, shininess, and one alpha shared by the four colours. The setters
// keep every colour's alpha equal to the material's alpha; a colour passed in
// contributes only its r, g and b.
class ov_Material : public ov_BaseObject {
  public:
    // Alpha 1, ambient 0.3, diffuse 0, emission 0, specular 0.2, shininess 17.
    // Constant-initialisable, so program-wide materials exist before main.
    constexpr ov_Material()
        : ov_BaseObject(OV_MATERIAL),
          alpha(1.0f),
          ambient(0.3f, 0.3f, 0.3f, 1.0f, ov_Color::Unchecked{}),
          diffuse(0.0f, 0.0f, 0.0f, 1.0f, ov_Color::Unchecked{}),
          emission(0.0f, 0.0f, 0.0f, 1.0f, ov_Color::Unchecked{}),
          specular(0.2f, 0.2f, 0.2f, 1.0f, ov_Color::Unchecked{}),
          shininess(17.0f) {}
    ov_Material(const ov_Material& other) = default;
    ov_Material& operator=(const ov_Material& other) = default;
    virtual ~ov_Material() = default;

    // Back to the defaults, through the setters.
    void init();

    // 0 .. 1 (with tolerance); sets the alpha of all four colours too.
    // Out of range: reports ("ov_Material", "setAlpha", 1) and changes nothing.
    bool setAlpha(double value);
    // 0 .. 128 (with tolerance); out of range reports ("ov_Material", "setShininess", 1).
    bool setShininess(double value);

    bool setAmbient(const ov_Color& c);
    bool setAmbient(double r, double g, double b);
    bool setDiffuse(const ov_Color& c);
    bool setDiffuse(double r, double g, double b);
    bool setEmission(const ov_Color& c);
    bool setEmission(double r, double g, double b);
    bool setSpecular(const ov_Color& c);
    bool setSpecular(double r, double g, double b);
    // Diffuse first, then ambient.
    bool setAmbientDiffuse(const ov_Color& c);
    bool setAmbientDiffuse(double r, double g, double b);

    float getAlpha() const { return alpha; }
    float getShininess() const { return shininess; }

    // Direct access to the colours. Changing them here bypasses the shared alpha.
    ov_Color& getAmbient() { return ambient; }
    ov_Color& getDiffuse() { return diffuse; }
    ov_Color& getEmission() { return emission; }
    ov_Color& getSpecular() { return specular; }
    const ov_Color& getAmbient() const { return ambient; }
    const ov_Color& getDiffuse() const { return diffuse; }
    const ov_Color& getEmission() const { return emission; }
    const ov_Color& getSpecular() const { return specular; }

    bool operator==(const ov_Material& other) const;
    bool operator!=(const ov_Material& other) const { return !(*this == other); }

    // Eight message lines: the header, alpha, the four colours, shininess and "}".
    void Print(int indent = 0, const std::string& tag = std::string()) const;

  private:
    float alpha;
    ov_Color ambient;
    ov_Color diffuse;
    ov_Color emission;
    ov_Color specular;
    float shininess;
};
