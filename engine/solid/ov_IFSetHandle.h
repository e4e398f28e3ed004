#pragma once

#include <cstdint>
#include <vector>

#include "math/ov_Vector.h"
#include "solid/ov_DataBase.h"

// Builds indexed face data (positions and faces of 1-based vertex IDs) into
// the half-edge structure of a database. With sharing, faces naming the same
// vertex pair share one edge (a third face on an edge is refused) and the
// halves no face took are chained into loopless boundary cycles. A failed
// build empties the database. Reports use class "ov_IFSetHandle".
class ov_IFSetHandle {
  public:
    explicit ov_IFSetHandle(ov_DataBase* db = nullptr) : dataBase(db) {}
    virtual ~ov_IFSetHandle() = default;

    // Stores the database and forgets the use counts.
    void setDataBase(ov_DataBase* db);
    ov_DataBase* getDataBase() const { return dataBase; }

    // One vertex per position (in order), then every face; false (and an
    // empty database) on any failure.
    bool makeIFSet(const std::vector<ov_Vector>& positions,
                   const std::vector<std::vector<int>>& faces, bool share);
    // One loop over the halves collected for the face's vertex pairs.
    bool makeFace(const std::vector<int>& face, bool share);
    // Collects the half from vertex i to vertex j for the current face,
    // making its edge unless sharing finds one between i and j.
    bool DefineNewEH(int i, int j, bool share);
    // Chains every half without a next half into loopless boundary cycles;
    // code 1 when a boundary vertex has not exactly one free outgoing half.
    bool SearchUndefLoop();
    // The same for the boundary cycle through one half.
    bool SearchUndefLoop(ov_Half* start);

    // Faces that named the edge (0 for an edge this handle did not make).
    int getUseCount(const ov_Edge* e) const;

  private:
    // An edge made by this handle, listed under the smaller of its two end
    // vertex IDs with the other one, so that a lookup compares IDs without
    // touching the elements.
    struct IndexEntry {
        int32_t other;
        int32_t edgeID;
        int32_t next;
    };
    void resetIndex();
    void indexEdge(int i, int j, ov_Edge* e);
    // Per start vertex, the halves without a previous half (flat buckets):
    // among the candidates, or among all halves when there are none given.
    void buildFreeIndex(const std::vector<ov_Half*>* candidates);
    bool searchFree(const std::vector<ov_Half*>* candidates);
    bool closeCycle(ov_Half* q);
    // The left halves of this handle's edges that no face took.
    void collectUntaken(std::vector<ov_Half*>& out) const;
    bool fail();

    ov_DataBase* dataBase = nullptr;
    // Faces per edge, by edge ID.
    std::vector<uint8_t> useCount;
    // Edges by their smaller end vertex: a singly linked list per vertex ID
    // through one flat entry array.
    std::vector<int32_t> firstEntry;
    std::vector<IndexEntry> entries;
    // Halves collected for the face being built, and their opposites.
    std::vector<ov_Half*> collected;
    std::vector<ov_Half*> opposite;
    // Free-half index for the boundary search.
    std::vector<int32_t> freeStart;
    std::vector<int32_t> freeCursor;
    std::vector<int32_t> freeCount;
    std::vector<ov_Half*> freeHalves;
};
