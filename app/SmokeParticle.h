#pragma once

// One puff of the smoke column: a square in the smoke model's local x-y plane
// that rises, fades in and out over its lifetime and then starts again at
// the bottom with new random values.
class SmokeParticle {
  public:
    // Position in the model's local frame.
    double x = 0.0, y = 0.0, z = 0.0;
    // Velocity per step.
    double vx = 0.0, vy = 0.0, vz = 0.0;
    // Half the edge length of the square.
    double size = 0.0;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    // The colour is varied around this one at every respawn.
    float baseR = 0.0f, baseG = 0.0f, baseB = 0.0f;
    // Steps since the last respawn.
    int age = 0;
    // Steps after which the particle respawns.
    int lifetime = 0;

    // New start values from the shared smoke generator: y = 0, x and z in
    // -1..1, vy in 0.01..0.02, size in 0.3..0.5, lifetime 20..100, colour
    // the base colour shifted by one offset of at most 0.1.
    void respawn();
    // One step: move by the velocity, age by one, respawn when the age
    // reaches the lifetime.
    void advance();
    // Opacity at the current age: rises from near 0 to 1 and falls back to
    // 0 over the lifetime.
    float alpha() const;
};
