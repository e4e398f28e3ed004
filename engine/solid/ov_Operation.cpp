/*
 * Edits a half-edge solid through small topological steps, most of them paired with an inverse:
 * make and delete a vertex, edge or loop, split and unite a loop or an edge. An operation checks
 * its arguments, relinks next, prev, vertex and loop pointers, refreshes normals and tesselation
 * where loops are concerned, and finally records a command made of IDs, flags and positions. Undo,
 * Redo and rollback look the elements up by those IDs and call the same operations again with
 * recording switched off. Recreated elements get their old IDs back, so earlier and later commands
 * still find them. Edges and loops are layered: the plain edge operations work on halves without a
 * loop, while the separate and unite operations also work on finished faces.
 */
#include "solid/ov_Operation.h"

#include <utility>

#include "base/ov_Error.h"

namespace {

const char* const kClass = "ov_Operation";

// A null element is recorded as -1, because a command can only store numbers.
int idOf(const ov_Topology* t) {
    return t ? t->getID() : -1;
}

// from.next = to and to.prev = from.
void link(ov_Half* from, ov_Half* to) {
    from->setNext(to);
    to->setPrev(from);
}

}  // namespace

// Starts with an empty history and recording off. Loops already in the database get tesselation
// disabled here; setTesselateMode switches it on again for all of them.
ov_Operation::ov_Operation(ov_DataBase* db) : ov_DrawCache(db) {
    history.clear();
    historyMode = false;
    if (!db) return;
    for (ov_Loop* l = db->getNextL(nullptr); l; l = db->getNextL(l)) l->setTesselateEnabled(false);
}

// ---------------------------------------------------------------- helpers

void ov_Operation::record(int type, const std::vector<int>& ints, const std::vector<bool>& bools,
                          const std::vector<ov_Vector>& vecs) {
    // Replay depends on this test: Undo, Redo and rollback clear historyMode, so the operations
    // they call do not append new commands. The order of the values is a contract with undoCommand
    // and redoCommand, which read them by index.
    if (!historyMode) return;
    if (!history.Open(type)) return;
    for (int i : ints) history.PushInt(i);
    for (bool b : bools) history.PushBool(b);
    for (const ov_Vector& v : vecs) history.PushVec(v);
    history.Close();
}

// The loop is invalidated first, then the normals of its vertices are refreshed, and tesselation
// comes last so that it runs on the changed state.
void ov_Operation::invalidateLoop(ov_Loop* l) {
    if (!l) return;
    l->invalidate();
    for (ov_Vertex* v : getLoopVertices(l)) v->refreshNormal();
    tesselateIfWanted(l);
}

// Goes one ring further than the vertex itself: a changed loop at v also affects the normals of
// the other vertices of that loop.
void ov_Operation::refreshAround(ov_Vertex* v) {
    if (!v) return;
    v->refreshNormal();
    for (ov_Loop* l : getVertexLoops(v))
        for (ov_Vertex* w : getLoopVertices(l)) w->refreshNormal();
}

ov_Loop* ov_Operation::newLoop(int id) {
    ov_Loop* l = createLoop(id);
    if (l) l->setTesselateEnabled(tesselateMode);
    return l;
}

// Creates an edge with its two halves, a starting at va and b at vb. The creations are chained, so
// a failure skips the later ones, erases what exists and leaves a and b null. The next, prev and
// loop pointers are left to the caller.
ov_Edge* ov_Operation::newEdge(ov_Vertex* va, ov_Vertex* vb, bool aIsLeft, int edgeID, int aID,
                               int bID, ov_Half*& a, ov_Half*& b) {
    ov_Edge* e = createEdge(edgeID);
    a = e ? createHalf(aID) : nullptr;
    b = a ? createHalf(bID) : nullptr;
    if (!b) {
        if (a) eraseHalf(a);
        if (e) eraseEdge(e);
        a = nullptr;
        return nullptr;
    }
    a->setVertex(va);
    b->setVertex(vb);
    a->setEdge(e);
    b->setEdge(e);
    e->setLeftHalf(aIsLeft ? a : b);
    e->setRightHalf(aIsLeft ? b : a);
    return e;
}

// The erasures stop at the first one that fails. Callers must have relinked the neighbours and
// collected the IDs for the history before this point.
bool ov_Operation::eraseEdgeWithHalves(ov_Edge* e, ov_Half* a, ov_Half* b, const char* function) {
    if (eraseHalf(a) && eraseHalf(b) && eraseEdge(e)) return true;
    ov_ReportError(kClass, function, 1, "DataBase Error.");
    return false;
}

// A loop without a first half has no cycle to walk, so it is passed over.
void ov_Operation::tesselateIfWanted(ov_Loop* l) {
    if (tesselateMode && l && l->getOneHalf()) {
        l->setTesselateEnabled(true);
        l->isTesselated();
    }
}

// ---------------------------------------------------------------- vertices

ov_Vertex* ov_Operation::MakeVertex(const ov_Vector& position, int id) {
    if (!dataBase) return nullptr;
    ov_Vertex* v = createVertex(position, id);
    if (!v) return nullptr;
    // The ID is taken from the created vertex and not from the argument, so that a redo asks for
    // the ID that was really given.
    record(CMD_MAKE_VERTEX, {v->getID()}, {}, {position});
    return v;
}

bool ov_Operation::DeleteVertex(ov_Vertex* v) {
    if (!dataBase || !v || !existVertex(v)) return false;
    // A vertex with a half is still used by an edge. Its edges have to be deleted first, which
    // sets the pointer back to null.
    if (v->getOneHalf()) {
        ov_ReportError(kClass, "DeleteVertex", 1, "Vertex Connection Error.");
        return false;
    }
    // ID and position are copied before the erasure, since v cannot be read afterwards.
    const int id = v->getID();
    const ov_Vector position = v->getPosition();
    if (!eraseVertex(v)) return false;
    record(CMD_DELETE_VERTEX, {id}, {}, {position});
    return true;
}

bool ov_Operation::MoveVertex(ov_Vertex* v, const ov_Vector& position) {
    if (!dataBase || !v || !existVertex(v)) return false;
    // Both positions are recorded: undo moves to the first, redo to the second.
    const ov_Vector old = v->getPosition();
    v->setPosition(position);
    // The drawers read the stored positions.
    storePosition(v);
    v->refreshNormal();
    // Moving one corner changes the shape of the loops around it, so they are invalidated together
    // with the normals of their vertices.
    for (ov_Loop* l : getVertexLoops(v)) invalidateLoop(l);
    record(CMD_MOVE_VERTEX, {v->getID()}, {}, {old, position});
    return true;
}

// ---------------------------------------------------------------- edges

ov_Edge* ov_Operation::MakeEdge1(ov_Vertex* va, ov_Vertex* vb, int edgeID, int leftID,
                                 int rightID) {
    // Joins two isolated vertices by a free edge. The halves follow each other in both directions,
    // a to b and b to a, which gives a closed cycle of length 2 that MakeEdge2 can extend.
    if (!dataBase || !va || !vb) return nullptr;
    if (va->getOneHalf() || vb->getOneHalf() || va == vb) {
        ov_ReportError(kClass, "MakeEdge1", 1, "Vertex Topology Error.");
        return nullptr;
    }
    ov_Half *a, *b;
    ov_Edge* e = newEdge(va, vb, true, edgeID, leftID, rightID, a, b);
    if (!e) return nullptr;
    link(a, b);
    link(b, a);
    va->setOneHalf(a);
    vb->setOneHalf(b);
    record(CMD_MAKE_EDGE1, {va->getID(), vb->getID(), e->getID(), a->getID(), b->getID()});
    return e;
}

// Grows a dangling edge from va, which already has edges, to the isolated vertex vb. It is
// inserted at the corner between hA and hB, so the path hA, hB becomes hA, q, r, hB, with q going
// out to vb and r coming back.
ov_Edge* ov_Operation::MakeEdge2(ov_Vertex* va, ov_Vertex* vb, ov_Half* hA, ov_Half* hB,
                                 bool leftFlag, bool oneHalfFlag, int edgeID, int qID, int rID) {
    if (!dataBase || !va || !vb) return nullptr;
    const char* fn = "MakeEdge2";
    if (!va->getOneHalf() || vb->getOneHalf()) {
        ov_ReportError(kClass, fn, 1, "Vertex Topology Error.");
        return nullptr;
    }
    if (!hA || !hB) {
        ov_ReportError(kClass, fn, 2, "Half Edge Null Pointer Error.");
        return nullptr;
    }
    // hA and hB must be direct neighbours meeting at va. A vertex can have several corners, and
    // this pair tells which one receives the edge.
    if (hA->getNext() != hB || hB->getPrev() != hA || hB->getVertex() != va) {
        ov_ReportError(kClass, fn, 3, "Half Edge Topology Error.");
        return nullptr;
    }
    // The new halves get no loop, so the cycle they enter must not have one either. Otherwise a
    // loop would contain halves that do not point to it.
    if (hA->getLoop() || hB->getLoop()) {
        ov_ReportError(kClass, fn, 4, "Half Edge Has Loop Error.");
        return nullptr;
    }
    ov_Half *q, *r;
    ov_Edge* e = newEdge(va, vb, leftFlag, edgeID, qID, rID, q, r);
    if (!e) return nullptr;
    link(hA, q);
    link(q, r);
    link(r, hB);
    vb->setOneHalf(r);
    if (oneHalfFlag) va->setOneHalf(q);
    // Neither va nor hB is recorded. On replay hB is the half after hA, and va is the vertex hB
    // starts at.
    record(CMD_MAKE_EDGE2, {vb->getID(), hA->getID(), e->getID(), q->getID(), r->getID()},
           {leftFlag, oneHalfFlag});
    return e;
}

// Joins two vertices that both have edges already. Half r runs from va to vb between h1 and h4,
// and s runs back between h3 and h2. If both corners lie on one cycle, the cycle is split in two;
// if they lie on different cycles, these become one.
ov_Edge* ov_Operation::MakeEdge3(ov_Vertex* va, ov_Vertex* vb, ov_Half* h1, ov_Half* h2,
                                 ov_Half* h3, ov_Half* h4, bool flag1, bool flag2, int edgeID,
                                 int rID, int sID) {
    if (!dataBase || !va || !vb) return nullptr;
    const char* fn = "MakeEdge3";
    if (!va->getOneHalf() || !vb->getOneHalf()) {
        ov_ReportError(kClass, fn, 1, "Vertex Topology Error.");
        return nullptr;
    }
    if (!h1 || !h2 || !h3 || !h4) {
        ov_ReportError(kClass, fn, 2, "Half Edge Null Pointer Error.");
        return nullptr;
    }
    // h1, h2 must form the corner at va and h3, h4 the corner at vb. The four links below rely on
    // it to keep both cycles closed.
    if (h1->getNext() != h2 || h2->getPrev() != h1 || h2->getVertex() != va ||
        h3->getNext() != h4 || h4->getPrev() != h3 || h4->getVertex() != vb) {
        ov_ReportError(kClass, fn, 3, "Half Edge Topology Error.");
        return nullptr;
    }
    if (h1->getLoop() || h2->getLoop() || h3->getLoop() || h4->getLoop()) {
        ov_ReportError(kClass, fn, 4, "Half Edge Has Loop Error.");
        return nullptr;
    }
    ov_Half *r, *s;
    ov_Edge* e = newEdge(va, vb, true, edgeID, rID, sID, r, s);
    if (!e) return nullptr;
    link(h1, r);
    link(r, h4);
    link(h3, s);
    link(s, h2);
    if (flag1) va->setOneHalf(r);
    if (flag2) vb->setOneHalf(s);
    record(CMD_MAKE_EDGE3, {h1->getID(), h3->getID(), e->getID(), r->getID(), s->getID()},
           {flag1, flag2});
    return e;
}

// Picks the operation from the halves given: none means two isolated vertices, only the first pair
// means a dangling edge, and the rest goes to MakeEdge3. An incomplete set, such as h3 alone, ends
// in an operation that refuses null halves.
ov_Edge* ov_Operation::makeEdge(ov_Vertex* va, ov_Vertex* vb, ov_Half* h1, ov_Half* h2, ov_Half* h3,
                                ov_Half* h4) {
    if (!dataBase || !va || !vb) return nullptr;
    if ((h1 || h2) && !h3 && !h4) return MakeEdge2(va, vb, h1, h2, true, false);
    if (!h1 && !h2 && !h3 && !h4) return MakeEdge1(va, vb);
    return MakeEdge3(va, vb, h1, h2, h3, h4, false, false);
}

// Inverse of MakeEdge1, meant for an edge whose halves form a cycle of their own. Both vertices
// become isolated again, so their half pointers are cleared.
bool ov_Operation::DeleteEdge1(ov_Edge* e) {
    if (!dataBase || !e || !existEdge(e)) return false;
    ov_Half* a = e->getLeftHalf();
    ov_Half* b = e->getRightHalf();
    if (!a || !b) return false;
    ov_Vertex* va = a->getVertex();
    ov_Vertex* vb = b->getVertex();
    const std::vector<int> ints = {idOf(va), idOf(vb), e->getID(), a->getID(), b->getID()};
    if (va) va->setOneHalf(nullptr);
    if (vb) vb->setOneHalf(nullptr);
    if (!eraseEdgeWithHalves(e, a, b, "DeleteEdge1")) return false;
    record(CMD_DELETE_EDGE1, ints);
    return true;
}

// Inverse of MakeEdge2. h must start at the vertex that stays, and its mate at the dangling one,
// so the path p, h, m, n closes to p, n and w becomes isolated.
bool ov_Operation::DeleteEdge2(ov_Half* h) {
    if (!dataBase || !h || !existHalf(h)) return false;
    ov_Edge* e = h->getEdge();
    ov_Half* m = h->getMate();
    if (!e || !m) return false;
    ov_Half* p = h->getPrev();
    ov_Half* n = m->getNext();
    ov_Vertex* v = h->getVertex();
    ov_Vertex* w = m->getVertex();
    if (!p || !n || !v || !w) return false;
    const bool wasLeft = e->isLeftHalf(h);
    // If v pointed to h, it needs another half that starts at v, and n does. The flag is recorded
    // with wasLeft, so that undo restores both the side of the half and the pointer.
    const bool moved = v->getOneHalf() == h;
    const std::vector<int> ints = {w->getID(), p->getID(), e->getID(), h->getID(), m->getID()};
    w->setOneHalf(nullptr);
    link(p, n);
    if (moved) v->setOneHalf(n);
    if (!eraseEdgeWithHalves(e, h, m, "DeleteEdge2")) return false;
    record(CMD_DELETE_EDGE2, ints, {wasLeft, moved});
    return true;
}

// Inverse of MakeEdge3: removes an edge whose two ends keep other edges. The half before a is
// linked to the one after b and the other way round, which merges two cycles or splits one.
bool ov_Operation::DeleteEdge3(ov_Edge* e) {
    if (!dataBase || !e || !existEdge(e)) return false;
    ov_Half* a = e->getLeftHalf();
    ov_Half* b = e->getRightHalf();
    if (!a || !b || !a->getPrev() || !a->getNext() || !b->getPrev() || !b->getNext()) return false;
    ov_Half* pa = a->getPrev();
    ov_Half* pb = b->getPrev();
    ov_Half* na = a->getNext();
    ov_Half* nb = b->getNext();
    ov_Vertex* va = a->getVertex();
    ov_Vertex* vb = b->getVertex();
    const std::vector<int> ints = {pa->getID(), pb->getID(), e->getID(), a->getID(), b->getID()};
    // nb starts at va just as a did, and na starts at vb, so they can take over as the vertices'
    // halves when a or b held that role.
    link(pa, nb);
    const bool moved1 = va && va->getOneHalf() == a;
    if (moved1) va->setOneHalf(nb);
    link(pb, na);
    const bool moved2 = vb && vb->getOneHalf() == b;
    if (moved2) vb->setOneHalf(na);
    if (!eraseEdgeWithHalves(e, a, b, "DeleteEdge3")) return false;
    record(CMD_DELETE_EDGE3, ints, {moved1, moved2});
    return true;
}

bool ov_Operation::deleteEdge(ov_Edge* e) {
    if (!dataBase || !e || !existEdge(e)) return false;
    ov_Half* left = e->getLeftHalf();
    ov_Half* right = e->getRightHalf();
    // Both sides must be free of loops. An edge between two loops is the case of uniteLoop.
    if (!left || !right || left->getLoop() || right->getLoop()) {
        ov_ReportError(kClass, "deleteEdge", 1, "No UndefEdge Error.");
        return false;
    }
    // This test has to come first: for a free edge the two halves follow each other in both
    // directions, so the dangling-edge tests below would also match.
    if (left == right->getNext() && left == right->getPrev()) return DeleteEdge1(e);
    // When the right half directly follows the left one, the path turns around at the end of the
    // left half. That end is the dangling vertex, and DeleteEdge2 takes the half leading to it.
    if (right == left->getNext()) return DeleteEdge2(left);
    if (left == right->getNext()) return DeleteEdge2(right);
    return DeleteEdge3(e);
}

// ---------------------------------------------------------------- loops

ov_Loop* ov_Operation::SetLoop(ov_Half* h, bool newLoopFlag, ov_Loop* loop, int id) {
    if (!dataBase || !h) return nullptr;
    if (newLoopFlag && h->getLoop()) {
        ov_ReportError(kClass, "SetLoop", 1, "Loop Definition Error.");
        return nullptr;
    }
    // A loop is also created when newLoopFlag is false but no loop is passed. separateLoop uses
    // this to put halves that still belong to the old loop into a new one.
    const bool created = newLoopFlag || !loop;
    ov_Loop* l = created ? newLoop(id) : loop;
    if (!l) return nullptr;
    // Former loop of each half changed so far. On failure they are put back in reverse order and a
    // loop created here is erased. h is not in the list because it is assigned only after the walk
    // has succeeded.
    std::vector<std::pair<ov_Half*, ov_Loop*>> assigned;
    auto takeBack = [&]() {
        for (auto it = assigned.rbegin(); it != assigned.rend(); ++it)
            it->first->setLoop(it->second);
        if (created) eraseLoop(l);
    };
    // A cycle that never comes back to h is detected by its length: no
    // cycle has more halves than the database.
    const int limit = getHNum();
    int steps = 0;
    ov_Half* x = h->getNext();
    while (x != h) {
        if (!x || ++steps > limit) {
            takeBack();
            ov_ReportError(kClass, "SetLoop", 3, "Half Edge Connection Error.");
            return nullptr;
        }
        // With newLoopFlag the cycle must be entirely free; without it, earlier assignments are
        // overwritten.
        if (newLoopFlag && x->getLoop()) {
            takeBack();
            ov_ReportError(kClass, "SetLoop", 2, "Loop Definition Error.");
            return nullptr;
        }
        assigned.emplace_back(x, x->getLoop());
        x->setLoop(l);
        // Following next alone would not notice a broken prev pointer, so both directions are
        // checked at each step.
        if (!x->getNext() || x->getNext()->getPrev() != x) {
            takeBack();
            ov_ReportError(kClass, "SetLoop", 3, "Half Edge Connection Error.");
            return nullptr;
        }
        x = x->getNext();
    }
    h->setLoop(l);
    l->setOneHalf(h);
    l->invalidate();
    return l;
}

// The recorded half becomes the loop's first half again on replay, because SetLoop starts from it
// and stores it.
ov_Loop* ov_Operation::makeLoop(ov_Half* h, int id) {
    if (!dataBase || !h || !existHalf(h)) return nullptr;
    ov_Loop* l = SetLoop(h, true, nullptr, id);
    if (!l) return nullptr;
    for (ov_Vertex* v : getLoopVertices(l)) v->refreshNormal();
    tesselateIfWanted(l);
    record(CMD_MAKE_LOOP, {l->getID(), h->getID()});
    return l;
}

// Removes only the face: the halves lose their loop, while edges and vertices stay. The walk
// starts after the first half and handles that half separately at the end, since it is the stop
// condition.
bool ov_Operation::deleteLoop(ov_Loop* l) {
    if (!dataBase || !l || !existLoop(l)) return false;
    ov_Half* one = l->getOneHalf();
    if (!one) return false;
    const std::vector<int> ints = {l->getID(), one->getID()};
    const int limit = getHNum();
    int steps = 0;
    for (ov_Half* x = one->getNext(); x != one; x = x->getNext()) {
        if (!x || x->getLoop() != l || ++steps > limit) {
            ov_ReportError(kClass, "deleteLoop", 1, "Parent Loop Error.");
            return false;
        }
        x->setLoop(nullptr);
        if (x->getVertex()) x->getVertex()->refreshNormal();
    }
    if (one->getLoop() != l) {
        ov_ReportError(kClass, "deleteLoop", 2, "Parent Loop Error.");
        return false;
    }
    one->setLoop(nullptr);
    if (one->getVertex()) one->getVertex()->refreshNormal();
    if (!eraseLoop(l)) {
        ov_ReportError(kClass, "deleteLoop", 3, "Delete Loop Error.");
        return false;
    }
    record(CMD_DELETE_LOOP, ints);
    return true;
}

// Splits loop L with a new edge from the end of h1 to the start of h2. The part h1, r, h2 becomes
// the new loop, and p, s, q stays in L. In a square of halves 1, 2, 3, 4 with h1 = 1 and h2 = 4,
// the new loop is r, 4, 1 and L keeps s, 2, 3.
ov_Edge* ov_Operation::separateLoop(ov_Half* h1, ov_Half* h2, ov_Half* newOneHalf,
                                    ov_Half* oldOneHalf, bool flagA, bool flagB, int edgeID,
                                    int rID, int sID, int loopID) {
    if (!dataBase || !h1 || !h2) return nullptr;
    const char* fn = "separateLoop";
    ov_Loop* L = h1->getLoop();
    if (!L || h2->getLoop() != L) {
        ov_ReportError(kClass, fn, 1, "Illegal Loop Error.");
        return nullptr;
    }
    // If h2 directly follows h1, both ends of the new edge would be the same corner.
    if (h2 == h1->getNext()) {
        ov_ReportError(kClass, fn, 2, "Illegal Connection Error.");
        return nullptr;
    }
    ov_Half* q = h1->getNext();
    ov_Half* p = h2->getPrev();
    if (!q || !p) return nullptr;
    ov_Vertex* va = q->getVertex();
    ov_Vertex* vb = h2->getVertex();
    ov_Half *r, *s;
    // r is made the left half on purpose: uniteLoop erases the loop of the left half, so undoing
    // this step removes the new loop and keeps L.
    ov_Edge* e = newEdge(va, vb, true, edgeID, rID, sID, r, s);
    if (!e) return nullptr;
    // Read before L gets another first half; undo passes it to uniteLoop to restore the pointer.
    const int previousOne = idOf(L->getOneHalf());
    link(h1, r);
    link(r, h2);
    link(p, s);
    link(s, q);
    s->setLoop(L);
    if (flagA && va) va->setOneHalf(r);
    if (flagB && vb) vb->setOneHalf(s);
    // L's former first half may now lie in the part that is split off, so s, which surely stays in
    // L, is the default.
    L->setOneHalf(oldOneHalf ? oldOneHalf : s);
    L->invalidate();
    ov_Loop* L2 = SetLoop(r, false, nullptr, loopID);
    if (!L2) {
        ov_ReportError(kClass, fn, 3, "Set Loop Error.");
        return nullptr;
    }
    if (newOneHalf) L2->setOneHalf(newOneHalf);
    refreshAround(va);
    refreshAround(vb);
    tesselateIfWanted(L);
    tesselateIfWanted(L2);
    // Same order of values as in CMD_UNITE_LOOP, so undoing one and redoing the other read the
    // same indices.
    record(CMD_SEPARATE_LOOP,
           {h1->getID(), h2->getID(), e->getID(), r->getID(), s->getID(), L2->getID(),
            idOf(newOneHalf), idOf(oldOneHalf), previousOne},
           {flagA, flagB});
    return e;
}

// Removes the edge between two different loops. The loop of the right half survives and takes over
// the halves of the left one, which is erased.
bool ov_Operation::uniteLoop(ov_Edge* e, ov_Half* oneHalf) {
    if (!dataBase || !e || !existEdge(e)) return false;
    const char* fn = "uniteLoop";
    ov_Half* p = e->getLeftHalf();
    ov_Half* q = e->getRightHalf();
    if (!p || !q || !p->getLoop() || !q->getLoop()) {
        ov_ReportError(kClass, fn, 1, "No BothDefEdge Error.");
        return false;
    }
    ov_Loop* L1 = p->getLoop();
    ov_Loop* L2 = q->getLoop();
    if (L1 == L2) {
        ov_ReportError(kClass, fn, 2, "Half Edge Connection Error.");
        return false;
    }
    ov_Half* pp = p->getPrev();
    ov_Half* np = p->getNext();
    ov_Half* pq = q->getPrev();
    ov_Half* nq = q->getNext();
    ov_Vertex* vp = p->getVertex();
    ov_Vertex* vq = q->getVertex();
    // -1 is recorded when a loop's first half is the removed half itself. separateLoop then falls
    // back to its defaults r and s, which are these two halves recreated.
    const int L1One = L1->getOneHalf() == p ? -1 : idOf(L1->getOneHalf());
    const int L2Before = L2->getOneHalf() == q ? -1 : idOf(L2->getOneHalf());
    const std::vector<int> head = {idOf(pp),   idOf(np),    e->getID(), p->getID(),
                                   q->getID(), L1->getID(), L1One,      L2Before};
    link(pp, nq);
    link(pq, np);
    const bool movedP = vp && vp->getOneHalf() == p;
    if (movedP) vp->setOneHalf(nq);
    const bool movedQ = vq && vq->getOneHalf() == q;
    if (movedQ) vq->setOneHalf(np);
    // The walk must not start at q, which is about to be erased. SetLoop then moves the whole
    // joined cycle to L2, and this has to happen after the relinking and before L1 goes.
    ov_Half* start = L2->getOneHalf() == q ? nq : L2->getOneHalf();
    SetLoop(start, false, L2);
    if (oneHalf) L2->setOneHalf(oneHalf);
    if (!eraseEdge(e) || !eraseHalf(p) || !eraseHalf(q) || !eraseLoop(L1)) {
        ov_ReportError(kClass, fn, 3, "Delete Elements Error.");
        return false;
    }
    L2->invalidate();
    refreshAround(vp);
    refreshAround(vq);
    tesselateIfWanted(L2);
    std::vector<int> ints = head;
    ints.push_back(idOf(L2->getOneHalf()));
    record(CMD_UNITE_LOOP, ints, {movedP, movedQ});
    return true;
}

// ---------------------------------------------------------------- along an edge

ov_Vertex* ov_Operation::separateEdge(ov_Edge* e, bool a, bool b, bool c, bool d,
                                      const ov_Vector* position, int vertexID, int edgeID, int sID,
                                      int tID) {
    // Splits e at a new vertex V. p and q keep the part beyond V, and the new halves s and t take
    // the part between va and V. Flag a chooses which half is p, b whether s is the left half, and
    // c and d whether s and t become the first halves of their loops.
    if (!dataBase || !e || !existEdge(e)) return nullptr;
    ov_Half* p = a ? e->getLeftHalf() : e->getRightHalf();
    ov_Half* q = a ? e->getRightHalf() : e->getLeftHalf();
    if (!p || !q || !p->getPrev() || !q->getNext() || !p->getVertex() || !q->getVertex())
        return nullptr;
    // Without a position the midpoint is used: ends (0, 0, 0) and (2, 0, 0) give (1, 0, 0).
    ov_Vertex* va = p->getVertex();
    const ov_Vector at =
        position ? *position : (va->getPosition() + q->getVertex()->getPosition()) * 0.5;
    ov_Vertex* V = createVertex(at, vertexID);
    if (!V) return nullptr;
    ov_Half *s, *t;
    ov_Edge* E = newEdge(va, V, b, edgeID, sID, tID, s, t);
    if (!E) {
        eraseVertex(V);
        return nullptr;
    }
    ov_Loop* lp = p->getLoop();
    ov_Loop* lq = q->getLoop();
    s->setLoop(lp);
    t->setLoop(lq);
    ov_Half* pp = p->getPrev();
    ov_Half* nq = q->getNext();
    // At a dangling end the two new halves turn around there.
    if (pp == q) {
        // Here q ran straight into p at va. The path becomes q, t, s, p; with the old neighbours s
        // would drop out of the cycle.
        pp = t;
        nq = s;
    }
    link(pp, s);
    link(s, p);
    link(q, t);
    link(t, nq);
    p->setVertex(V);
    // V must point to p: uniteEdge keeps the edge of the vertex's half, so undo keeps e and
    // removes E.
    V->setOneHalf(p);
    // p no longer starts at va, so va needs s instead.
    if (va->getOneHalf() == p) va->setOneHalf(s);
    va->refreshNormal();
    q->getVertex()->refreshNormal();
    if (c && lp) lp->setOneHalf(s);
    if (d && lq) lq->setOneHalf(t);
    invalidateLoop(lp);
    invalidateLoop(lq);
    // The position actually used is recorded, so a default midpoint is reproduced exactly.
    record(CMD_SEPARATE_EDGE, {e->getID(), V->getID(), E->getID(), s->getID(), t->getID()},
           {a, b, c, d}, {at});
    return V;
}

// Inverse of separateEdge: removes a vertex with exactly two edges. The edge of its half q is kept
// and stretched back to u, the far end of the other edge, which is erased with its halves s and t.
bool ov_Operation::uniteEdge(ov_Vertex* v) {
    if (!dataBase || !v || !existVertex(v)) return false;
    const char* fn = "uniteEdge";
    if (getVertexEdgeNum(v) != 2) {
        ov_ReportError(kClass, fn, 1, "Connect Edge Number Error.");
        return false;
    }
    ov_Half* q = v->getOneHalf();
    ov_Half* r = q->getMate();
    // A side without a loop cannot degenerate, so only loops are measured.
    auto tooSmall = [this](const ov_Loop* l) { return l && getLoopHalfNum(l) <= 3; };
    if (!r || tooSmall(q->getLoop()) || tooSmall(r->getLoop())) {
        ov_ReportError(kClass, fn, 2, "Polygon Size Error.");
        return false;
    }
    ov_Half* s = q->getPrev();
    ov_Half* t = r->getNext();
    ov_Edge* kept = q->getEdge();
    ov_Edge* removed = s->getEdge();
    ov_Vertex* u = s->getVertex();
    ov_Loop* lq = q->getLoop();
    ov_Loop* lr = r->getLoop();
    // These four flags correspond to a, b, c and d of separateEdge, and undo passes them on in
    // this order.
    const bool qLeft = kept->isLeftHalf(q);
    const bool sLeft = removed->isLeftHalf(s);
    const bool movedQ = lq && lq->getOneHalf() == s;
    const bool movedR = lr && lr->getOneHalf() == t;
    const std::vector<int> ints = {kept->getID(), v->getID(), removed->getID(), s->getID(),
                                   t->getID()};
    const ov_Vector position = v->getPosition();
    if (movedQ) lq->setOneHalf(q);
    if (movedR) lr->setOneHalf(r);
    ov_Half* ps = s->getPrev();
    ov_Half* nt = t->getNext();
    // At a dangling end the removed halves turn around at u.
    if (ps == t) {
        // Here t ran straight into s at u. With both gone, r has to turn directly into q.
        ps = r;
        nt = q;
    }
    link(ps, q);
    link(r, nt);
    q->setVertex(u);
    if (u->getOneHalf() == s) u->setOneHalf(q);
    v->setOneHalf(nullptr);
    if (!eraseEdge(removed) || !eraseHalf(s) || !eraseHalf(t) || !eraseVertex(v)) {
        ov_ReportError(kClass, fn, 3, "Delete Elements Error.");
        return false;
    }
    invalidateLoop(lq);
    invalidateLoop(lr);
    refreshAround(u);
    refreshAround(r->getVertex());
    record(CMD_UNITE_EDGE, ints, {qLeft, sLeft, movedQ, movedR}, {position});
    return true;
}

// ---------------------------------------------------------------- whole solid

void ov_Operation::negateBody() {
    // Turns the solid inside out by reversing the cycles. The halves keep their vertices, so a
    // reversed face has to run through the mates. For a triangle a1, a2, a3 with mates m1, m2, m3,
    // the face afterwards runs m1, m3, m2.
    if (!dataBase) return;
    struct Links {
        ov_Half* aNext;
        ov_Half* aPrev;
        ov_Half* bNext;
        ov_Half* bPrev;
    };
    std::vector<std::pair<ov_Edge*, Links>> plan;
    plan.reserve(static_cast<size_t>(getENum()));
    // Every new link is computed from the old ones before any is changed.
    for (ov_Edge* e = getNextE(nullptr); e; e = getNextE(e)) {
        ov_Half* a = e->getLeftHalf();
        ov_Half* b = e->getRightHalf();
        // Incompletely linked edges are left as they are, since their new neighbours cannot be
        // computed.
        if (!a || !b || !a->getPrev() || !a->getNext() || !b->getPrev() || !b->getNext()) continue;
        plan.push_back({e,
                        {b->getPrev()->getMate(), b->getNext()->getMate(), a->getPrev()->getMate(),
                         a->getNext()->getMate()}});
    }
    for (auto& [e, links] : plan) {
        ov_Half* a = e->getLeftHalf();
        ov_Half* b = e->getRightHalf();
        a->setNext(links.aNext);
        a->setPrev(links.aPrev);
        b->setNext(links.bNext);
        b->setPrev(links.bPrev);
        // The reversed cycle of a loop runs through the mates of its halves.
        ov_Loop* la = a->getLoop();
        a->setLoop(b->getLoop());
        b->setLoop(la);
    }
    for (ov_Loop* l = getNextL(nullptr); l; l = getNextL(l)) {
        // After the exchange the old first half belongs to the neighbouring loop, and its mate to
        // this one.
        if (l->getOneHalf()) l->setOneHalf(l->getOneHalf()->getMate());
        l->invalidate();
        tesselateIfWanted(l);
    }
    for (ov_Vertex* v = getNextV(nullptr); v; v = getNextV(v)) v->refreshNormal();
    // No values are needed: the operation is its own inverse, so undo and redo both simply call
    // it.
    record(CMD_NEGATE_BODY, {});
}

// ---------------------------------------------------------------- modes and history

void ov_Operation::setHistoryMode(bool flag) {
    // Switching recording off drops the history, because edits that are not recorded would leave
    // the stored commands out of step with the solid.
    historyMode = flag;
    if (!flag) history.clear();
}

void ov_Operation::setTesselateMode(bool flag) {
    tesselateMode = flag;
    if (!dataBase) return;
    for (ov_Loop* l = getNextL(nullptr); l; l = getNextL(l)) {
        l->setTesselateEnabled(flag);
        if (flag) l->isTesselated();
    }
}

// Recording is switched on even if the user has it off, since rollback works from the recorded
// commands. The former mode is kept in a single member, so each group must be ended by rollback or
// commitAtomic before another begins.
int ov_Operation::beginAtomic() {
    savedHistoryMode = historyMode;
    historyMode = true;
    return history.GetComIndex();
}

// Undoes commands from the newest back to the position returned by beginAtomic: with position 4
// and current index 7, it undoes 7, 6 and 5. The undone commands are then discarded so that Redo
// cannot bring them back.
void ov_Operation::rollback(int position) {
    historyMode = false;
    while (history.GetComIndex() > position) {
        undoCommand(history.GetCom());
        history.Undo();
    }
    history.DiscardRedo();
    historyMode = savedHistoryMode;
    // With recording off before the group, its commands were only temporary.
    if (!historyMode) history.clear();
}

void ov_Operation::commitAtomic(int position) {
    (void)position;
    // The edits stay. The commands remain available for Undo only if recording was on before the
    // group.
    historyMode = savedHistoryMode;
    if (!historyMode) history.clear();
}

// Marks the current command as the last one of a step; Undo and Redo stop at these marks.
bool ov_Operation::setMark() {
    return history.SetMark(true);
}

// Undoes one step, back to the previous mark or the start. With marks on commands 1 and 4 and the
// index at 4, it undoes 4, 3 and 2 and stops at 1; Redo then replays 2, 3 and 4.
bool ov_Operation::Undo() {
    if (history.GetComIndex() < 0) return false;
    const bool saved = historyMode;
    historyMode = false;
    while (true) {
        undoCommand(history.GetCom());
        // The command is read before the index steps back, whereas Redo advances first and reads
        // afterwards.
        history.Undo();
        if (history.GetComIndex() < 0 || history.GetMarkStatus()) break;
    }
    historyMode = saved;
    return true;
}

bool ov_Operation::Redo() {
    if (history.GetComIndex() + 1 >= history.getComSize()) return false;
    const bool saved = historyMode;
    historyMode = false;
    while (history.Redo()) {
        redoCommand(history.GetCom());
        if (history.GetMarkStatus()) break;
    }
    historyMode = saved;
    return true;
}

// Applies the inverse of one command. The values of all commands share common arrays, so I, B and
// V add the command's start offset. Elements are found by ID, as pointers do not survive an
// erasure and recreation.
void ov_Operation::undoCommand(const ov_Command& c) {
    const int i0 = c.getIntStart();
    const int b0 = c.getBoolStart();
    const int v0 = c.getVecStart();
    auto I = [&](int k) { return history.GetInt(i0 + k); };
    auto B = [&](int k) { return history.GetBool(b0 + k); };
    auto V = [&](int k) { return history.GetVec(v0 + k); };
    switch (c.getType()) {
        case CMD_MAKE_VERTEX:
            DeleteVertex(vertexOf(I(0)));
            break;
        case CMD_DELETE_VERTEX:
            MakeVertex(V(0), I(0));
            break;
        case CMD_MOVE_VERTEX:
            MoveVertex(vertexOf(I(0)), V(0));
            break;
        case CMD_MAKE_EDGE1:
            DeleteEdge1(getEData(I(2)));
            break;
        case CMD_MAKE_EDGE2:
            DeleteEdge2(halfOf(I(3)));
            break;
        case CMD_MAKE_EDGE3:
            DeleteEdge3(getEData(I(2)));
            break;
        case CMD_DELETE_EDGE1:
            MakeEdge1(vertexOf(I(0)), vertexOf(I(1)), I(2), I(3), I(4));
            break;
        case CMD_DELETE_EDGE2: {
            ov_Half* p = halfOf(I(1));
            // The deletion linked p directly to n, so the corner for the new edge is found from p
            // alone.
            ov_Half* n = p ? p->getNext() : nullptr;
            MakeEdge2(n ? n->getVertex() : nullptr, vertexOf(I(0)), p, n, B(0), B(1), I(2), I(3),
                      I(4));
            break;
        }
        case CMD_DELETE_EDGE3: {
            ov_Half* h1 = halfOf(I(0));
            ov_Half* h3 = halfOf(I(1));
            // As above, the halves that now follow h1 and h3 are the other sides of the two
            // corners.
            ov_Half* h2 = h1 ? h1->getNext() : nullptr;
            ov_Half* h4 = h3 ? h3->getNext() : nullptr;
            MakeEdge3(h2 ? h2->getVertex() : nullptr, h4 ? h4->getVertex() : nullptr, h1, h2, h3,
                      h4, B(0), B(1), I(2), I(3), I(4));
            break;
        }
        case CMD_MAKE_LOOP:
            deleteLoop(getLData(I(0)));
            break;
        case CMD_DELETE_LOOP:
            makeLoop(halfOf(I(1)), I(0));
            break;
        case CMD_SEPARATE_LOOP:
            uniteLoop(getEData(I(2)), halfOf(I(8)));
            break;
        case CMD_UNITE_LOOP:
            // Values 6 and 7 restore the first halves of both loops as they were before uniting.
            separateLoop(halfOf(I(0)), halfOf(I(1)), halfOf(I(6)), halfOf(I(7)), B(0), B(1), I(2),
                         I(3), I(4), I(5));
            break;
        case CMD_SEPARATE_EDGE:
            uniteEdge(vertexOf(I(1)));
            break;
        case CMD_UNITE_EDGE: {
            const ov_Vector at = V(0);
            separateEdge(getEData(I(0)), B(0), B(1), B(2), B(3), &at, I(1), I(2), I(3), I(4));
            break;
        }
        case CMD_NEGATE_BODY:
            negateBody();
            break;
        default:
            break;
    }
}

// Repeats a command in its original direction, with the same value layout as undoCommand. Passing
// the recorded IDs matters, because the commands that follow refer to the elements recreated here.
void ov_Operation::redoCommand(const ov_Command& c) {
    const int i0 = c.getIntStart();
    const int b0 = c.getBoolStart();
    const int v0 = c.getVecStart();
    auto I = [&](int k) { return history.GetInt(i0 + k); };
    auto B = [&](int k) { return history.GetBool(b0 + k); };
    auto V = [&](int k) { return history.GetVec(v0 + k); };
    switch (c.getType()) {
        case CMD_MAKE_VERTEX:
            MakeVertex(V(0), I(0));
            break;
        case CMD_DELETE_VERTEX:
            DeleteVertex(vertexOf(I(0)));
            break;
        case CMD_MOVE_VERTEX:
            MoveVertex(vertexOf(I(0)), V(1));
            break;
        case CMD_MAKE_EDGE1:
            MakeEdge1(vertexOf(I(0)), vertexOf(I(1)), I(2), I(3), I(4));
            break;
        case CMD_MAKE_EDGE2: {
            ov_Half* hA = halfOf(I(1));
            // hA's neighbour is again the one it had before the edge was first made, so hB and va
            // need no entries of their own.
            ov_Half* hB = hA ? hA->getNext() : nullptr;
            MakeEdge2(hB ? hB->getVertex() : nullptr, vertexOf(I(0)), hA, hB, B(0), B(1), I(2),
                      I(3), I(4));
            break;
        }
        case CMD_MAKE_EDGE3: {
            ov_Half* h1 = halfOf(I(0));
            ov_Half* h3 = halfOf(I(1));
            ov_Half* h2 = h1 ? h1->getNext() : nullptr;
            ov_Half* h4 = h3 ? h3->getNext() : nullptr;
            MakeEdge3(h2 ? h2->getVertex() : nullptr, h4 ? h4->getVertex() : nullptr, h1, h2, h3,
                      h4, B(0), B(1), I(2), I(3), I(4));
            break;
        }
        case CMD_DELETE_EDGE1:
            DeleteEdge1(getEData(I(2)));
            break;
        case CMD_DELETE_EDGE2:
            DeleteEdge2(halfOf(I(3)));
            break;
        case CMD_DELETE_EDGE3:
            DeleteEdge3(getEData(I(2)));
            break;
        case CMD_MAKE_LOOP:
            makeLoop(halfOf(I(1)), I(0));
            break;
        case CMD_DELETE_LOOP:
            deleteLoop(getLData(I(0)));
            break;
        case CMD_SEPARATE_LOOP:
            separateLoop(halfOf(I(0)), halfOf(I(1)), halfOf(I(6)), halfOf(I(7)), B(0), B(1), I(2),
                         I(3), I(4), I(5));
            break;
        case CMD_UNITE_LOOP:
            // Value 8 is the first half the united loop ended up with; for a separation,
            // undoCommand reads the same index as the first half from before it.
            uniteLoop(getEData(I(2)), halfOf(I(8)));
            break;
        case CMD_SEPARATE_EDGE: {
            const ov_Vector at = V(0);
            separateEdge(getEData(I(0)), B(0), B(1), B(2), B(3), &at, I(1), I(2), I(3), I(4));
            break;
        }
        case CMD_UNITE_EDGE:
            uniteEdge(vertexOf(I(1)));
            break;
        case CMD_NEGATE_BODY:
            negateBody();
            break;
        default:
            break;
    }
}
