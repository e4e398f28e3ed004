#pragma once

#include "scene/ov_ProjectBase.h"

// A symmetric perspective: vertical field of view (radians) and the two
// clipping distances. The only projection that validates its values.
class ov_Perspective : public ov_ProjectBase {
  public:
    static constexpr double kDefaultFovy = 0.6981317007977318;  // 40 degrees
    static constexpr double kDefaultNear = 1.0;
    static constexpr double kDefaultFar = 6000.0;

    ov_Perspective();
    // Each value goes through its setter; a rejected one is reported and the
    // field keeps its default.
    ov_Perspective(double fovy, double nearDistance, double farDistance);
    ov_Perspective(const ov_Perspective& other);
    ov_Perspective& operator=(const ov_Perspective& other);
    ~ov_Perspective() override = default;

    // 0 < fovy <= pi; otherwise reported ("Fovy Angle Error.") and kept.
    bool setFovy(double fovy);
    // > 0; otherwise reported and kept.
    bool setNear(double nearDistance);
    bool setFar(double farDistance);
    // setFovy, setNear, setFar in this order; true when all three took.
    bool setAll(double fovy, double nearDistance, double farDistance);

    double getFovy() const { return fovy; }
    double getNear() const { return nearDistance; }
    double getFar() const { return farDistance; }

  private:
    double fovy = kDefaultFovy;
    double nearDistance = kDefaultNear;
    double farDistance = kDefaultFar;
};
