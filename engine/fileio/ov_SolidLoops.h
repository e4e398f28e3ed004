#pragma once

#include <vector>

#include "solid/ov_DataBase.h"
#include "solid/ov_EarClip.h"
#include "solid/ov_Half.h"
#include "solid/ov_Loop.h"
#include "solid/ov_Vertex.h"

// What the writers read from a solid: its live vertices and loops in
// identifier order, and each loop's vertices along its halves.

// The live vertices in identifier order; numberOf[id] receives the vertex's
// 0-based number among them (-1 for identifiers not in use).
inline void ov_NumberSolidVertices(const ov_DataBase& db, std::vector<ov_Vertex*>& vertices,
                                   std::vector<int>& numberOf) {
    vertices.clear();
    numberOf.assign(static_cast<size_t>(db.getVertexStoreSize()) + 1, -1);
    for (ov_Vertex* v = db.getNextV(nullptr); v != nullptr; v = db.getNextV(v)) {
        const int id = v->getID();
        if (id < 0) continue;
        if (static_cast<size_t>(id) >= numberOf.size())
            numberOf.resize(static_cast<size_t>(id) + 1, -1);
        numberOf[static_cast<size_t>(id)] = static_cast<int>(vertices.size());
        vertices.push_back(v);
    }
}

// The loop's vertices in loop order; false when its halves do not close into
// a cycle or a half has no vertex.
inline bool ov_SolidLoopVertices(const ov_Loop& loop, std::vector<ov_Vertex*>& out) {
    out.clear();
    std::vector<ov_Half*> halves;
    if (!loop.collectHalves(halves)) return false;
    for (const ov_Half* h : halves) {
        if (h == nullptr || h->getVertex() == nullptr) return false;
        out.push_back(h->getVertex());
    }
    return true;
}

// The output numbers of corners (see ov_NumberSolidVertices); false when a
// corner is not a live vertex of the solid.
inline bool ov_SolidCornerNumbers(const std::vector<ov_Vertex*>& corners,
                                  const std::vector<int>& numberOf, std::vector<int>& out) {
    out.clear();
    for (const ov_Vertex* v : corners) {
        const int id = v->getID();
        if (id < 0 || static_cast<size_t>(id) >= numberOf.size() ||
            numberOf[static_cast<size_t>(id)] < 0)
            return false;
        out.push_back(numberOf[static_cast<size_t>(id)]);
    }
    return true;
}

// The loop's triangulation as three indices into corners per triangle: the
// loops' own ear clipping, computed here so that writing neither needs the
// solid's tesselation switched on nor changes the loop's cached triangles.
// False when the loop has no normal, fewer than three corners or no
// triangulation.
inline bool ov_SolidLoopTriangles(ov_Loop& loop, const std::vector<ov_Vertex*>& corners,
                                  std::vector<int>& indices) {
    indices.clear();
    const ov_Vector* normal = loop.getNormal();
    if (normal == nullptr || corners.size() < 3) return false;
    std::vector<ov_Vector> points;
    points.reserve(corners.size());
    for (const ov_Vertex* v : corners) points.push_back(v->getPosition());
    return ov_EarClip(points, *normal, indices) && !indices.empty();
}
