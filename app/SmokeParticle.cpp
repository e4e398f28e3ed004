#include "SmokeParticle.h"

#include <cmath>

#include "SmokeRandom.h"

namespace {

double u() {
    return SmokeRandom::shared().nextUnit();
}

}  // namespace

void SmokeParticle::respawn() {
    // The draws are taken in this order; the demo's look depends on it.
    double angle = u() * 3.14 * 2;
    double radius = (u() - 0.5) * 2;
    x = std::cos(angle) * radius;
    y = 0.0;
    z = (u() - 0.5) * 2;
    vx = 0.0;
    vy = u() * 0.01 + 0.01;
    vz = 0.0;
    size = u() * 0.2 + 0.3;
    age = 0;
    // One offset for all three channels keeps the puff grey.
    float d = static_cast<float>((u() - 0.5) * 0.2);
    r = baseR + d;
    g = baseG + d;
    b = baseB + d;
    lifetime = static_cast<int>(u() * 80 + 20);
}

void SmokeParticle::advance() {
    x += vx;
    y += vy;
    z += vz;
    ++age;
    if (age >= lifetime) respawn();
}

float SmokeParticle::alpha() const {
    // A particle that was never respawned has no lifetime; keep it invisible
    // rather than divide by zero.
    if (lifetime <= 0) return 0.0f;
    return static_cast<float>(std::sin((lifetime - age) * 3.14 / lifetime));
}
