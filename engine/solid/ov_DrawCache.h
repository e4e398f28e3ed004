#pragma once

#include <vector>

#include "math/ov_Vector.h"
#include "solid/ov_DataAccess.h"
#include "solid/ov_DrawList.h"
#include "solid/ov_LoopIndexAdmin.h"

// Ready-made lists of the live vertices, edges and loops for the drawers, kept
// current by wrapping the creation and deletion of elements. A list holds
// either nothing or every live element of its kind in ID order followed by
// the elements created since its last rebuild, in creation order.
class ov_DrawCache : public ov_MassProperty {
  public:
    ov_DrawCache() = default;
    explicit ov_DrawCache(ov_DataBase* db) : ov_MassProperty(db) {}
    ~ov_DrawCache() override = default;

    // New elements (fresh IDs for -1, otherwise exactly that free ID); null
    // without a database or when the database refuses. Vertices, edges and
    // loops are appended to their lists; a vertex's position is also stored
    // at entry ID - 1 of the positions.
    ov_Vertex* createVertex(const ov_Vector& position, int id = -1);
    ov_Half* createHalf(int id = -1);
    ov_Edge* createEdge(int id = -1);
    ov_Loop* createLoop(int id = -1);
    // Removes the element's first list entry, then deletes it in the
    // database; false for null or an element that is not live in it.
    bool eraseVertex(ov_Vertex* v);
    bool eraseHalf(ov_Half* h);
    bool eraseEdge(ov_Edge* e);
    bool eraseLoop(ov_Loop* l);

    // Rebuild a list from the database in ID order (the vertex list also the
    // positions, as long as the largest vertex ID).
    void rebuildVertexList();
    void rebuildEdgeList();
    void rebuildLoopList();
    // Valid: non-empty, or the database has no element of the kind.
    bool isVertexListValid() const;
    bool isEdgeListValid() const;
    bool isLoopListValid() const;

    const std::vector<ov_Vertex*>& getVertexList();
    const std::vector<ov_Edge*>& getEdgeList();
    const std::vector<ov_Loop*>& getLoopList();
    const std::vector<ov_Vector>& getVertexPositions() const;
    ov_LoopIndexAdmin& getLoopIndexAdmin() { return loopIndex; }

    // Empties the lists, the positions and the loop index store.
    void clearDrawCache();
    // The same, and the database is emptied too.
    void fullClearDrawCache();
    // "(vSize, lSize) = %d, %d": stored positions and values in the loop index store.
    void PrintCacheSize() const;

  protected:
    // Writes the vertex's position to its entry (after a move, too).
    void storePosition(const ov_Vertex* v);
    // Empties the three lists and has them rebuilt from the database when
    // they are next used (read, appended to or removed from), which gives
    // the same lists as rebuilding now. A bulk build calls this instead of
    // the rebuilds, so that a solid that is never drawn never pays for them.
    void deferListRebuild();

  private:
    // Empties the lists and the positions, none deferred.
    void clearDrawLists();
    // The rebuilds of a deferred list, on first use.
    void refreshVertexList() const;
    void refreshEdgeList() const;
    void refreshLoopList() const;

    // Mutable for the deferred rebuilds only.
    mutable ov_DrawList<ov_Vertex> vertexList;
    mutable ov_DrawList<ov_Edge> edgeList;
    mutable ov_DrawList<ov_Loop> loopList;
    mutable std::vector<ov_Vector> positions;
    ov_LoopIndexAdmin loopIndex;
    mutable bool vertexListDeferred = false;
    mutable bool edgeListDeferred = false;
    mutable bool loopListDeferred = false;
};
