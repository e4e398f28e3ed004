#pragma once

#include <vector>

#include "model/ov_Model.h"
#include "scene/ov_Frustum.h"
#include "scene/ov_Ortho.h"
#include "scene/ov_Perspective.h"
#include "scene/ov_ProjectBase.h"
#include "base/ov_BaseObject.h"

// What a render window draws: the camera, the ordered lists of models (light
// models apart, overlays drawn last), the projection and the optional per-eye
// camera and projection for stereo viewing.
//
// The lists hold borrowed pointers: callers keep listed models alive.
// Projections handed in are copied into the link's own storage, so the
// current projection is always one of the link's own objects.
class ov_DisplayLink : public ov_BaseObject {
  public:
    // Takes a display identifier from the process-wide administrator.
    ov_DisplayLink();
    // Empties the lists and gives the display identifier back.
    virtual ~ov_DisplayLink();

    ov_DisplayLink(const ov_DisplayLink&) = delete;
    ov_DisplayLink& operator=(const ov_DisplayLink&) = delete;

    // Null selects the built-in camera.
    void setCamera(ov_Model* model);
    // Never null.
    ov_Model* getCamera() const { return camera; }
    ov_Model* getBuiltInCamera() { return &builtInCamera; }

    // Appends the model to the light list when its shape is a light,
    // otherwise to the model list; a model already listed there moves to the
    // end. Null is ignored. The shape is examined only now.
    void addModel(ov_Model* model);
    // Removes every occurrence from the model and light lists.
    void removeModel(ov_Model* model);
    void clearModels();
    // Appends (or moves to the end) an overlay model; null and light models
    // are ignored.
    void addOverlayModel(ov_Model* model);
    void removeOverlayModel(ov_Model* model);
    void clearOverlayModels();

    const std::vector<ov_Model*>& getModelList() const { return modelList; }
    const std::vector<ov_Model*>& getLightList() const { return lightList; }
    const std::vector<ov_Model*>& getOverlayList() const { return overlayList; }

    // Empties all lists; the built-in camera and the own perspective (with
    // the values it holds) become current, stereo is reset to them. Counts as
    // a projection change.
    void clearDisplay();

    // Copies the projection's values into the own object of its type, which
    // becomes current. Null is ignored; any other non-null argument counts as
    // a projection change, even one of unknown type (which changes nothing
    // else). Invalid perspective values are reported and not taken over.
    void setProjection(const ov_ProjectBase* projection);
    void setProjection(const ov_ProjectBase& projection) { setProjection(&projection); }
    const ov_ProjectBase* getProjection() const { return projection; }
    int getProjectionChangeCount() const { return projectionChangeCount; }
    int getDisplayID() const { return displayID; }

    // Eye 0 left, 1 right; other eyes are ignored (getters give null).
    // A null stereo camera means the eye uses the current camera.
    void setStereoCamera(int eye, ov_Model* model);
    ov_Model* getStereoCamera(int eye) const;
    // Null: the eye shares the current projection object. Otherwise the
    // values are copied into the eye's own storage of that type. Does not
    // count as a projection change.
    void setStereoProjection(int eye, const ov_ProjectBase* projection);
    void setStereoProjection(int eye, const ov_ProjectBase& projection) {
        setStereoProjection(eye, &projection);
    }
    const ov_ProjectBase* getStereoProjection(int eye) const;
    // Both stereo cameras null, both stereo projections the current one.
    void clearStereo();
    // true: overlays are drawn per eye; false: with the mono camera and
    // projection.
    void setStereoOverlayMode(bool flag) { stereoOverlayMode = flag; }
    bool getStereoOverlayMode() const { return stereoOverlayMode; }

  private:
    // Copies projection into one of the given storages; the storage taking
    // it, or null for an unknown type.
    static const ov_ProjectBase* copyInto(const ov_ProjectBase* projection,
                                          ov_Perspective& perspective, ov_Frustum& frustum,
                                          ov_Ortho& ortho);

    std::vector<ov_Model*> modelList;
    std::vector<ov_Model*> lightList;
    std::vector<ov_Model*> overlayList;
    int displayID;
    ov_Model builtInCamera;
    ov_Model* camera;
    const ov_ProjectBase* projection;
    ov_Perspective ownPerspective;
    ov_Frustum ownFrustum;
    ov_Ortho ownOrtho;
    int projectionChangeCount = 0;
    ov_Model* stereoCamera[2] = {nullptr, nullptr};
    const ov_ProjectBase* stereoProjection[2];
    ov_Perspective stereoPerspective[2];
    ov_Frustum stereoFrustum[2];
    ov_Ortho stereoOrtho[2];
    bool stereoOverlayMode = true;
};
