#pragma once

#include <memory>

#include "math/ov_Vector.h"
#include "solid/ov_Topology.h"

class ov_Half;

// A point of the solid. Its normal is the normalised sum of the normals of the
// loops around it, computed on demand and kept until the structure changes.
class ov_Vertex : public ov_Topology, public ov_TopologyMaterial {
  public:
    ov_Vertex();
    ~ov_Vertex() override = default;

    // (Re)initialisation by the database: position kept, normal discarded,
    // one half null, draw size -1; the material stays.
    void initialize(int id);

    const ov_Vector& getPosition() const { return position; }
    void setPosition(const ov_Vector& p) { position = p; }

    // The vertex normal after computing it. A vertex that never stored a
    // normal stores (0, 0, 1) first, so one whose normal cannot be computed
    // gives (0, 0, 1).
    ov_Vector getNormal();
    // The stored normal, or null when none was ever stored.
    const ov_Vector* getStoredNormal() const { return normal.get(); }
    // Stores a normalised copy; valid when it normalises, failed otherwise.
    void setNormal(const ov_Vector& n);
    bool isNormalValid() const { return normalValid; }
    bool isNormalFailed() const { return normalFailed; }
    // Clears both normal flags so that the next getNormal recomputes.
    void refreshNormal() { normalValid = normalFailed = false; }
    // Drops the stored normal and its flags.
    void discardNormal();
    // Takes over another vertex's stored normal and flags.
    void copyNormal(const ov_Vertex& other);

    ov_Half* getOneHalf() const { return oneHalf; }
    // Returns the previous one half.
    ov_Half* setOneHalf(ov_Half* h);

    // Point size for drawing; negative values are stored as -1 (the model's size).
    void setDrawSize(double size) { drawSize = size < 0.0 ? -1.0 : size; }
    double getDrawSize() const { return drawSize; }

    // "Vertex[id] = {" ... "}" through the message output.
    void Print() const;
    // Code 1 when the one half starts at another vertex.
    bool Check() const;
    // Same object, or same ID and (both free, or equal positions and one
    // halves of equal IDs).
    bool isEqual(const ov_Vertex& other) const;

  private:
    void computeNormal();
    void failNormal(bool storeDefault);
    // The stored normal, made on first use.
    ov_Vector& ownNormal();

    // The flags come first so that they fill the tail of the material base
    // (a mesh holds hundreds of thousands of vertices).
    bool normalValid = false;
    bool normalFailed = false;
    ov_Vector position;
    // Most vertices are never drawn smooth, so the normal is owned and made
    // on first use.
    std::unique_ptr<ov_Vector> normal;
    ov_Half* oneHalf = nullptr;
    double drawSize = -1.0;
};
