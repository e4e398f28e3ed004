#pragma once

#include <cstdint>

// Object type identifiers. Dispatch in the model, scene, engine and drawers
// is on these values, not on run-time type information.
enum ov_ObjectType : int32_t {
    OV_UNSET = 0,
    OV_MODEL = 2,
    OV_DISPLAY_LINK = 3,
    OV_SCENE = 4,
    OV_PARSER_DATA = 5,
    OV_SOLID_6 = 6,
    OV_SOLID_7 = 7,
    OV_SOLID_8 = 8,
    OV_POINT = 9,
    OV_IFS_10 = 10,
    OV_IFS_11 = 11,
    OV_BLOCK = 12,
    OV_SOLID_13 = 13,
    OV_IFS_14 = 14,
    OV_IFS_15 = 15,
    OV_INDEX_FACE_SET = 16,
    OV_LIGHT = 17,
    OV_IMAGE = 22,
    OV_TEXTURE = 24,
    OV_RECT_TEXTURE = 25,
    OV_TRI_TEXTURE = 26,
    OV_MESH_TEXTURE = 27,
    OV_IFS_TEXTURE = 28,
    OV_COLOR = 32,
    OV_MATERIAL = 33,
    OV_PALETTE = 34,
    OV_PLANE = 35,
    OV_WINDOW = 36,
    OV_PICK_DATA = 37,
    OV_PROJECT_BASE = 38,
    OV_PERSPECTIVE = 39,
    OV_FRUSTUM = 40,
    OV_ORTHO = 41,
    OV_PICKED_VERTEX = 42,
    OV_PICKED_EDGE = 44,
    OV_PICKED_FACE = 45,
    OV_SOLID_46 = 46,
    OV_POINT_49 = 49,
};

// Root of every engine object that the renderer or the readers must tell
// apart. Deliberately non-polymorphic: it holds the type identifier only.
class ov_BaseObject {
public:
    // constexpr so that program-wide objects built on it are constant-initialised.
    constexpr explicit ov_BaseObject(int32_t type = OV_UNSET) : objectType(type) {}

    int32_t getObjectType() const { return objectType; }
    void setObjectType(int32_t type) { objectType = type; }

private:
    int32_t objectType;
};

// Family tests used by the model and the drawers.
namespace ov_ObjectFamily {
// Draw mode a model picks for a newly attached shape of this type.
inline int defaultDrawMode(int32_t type) {
    switch (type) {
        case 6: case 10: case 11: case 12: case 14: case 15: case 16: case 46: return 4;
        case 7: case 8: case 13: return 2;
        case 9: return 1;
        case 25: case 26: case 27: case 28: return 32;
        default: return 0;
    }
}
inline bool isSolidFaceOrPoint(int32_t t) { return t == 6 || t == 8 || t == 13 || t == 46; }
inline bool isSolidLine(int32_t t) { return t == 6 || t == 7 || t == 8 || t == 13 || t == 46; }
inline bool isIndexFaceSet(int32_t t) {
    return t == 10 || t == 11 || t == 12 || t == 14 || t == 15 || t == 16;
}
inline bool isPointSet(int32_t t) { return t == 9 || t == 49; }
inline bool isTexture(int32_t t) { return t >= 25 && t <= 28; }
}  // namespace ov_ObjectFamily
