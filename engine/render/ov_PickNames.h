#pragma once

// The element names every drawer pushes in pick mode. Below them on the name
// stack lies the model's index in the engine's pick list, so each hit record
// holds exactly two names. An element's name is its identifier times three
// plus its kind: 0 face, 1 edge, 2 vertex. Face sets and texture shapes use
// their 0-based element numbers; solid-model shapes use their elements'
// identifiers (from 1) with the same three functions, so that one decoder
// serves every shape.

#include "base/ov_BaseObject.h"

inline unsigned int ov_FacePickName(int id) {
    return 3u * static_cast<unsigned int>(id);
}
inline unsigned int ov_EdgePickName(int id) {
    return 3u * static_cast<unsigned int>(id) + 1u;
}
inline unsigned int ov_VertexPickName(int id) {
    return 3u * static_cast<unsigned int>(id) + 2u;
}

// The element identifier of a name.
inline int ov_PickNameID(unsigned int name) {
    return static_cast<int>(name / 3u);
}
// The kind of element a name stands for, as an object type:
// OV_PICKED_FACE, OV_PICKED_EDGE or OV_PICKED_VERTEX.
inline int ov_PickNameKind(unsigned int name) {
    switch (name % 3u) {
        case 0:
            return OV_PICKED_FACE;
        case 1:
            return OV_PICKED_EDGE;
        default:
            return OV_PICKED_VERTEX;
    }
}
