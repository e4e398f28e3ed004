/*
 * Keeps five parallel arrays the same length, so one index, checked against models alone, reads a
 * whole hit.
 */
#include "render/ov_PickData.h"

void ov_PickData::clear() {
    models.clear();
    ids.clear();
    kinds.clear();
    minDepths.clear();
    maxDepths.clear();
}

void ov_PickData::push(ov_Model* model, int id, int kind, double minDepth, double maxDepth) {
    models.push_back(model);
    ids.push_back(id);
    kinds.push_back(kind);
    minDepths.push_back(minDepth);
    maxDepths.push_back(maxDepth);
}
