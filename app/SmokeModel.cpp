#include "SmokeModel.h"

SmokeModel::SmokeModel() : emitter(std::make_unique<SmokeEmitter>(100, 0.2f, 0.2f, 0.2f)) {
    setShape(&point);
}

// Members go in reverse order: the emitter first, then the point set.
SmokeModel::~SmokeModel() = default;

void SmokeModel::preDraw() {
    emitter->update();
    emitter->draw();
}
