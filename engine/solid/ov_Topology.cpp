/*
 * Readies an element for use or frees it, clearing attributes.
 */
#include "solid/ov_Topology.h"

void ov_Topology::initialize(int newID, ov_TopologyType type) {
    clearAttributes();
    kind = type;
    setID(newID);
}

void ov_Topology::reset() {
    id = -1;
    clearAttributes();
}
