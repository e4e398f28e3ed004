/*
 * Keeps a growable list of materials addressed by index, filling gaps with default materials.
 * Reads outside the list fall back to one shared default, so a colour index of -1, or one left
 * behind when resize shortens the list, still yields a material.
 */
#include "appearance/ov_Palette.h"

#include "base/ov_StaticStorage.h"
#include "base/ov_Error.h"

namespace {
// Never destroyed, so a shape may hand it out from a destructor at exit.
OV_CONSTINIT ov_StaticStorage<ov_Material, 1> defaultMaterial;
}  // namespace

ov_Palette::~ov_Palette() {
    clear();
}

void ov_Palette::pushPalette(const ov_Material& material) {
    materials.push_back(material);
}

void ov_Palette::setPalette(const ov_Material& material, int id) {
    if (id < 0) return;
    if (id >= MaxEntries) {
        ov_ReportError("ov_Palette", "setPalette", 1, "Palette Index Error.");
        return;
    }
    const size_t index = static_cast<size_t>(id);
    if (index < materials.size()) {
        materials[index] = material;
        return;
    }
    // Copy first: material may be an entry of this palette, which the
    // resize below could move.
    ov_Material copy(material);
    // With 3 entries and id 5 this adds defaults at 3 and 4, and the push puts the copy at 5. With
    // id equal to the size it adds nothing.
    materials.resize(index);
    materials.push_back(copy);
}

void ov_Palette::resize(int n) {
    if (n > MaxEntries) {
        ov_ReportError("ov_Palette", "resize", 1, "Palette Size Error.");
        return;
    }
    materials.resize(n > 0 ? static_cast<size_t>(n) : 0);
}

void ov_Palette::clear() {
    materials.clear();
    thisColorID = -1;
}

// A reference to an entry lasts until the vector reallocates or drops that entry, so callers
// should not hold it across changes to the palette.
const ov_Material& ov_Palette::getMaterial(int id) const {
    if (id < 0 || id >= getSize()) return getDefaultMaterial();
    return materials[static_cast<size_t>(id)];
}

const ov_Material& ov_Palette::getDefaultMaterial() {
    return defaultMaterial.items[0];
}

void ov_Palette::Print(int indent, const std::string& tag) const {
    const size_t depth = indent > 0 ? static_cast<size_t>(indent < 1023 ? indent : 1023) : 0;
    const std::string p(depth, '\t');
    ov_ReportMessage(tag.empty() ? p + "MatAdmin {" : p + "MatAdmin[" + tag + "] = {");
    ov_ReportMessage(p + ov_FormatString("\tthisColorID = %d;", thisColorID));
    for (size_t i = 0; i < materials.size(); ++i) {
        // Passes the capped depth, not indent, so adding 1 cannot overflow.
        materials[i].Print(static_cast<int>(depth) + 1,
                           ov_FormatString("PAL%d", static_cast<int>(i)));
    }
    ov_ReportMessage(p + "\tColID = {");
    ov_ReportMessage(p + "\t}");
    ov_ReportMessage(p + "}");
}
