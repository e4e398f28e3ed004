/*
 * Keeps a fixed set of smoke particles moving and draws each as a blended square. The constructor
 * fills the set; after that, update moves it one step and draw shows the result. Particles restart
 * themselves inside advance, so the set never grows or shrinks. loadTexture has to run before draw
 * for the picture to appear.
 */
#include "SmokeEmitter.h"

#include <GL/glew.h>

#include "SmokeRandom.h"

SmokeEmitter::SmokeEmitter(int count, float baseR, float baseG, float baseB)
    : count(count < 0 ? 0 : count) {
    particles.reserve(static_cast<size_t>(this->count));
    for (int i = 0; i < this->count; ++i) {
        auto particle = std::make_unique<SmokeParticle>();
        particle->baseR = baseR;
        particle->baseG = baseG;
        particle->baseB = baseB;
        // respawn derives the colour from baseR, baseG and baseB, so they must be set first.
        particle->respawn();
        // Gives 0 to 100 steps. A particle with a lifetime of 20 can respawn during them, which
        // takes further values from the shared generator.
        int steps = static_cast<int>(SmokeRandom::shared().nextUnit() * 100);
        for (int k = 0; k < steps; ++k) particle->advance();
        particles.push_back(std::move(particle));
    }
}

SmokeEmitter::~SmokeEmitter() = default;

unsigned int SmokeEmitter::loadTexture(const std::string& fileName) {
    unsigned int name = texture.load(fileName);
    // The particle colour goes into the texture environment colour, so the
    // picture's luminance mixes fragment and particle colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    return name;
}

void SmokeEmitter::update() {
    for (auto& particle : particles) particle->advance();
}

void SmokeEmitter::draw() const {
    // Puffs overlap in any order; depth testing would cut them off.
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture.getTextureName());

    for (const auto& particle : particles) {
        const SmokeParticle& p = *particle;
        const GLfloat colour[4] = {p.r, p.g, p.b, p.alpha()};
        // With lighting on, OpenGL uses the material colours and ignores the current colour unless
        // colour material is enabled; setting both covers either state.
        glColor4fv(colour);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
        glBegin(GL_QUADS);
        glTexCoord2d(0.0, 0.0);
        glVertex3d(p.x - p.size, p.y - p.size, p.z);
        glTexCoord2d(0.0, 1.0);
        glVertex3d(p.x - p.size, p.y + p.size, p.z);
        glTexCoord2d(1.0, 1.0);
        glVertex3d(p.x + p.size, p.y + p.size, p.z);
        glTexCoord2d(1.0, 0.0);
        glVertex3d(p.x + p.size, p.y - p.size, p.z);
        glEnd();
    }

    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Blending stays on: the scene asked for it.
    glEnable(GL_DEPTH_TEST);
}

SmokeParticle* SmokeEmitter::getParticle(int index) const {
    // count equals the vector's size, so this check also guards the access below; the emitter
    // keeps ownership of the particle.
    if (index < 0 || index >= count) return nullptr;
    return particles[static_cast<size_t>(index)].get();
}
