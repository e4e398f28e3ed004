#pragma once

#include <vector>

#include "math/ov_Vector.h"
#include "shape/ov_ParserData.h"
#include "solid/ov_Modify.h"

// A half-edge solid seen as a shape: the file readers fill it through the
// same builder slot as a face set, and the drawers draw its elements. The
// element database is borrowed. Concrete solid shapes derive from it and
// provide the file slots.
class ov_SolidBase : public ov_Modify, public ov_ParserData {
  public:
    explicit ov_SolidBase(ov_DataBase* db = nullptr) : ov_Modify(db) {}
    ~ov_SolidBase() override = default;

    // Adds the faces (1-based vertex IDs; option = shared edges) to what
    // the database holds; the drawing lists are rebuilt on first use. With materialIDs
    // and a non-empty palette, loop i + 1 gets palette index materialIDs[i].
    // False without a database or when the build fails (the solid is then
    // empty).
    bool makeIFSet(const std::vector<ov_Vector>* vertices,
                   const std::vector<std::vector<int>>* faces, const std::vector<int>* materialIDs,
                   bool option) override;
    // Empties the database and the drawing caches.
    void clearShapeData() override;

    // Faces with indices counted from order; shared edges, no materials.
    bool makeIFSet(const std::vector<std::vector<int>>& faces,
                   const std::vector<ov_Vector>& vertices, int order);
    // Flat form: faceCount faces of verticesPerFace indices each. No faces
    // gives isolated vertices.
    bool makeIFSet(int faceCount, int verticesPerFace, const int* indices, int vertexCount,
                   const ov_Vector* positions, int order);
};
