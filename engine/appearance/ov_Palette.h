#pragma once

#include <string>
#include <vector>

#include "appearance/ov_Material.h"
#include "base/ov_BaseObject.h"

// The ordered materials a shape draws with, plus the index of the material
// used when the whole shape has one material (-1 when none is chosen).
class ov_Palette : public ov_BaseObject {
  public:
    // Largest number of entries a palette grows to through setPalette or
    // resize; an index from a damaged file must not allocate without bound.
    static constexpr int MaxEntries = 65536;

    ov_Palette() : ov_BaseObject(OV_PALETTE) {}
    ov_Palette(const ov_Palette&) = default;
    ov_Palette& operator=(const ov_Palette&) = default;
    virtual ~ov_Palette();

    // No range test.
    void setColorID(int id) { thisColorID = id; }
    int getColorID() const { return thisColorID; }

    // Appends a copy.
    void pushPalette(const ov_Material& material);
    // Stores a copy at index id, padding with default materials up to id.
    // A negative id is ignored; an id at or above MaxEntries is reported
    // ("ov_Palette", "setPalette", 1) and ignored.
    void setPalette(const ov_Material& material, int id);
    // Shortens to n entries or pads with default materials (n < 0 counts as 0;
    // n above MaxEntries is reported ("ov_Palette", "resize", 1) and ignored).
    void resize(int n);
    // Removes all entries and sets thisColorID to -1.
    void clear();

    int getSize() const { return static_cast<int>(materials.size()); }
    std::vector<ov_Material>& getMaterialVector() { return materials; }
    const std::vector<ov_Material>& getMaterialVector() const { return materials; }
    // The entry at id, or the shared default material when id is out of range.
    const ov_Material& getMaterial(int id) const;

    // A default material shared by everyone; valid for the whole run.
    static const ov_Material& getDefaultMaterial();

    void Print(int indent = 0, const std::string& tag = std::string()) const;

  private:
    int thisColorID = -1;
    std::vector<ov_Material> materials;
};
