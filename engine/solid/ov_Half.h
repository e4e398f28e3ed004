#pragma once

#include "solid/ov_Topology.h"

class ov_Vertex;
class ov_Edge;
class ov_Loop;

// One side of an edge: it starts at its vertex and runs along its loop (or
// along the boundary of a wire) to the start of its next half.
class ov_Half : public ov_Topology {
  public:
    ov_Half();
    ~ov_Half() override = default;

    // (Re)initialisation by the database: every link null.
    void initialize(int id);

    ov_Vertex* getVertex() const { return vertex; }
    ov_Half* getNext() const { return next; }
    ov_Half* getPrev() const { return prev; }
    ov_Edge* getEdge() const { return edge; }
    ov_Loop* getLoop() const { return loop; }
    // Each setter returns the previous value.
    ov_Vertex* setVertex(ov_Vertex* v);
    ov_Half* setNext(ov_Half* h);
    ov_Half* setPrev(ov_Half* h);
    ov_Edge* setEdge(ov_Edge* e);
    ov_Loop* setLoop(ov_Loop* l);

    // The other half of this half's edge; null without an edge.
    ov_Half* getMate() const;

    // "Half[id] = {" ... "}" through the message output.
    void Print() const;
    // Code 1: next(h).prev is not h; code 2: prev(h).next is not h. Both run.
    bool Check() const;
    // Same object, or same ID and (both free, or links of equal IDs).
    bool isEqual(const ov_Half& other) const;

  private:
    ov_Vertex* vertex = nullptr;
    ov_Half* next = nullptr;
    ov_Half* prev = nullptr;
    ov_Edge* edge = nullptr;
    ov_Loop* loop = nullptr;
};
