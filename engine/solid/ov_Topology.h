#pragma once

#include <cstdint>

#include "appearance/ov_Attribute.h"
#include "base/ov_BaseObject.h"

// Kinds of solid-model elements.
enum ov_TopologyType : uint8_t {
    TOPO_VERTEX = 1,
    TOPO_HALF = 2,
    TOPO_EDGE = 3,
    TOPO_LOOP = 4,
    TOPO_UNDEF = 255,
};

// How many sides of an edge bound a loop.
enum ov_EdgeStatus : int {
    UNDEF_EDGE = 1,
    HALFDEF_EDGE = 2,
    BOTHDEF_EDGE = 3,
};

// Common base of vertices, half-edges, edges and loops: the element's number
// within its kind (from 1; -1 while the element is free) and its kind.
// Elements are linked by pointer, so they are neither copied nor moved.
class ov_Topology : public ov_Attribute, public ov_BaseObject {
  public:
    ov_Topology() = default;
    ov_Topology(const ov_Topology&) = delete;
    ov_Topology& operator=(const ov_Topology&) = delete;
    ~ov_Topology() override = default;

    int getID() const { return id; }
    // Any id not above 0 is stored as -1.
    void setID(int newID) { id = newID > 0 ? newID : -1; }
    ov_TopologyType getType() const { return kind; }
    void setType(ov_TopologyType type) { kind = type; }
    bool isLive() const { return id > 0; }

    // Clears the attributes, sets the kind and the id (not above 0: -1).
    void initialize(int newID, ov_TopologyType type);
    // Deletion in the database: id -1 and attributes cleared.
    void reset();

    // Place of this object in its database's element store, fixed for the
    // object's life; -1 for an element outside any database.
    int getStoreIndex() const { return storeIndex; }
    void setStoreIndex(int index) { storeIndex = index; }

  private:
    int32_t id = -1;
    ov_TopologyType kind = TOPO_UNDEF;
    int32_t storeIndex = -1;
};

// Material of a vertex, edge or loop: a palette index of the owning shape and
// the mode in which the drawers use it.
class ov_TopologyMaterial {
  public:
    // The drawers keep the current material for the element.
    static constexpr uint8_t MATERIAL_KEEP = 0;
    // The drawers use the element's own material ID when it is a valid index.
    static constexpr uint8_t MATERIAL_OWN = 1;
    // Any other mode: the shape's default material.

    ov_TopologyMaterial() = default;
    ov_TopologyMaterial(const ov_TopologyMaterial&) = default;
    ov_TopologyMaterial& operator=(const ov_TopologyMaterial&) = default;
    virtual ~ov_TopologyMaterial() = default;

    void setElemMaterialID(int id) { materialID = id; }
    int getElemMaterialID() const { return materialID; }
    void setElemMaterialMode(uint8_t mode) { materialMode = mode; }
    uint8_t getElemMaterialMode() const { return materialMode; }
    void copyMaterial(const ov_TopologyMaterial& other) { *this = other; }

  private:
    int32_t materialID = -1;
    uint8_t materialMode = MATERIAL_OWN;
};
