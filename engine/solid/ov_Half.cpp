/*
 * Keeps the links of a half and compares, prints and tests them. The setters write one side only,
 * so whoever joins two halves must set next on one and prev on the other; Check reports where the
 * two disagree.
 */
#include "solid/ov_Half.h"

#include "base/ov_Error.h"
#include "solid/ov_Edge.h"
#include "solid/ov_Loop.h"
#include "solid/ov_Vertex.h"

namespace {
// A null link and a link to an element with ID -1 both come out as -1, so isEqual treats them as
// the same.
int idOf(const ov_Topology* t) {
    return t ? t->getID() : -1;
}
}  // namespace

ov_Half::ov_Half() {
    setType(TOPO_HALF);
}

// Neighbours are not told: a half that still points here keeps its link after this one's are
// nulled.
void ov_Half::initialize(int newID) {
    ov_Topology::initialize(newID, TOPO_HALF);
    vertex = nullptr;
    next = prev = nullptr;
    edge = nullptr;
    loop = nullptr;
}

ov_Vertex* ov_Half::setVertex(ov_Vertex* v) {
    ov_Vertex* old = vertex;
    vertex = v;
    return old;
}

ov_Half* ov_Half::setNext(ov_Half* h) {
    ov_Half* old = next;
    next = h;
    return old;
}

ov_Half* ov_Half::setPrev(ov_Half* h) {
    ov_Half* old = prev;
    prev = h;
    return old;
}

ov_Edge* ov_Half::setEdge(ov_Edge* e) {
    ov_Edge* old = edge;
    edge = e;
    return old;
}

ov_Loop* ov_Half::setLoop(ov_Loop* l) {
    ov_Loop* old = loop;
    loop = l;
    return old;
}

ov_Half* ov_Half::getMate() const {
    return edge ? edge->getMate(this) : nullptr;
}

void ov_Half::Print() const {
    ov_Printf("Half[%d] = {", getID());
    ov_Printf("\tv = %d", idOf(vertex));
    if (next) {
        ov_Printf("\tnH = %d", next->getID());
    } else {
        ov_Printf("\tnH = NULL");
    }
    if (prev) {
        ov_Printf("\tpH = %d", prev->getID());
    } else {
        ov_Printf("\tpH = NULL");
    }
    ov_Printf("\tpE = %d", idOf(edge));
    if (loop) {
        ov_Printf("\tpL = %d", loop->getID());
    } else {
        ov_Printf("\tpL = NULL");
    }
    ov_ReportMessage("}");
}

// Null links pass, so a half that is not yet chained is accepted.
bool ov_Half::Check() const {
    bool ok = true;
    if (next && next->getPrev() != this) {
        ov_ReportError("ov_Half", "Check", 1,
                       ov_FormatString("Half[%d] ... next[%d] ERROR!!", getID(), next->getID()));
        ok = false;
    }
    if (prev && prev->getNext() != this) {
        ov_ReportError("ov_Half", "Check", 2,
                       ov_FormatString("Half[%d] ... prev[%d] ERROR!!", getID(), prev->getID()));
        ok = false;
    }
    return ok;
}

// Links are compared by ID rather than by address, so halves held in different databases can be
// equal.
bool ov_Half::isEqual(const ov_Half& other) const {
    if (this == &other) return true;
    if (getID() != other.getID()) return false;
    if (getID() == -1) return true;
    return idOf(vertex) == idOf(other.vertex) && idOf(next) == idOf(other.next) &&
           idOf(prev) == idOf(other.prev) && idOf(edge) == idOf(other.edge) &&
           idOf(loop) == idOf(other.loop);
}
