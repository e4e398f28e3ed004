/*
 * Keeps an editable point set as parallel arrays indexed by identifier: positions, a draw mask and
 * palette indices. Adding or removing a point resets its slot to drawn and uncoloured. Running
 * counts of hidden and coloured points follow these edits, so isAllDrawn and isUncolored need no
 * scan.
 */
#include "shape/ov_Point.h"

ov_Point::ov_Point(const std::vector<ov_Vector>* vertices) : ov_Shape(OV_PARSER_DATA) {
    setObjectType(OV_POINT);
    setPaletteData(&palette);
    // The parameter hides the member of the same name, so this passes the caller's list; null
    // gives an empty set.
    setVertex(vertices);
}

ov_Point::~ov_Point() = default;

void ov_Point::clearPoints() {
    vertices.clear();
    drawMask.clear();
    colorIDs.clear();
    hiddenCount = 0;
    coloredCount = 0;
}

bool ov_Point::setVertex(const std::vector<ov_Vector>* list) {
    clearPoints();
    // The set is already empty here, so a null list clears it, unlike the count overload, which
    // returns before clearing.
    if (list != nullptr) {
        for (const ov_Vector& v : *list) pushVertex(v);
    }
    return true;
}

bool ov_Point::setVertex(int count, const ov_Vector* list) {
    if (count < 0) return false;
    if (list == nullptr) return true;
    clearPoints();
    for (int i = 0; i < count; ++i) pushVertex(list[i]);
    return true;
}

bool ov_Point::setVertex(int id, const ov_Vector& position) {
    return vertices.set(id, ov_FVector(position));
}

int ov_Point::pushVertex(const ov_Vector& position) {
    int id = vertices.push(ov_FVector(position));
    size_t slot = static_cast<size_t>(id);
    if (slot >= drawMask.size()) {
        drawMask.resize(slot + 1, 1);
        colorIDs.resize(slot + 1, -1);
    }
    // A reused hole was reset when its point was removed, so the counts
    // need no correction here.
    drawMask[slot] = 1;
    colorIDs[slot] = -1;
    return id;
}

bool ov_Point::removeVertex(int id) {
    // Removal comes first because it also validates id; the slot is indexed only once it succeeds.
    if (!vertices.remove(id)) return false;
    // Keep the hidden and coloured counts exact: a removed point is neither.
    size_t slot = static_cast<size_t>(id);
    if (drawMask[slot] == 0) --hiddenCount;
    if (colorIDs[slot] >= 0) --coloredCount;
    drawMask[slot] = 1;
    colorIDs[slot] = -1;
    return true;
}

std::optional<ov_FVector> ov_Point::getVertex(int id) const {
    const ov_FVector* p = vertices.get(id);
    if (p == nullptr) return std::nullopt;
    return *p;
}

void ov_Point::setDrawMode(int id, bool flag) {
    if (!vertices.exists(id)) return;
    uint8_t& mask = drawMask[static_cast<size_t>(id)];
    // Counts only real changes: hiding a hidden point again must not raise hiddenCount.
    if (mask != 0 && !flag) {
        mask = 0;
        ++hiddenCount;
    } else if (mask == 0 && flag) {
        mask = 1;
        --hiddenCount;
    }
}

bool ov_Point::getDrawMode(int id) const {
    return vertices.exists(id) && drawMask[static_cast<size_t>(id)] != 0;
}

void ov_Point::setColorID(int id, int colorID) {
    if (!vertices.exists(id)) return;
    int32_t& stored = colorIDs[static_cast<size_t>(id)];
    if (colorID < 0) {
        if (stored >= 0) --coloredCount;
        stored = -1;
    } else {
        // Only a step from none to a colour counts; changing 3 to 5 leaves coloredCount alone.
        if (stored < 0) ++coloredCount;
        stored = colorID;
    }
}

int ov_Point::getColorID(int id) const {
    if (!vertices.exists(id)) return -2;
    return colorIDs[static_cast<size_t>(id)];
}

void ov_Point::allClear(bool flag) {
    clearPoints();
    if (flag) clearMaterial();
}
