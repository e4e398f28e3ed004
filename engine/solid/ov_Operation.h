#pragma once

#include <vector>

#include "math/ov_Vector.h"
#include "solid/ov_DrawCache.h"
#include "solid/ov_History.h"

// The topology-changing layer of the solid kernel: every change of the
// half-edge structure goes through one of these operations. Each checks its
// preconditions (reports with class "ov_Operation"), keeps the half-edge
// invariants on success and, with history mode on, records itself so that
// Undo and Redo reproduce the same element IDs. Element ID arguments of -1
// ask for fresh IDs; explicit IDs are given by Undo and Redo.
class ov_Operation : public ov_DrawCache {
  public:
    // Command types recorded in the history.
    enum CommandType : int {
        CMD_MAKE_VERTEX = 1,
        CMD_DELETE_VERTEX = 2,
        CMD_MOVE_VERTEX = 3,
        CMD_MAKE_EDGE1 = 4,
        CMD_MAKE_EDGE2 = 5,
        CMD_MAKE_EDGE3 = 6,
        CMD_DELETE_EDGE1 = 7,
        CMD_DELETE_EDGE2 = 8,
        CMD_DELETE_EDGE3 = 9,
        CMD_MAKE_LOOP = 10,
        CMD_DELETE_LOOP = 11,
        CMD_SEPARATE_LOOP = 12,
        CMD_UNITE_LOOP = 13,
        CMD_SEPARATE_EDGE = 14,
        CMD_UNITE_EDGE = 15,
        CMD_NEGATE_BODY = 16,
    };

    ov_Operation() : ov_Operation(nullptr) {}
    explicit ov_Operation(ov_DataBase* db);
    ~ov_Operation() override = default;

    // Vertices.
    ov_Vertex* MakeVertex(const ov_Vector& position, int id = -1);
    // Code 1 when the vertex still has an edge.
    bool DeleteVertex(ov_Vertex* v);
    // Moves the vertex and invalidates the loops around it.
    bool MoveVertex(ov_Vertex* v, const ov_Vector& position);

    // Edges between wires (halves without loops).
    ov_Edge* MakeEdge1(ov_Vertex* va, ov_Vertex* vb, int edgeID = -1, int leftID = -1,
                       int rightID = -1);
    ov_Edge* MakeEdge2(ov_Vertex* va, ov_Vertex* vb, ov_Half* hA, ov_Half* hB, bool leftFlag,
                       bool oneHalfFlag, int edgeID = -1, int qID = -1, int rID = -1);
    ov_Edge* MakeEdge3(ov_Vertex* va, ov_Vertex* vb, ov_Half* h1, ov_Half* h2, ov_Half* h3,
                       ov_Half* h4, bool flag1, bool flag2, int edgeID = -1, int rID = -1,
                       int sID = -1);
    // Picks MakeEdge1, MakeEdge2 or MakeEdge3 by the halves given.
    ov_Edge* makeEdge(ov_Vertex* va, ov_Vertex* vb, ov_Half* h1 = nullptr, ov_Half* h2 = nullptr,
                      ov_Half* h3 = nullptr, ov_Half* h4 = nullptr);
    bool DeleteEdge1(ov_Edge* e);
    bool DeleteEdge2(ov_Half* h);
    bool DeleteEdge3(ov_Edge* e);
    // The edge must have no loop on either side.
    bool deleteEdge(ov_Edge* e);

    // Loops.
    ov_Loop* SetLoop(ov_Half* h, bool newLoop, ov_Loop* loop = nullptr, int id = -1);
    ov_Loop* makeLoop(ov_Half* h, int id = -1);
    bool deleteLoop(ov_Loop* l);
    ov_Edge* separateLoop(ov_Half* h1, ov_Half* h2, ov_Half* newOneHalf = nullptr,
                          ov_Half* oldOneHalf = nullptr, bool flagA = false, bool flagB = false,
                          int edgeID = -1, int rID = -1, int sID = -1, int loopID = -1);
    bool uniteLoop(ov_Edge* e, ov_Half* oneHalf = nullptr);

    // Vertices along an edge.
    ov_Vertex* separateEdge(ov_Edge* e, bool a = true, bool b = true, bool c = false,
                            bool d = false, const ov_Vector* position = nullptr, int vertexID = -1,
                            int edgeID = -1, int sID = -1, int tID = -1);
    bool uniteEdge(ov_Vertex* v);

    // Reverses the orientation of every loop.
    void negateBody();

    // Modes. Clearing the history mode also clears the history.
    void setHistoryMode(bool flag);
    bool getHistoryMode() const { return historyMode; }
    void setTesselateMode(bool flag);
    bool getTesselateMode() const { return tesselateMode; }

    // Takes back (replays) commands up to the previous (next) mark.
    bool Undo();
    bool Redo();
    // Marks the last recorded command as the end of a user-level step.
    bool setMark();
    ov_History& getHistory() { return history; }
    void PrintHistorySize() const { history.PrintSize(); }

  protected:
    // Starts a group of operations that must happen together: they are
    // recorded even with history mode off, so that rollback can take them
    // back. Returns the history position to roll back to.
    int beginAtomic();
    // Takes back every command after the position and forgets them; the
    // history mode is restored either way.
    void rollback(int position);
    // Keeps the group (dropped from the history when the mode was off).
    void commitAtomic(int position);

    // Clears the loop's normal and triangulation and refreshes its vertices.
    void invalidateLoop(ov_Loop* l);
    // Refreshes every vertex of every loop around v, and v.
    void refreshAround(ov_Vertex* v);
    // A new loop in the current tesselate mode.
    ov_Loop* newLoop(int id);
    void tesselateIfWanted(ov_Loop* l);

  private:
    // Records one command when history mode is on.
    void record(int type, const std::vector<int>& ints, const std::vector<bool>& bools = {},
                const std::vector<ov_Vector>& vecs = {});
    // A new edge with new halves a (from va) and b (from vb), a as the left
    // half when aIsLeft; made in the order edge, a, b, and nothing is kept
    // (null) when the database refuses one of them.
    ov_Edge* newEdge(ov_Vertex* va, ov_Vertex* vb, bool aIsLeft, int edgeID, int aID, int bID,
                     ov_Half*& a, ov_Half*& b);
    // Deletes the two halves and then the edge; reports code 1 "DataBase
    // Error." for the function when the database refuses.
    bool eraseEdgeWithHalves(ov_Edge* e, ov_Half* a, ov_Half* b, const char* function);
    void undoCommand(const ov_Command& c);
    void redoCommand(const ov_Command& c);
    ov_Vertex* vertexOf(int id) const { return id > 0 ? getVData(id) : nullptr; }
    ov_Half* halfOf(int id) const { return id > 0 ? getHData(id) : nullptr; }

    ov_History history;
    bool historyMode = false;
    bool tesselateMode = false;
    // The mode to restore at the end of an atomic group.
    bool savedHistoryMode = false;
};
