#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "appearance/ov_Palette.h"
#include "math/ov_FVector.h"
#include "math/ov_Vector.h"
#include "base/ov_Array.h"
#include "shape/ov_Shape.h"

// A set of points that grows, shrinks and is edited one point at a time.
// Identifiers start at 0; a removed point's identifier is reused by the
// next point added, so identifiers held for other points stay valid.
class ov_Point : public ov_Shape {
  public:
    explicit ov_Point(const std::vector<ov_Vector>* vertices = nullptr);
    ~ov_Point() override;

    ov_Point(const ov_Point&) = delete;
    ov_Point& operator=(const ov_Point&) = delete;

    // Empties the set and adds every position in order (identifiers 0, 1, ...).
    bool setVertex(const std::vector<ov_Vector>* vertices);
    // As above from count positions; false for a negative count, true and no
    // change for a null array.
    bool setVertex(int count, const ov_Vector* vertices);
    // Moves an existing point; false when id does not exist.
    bool setVertex(int id, const ov_Vector& position);

    // Adds one point (drawn, no colour) and returns its identifier.
    int pushVertex(const ov_Vector& position);
    // Frees the identifier; false when it does not exist.
    bool removeVertex(int id);
    // The stored position, or none when id does not exist.
    std::optional<ov_FVector> getVertex(int id) const;
    bool existVertex(int id) const { return vertices.exists(id); }
    // Number of live points.
    int getSize() const { return vertices.size(); }

    void setDrawMode(int id, bool flag);
    bool getDrawMode(int id) const;
    // Palette index of a point; a negative value stores -1 (none).
    void setColorID(int id, int colorID);
    // The point's palette index, -1 for none, -2 when id does not exist.
    int getColorID(int id) const;

    // Empties the set; with flag true the palette too.
    void allClear(bool flag);

    // Every live point is drawn.
    bool isAllDrawn() const { return hiddenCount == 0; }
    // No live point carries a colour ID.
    bool isUncolored() const { return coloredCount == 0; }

    // Storage for the point drawer: slots by identifier, holes included.
    const ov_Array<ov_FVector>& getVertexArray() const { return vertices; }

  private:
    void clearPoints();

    ov_Palette palette;
    ov_Array<ov_FVector> vertices;
    std::vector<uint8_t> drawMask;
    int32_t hiddenCount = 0;
    std::vector<int32_t> colorIDs;
    int32_t coloredCount = 0;
};
