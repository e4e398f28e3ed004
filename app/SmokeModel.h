#pragma once

#include <memory>

#include "SmokeEmitter.h"
#include "model/ov_Model.h"
#include "shape/ov_Point.h"

// The demo's smoke column: a model whose shape is an empty point set, so the
// engine's drawers draw nothing for it, and whose preDraw hook draws 100
// particles in the model's local x-y plane with the model's matrix applied.
// Turn it toward the camera so the particles face the viewer.
class SmokeModel : public ov_Model {
  public:
    SmokeModel();
    // Deletes the emitter (and its texture payload), then the point set.
    ~SmokeModel() override;
    SmokeModel(const SmokeModel&) = delete;
    SmokeModel& operator=(const SmokeModel&) = delete;

    // Advances the particles one step and draws them. Runs once per drawing
    // of the model (once per eye in stereo).
    void preDraw() override;

    SmokeEmitter* getEmitter() const { return emitter.get(); }

  private:
    ov_Point point;
    std::unique_ptr<SmokeEmitter> emitter;
};
