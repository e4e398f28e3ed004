/*
 * Keeps lists of vertices, edges and loops in step with the database, so that drawers need not
 * walk it themselves. Creation asks the database first and appends only on success, while erasure
 * drops the list entry first and deletes last. Each list has its own deferred flag; the first
 * getter, creation or erasure that touches a deferred list rebuilds it. Vertex positions share the
 * vertex list's flag but are indexed by ID, not by list order.
 */
#include "solid/ov_DrawCache.h"

#include "base/ov_Error.h"

ov_Vertex* ov_DrawCache::createVertex(const ov_Vector& position, int id) {
    if (!dataBase) return nullptr;
    // A deferred list is rebuilt before the new element exists, as it was
    // when the rebuild was deferred.
    if (vertexListDeferred) refreshVertexList();
    ov_Vertex* v = id == -1 ? dataBase->GetNewVertex() : dataBase->GetNewVertex(id);
    if (!v) return nullptr;
    v->setPosition(position);
    vertexList.append(v);
    storePosition(v);
    return v;
}

ov_Half* ov_DrawCache::createHalf(int id) {
    if (!dataBase) return nullptr;
    return id == -1 ? dataBase->GetNewHalf() : dataBase->GetNewHalf(id);
}

ov_Edge* ov_DrawCache::createEdge(int id) {
    if (!dataBase) return nullptr;
    // A walk made after GetNewEdge would already meet the new edge, and the append below would
    // enter it a second time.
    if (edgeListDeferred) refreshEdgeList();
    ov_Edge* e = id == -1 ? dataBase->GetNewEdge() : dataBase->GetNewEdge(id);
    if (e) edgeList.append(e);
    return e;
}

ov_Loop* ov_DrawCache::createLoop(int id) {
    if (!dataBase) return nullptr;
    if (loopListDeferred) refreshLoopList();
    ov_Loop* l = id == -1 ? dataBase->GetNewLoop() : dataBase->GetNewLoop(id);
    if (l) loopList.append(l);
    return l;
}

bool ov_DrawCache::eraseVertex(ov_Vertex* v) {
    if (!dataBase || !dataBase->existVertex(v)) return false;
    // removeFirst and getID both read v, so the deletion has to come last. The entry in positions
    // stays behind until the next rebuild.
    if (vertexListDeferred) refreshVertexList();
    vertexList.removeFirst(v);
    return dataBase->DeleteVertex(v->getID());
}

bool ov_DrawCache::eraseHalf(ov_Half* h) {
    if (!dataBase || !dataBase->existHalf(h)) return false;
    return dataBase->DeleteHalf(h->getID());
}

bool ov_DrawCache::eraseEdge(ov_Edge* e) {
    if (!dataBase || !dataBase->existEdge(e)) return false;
    if (edgeListDeferred) refreshEdgeList();
    edgeList.removeFirst(e);
    return dataBase->DeleteEdge(e->getID());
}

bool ov_DrawCache::eraseLoop(ov_Loop* l) {
    if (!dataBase || !dataBase->existLoop(l)) return false;
    if (loopListDeferred) refreshLoopList();
    loopList.removeFirst(l);
    return dataBase->DeleteLoop(l->getID());
}

void ov_DrawCache::storePosition(const ov_Vertex* v) {
    // A deferred rebuild reads every position anew.
    if (vertexListDeferred) return;
    // IDs must be at least 1, as the unsigned subtraction would wrap at 0. With three positions
    // stored, ID 5 gives index 4 and grows the vector to five, leaving entry 3 unassigned.
    const size_t index = static_cast<size_t>(v->getID()) - 1;
    if (positions.size() <= index) positions.resize(index + 1);
    positions[index] = v->getPosition();
}

void ov_DrawCache::rebuildVertexList() {
    refreshVertexList();
}
void ov_DrawCache::rebuildEdgeList() {
    refreshEdgeList();
}
void ov_DrawCache::rebuildLoopList() {
    refreshLoopList();
}

void ov_DrawCache::refreshVertexList() const {
    vertexListDeferred = false;
    vertexList.clear();
    positions.clear();
    if (!dataBase) return;
    ov_Vertex* last = dataBase->getLastV();
    // Sized by the last vertex's ID, which must be the largest for the writes below to stay in
    // range. Live IDs 1, 2 and 5 give three list entries but five positions.
    positions.resize(last ? static_cast<size_t>(last->getID()) : 0);
    for (ov_Vertex* v = dataBase->getNextV(nullptr); v; v = dataBase->getNextV(v)) {
        vertexList.append(v);
        positions[static_cast<size_t>(v->getID()) - 1] = v->getPosition();
    }
}

void ov_DrawCache::refreshEdgeList() const {
    edgeListDeferred = false;
    edgeList.clear();
    if (!dataBase) return;
    for (ov_Edge* e = dataBase->getNextE(nullptr); e; e = dataBase->getNextE(e)) edgeList.append(e);
}

void ov_DrawCache::refreshLoopList() const {
    loopListDeferred = false;
    loopList.clear();
    if (!dataBase) return;
    for (ov_Loop* l = dataBase->getNextL(nullptr); l; l = dataBase->getNextL(l)) loopList.append(l);
}

void ov_DrawCache::deferListRebuild() {
    clearDrawLists();
    // Raised only after clearDrawLists, which lowers all three flags.
    vertexListDeferred = edgeListDeferred = loopListDeferred = true;
}

const std::vector<ov_Vertex*>& ov_DrawCache::getVertexList() {
    if (vertexListDeferred) refreshVertexList();
    // The reference is to the list's own storage, so a later creation, erasure or rebuild changes
    // what the caller sees.
    return vertexList.items();
}
const std::vector<ov_Edge*>& ov_DrawCache::getEdgeList() {
    if (edgeListDeferred) refreshEdgeList();
    return edgeList.items();
}
const std::vector<ov_Loop*>& ov_DrawCache::getLoopList() {
    if (loopListDeferred) refreshLoopList();
    return loopList.items();
}
const std::vector<ov_Vector>& ov_DrawCache::getVertexPositions() const {
    if (vertexListDeferred) refreshVertexList();
    return positions;
}

// A deferred list is as good as rebuilt, and a rebuilt list is valid.
bool ov_DrawCache::isVertexListValid() const {
    // After clearDrawCache with 8 vertices still in the database, the flag is down and the list
    // empty, so this is false until the list is filled again.
    return vertexListDeferred || !vertexList.empty() || getVNum() <= 0;
}
bool ov_DrawCache::isEdgeListValid() const {
    return edgeListDeferred || !edgeList.empty() || getENum() <= 0;
}
bool ov_DrawCache::isLoopListValid() const {
    return loopListDeferred || !loopList.empty() || getLNum() <= 0;
}

void ov_DrawCache::clearDrawLists() {
    vertexList.clear();
    edgeList.clear();
    loopList.clear();
    positions.clear();
    vertexListDeferred = edgeListDeferred = loopListDeferred = false;
}

void ov_DrawCache::clearDrawCache() {
    clearDrawLists();
    loopIndex.clear();
}

void ov_DrawCache::fullClearDrawCache() {
    // The lists go first, so that they hold no pointers to elements that AllClear removes.
    clearDrawCache();
    if (dataBase) dataBase->AllClear();
}

void ov_DrawCache::PrintCacheSize() const {
    if (vertexListDeferred) refreshVertexList();
    ov_Printf("(vSize, lSize) = %d, %d", static_cast<int>(positions.size()),
              loopIndex.getValueCount());
}
