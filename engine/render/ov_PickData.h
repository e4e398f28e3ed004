#pragma once

#include <cstddef>
#include <vector>

#include "base/ov_BaseObject.h"

class ov_Model;

// What a pick found: one entry per selection hit, in the order the graphics
// library reported them (not sorted by depth). The caller owns it.
class ov_PickData : public ov_BaseObject {
  public:
    ov_PickData() : ov_BaseObject(OV_PICK_DATA) {}
    ov_PickData(const ov_PickData&) = default;
    ov_PickData& operator=(const ov_PickData&) = default;
    virtual ~ov_PickData() = default;

    int getSize() const { return static_cast<int>(models.size()); }
    // Neutral values outside 0..getSize() - 1: null, -1, 0, 0, 0.
    ov_Model* getModel(int index) const { return valid(index) ? models[at(index)] : nullptr; }
    // The hit element's identifier within the model's shape.
    int getID(int index) const { return valid(index) ? ids[at(index)] : -1; }
    // OV_PICKED_VERTEX, OV_PICKED_EDGE or OV_PICKED_FACE.
    int getType(int index) const { return valid(index) ? kinds[at(index)] : 0; }
    // Nearest and farthest window depth of the hit, 0..1.
    double getMinDepth(int index) const { return valid(index) ? minDepths[at(index)] : 0.0; }
    double getMaxDepth(int index) const { return valid(index) ? maxDepths[at(index)] : 0.0; }

    void clear();
    void push(ov_Model* model, int id, int kind, double minDepth, double maxDepth);

  private:
    bool valid(int index) const { return index >= 0 && index < getSize(); }
    static size_t at(int index) { return static_cast<size_t>(index); }

    std::vector<ov_Model*> models;
    std::vector<int> ids;
    std::vector<int> kinds;
    std::vector<double> minDepths;
    std::vector<double> maxDepths;
};
