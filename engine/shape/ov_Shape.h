#pragma once

#include <cstdint>
#include <vector>

#include "appearance/ov_Attribute.h"
#include "appearance/ov_Material.h"
#include "appearance/ov_Palette.h"
#include "base/ov_BaseObject.h"

// How a shape picks its materials from its palette.
enum ov_MaterialMode : uint8_t {
    MATERIAL_MODE_NONE = 0,
    // The whole shape uses the entry at the palette's thisColorID.
    MATERIAL_MODE_SINGLE = 1,
    // Each element (face, point, loop) names its own palette index.
    MATERIAL_MODE_PER_ELEMENT = 2,
};

// Base of everything a model can display: object type, attributes, the
// palette the shape draws with and its material mode.
//
// The palette is borrowed: every concrete shape embeds its own ov_Palette and
// points this base at it in its constructor (and again in its own copy
// constructor and assignment, which otherwise would leave the copy pointing
// at the source's palette). While no palette is set, the material operations
// change nothing but the mode and the getters give neutral values.
class ov_Shape : public ov_Attribute, public ov_BaseObject {
  public:
    explicit ov_Shape(int32_t type = OV_UNSET) : ov_BaseObject(type) {}
    ov_Shape(const ov_Shape&) = default;
    ov_Shape& operator=(const ov_Shape&) = default;
    ~ov_Shape() override = default;

    void setPaletteData(ov_Palette* p) { palette = p; }
    ov_Palette* getPaletteData() const { return palette; }

    void setMaterialMode(int mode) { materialMode = static_cast<uint8_t>(mode); }
    int getMaterialMode() const { return materialMode; }

    // The palette's thisColorID = id; material mode MATERIAL_MODE_SINGLE.
    void setMaterialID(int id);
    // The palette's thisColorID; -1 without a palette.
    int getMaterialID() const;
    // Appends a copy; material mode MATERIAL_MODE_PER_ELEMENT.
    void pushPalette(const ov_Material& material);
    // Stores a copy at index id (padding with default materials; a negative id
    // is ignored); material mode MATERIAL_MODE_PER_ELEMENT.
    void setPalette(const ov_Material& material, int id);
    // Empties the palette and sets its thisColorID to -1; the mode stays.
    void clearMaterial();
    int getPaletteSize() const;
    // The entry at id, or the shared default material when id is out of range.
    const ov_Material& getMaterial(int id) const;
    // The palette's entries, for drawers that index them; empty without a palette.
    const std::vector<ov_Material>& getMaterialVector() const;

  private:
    ov_Palette* palette = nullptr;
    uint8_t materialMode = MATERIAL_MODE_NONE;
};
