/*
 * Tags projection objects by kind; one constructed with an unlisted type keeps the OV_UNSET handed
 * to its base.
 */
#include "scene/ov_ProjectBase.h"

ov_ProjectBase::ov_ProjectBase(int type) : ov_BaseObject(OV_UNSET), projectionType(type) {
    if (type >= PROJ_NONE && type <= PROJ_ORTHO) setObjectType(OV_PROJECT_BASE + type);
}

void ov_ProjectBase::setProjectionType(int type) {
    projectionType = type;
    if (type >= PROJ_NONE && type <= PROJ_ORTHO) setObjectType(OV_PROJECT_BASE + type);
}
