/*
 * Gives modelling code one set of calls for counting, finding, walking and testing the elements of
 * a borrowed database. Each call checks the database pointer and then forwards, so the rules on
 * identifiers and element lifetime are those of ov_DataBase.
 */
#pragma once

#include "solid/ov_Reference.h"

// The access class the modelling layers build on: the queries plus the
// database's lookups, all answering none (or -1 for counts) while no
// database is attached.
class ov_DataAccess : public ov_ReferenceL3 {
  public:
    ov_DataAccess() = default;
    explicit ov_DataAccess(ov_DataBase* db) : ov_ReferenceL3(db) {}
    virtual ~ov_DataAccess() = default;

    // A count of -1 tells a missing database apart from an empty one, which counts 0.
    int getVNum() const { return dataBase ? dataBase->getVNum() : -1; }
    int getHNum() const { return dataBase ? dataBase->getHNum() : -1; }
    int getENum() const { return dataBase ? dataBase->getENum() : -1; }
    int getLNum() const { return dataBase ? dataBase->getLNum() : -1; }

    ov_Vertex* getVData(int id) const { return dataBase ? dataBase->getVData(id) : nullptr; }
    ov_Half* getHData(int id) const { return dataBase ? dataBase->getHData(id) : nullptr; }
    ov_Edge* getEData(int id) const { return dataBase ? dataBase->getEData(id) : nullptr; }
    ov_Loop* getLData(int id) const { return dataBase ? dataBase->getLData(id) : nullptr; }

    // A walk starts with null and ends when null comes back. Fetch the next element before
    // deleting the current one, because a freed element has no successor.
    ov_Vertex* getNextV(const ov_Vertex* v) const {
        return dataBase ? dataBase->getNextV(v) : nullptr;
    }
    ov_Half* getNextH(const ov_Half* h) const { return dataBase ? dataBase->getNextH(h) : nullptr; }
    ov_Edge* getNextE(const ov_Edge* e) const { return dataBase ? dataBase->getNextE(e) : nullptr; }
    ov_Loop* getNextL(const ov_Loop* l) const { return dataBase ? dataBase->getNextL(l) : nullptr; }
    // Last means the highest identifier in use, not the newest element, since freed identifiers
    // are handed out again.
    ov_Vertex* getLastV() const { return dataBase ? dataBase->getLastV() : nullptr; }
    ov_Half* getLastH() const { return dataBase ? dataBase->getLastH() : nullptr; }
    ov_Edge* getLastE() const { return dataBase ? dataBase->getLastE() : nullptr; }
    ov_Loop* getLastL() const { return dataBase ? dataBase->getLastL() : nullptr; }

    // The database reads the ID through the pointer, so the object must still exist, live or free.
    bool existVertex(const ov_Vertex* v) const { return dataBase && dataBase->existVertex(v); }
    bool existHalf(const ov_Half* h) const { return dataBase && dataBase->existHalf(h); }
    bool existEdge(const ov_Edge* e) const { return dataBase && dataBase->existEdge(e); }
    bool existLoop(const ov_Loop* l) const { return dataBase && dataBase->existLoop(l); }
};

// Sits between the access class and the drawing cache; it adds nothing.
class ov_MassProperty : public ov_DataAccess {
  public:
    using ov_DataAccess::ov_DataAccess;
};
