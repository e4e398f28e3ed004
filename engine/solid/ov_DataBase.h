#pragma once

#include <vector>

#include "base/ov_IDAdmin.h"
#include "solid/ov_Edge.h"
#include "solid/ov_ElementStore.h"
#include "solid/ov_Half.h"
#include "solid/ov_Loop.h"
#include "solid/ov_Vertex.h"

// Owns every vertex, half-edge, edge and loop of one solid and numbers each
// kind from 1. Identifiers are recycled last-freed-first and a deleted
// element object is kept at its identifier's place for reuse, so element
// pointers stay valid for the database's life (until AllClear, Resize to a
// smaller size, or destruction): a pointer names either the live element of
// its identifier or a free object with ID -1.
class ov_DataBase {
  public:
    ov_DataBase();
    ov_DataBase(const ov_DataBase&) = delete;
    ov_DataBase& operator=(const ov_DataBase&) = delete;
    virtual ~ov_DataBase();

    // Restarts every kind at ID 1 and deletes every element object.
    void AllClear();

    // A live element under the next identifier of its kind (a kept object
    // when the identifier was used before); null when identifiers run out.
    ov_Vertex* GetNewVertex();
    ov_Half* GetNewHalf();
    ov_Edge* GetNewEdge();
    ov_Loop* GetNewLoop();
    // The same under a given free identifier; null unless it was issued and is free.
    ov_Vertex* GetNewVertex(int id);
    ov_Half* GetNewHalf(int id);
    ov_Edge* GetNewEdge(int id);
    ov_Loop* GetNewLoop(int id);

    // Room for that many more elements of each kind, for a bulk build
    // (negative counts count as 0); identifiers and elements are unchanged.
    void Reserve(int vertexCount, int halfCount, int edgeCount, int loopCount);

    // Frees the identifier and resets the object (kept for reuse); false
    // when the identifier is not in use.
    bool DeleteVertex(int id);
    bool DeleteHalf(int id);
    bool DeleteEdge(int id);
    bool DeleteLoop(int id);

    bool existVertex(int id) const { return vAdmin.ExistID(id); }
    bool existHalf(int id) const { return hAdmin.ExistID(id); }
    bool existEdge(int id) const { return eAdmin.ExistID(id); }
    bool existLoop(int id) const { return lAdmin.ExistID(id); }
    // The pointer is a live element of this database.
    bool existVertex(const ov_Vertex* v) const;
    bool existHalf(const ov_Half* h) const;
    bool existEdge(const ov_Edge* e) const;
    bool existLoop(const ov_Loop* l) const;

    // The live element of an identifier, or null.
    ov_Vertex* getVData(int id) const;
    ov_Half* getHData(int id) const;
    ov_Edge* getEData(int id) const;
    ov_Loop* getLData(int id) const;

    // The live element with the next higher identifier; null starts from the
    // first, and the last (or a free element) gives null.
    ov_Vertex* getNextV(const ov_Vertex* v) const;
    ov_Half* getNextH(const ov_Half* h) const;
    ov_Edge* getNextE(const ov_Edge* e) const;
    ov_Loop* getNextL(const ov_Loop* l) const;
    // The live element with the highest identifier, or null.
    ov_Vertex* getLastV() const;
    ov_Half* getLastH() const;
    ov_Edge* getLastE() const;
    ov_Loop* getLastL() const;

    // Numbers of live elements.
    int getVNum() const { return vAdmin.GetIDNum(); }
    int getHNum() const { return hAdmin.GetIDNum(); }
    int getENum() const { return eAdmin.GetIDNum(); }
    int getLNum() const { return lAdmin.GetIDNum(); }

    // Makes each kind exactly that many elements, all live with IDs 1 .. count
    // (kept elements keep their data; negative counts count as 0).
    void Resize(int vertexCount, int halfCount, int edgeCount, int loopCount);

    // Becomes a copy of other: the same identifiers in use and the same links,
    // translated to this database's elements.
    void copy(const ov_DataBase& other);
    // Equal elements pairwise in identifier order, kind by kind.
    bool compare(const ov_DataBase& other) const;

    // id -1 prints every live element of the kind; a live id that one; any
    // other id is reported ("... Admin Error.") and gives false.
    bool VPrint(int id = -1) const;
    bool HPrint(int id = -1) const;
    bool EPrint(int id = -1) const;
    bool LPrint(int id = -1) const;

    // id -1 checks every live element of the kind (all of them, even after a
    // failure); a live id that one; any other id is reported and gives false.
    bool VCheck(int id = -1) const;
    bool HCheck(int id = -1) const;
    bool ECheck(int id = -1) const;
    bool LCheck(int id = -1) const;
    // All four kinds.
    bool checkDB() const;

    const ov_IDAdmin& getVertexAdmin() const { return vAdmin; }
    const ov_IDAdmin& getHalfAdmin() const { return hAdmin; }
    const ov_IDAdmin& getEdgeAdmin() const { return eAdmin; }
    const ov_IDAdmin& getLoopAdmin() const { return lAdmin; }
    // Lengths of the element sequences (live and free objects).
    int getVertexStoreSize() const { return static_cast<int>(vertices.size()); }
    int getHalfStoreSize() const { return static_cast<int>(halves.size()); }
    int getEdgeStoreSize() const { return static_cast<int>(edges.size()); }
    int getLoopStoreSize() const { return static_cast<int>(loops.size()); }

  private:
    // Whether every check of checkDB passes, in one quiet pass per kind.
    bool passesAllChecks() const;

    ov_IDAdmin vAdmin;
    ov_IDAdmin hAdmin;
    ov_IDAdmin eAdmin;
    ov_IDAdmin lAdmin;
    ov_ElementStore<ov_Vertex> vertices;
    ov_ElementStore<ov_Half> halves;
    ov_ElementStore<ov_Edge> edges;
    ov_ElementStore<ov_Loop> loops;
};
