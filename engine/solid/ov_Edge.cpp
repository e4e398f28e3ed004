/*
 * Links an edge to its two halves and answers questions about that link. The setters change only
 * the edge's own pointers; the pointer from a half back to its edge is set elsewhere, and Check
 * reports where the two disagree. Printing and comparison go by ID, with -1 standing for a missing
 * half.
 */
#include "solid/ov_Edge.h"

#include <utility>

#include "base/ov_Error.h"
#include "solid/ov_Half.h"

namespace {
int idOf(const ov_Topology* t) {
    return t ? t->getID() : -1;
}
}  // namespace

ov_Edge::ov_Edge() {
    setType(TOPO_EDGE);
}

void ov_Edge::initialize(int newID) {
    ov_Topology::initialize(newID, TOPO_EDGE);
    left = right = nullptr;
    curve = nullptr;
    drawWidth = -1.0;
}

ov_Half* ov_Edge::setLeftHalf(ov_Half* h) {
    ov_Half* old = left;
    left = h;
    return old;
}

ov_Half* ov_Edge::setRightHalf(ov_Half* h) {
    ov_Half* old = right;
    right = h;
    return old;
}

void ov_Edge::swapHalves() {
    std::swap(left, right);
}

ov_Half* ov_Edge::getMate(const ov_Half* h) const {
    // Without this test a null h would match a missing left half and return the right one.
    if (!h) return nullptr;
    if (h == left) return right;
    if (h == right) return left;
    return nullptr;
}

int ov_Edge::getStatus() const {
    // A half without a loop counts like a missing one: two halves of which only the left has a
    // loop give 1, so HALFDEF_EDGE.
    int sides = (left && left->getLoop() ? 1 : 0) + (right && right->getLoop() ? 1 : 0);
    return sides == 0 ? UNDEF_EDGE : sides == 1 ? HALFDEF_EDGE : BOTHDEF_EDGE;
}

void ov_Edge::Print() const {
    ov_Printf("Edge[%d] = {", getID());
    ov_Printf("\tlH = %d", idOf(left));
    ov_Printf("\trH = %d", idOf(right));
    ov_ReportMessage("}");
}

bool ov_Edge::Check() const {
    bool ok = true;
    // A missing half belongs to no edge, so it fails like a foreign one.
    if (!left || left->getEdge() != this) {
        ov_ReportError("ov_Edge", "Check", 1,
                       ov_FormatString("Edge[%d] ... leftH[%d] ERROR!!", getID(), idOf(left)));
        ok = false;
    }
    if (!right || right->getEdge() != this) {
        ov_ReportError("ov_Edge", "Check", 2,
                       ov_FormatString("Edge[%d] ... rightH[%d] ERROR!!", getID(), idOf(right)));
        ok = false;
    }
    return ok;
}

bool ov_Edge::isEqual(const ov_Edge& other) const {
    if (this == &other) return true;
    if (getID() != other.getID()) return false;
    if (getID() == -1) return true;
    // Sides are compared in order, so equal halves in swapped places differ; two missing halves
    // match as -1 and -1.
    return idOf(left) == idOf(other.left) && idOf(right) == idOf(other.right);
}
