/*
 * Turns positions and faces into vertices, edges, halves and loops of a database. makeIFSet
 * creates the vertices, then has makeFace turn each face into a ring of halves, which DefineNewEH
 * finds or makes one vertex pair at a time. The first face on an edge takes its right half and,
 * with sharing, a second one running the other way takes the left. Left halves that stay untaken
 * are then chained into boundary cycles by searchFree and closeCycle. The pair index serves the
 * face stage only, while the use counts outlive the build.
 */
#include "solid/ov_IFSetHandle.h"

#include <algorithm>
#include <string>

#include "base/ov_Error.h"

namespace {

const char* const kClass = "ov_IFSetHandle";

}  // namespace

// The counts are kept by edge ID, which means nothing in another database.
void ov_IFSetHandle::setDataBase(ov_DataBase* db) {
    dataBase = db;
    useCount.clear();
}

int ov_IFSetHandle::getUseCount(const ov_Edge* e) const {
    if (!e || e->getID() <= 0 || static_cast<size_t>(e->getID()) >= useCount.size()) return 0;
    return useCount[static_cast<size_t>(e->getID())];
}

void ov_IFSetHandle::resetIndex() {
    // Released, not just emptied: a large build's index is not needed again.
    std::vector<int32_t>().swap(firstEntry);
    std::vector<IndexEntry>().swap(entries);
}

// The new entry becomes the head of its list and points to the former head, with -1 ending the
// list. An edge joining 5 and 2 is listed under 2 with 5 as the other end, whichever way round it
// was named.
void ov_IFSetHandle::indexEdge(int i, int j, ov_Edge* e) {
    const size_t v = static_cast<size_t>(i < j ? i : j);
    if (firstEntry.size() <= v) firstEntry.resize(v + 1, -1);
    entries.push_back({i < j ? j : i, e->getID(), firstEntry[v]});
    firstEntry[v] = static_cast<int32_t>(entries.size() - 1);
}

// Empties the whole database, including elements that were there before the build. It returns
// false so that callers can leave with it directly.
bool ov_IFSetHandle::fail() {
    dataBase->AllClear();
    resetIndex();
    useCount.clear();
    return false;
}

bool ov_IFSetHandle::makeIFSet(const std::vector<ov_Vector>& positions,
                               const std::vector<std::vector<int>>& faces, bool share) {
    if (!dataBase) return false;
    resetIndex();
    // Room for the whole build up front, so that no element sequence moves
    // while it grows. With sharing, a connected surface of genus 0 or 1 has
    // at most as many edges as vertices and faces together.
    size_t corners = 0;
    // Each corner names one vertex pair, so the sum is an upper bound for the number of new edges.
    for (const std::vector<int>& f : faces) corners += f.size();
    const size_t cap = static_cast<size_t>(INT32_MAX);
    size_t edgeGuess = corners;
    if (share)
        edgeGuess = std::min(corners, std::max(corners / 2, positions.size() + faces.size()));
    // The limit keeps twice the guess within an int for the halves. A cube of 8 positions and 6
    // four-sided faces has 24 corners; with sharing the guess is max(12, 14) = 14 edges and 28
    // halves, against 12 edges really made.
    edgeGuess = std::min(edgeGuess, cap / 2);
    dataBase->Reserve(static_cast<int>(std::min(positions.size(), cap)),
                      static_cast<int>(2 * edgeGuess), static_cast<int>(edgeGuess),
                      static_cast<int>(std::min(faces.size(), cap)));
    // When the database had no halves, every half the boundary search needs
    // is a left half this build made and no face took.
    const bool onlyOwnHalves = share && dataBase->getHNum() == 0;
    // Vertices must exist before any face is built, since DefineNewEH looks the face's numbers up
    // as vertex IDs.
    for (const ov_Vector& p : positions) {
        ov_Vertex* v = dataBase->GetNewVertex();
        if (!v) return fail();
        v->setPosition(p);
    }
    // Sized once for the whole build: one entry per edge.
    firstEntry.assign(static_cast<size_t>(dataBase->getVertexStoreSize()) + 1, -1);
    entries.reserve(edgeGuess);
    useCount.reserve(static_cast<size_t>(dataBase->getEdgeStoreSize()) + edgeGuess + 1);
    for (const std::vector<int>& f : faces)
        if (!makeFace(f, share)) return fail();
    resetIndex();
    // Without sharing there is nothing to search: makeFace has already linked the opposite halves
    // of each face.
    bool searched = true;
    if (share) {
        if (onlyOwnHalves) {
            std::vector<ov_Half*> untaken;
            collectUntaken(untaken);
            searched = untaken.empty() || searchFree(&untaken);
        } else {
            searched = searchFree(nullptr);
        }
    }
    if (share && (!searched || !dataBase->checkDB())) return fail();
    return true;
}

void ov_IFSetHandle::collectUntaken(std::vector<ov_Half*>& out) const {
    out.clear();
    // Boundary cycles link the same halves whatever the order of the search.
    for (size_t id = 1; id < useCount.size(); ++id) {
        // A count of 1 means that only the first face used the edge; it took the right half, so
        // the left one is still free.
        if (useCount[id] != 1) continue;
        const ov_Edge* e = dataBase->getEData(static_cast<int>(id));
        ov_Half* left = e ? e->getLeftHalf() : nullptr;
        if (left && left->isLive() && !left->getNext()) out.push_back(left);
    }
}

// Face {4, 7, 9} is split into the pairs (4, 7), (7, 9) and (9, 4). If a pair fails, edges already
// made for the face remain in the database; makeIFSet then empties it through fail().
bool ov_IFSetHandle::makeFace(const std::vector<int>& face, bool share) {
    if (!dataBase || face.empty()) return false;
    // DefineNewEH appends to these lists, so they must start empty for entry k to belong to pair
    // k.
    collected.clear();
    opposite.clear();
    const size_t n = face.size();
    for (size_t k = 0; k < n; ++k)
        if (!DefineNewEH(face[k], face[(k + 1) % n], share)) return false;
    ov_Loop* loop = dataBase->GetNewLoop();
    if (!loop) return false;
    for (size_t k = 0; k < n; ++k) {
        ov_Half* h = collected[k];
        h->setNext(collected[(k + 1) % n]);
        // Adding n before subtracting keeps the unsigned index from wrapping: for k = 0 and n = 3
        // it gives 2.
        h->setPrev(collected[(k + n - 1) % n]);
        h->setLoop(loop);
    }
    loop->setOneHalf(collected[0]);
    if (!share) {
        // The opposite half of pair k runs back to the start of pair k, where
        // the opposite half of pair k - 1 begins.
        for (size_t k = 0; k < n; ++k) {
            // For pairs (a, b), (b, c), (c, a), opposite 0 runs from b to a and is followed by
            // opposite 2, which starts at a. These halves get no loop.
            ov_Half* h = opposite[k];
            h->setNext(opposite[(k + n - 1) % n]);
            h->setPrev(opposite[(k + 1) % n]);
        }
    }
    return true;
}

// With sharing, the list of the smaller ID is walked for an edge that still joins the two
// vertices; if none is found, a new edge with two halves is made. On success exactly one half is
// collected, which makeFace relies on.
bool ov_IFSetHandle::DefineNewEH(int i, int j, bool share) {
    if (!dataBase) return false;
    ov_Vertex* vi = dataBase->getVData(i);
    ov_Vertex* vj = dataBase->getVData(j);
    if (!vi || !vj) {
        ov_ReportError(kClass, "DefineNewEH", 1, "No Exist Vertex Error.");
        return false;
    }
    const size_t low = static_cast<size_t>(i < j ? i : j);
    const int high = i < j ? j : i;
    if (share && low < firstEntry.size()) {
        for (int32_t k = firstEntry[low]; k >= 0; k = entries[static_cast<size_t>(k)].next) {
            const IndexEntry& entry = entries[static_cast<size_t>(k)];
            if (entry.other != high) continue;
            ov_Edge* e = dataBase->getEData(entry.edgeID);
            if (!e) continue;
            ov_Half* left = e->getLeftHalf();
            ov_Half* right = e->getRightHalf();
            const ov_Vertex* lv = left->getVertex();
            const ov_Vertex* rv = right->getVertex();
            // The edge may have changed since it was listed (between direct
            // calls); only an edge still joining i and j counts.
            if (!((lv == vi && rv == vj) || (lv == vj && rv == vi))) continue;
            const size_t id = static_cast<size_t>(entry.edgeID);
            if (useCount.size() <= id) useCount.resize(id + 1, 0);
            // Stops at 255 so that the byte cannot wrap round to 0 and make the edge look unused.
            if (useCount[id] < 255) ++useCount[id];
            const bool overused = useCount[id] >= 3;
            // A face naming the pair in the first face's direction would take
            // a half running against it.
            const bool reversed = !overused && lv != vi;
            if (overused || reversed) {
                const ov_Vector& rp = rv->getPosition();
                const ov_Vector& lp = lv->getPosition();
                std::string message = ov_FormatString("Edge ID ... %d\n", e->getID());
                message += ov_FormatString("VID ... %d, %d\n", rv->getID(), lv->getID());
                message += ov_FormatString("RPosition ... (%g, %g, %g), ", rp.x, rp.y, rp.z);
                message += ov_FormatString("LPosition ... (%g, %g, %g), ", lp.x, lp.y, lp.z);
                if (reversed) message = "Face Orientation Error.\n" + message;
                ov_ReportError(kClass, "DefineNewEH", overused ? 2 : 3, message);
                return false;
            }
            // If the first face named (2, 5), the right half starts at 2 and the left at 5. A
            // second face naming (5, 2) gets the left half; one naming (2, 5) again was refused
            // above with code 3.
            collected.push_back(left);
            return true;
        }
    }
    ov_Edge* e = dataBase->GetNewEdge();
    ov_Half* right = e ? dataBase->GetNewHalf() : nullptr;
    ov_Half* left = right ? dataBase->GetNewHalf() : nullptr;
    if (!left) return false;
    // The right half runs from i to j, the direction of the face being built, and the left half
    // runs back.
    right->setVertex(vi);
    left->setVertex(vj);
    right->setEdge(e);
    left->setEdge(e);
    e->setRightHalf(right);
    e->setLeftHalf(left);
    // Overwrites any earlier entry, so a vertex ends up with a half of the edge made last at it.
    vi->setOneHalf(right);
    vj->setOneHalf(left);
    indexEdge(i, j, e);
    const size_t id = static_cast<size_t>(e->getID());
    if (useCount.size() <= id) useCount.resize(id + 1, 0);
    // Set rather than increased, so that a count left under the same ID does not carry over.
    useCount[id] = 1;
    collected.push_back(right);
    if (!share) opposite.push_back(left);
    return true;
}

// A counting sort by start vertex: the first pass counts, the running sum turns counts into bucket
// starts, and the last pass files the halves. The bucket of vertex v is freeStart[v] up to, but
// not including, freeStart[v + 1].
void ov_IFSetHandle::buildFreeIndex(const std::vector<ov_Half*>* candidates) {
    const size_t vertexSlots = static_cast<size_t>(dataBase->getVertexStoreSize()) + 2;
    freeStart.assign(vertexSlots, 0);
    freeHalves.clear();
    std::vector<ov_Half*> all;
    if (!candidates) {
        for (ov_Half* h = dataBase->getNextH(nullptr); h; h = dataBase->getNextH(h))
            if (!h->getPrev()) all.push_back(h);
        candidates = &all;
    }
    for (ov_Half* h : *candidates) {
        if (h->getPrev() || !h->getVertex()) continue;
        const int v = h->getVertex()->getID();
        if (v > 0 && static_cast<size_t>(v) + 1 < vertexSlots)
            ++freeStart[static_cast<size_t>(v) + 1];
    }
    // For free halves starting at vertices 2, 2 and 5, this gives freeStart[2] = 0, freeStart[3] =
    // 2, freeStart[5] = 2 and freeStart[6] = 3.
    for (size_t v = 1; v < vertexSlots; ++v) freeStart[v] += freeStart[v - 1];
    freeCount.assign(vertexSlots, 0);
    for (size_t v = 0; v + 1 < vertexSlots; ++v) freeCount[v] = freeStart[v + 1] - freeStart[v];
    freeCursor.assign(freeStart.begin(), freeStart.end());
    freeHalves.resize(static_cast<size_t>(freeStart[vertexSlots - 1]));
    // A separate copy is advanced while filing, because closeCycle still needs the bucket starts.
    std::vector<int32_t> fill(freeStart.begin(), freeStart.end());
    for (ov_Half* h : *candidates) {
        // The filter must match the counting pass exactly, or halves would spill into the next
        // bucket.
        if (h->getPrev() || !h->getVertex()) continue;
        const int v = h->getVertex()->getID();
        if (v > 0 && static_cast<size_t>(v) + 1 < vertexSlots)
            freeHalves[static_cast<size_t>(fill[static_cast<size_t>(v)]++)] = h;
    }
}

// Follows the boundary from q: the mate's vertex is where x ends, and the one free half starting
// there becomes the next. Two free halves at a vertex, as where two boundaries touch, leave the
// choice open and are reported. Links set before a failure stay.
bool ov_IFSetHandle::closeCycle(ov_Half* q) {
    ov_Half* x = q;
    while (true) {
        ov_Half* mate = x->getMate();
        const ov_Vertex* w = mate ? mate->getVertex() : nullptr;
        const size_t v = w ? static_cast<size_t>(w->getID()) : 0;
        ov_Half* r = nullptr;
        if (w && v + 1 < freeStart.size() && freeCount[v] == 1) {
            // Halves before the cursor have all been given a previous half.
            int32_t& c = freeCursor[v];
            while (c < freeStart[v + 1] && freeHalves[static_cast<size_t>(c)]->getPrev()) ++c;
            if (c < freeStart[v + 1]) r = freeHalves[static_cast<size_t>(c)];
        }
        // Only q may already have a next half, given in the first step; meeting another such half
        // would run into a chain already linked.
        if (!r || (r != q && r->getNext())) {
            ov_ReportError(kClass, "SearchUndefLoop", 1, "Half Edge Count Error.");
            return false;
        }
        x->setNext(r);
        r->setPrev(x);
        --freeCount[v];
        // q gets its previous half last, so it stays in its bucket until the walk comes back to
        // it.
        if (r == q) return true;
        x = r;
    }
}

// One index serves all cycles, as closeCycle keeps its counts and cursors current. Halves linked
// by an earlier cycle have a next half and are skipped.
bool ov_IFSetHandle::searchFree(const std::vector<ov_Half*>* candidates) {
    buildFreeIndex(candidates);
    if (candidates) {
        for (ov_Half* q : *candidates)
            if (!q->getNext() && !closeCycle(q)) return false;
        return true;
    }
    for (ov_Half* q = dataBase->getNextH(nullptr); q; q = dataBase->getNextH(q))
        if (!q->getNext() && !closeCycle(q)) return false;
    return true;
}

bool ov_IFSetHandle::SearchUndefLoop() {
    if (!dataBase) return false;
    return searchFree(nullptr);
}

bool ov_IFSetHandle::SearchUndefLoop(ov_Half* start) {
    if (!dataBase || !start || !dataBase->existHalf(start)) return false;
    // A half that already has a next half counts as done, and nothing is changed.
    if (start->getNext()) return true;
    // Every half of the database is indexed even for a single cycle, since the walk may reach any
    // vertex.
    buildFreeIndex(nullptr);
    return closeCycle(start);
}
