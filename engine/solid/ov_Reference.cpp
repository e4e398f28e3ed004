/*
 * Answers which vertices, halves, edges and loops touch each other, without changing the
 * structure. The first layer follows single links and passes both the element asked about and the
 * one found through live, so its getters can be chained with no null checks between them. The
 * second layer builds two walks on them, round a vertex and along a loop, and derives its counts
 * and lists from the halves collected. The third compares the loops or end vertices found on an
 * edge's two halves. No result is cached, so a list describes the links only as they were when it
 * was made.
 */
#include "solid/ov_Reference.h"

#include <unordered_set>

#include "solid/ov_WalkGuard.h"

namespace {
// The element when it is in use, else null.
template <class T>
T* live(T* element) {
    // The null test has to come first because getID is called through the pointer. An element
    // freed by reset has ID -1 and so reads as absent, even while other elements still point to
    // it.
    return element && element->getID() > 0 ? element : nullptr;
}
}  // namespace

ov_Vertex* ov_ReferenceL1::getHalfVertex(const ov_Half* h) const {
    return live(h) ? live(h->getVertex()) : nullptr;
}
ov_Half* ov_ReferenceL1::getNextHalf(const ov_Half* h) const {
    return live(h) ? live(h->getNext()) : nullptr;
}
ov_Half* ov_ReferenceL1::getPrevHalf(const ov_Half* h) const {
    return live(h) ? live(h->getPrev()) : nullptr;
}
ov_Edge* ov_ReferenceL1::getHalfEdge(const ov_Half* h) const {
    return live(h) ? live(h->getEdge()) : nullptr;
}
ov_Loop* ov_ReferenceL1::getHalfLoop(const ov_Half* h) const {
    return live(h) ? live(h->getLoop()) : nullptr;
}
// The mate is reached through the edge, so a half whose edge link is null or free has no mate, and
// a vertex walk ends at it.
ov_Half* ov_ReferenceL1::getMateHalf(const ov_Half* h) const {
    ov_Edge* e = getHalfEdge(h);
    return e ? live(e->getMate(h)) : nullptr;
}

ov_Half* ov_ReferenceL1::getVertexHalf(const ov_Vertex* v) const {
    return live(v) ? live(v->getOneHalf()) : nullptr;
}
ov_Half* ov_ReferenceL1::getLoopHalf(const ov_Loop* l) const {
    return live(l) ? live(l->getOneHalf()) : nullptr;
}
ov_Vertex* ov_ReferenceL1::getLoopVertex(const ov_Loop* l) const {
    return getHalfVertex(getLoopHalf(l));
}
ov_Edge* ov_ReferenceL1::getLoopEdge(const ov_Loop* l) const {
    return getHalfEdge(getLoopHalf(l));
}

ov_Half* ov_ReferenceL1::getLeftHalf(const ov_Edge* e) const {
    return live(e) ? live(e->getLeftHalf()) : nullptr;
}
ov_Half* ov_ReferenceL1::getRightHalf(const ov_Edge* e) const {
    return live(e) ? live(e->getRightHalf()) : nullptr;
}
ov_Vertex* ov_ReferenceL1::getLeftVertex(const ov_Edge* e) const {
    return getHalfVertex(getLeftHalf(e));
}
ov_Vertex* ov_ReferenceL1::getRightVertex(const ov_Edge* e) const {
    return getHalfVertex(getRightHalf(e));
}
ov_Loop* ov_ReferenceL1::getLeftLoop(const ov_Edge* e) const {
    return getHalfLoop(getLeftHalf(e));
}
ov_Loop* ov_ReferenceL1::getRightLoop(const ov_Edge* e) const {
    return getHalfLoop(getRightHalf(e));
}

int ov_ReferenceL1::getEdgeStatus(const ov_Edge* e) const {
    if (!live(e)) return 0;
    // A link to a free loop counts as no side: a live left loop and a freed right one give sides =
    // 1, hence HALFDEF_EDGE.
    int sides = (getLeftLoop(e) ? 1 : 0) + (getRightLoop(e) ? 1 : 0);
    return sides == 0 ? UNDEF_EDGE : sides == 1 ? HALFDEF_EDGE : BOTHDEF_EDGE;
}

ov_Vertex* ov_ReferenceL1::getNeighborVertex(const ov_Vertex* v) const {
    return getHalfVertex(getMateHalf(getVertexHalf(v)));
}

void ov_ReferenceL2::walkVertex(const ov_Vertex* v, std::vector<ov_Half*>& out) const {
    out.clear();
    ov_Half* start = getVertexHalf(v);
    if (!start) return;
    ov_WalkGuard<ov_Half> guard;
    ov_Half* h = start;
    do {
        out.push_back(h);
        // The mate starts at the far end of the edge, so in a sound structure its next half starts
        // at v again, one edge further round.
        h = getNextHalf(getMateHalf(h));
        // The start is kept from the guard because reaching it is the normal end. On a missing
        // link or a foreign cycle the halves found so far stay in out, possibly with repeats:
        // links S, A, B, C, B give S, A, B, C, B before the guard stops at the second C.
        if (!h || (h != start && !guard.step(h))) return;
    } while (h != start);
}

void ov_ReferenceL2::walkLoop(const ov_Loop* l, std::vector<ov_Half*>& out) const {
    out.clear();
    ov_Half* start = getLoopHalf(l);
    if (!start) return;
    ov_WalkGuard<ov_Half> guard;
    ov_Half* h = start;
    do {
        out.push_back(h);
        h = getNextHalf(h);
        // A chain that ends early leaves a partial list, so a nonempty result does not prove that
        // the loop is closed.
        if (!h || (h != start && !guard.step(h))) return;
    } while (h != start);
}

int ov_ReferenceL2::getVertexEdgeNum(const ov_Vertex* v) const {
    std::vector<ov_Half*> halves;
    walkVertex(v, halves);
    // This counts halves, not distinct edges: an edge counts twice if the walk meets both of its
    // halves.
    return static_cast<int>(halves.size());
}

int ov_ReferenceL2::getLoopHalfNum(const ov_Loop* l) const {
    std::vector<ov_Half*> halves;
    walkLoop(l, halves);
    return static_cast<int>(halves.size());
}

std::vector<ov_Half*> ov_ReferenceL2::getVertexHalves(const ov_Vertex* v) const {
    std::vector<ov_Half*> halves;
    walkVertex(v, halves);
    return halves;
}

std::vector<ov_Edge*> ov_ReferenceL2::getVertexEdges(const ov_Vertex* v) const {
    std::vector<ov_Half*> halves;
    walkVertex(v, halves);
    std::vector<ov_Edge*> edges;
    // Halves without a live edge are skipped, so positions here need not match those in
    // getVertexHalves.
    for (const ov_Half* h : halves)
        if (ov_Edge* e = getHalfEdge(h)) edges.push_back(e);
    return edges;
}

std::vector<ov_Loop*> ov_ReferenceL2::getVertexLoops(const ov_Vertex* v) const {
    std::vector<ov_Half*> halves;
    walkVertex(v, halves);
    std::vector<ov_Loop*> loops;
    // Repeats are kept: a loop that passes through the vertex twice is listed once for each of its
    // halves met.
    for (const ov_Half* h : halves)
        if (ov_Loop* l = getHalfLoop(h)) loops.push_back(l);
    return loops;
}

std::vector<ov_Vertex*> ov_ReferenceL2::getNeighborVertices(const ov_Vertex* v) const {
    std::vector<ov_Half*> halves;
    walkVertex(v, halves);
    std::vector<ov_Vertex*> vertices;
    // Two edges leading to the same neighbour list it twice.
    for (const ov_Half* h : halves)
        if (ov_Vertex* w = getHalfVertex(getMateHalf(h))) vertices.push_back(w);
    return vertices;
}

std::vector<ov_Vertex*> ov_ReferenceL2::getLoopVertices(const ov_Loop* l) const {
    std::vector<ov_Half*> halves;
    walkLoop(l, halves);
    std::vector<ov_Vertex*> vertices;
    for (const ov_Half* h : halves)
        if (ov_Vertex* v = getHalfVertex(h)) vertices.push_back(v);
    return vertices;
}

std::vector<ov_Half*> ov_ReferenceL2::getLoopHalves(const ov_Loop* l) const {
    std::vector<ov_Half*> halves;
    walkLoop(l, halves);
    return halves;
}

std::vector<ov_Edge*> ov_ReferenceL2::getLoopEdges(const ov_Loop* l) const {
    std::vector<ov_Half*> halves;
    walkLoop(l, halves);
    std::vector<ov_Edge*> edges;
    // An edge with this loop on both sides appears twice, once for each half.
    for (const ov_Half* h : halves)
        if (ov_Edge* e = getHalfEdge(h)) edges.push_back(e);
    return edges;
}

ov_Loop* ov_ReferenceL3::getLoopAcrossHalf(const ov_Loop* l, const ov_Half* h) const {
    // Without the check on l, a null l would match a half that has no loop, and the mate's loop
    // would be returned.
    if (!live(l) || getHalfLoop(h) != l) return nullptr;
    ov_Loop* across = getHalfLoop(getMateHalf(h));
    return across != l ? across : nullptr;
}

ov_Loop* ov_ReferenceL3::getNeighborLoop(const ov_Loop* l) const {
    std::vector<ov_Half*> halves;
    walkLoop(l, halves);
    for (const ov_Half* h : halves) {
        ov_Loop* across = getHalfLoop(getMateHalf(h));
        if (across && across != l) return across;
    }
    return nullptr;
}

std::vector<ov_Loop*> ov_ReferenceL3::getNeighborLoops(const ov_Loop* l) const {
    std::vector<ov_Half*> halves;
    walkLoop(l, halves);
    std::vector<ov_Loop*> loops;
    std::unordered_set<const ov_Loop*> seen;
    for (const ov_Half* h : halves) {
        ov_Loop* across = getHalfLoop(getMateHalf(h));
        // The set only filters repeats, while the vector keeps the walk order: loops A, B, A
        // across the halves give A, B.
        if (across && across != l && seen.insert(across).second) loops.push_back(across);
    }
    return loops;
}

std::vector<ov_Edge*> ov_ReferenceL3::getEdgesBetween(const ov_Vertex* a,
                                                      const ov_Vertex* b) const {
    std::vector<ov_Edge*> edges;
    // Both ends must be live, or a null b would match an edge that lacks its other vertex.
    if (!live(a) || !live(b)) return edges;
    std::vector<ov_Half*> halves;
    walkVertex(a, halves);
    for (const ov_Half* h : halves) {
        ov_Edge* e = getHalfEdge(h);
        ov_Vertex* left = getLeftVertex(e);
        ov_Vertex* right = getRightVertex(e);
        // Either end may hold the left half, so both orders are tried. A null edge gives null
        // vertices, which cannot equal the live a, so it is never added.
        if ((left == a && right == b) || (left == b && right == a)) edges.push_back(e);
    }
    return edges;
}

ov_Loop* ov_ReferenceL3::getLoopAcrossEdge(const ov_Edge* e, const ov_Loop* l) const {
    // A null l would otherwise equal an empty side and return the loop opposite it.
    if (!live(l)) return nullptr;
    ov_Loop* left = getLeftLoop(e);
    ov_Loop* right = getRightLoop(e);
    // When l bounds both sides this returns l itself, where getLoopAcrossHalf returns null.
    if (left == l) return right;
    if (right == l) return left;
    return nullptr;
}
