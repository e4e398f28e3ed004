/*
 * Forwards a shape's material calls to the borrowed palette. Storing a colour ID or an entry also
 * switches the material mode, even while no palette is set, whereas clearing leaves the mode as it
 * was.
 */
#include "shape/ov_Shape.h"

void ov_Shape::setMaterialID(int id) {
    if (palette) palette->setColorID(id);
    materialMode = MATERIAL_MODE_SINGLE;
}

int ov_Shape::getMaterialID() const {
    return palette ? palette->getColorID() : -1;
}

void ov_Shape::pushPalette(const ov_Material& material) {
    if (palette) palette->pushPalette(material);
    materialMode = MATERIAL_MODE_PER_ELEMENT;
}

void ov_Shape::setPalette(const ov_Material& material, int id) {
    if (palette) palette->setPalette(material, id);
    materialMode = MATERIAL_MODE_PER_ELEMENT;
}

void ov_Shape::clearMaterial() {
    if (palette) palette->clear();
}

int ov_Shape::getPaletteSize() const {
    return palette ? palette->getSize() : 0;
}

const ov_Material& ov_Shape::getMaterial(int id) const {
    return palette ? palette->getMaterial(id) : ov_Palette::getDefaultMaterial();
}

const std::vector<ov_Material>& ov_Shape::getMaterialVector() const {
    // Kept for the whole run: a shape may be asked from a destructor at exit.
    static const std::vector<ov_Material>* const empty = new std::vector<ov_Material>();
    // The pointer is static, so shapes without a palette all return the same vector and the
    // reference stays valid after the call.
    return palette ? palette->getMaterialVector() : *empty;
}
