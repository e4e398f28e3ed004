// Clone bookkeeping of the face set: a clone shares its source's geometry
// copy and skin animation, and the links are undone from either side.
#include <algorithm>

#include "shape/ov_IndexFaceSet.h"

void ov_IndexFaceSet::cloneShape(ov_IndexFaceSet* from) {
    if (from == nullptr || from == this) return;
    // This set's own clones shared what it had; they stop sharing now, and
    // an animation this set owned is released before it takes the source's.
    orphanClones(this);
    if (source != nullptr) {
        leaveSource();
    } else {
        releaseOwnAnimation();
    }
    palette = from->palette;
    geom = from->geom;
    passFaces.clear();
    animation = from->animation;
    cloneFlag = true;
    source = from;
    from->clones.push_back(this);
}

void ov_IndexFaceSet::leaveSource() {
    if (source != nullptr) {
        std::vector<ov_IndexFaceSet*>& list = source->clones;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    source = nullptr;
    cloneFlag = false;
    animation = nullptr;
}

void ov_IndexFaceSet::releaseOwnAnimation() {
    // Only a non-clone owns its animation.
    deleteAnimation(animation);
    animation = nullptr;
}

void ov_IndexFaceSet::orphanClones(ov_IndexFaceSet* set) {
    // Iterative so that long clone chains cannot exhaust the stack.
    std::vector<ov_IndexFaceSet*> pending(set->clones.begin(), set->clones.end());
    set->clones.clear();
    while (!pending.empty()) {
        ov_IndexFaceSet* c = pending.back();
        pending.pop_back();
        c->animation = nullptr;
        c->source = nullptr;
        c->cloneFlag = false;
        pending.insert(pending.end(), c->clones.begin(), c->clones.end());
        c->clones.clear();
    }
}
