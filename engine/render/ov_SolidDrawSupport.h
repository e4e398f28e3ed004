#pragma once

#include <GL/gl.h>

#include <vector>

#include "model/ov_Model.h"
#include "shape/ov_SolidBase.h"

// The solid shape behind a model, or null when it is not one or has no
// element database.
inline ov_SolidBase* ov_ModelSolid(ov_Model& model) {
    ov_SolidBase* solid = dynamic_cast<ov_SolidBase*>(model.getShape());
    return solid && solid->ov_Modify::getDataBase() ? solid : nullptr;
}

// Calls visit on every element of the list, front to back, or back to front
// when the model draws in reverse.
template <class T, class Visit>
void ov_WalkSolidList(const ov_Model& model, const std::vector<T*>& list, Visit visit) {
    if (model.getReverseDrawMode()) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) visit(*it);
    } else {
        for (T* element : list) visit(element);
    }
}

inline void ov_SolidVertex(const ov_Vertex* v) {
    const ov_Vector& p = v->getPosition();
    glVertex3d(p.x, p.y, p.z);
}
