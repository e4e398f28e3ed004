/*
 * Holds the state a render window draws from: borrowed model pointers sorted into light, model and
 * overlay lists, and projections copied into member objects. Both projection setters pass non-null
 * input through copyInto, and the storage it returns becomes the one in use, so a caller's
 * projection may be destroyed right after the call. Each eye has storage of its own, but until it
 * is given a projection it points at the mono storage that was current when it was last reset.
 */
#include "scene/ov_DisplayLink.h"

#include <algorithm>

#include "shape/ov_Shape.h"
#include "base/ov_IDAdmin.h"

namespace {

// The process-wide source of display identifiers. Built by the first display
// link's constructor at the latest, so it outlives every display link.
ov_IDAdmin& displayIDs() {
    static ov_IDAdmin admin(1);
    return admin;
}

// A model without a shape counts as no light, so addModel puts it in the model list.
bool isLightModel(const ov_Model* model) {
    const ov_Shape* shape = model->getShape();
    return shape && shape->getObjectType() == OV_LIGHT;
}

// Compares pointers only and keeps the order of the remaining models.
void removeAll(std::vector<ov_Model*>& list, const ov_Model* model) {
    list.erase(std::remove(list.begin(), list.end(), model), list.end());
}

// With A, B, C listed, adding A again gives B, C, A, so no model appears twice in one list.
void moveToEnd(std::vector<ov_Model*>& list, ov_Model* model) {
    removeAll(list, model);
    list.push_back(model);
}

bool validEye(int eye) {
    return eye == 0 || eye == 1;
}

}  // namespace

ov_DisplayLink::ov_DisplayLink()
    : ov_BaseObject(OV_DISPLAY_LINK),
      displayID(displayIDs().GetNewID()),
      camera(&builtInCamera),
      projection(&ownPerspective),
      stereoProjection{&ownPerspective, &ownPerspective} {}

ov_DisplayLink::~ov_DisplayLink() {
    modelList.clear();
    lightList.clear();
    overlayList.clear();
    displayIDs().EraseID(displayID);
}

void ov_DisplayLink::setCamera(ov_Model* model) {
    camera = model ? model : &builtInCamera;
}

void ov_DisplayLink::addModel(ov_Model* model) {
    if (!model) return;
    moveToEnd(isLightModel(model) ? lightList : modelList, model);
}

// Both lists are searched because the model's shape may have become, or ceased to be, a light
// since it was added. The overlay list is left alone.
void ov_DisplayLink::removeModel(ov_Model* model) {
    removeAll(lightList, model);
    removeAll(modelList, model);
}

void ov_DisplayLink::clearModels() {
    lightList.clear();
    modelList.clear();
}

void ov_DisplayLink::addOverlayModel(ov_Model* model) {
    if (!model || isLightModel(model)) return;
    moveToEnd(overlayList, model);
}

void ov_DisplayLink::removeOverlayModel(ov_Model* model) {
    removeAll(overlayList, model);
}

void ov_DisplayLink::clearOverlayModels() {
    overlayList.clear();
}

// The stereo overlay mode and the display identifier stay as they are.
void ov_DisplayLink::clearDisplay() {
    modelList.clear();
    lightList.clear();
    overlayList.clear();
    ++projectionChangeCount;
    camera = &builtInCamera;
    projection = &ownPerspective;
    stereoCamera[0] = stereoCamera[1] = nullptr;
    stereoProjection[0] = stereoProjection[1] = &ownPerspective;
}

// A null result means no storage was written, so the callers keep the pointer they had.
const ov_ProjectBase* ov_DisplayLink::copyInto(const ov_ProjectBase* source,
                                               ov_Perspective& perspective, ov_Frustum& frustum,
                                               ov_Ortho& ortho) {
    // The type decides which storage takes the values; the cast makes sure
    // the object really is of that class before its values are read.
    switch (source->getProjectionType()) {
        case PROJ_PERSPECTIVE:
            if (auto* p = dynamic_cast<const ov_Perspective*>(source)) {
                perspective.setFovy(p->getFovy());
                perspective.setNear(p->getNear());
                perspective.setFar(p->getFar());
                return &perspective;
            }
            return nullptr;
        case PROJ_FRUSTUM:
            if (auto* f = dynamic_cast<const ov_Frustum*>(source)) {
                frustum.setAll(f->getLeft(), f->getRight(), f->getBottom(), f->getTop(),
                               f->getNear(), f->getFar());
                return &frustum;
            }
            return nullptr;
        case PROJ_ORTHO:
            if (auto* o = dynamic_cast<const ov_Ortho*>(source)) {
                ortho.setAll(o->getLeft(), o->getRight(), o->getBottom(), o->getTop(), o->getNear(),
                             o->getFar());
                return &ortho;
            }
            return nullptr;
        default:
            return nullptr;
    }
}

void ov_DisplayLink::setProjection(const ov_ProjectBase* newProjection) {
    if (!newProjection) return;
    if (const ov_ProjectBase* own = copyInto(newProjection, ownPerspective, ownFrustum, ownOrtho)) {
        projection = own;
    }
    ++projectionChangeCount;
}

void ov_DisplayLink::setStereoCamera(int eye, ov_Model* model) {
    if (validEye(eye)) stereoCamera[eye] = model;
}

ov_Model* ov_DisplayLink::getStereoCamera(int eye) const {
    return validEye(eye) ? stereoCamera[eye] : nullptr;
}

// Null stores the pointer that is current now. If that is the own perspective, a later
// setProjection with a perspective changes this eye too, whereas one with an ortho moves only the
// mono projection and leaves the eye on the perspective until its projection is set again or
// clearStereo runs.
void ov_DisplayLink::setStereoProjection(int eye, const ov_ProjectBase* newProjection) {
    if (!validEye(eye)) return;
    if (!newProjection) {
        stereoProjection[eye] = projection;
        return;
    }
    if (const ov_ProjectBase* own =
            copyInto(newProjection, stereoPerspective[eye], stereoFrustum[eye], stereoOrtho[eye])) {
        stereoProjection[eye] = own;
    }
}

const ov_ProjectBase* ov_DisplayLink::getStereoProjection(int eye) const {
    return validEye(eye) ? stereoProjection[eye] : nullptr;
}

// After setProjection has switched to another type, this brings both eyes onto the new storage.
void ov_DisplayLink::clearStereo() {
    stereoCamera[0] = stereoCamera[1] = nullptr;
    stereoProjection[0] = stereoProjection[1] = projection;
}
