#pragma once

#include <vector>

#include "solid/ov_DataBase.h"

// The query layers of the solid kernel, read-only walks over the half-edge
// structure. Every query accepts null or a free element (ID -1) and then
// answers null, 0 or an empty sequence; links to free elements are not
// followed either. The walks stop on a broken structure instead of running on.

// Links of single elements, and the database pointer (not owned).
class ov_ReferenceL1 {
  public:
    ov_ReferenceL1() = default;
    explicit ov_ReferenceL1(ov_DataBase* db) : dataBase(db) {}

    ov_DataBase* getDataBase() const { return dataBase; }
    void setDataBase(ov_DataBase* db) { dataBase = db; }

    // The links of a half; the mate is the other half of its edge.
    ov_Vertex* getHalfVertex(const ov_Half* h) const;
    ov_Half* getNextHalf(const ov_Half* h) const;
    ov_Half* getPrevHalf(const ov_Half* h) const;
    ov_Edge* getHalfEdge(const ov_Half* h) const;
    ov_Loop* getHalfLoop(const ov_Half* h) const;
    ov_Half* getMateHalf(const ov_Half* h) const;

    ov_Half* getVertexHalf(const ov_Vertex* v) const;
    // The one half of a loop, and the vertex and edge of that half.
    ov_Half* getLoopHalf(const ov_Loop* l) const;
    ov_Vertex* getLoopVertex(const ov_Loop* l) const;
    ov_Edge* getLoopEdge(const ov_Loop* l) const;

    ov_Half* getLeftHalf(const ov_Edge* e) const;
    ov_Half* getRightHalf(const ov_Edge* e) const;
    ov_Vertex* getLeftVertex(const ov_Edge* e) const;
    ov_Vertex* getRightVertex(const ov_Edge* e) const;
    ov_Loop* getLeftLoop(const ov_Edge* e) const;
    ov_Loop* getRightLoop(const ov_Edge* e) const;
    // UNDEF_EDGE, HALFDEF_EDGE or BOTHDEF_EDGE; 0 for no edge.
    int getEdgeStatus(const ov_Edge* e) const;

    // The vertex at the other end of a vertex's one half.
    ov_Vertex* getNeighborVertex(const ov_Vertex* v) const;

  protected:
    ov_DataBase* dataBase = nullptr;
};

// Walks around a vertex (from a half h to the next of its mate) and along a loop.
class ov_ReferenceL2 : public ov_ReferenceL1 {
  public:
    using ov_ReferenceL1::ov_ReferenceL1;

    // Halves met around the vertex until back at its one half; 0 without one.
    int getVertexEdgeNum(const ov_Vertex* v) const;
    // Halves along the loop from its one half.
    int getLoopHalfNum(const ov_Loop* l) const;

    std::vector<ov_Half*> getVertexHalves(const ov_Vertex* v) const;
    std::vector<ov_Edge*> getVertexEdges(const ov_Vertex* v) const;
    // Loops of the halves around the vertex; halves without a loop are skipped.
    std::vector<ov_Loop*> getVertexLoops(const ov_Vertex* v) const;
    // The start vertices of the mates of the halves around the vertex.
    std::vector<ov_Vertex*> getNeighborVertices(const ov_Vertex* v) const;

    std::vector<ov_Vertex*> getLoopVertices(const ov_Loop* l) const;
    std::vector<ov_Half*> getLoopHalves(const ov_Loop* l) const;
    std::vector<ov_Edge*> getLoopEdges(const ov_Loop* l) const;

  protected:
    // The live halves around v (walk order) or along l.
    void walkVertex(const ov_Vertex* v, std::vector<ov_Half*>& out) const;
    void walkLoop(const ov_Loop* l, std::vector<ov_Half*>& out) const;
};

// Neighbourhoods of loops and edges between vertices.
class ov_ReferenceL3 : public ov_ReferenceL2 {
  public:
    using ov_ReferenceL2::ov_ReferenceL2;

    // The mate's loop when h lies on l and that loop exists and is not l.
    ov_Loop* getLoopAcrossHalf(const ov_Loop* l, const ov_Half* h) const;
    // The first loop across the loop's halves, from its one half on, that is not l.
    ov_Loop* getNeighborLoop(const ov_Loop* l) const;
    // The distinct loops across the loop's edges, in walk order, without l.
    std::vector<ov_Loop*> getNeighborLoops(const ov_Loop* l) const;
    // The edges around a whose ends are a and b (in either order).
    std::vector<ov_Edge*> getEdgesBetween(const ov_Vertex* a, const ov_Vertex* b) const;
    // The loop on the other side of the edge from l; null when l is on neither side.
    ov_Loop* getLoopAcrossEdge(const ov_Edge* e, const ov_Loop* l) const;
};
