#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DDSTexture.h"
#include "SmokeParticle.h"

// The particles of the smoke column and the picture they are drawn with.
class SmokeEmitter {
  public:
    // Creates count particles (none for a negative count) with the given
    // base colour, each respawned and then pre-aged by a random number of
    // steps so that the column looks steady from the first frame.
    SmokeEmitter(int count, float baseR, float baseG, float baseB);
    ~SmokeEmitter();
    SmokeEmitter(const SmokeEmitter&) = delete;
    SmokeEmitter& operator=(const SmokeEmitter&) = delete;

    // Loads the DDS picture and switches the texture environment to blend
    // mode. Needs the current OpenGL context. Returns the texture name, 0
    // when loading failed (the particles are then drawn untextured).
    unsigned int loadTexture(const std::string& fileName);
    // Advances every particle one step.
    void update();
    // Draws every particle as a camera-facing quad in the local x-y plane,
    // alpha-blended and without depth testing, which is switched back on
    // afterwards. Needs the current OpenGL context.
    void draw() const;

    int getCount() const { return count; }
    // The particle at index, or null outside 0..count-1.
    SmokeParticle* getParticle(int index) const;
    const DDSTexture& getTexture() const { return texture; }

  private:
    std::vector<std::unique_ptr<SmokeParticle>> particles;
    int count;
    DDSTexture texture;
};
