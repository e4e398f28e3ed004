/*
 * Tests the topology queries of ov_DataAccess on two small models built by hand, a closed box and
 * an open strip, whose element numbers follow from the order in which buildFaces meets each vertex
 * pair. Results are reduced to identifiers, so expectations are plain numbers. The box tests cover
 * intact links, deleted elements and links bent into cycles that miss their start; the strip adds
 * edges with a loop on one side only. The last tests cover null arguments and attaching a database
 * late.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ov_SolidFixtures.h"
#include "solid/ov_DataAccess.h"

namespace {

// Turns a list of elements into their identifiers, keeping the order, so a walk can be compared as
// a whole. A null entry becomes 0, which cannot be mistaken for an element built here, since their
// numbering starts at 1.
template <class T>
std::vector<int> ids(const std::vector<T*>& elements) {
    std::vector<int> out;
    for (const T* e : elements) out.push_back(e ? e->getID() : 0);
    return out;
}

int id(const ov_Topology* t) {
    return t ? t->getID() : 0;
}

// Box numbering (see buildBox): edge k has left half 2k - 1 and right half
// 2k; around vertex 1 lie halves 1, 20, 8 (loops 1, 6, 3); loop 1 is the
// cycle of halves 1, 3, 5, 7 over vertices 1, 4, 3, 2.
class BoxQueries : public testing::Test {
  protected:
    void SetUp() override { buildBox(db); }
    ov_DataBase db;
    // Holds the address of db, which is declared first and so outlives it. The accessor is built
    // while the database is still empty; SetUp fills it afterwards, and the queries see the new
    // elements.
    ov_DataAccess q{&db};
};

TEST_F(BoxQueries, LinksOfSingleElements) {
    ov_Half* h1 = db.getHData(1);
    ov_Edge* e1 = db.getEData(1);
    ov_Loop* l1 = db.getLData(1);
    ov_Vertex* v1 = db.getVData(1);
    struct Row {
        const char* name;
        const ov_Topology* got;
        int expected;
    };
    // Each query runs while the table is being filled, before the first expectation. An expected 0
    // means null: half 1 lies on loop 1, so asking for the loop across it from loop 2 has no
    // answer.
    const Row rows[] = {
        {"vertex of half", q.getHalfVertex(h1), 1},
        {"next of half", q.getNextHalf(h1), 3},
        {"previous of half", q.getPrevHalf(h1), 7},
        {"edge of half", q.getHalfEdge(h1), 1},
        {"loop of half", q.getHalfLoop(h1), 1},
        {"mate of half", q.getMateHalf(h1), 2},
        {"one half of vertex", q.getVertexHalf(v1), 1},
        {"one half of loop", q.getLoopHalf(l1), 1},
        {"one vertex of loop", q.getLoopVertex(l1), 1},
        {"one edge of loop", q.getLoopEdge(l1), 1},
        {"left half", q.getLeftHalf(e1), 1},
        {"right half", q.getRightHalf(e1), 2},
        {"left vertex", q.getLeftVertex(e1), 1},
        {"right vertex", q.getRightVertex(e1), 4},
        {"left loop", q.getLeftLoop(e1), 1},
        {"right loop", q.getRightLoop(e1), 6},
        {"one neighbour vertex", q.getNeighborVertex(v1), 4},
        {"loop across half", q.getLoopAcrossHalf(l1, h1), 6},
        {"loop across half not on the loop", q.getLoopAcrossHalf(db.getLData(2), h1), 0},
        {"one neighbour loop", q.getNeighborLoop(l1), 6},
        {"loop across edge", q.getLoopAcrossEdge(e1, l1), 6},
        {"loop across edge, other side", q.getLoopAcrossEdge(e1, db.getLData(6)), 1},
        {"loop across edge from a loop not on it", q.getLoopAcrossEdge(e1, db.getLData(2)), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(id(row.got), row.expected);
    }
    for (ov_Edge* e = db.getNextE(nullptr); e; e = db.getNextE(e))
        EXPECT_EQ(q.getEdgeStatus(e), BOTHDEF_EDGE);
}

TEST_F(BoxQueries, Walks) {
    ov_Vertex* v1 = db.getVData(1);
    ov_Loop* l1 = db.getLData(1);
    EXPECT_EQ(q.getVertexEdgeNum(v1), 3);
    // Order matters here: the walk goes from a half to its mate and on to the mate's next. From 1
    // that is 2 then 20, from 20 it is 19 then 8, and from 8 it is 7 then 1, the start.
    EXPECT_EQ(ids(q.getVertexHalves(v1)), (std::vector<int>{1, 20, 8}));
    EXPECT_EQ(ids(q.getVertexEdges(v1)), (std::vector<int>{1, 10, 4}));
    EXPECT_EQ(ids(q.getVertexLoops(v1)), (std::vector<int>{1, 6, 3}));
    EXPECT_EQ(ids(q.getNeighborVertices(v1)), (std::vector<int>{4, 5, 2}));
    EXPECT_EQ(q.getLoopHalfNum(l1), 4);
    EXPECT_EQ(ids(q.getLoopHalves(l1)), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(ids(q.getLoopVertices(l1)), (std::vector<int>{1, 4, 3, 2}));
    EXPECT_EQ(ids(q.getLoopEdges(l1)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ids(q.getNeighborLoops(l1)), (std::vector<int>{6, 5, 4, 3}));
    EXPECT_EQ(ids(q.getEdgesBetween(v1, db.getVData(4))), (std::vector<int>{1}));
    EXPECT_EQ(ids(q.getEdgesBetween(db.getVData(4), v1)), (std::vector<int>{1}));
    EXPECT_TRUE(q.getEdgesBetween(v1, db.getVData(7)).empty());
    for (ov_Vertex* v = db.getNextV(nullptr); v; v = db.getNextV(v))
        EXPECT_EQ(q.getVertexEdgeNum(v), 3);
}

TEST_F(BoxQueries, DeletedElementsAnswerNothing) {
    // The objects stay allocated; the queries must still not follow them.
    db.DeleteLoop(6);
    db.DeleteVertex(4);
    db.DeleteHalf(20);
    // Reaches the deleted loop through the raw links of half 1 and its mate 2, which still point
    // at it; the identifier -1 is what marks it as deleted.
    ov_Loop* l6 = db.getLData(1)->getOneHalf()->getMate()->getLoop();
    ASSERT_EQ(l6->getID(), -1);
    EXPECT_EQ(q.getLoopHalf(l6), nullptr);
    EXPECT_TRUE(q.getLoopHalves(l6).empty());
    EXPECT_EQ(q.getRightLoop(db.getEData(1)), nullptr);
    // Half 1 still has loop 1 while its mate has lost loop 6, so one side remains.
    EXPECT_EQ(q.getEdgeStatus(db.getEData(1)), HALFDEF_EDGE);
    EXPECT_EQ(q.getHalfVertex(db.getHData(2)), nullptr);
    EXPECT_EQ(q.getNeighborVertex(db.getVData(1)), nullptr);
    // The walk around vertex 1 ends at the deleted half 20.
    EXPECT_EQ(ids(q.getVertexHalves(db.getVData(1))), (std::vector<int>{1}));
    // Unlike the vertex walk, this one passes over the gap: loop 6 across half 1 is left out, and
    // the halves after it still supply theirs.
    EXPECT_EQ(ids(q.getNeighborLoops(db.getLData(1))), (std::vector<int>{5, 4, 3}));
}

TEST_F(BoxQueries, BrokenCyclesEndTheWalk) {
    // Half 7 now leads back to half 3: the walk from half 1 never returns.
    db.getHData(7)->setNext(db.getHData(3));
    // The path is now 1, 3, 5, 7, 3, 5, 7 and so on, so comparing with the start cannot end it.
    // The exact count is left open; it must cover the four distinct halves and stay bounded.
    const int halves = q.getLoopHalfNum(db.getLData(1));
    EXPECT_GE(halves, 4);
    EXPECT_LE(halves, 16);
    // A vertex walk that runs into a cycle beside its start stops too.
    db.getHData(19)->setEdge(db.getEData(4));
    // The link changed on half 7 matters here too: after halves 1, 20 and 8 the step from mate 7
    // leads to half 3, which starts at vertex 4, instead of back to half 1.
    EXPECT_LE(q.getVertexEdgeNum(db.getVData(1)), 16);
    // Keeps whatever the calls below report off the test output. Apart from Check, which must
    // fail, they only have to return.
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(db.getLData(1)->Check());
    db.getLData(1)->getNormal();
    db.getLData(1)->isTesselated();
    db.getVData(1)->getNormal();
    capture.text();
}

// The strip: loops 1 {1, 2, 5, 4} and 2 {2, 3, 6, 5}, edge 2 between them,
// the other six edges on the rim, whose halves 2, 8, 6, 14, 12, 10 form one
// loopless boundary cycle.
TEST(StripQueries, RimAndMiddle) {
    ov_DataBase db;
    buildStrip(db);
    ov_DataAccess q(&db);
    std::vector<int> status;
    for (ov_Edge* e = db.getNextE(nullptr); e; e = db.getNextE(e))
        status.push_back(q.getEdgeStatus(e));
    // Edge 2 has a loop on both sides and gives 3; the six rim edges have one and give 2.
    EXPECT_EQ(status, (std::vector<int>{2, 3, 2, 2, 2, 2, 2}));

    ov_Vertex* v2 = db.getVData(2);
    // Starts at 2, the first half created at vertex 2. It belongs to the boundary cycle and has no
    // loop, so it counts among the halves but adds nothing to the loops below.
    EXPECT_EQ(ids(q.getVertexHalves(v2)), (std::vector<int>{2, 3, 9}));
    EXPECT_EQ(ids(q.getVertexEdges(v2)), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(ids(q.getVertexLoops(v2)), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(q.getNeighborVertices(v2)), (std::vector<int>{1, 5, 3}));
    ov_Vertex* v1 = db.getVData(1);
    EXPECT_EQ(q.getVertexEdgeNum(v1), 2);
    EXPECT_EQ(ids(q.getVertexLoops(v1)), (std::vector<int>{1}));
    EXPECT_EQ(ids(q.getNeighborVertices(v1)), (std::vector<int>{2, 4}));

    ov_Loop* l1 = db.getLData(1);
    EXPECT_EQ(ids(q.getNeighborLoops(l1)), (std::vector<int>{2}));
    EXPECT_EQ(id(q.getNeighborLoop(l1)), 2);
    EXPECT_EQ(id(q.getLoopAcrossEdge(db.getEData(1), l1)), 0);
    EXPECT_EQ(id(q.getLoopAcrossEdge(db.getEData(2), l1)), 2);
    EXPECT_EQ(ids(q.getEdgesBetween(v2, db.getVData(5))), (std::vector<int>{2}));
    EXPECT_TRUE(q.getEdgesBetween(v1, db.getVData(3)).empty());
    EXPECT_EQ(ids(q.getLoopHalves(l1)), (std::vector<int>{1, 3, 5, 7}));
    // The boundary cycle, walked along next links from half 2.
    std::vector<int> rim;
    ov_Half* h = db.getHData(2);
    do {
        rim.push_back(h->getID());
        h = q.getNextHalf(h);
    } while (h && h != db.getHData(2));
    EXPECT_EQ(rim, (std::vector<int>{2, 8, 6, 14, 12, 10}));
}

TEST(Queries, NullArgumentsAnswerNothing) {
    ov_DataAccess q;
    // Without a database the element totals are -1, whereas the per-vertex and per-loop counts
    // further down give 0 for a null element.
    EXPECT_EQ(q.getVNum(), -1);
    EXPECT_EQ(q.getHNum(), -1);
    EXPECT_EQ(q.getENum(), -1);
    EXPECT_EQ(q.getLNum(), -1);
    EXPECT_EQ(q.getVData(1), nullptr);
    EXPECT_EQ(q.getNextL(nullptr), nullptr);
    EXPECT_EQ(q.getLastE(), nullptr);
    EXPECT_FALSE(q.existHalf(nullptr));
    EXPECT_EQ(q.getHalfVertex(nullptr), nullptr);
    EXPECT_EQ(q.getNextHalf(nullptr), nullptr);
    EXPECT_EQ(q.getPrevHalf(nullptr), nullptr);
    EXPECT_EQ(q.getHalfEdge(nullptr), nullptr);
    EXPECT_EQ(q.getHalfLoop(nullptr), nullptr);
    EXPECT_EQ(q.getMateHalf(nullptr), nullptr);
    EXPECT_EQ(q.getVertexHalf(nullptr), nullptr);
    EXPECT_EQ(q.getLoopHalf(nullptr), nullptr);
    EXPECT_EQ(q.getLoopVertex(nullptr), nullptr);
    EXPECT_EQ(q.getLoopEdge(nullptr), nullptr);
    EXPECT_EQ(q.getLeftHalf(nullptr), nullptr);
    EXPECT_EQ(q.getRightHalf(nullptr), nullptr);
    EXPECT_EQ(q.getLeftVertex(nullptr), nullptr);
    EXPECT_EQ(q.getRightVertex(nullptr), nullptr);
    EXPECT_EQ(q.getLeftLoop(nullptr), nullptr);
    EXPECT_EQ(q.getRightLoop(nullptr), nullptr);
    EXPECT_EQ(q.getEdgeStatus(nullptr), 0);
    EXPECT_EQ(q.getNeighborVertex(nullptr), nullptr);
    EXPECT_EQ(q.getVertexEdgeNum(nullptr), 0);
    EXPECT_EQ(q.getLoopHalfNum(nullptr), 0);
    EXPECT_TRUE(q.getVertexHalves(nullptr).empty());
    EXPECT_TRUE(q.getVertexEdges(nullptr).empty());
    EXPECT_TRUE(q.getVertexLoops(nullptr).empty());
    EXPECT_TRUE(q.getNeighborVertices(nullptr).empty());
    EXPECT_TRUE(q.getLoopVertices(nullptr).empty());
    EXPECT_TRUE(q.getLoopHalves(nullptr).empty());
    EXPECT_TRUE(q.getLoopEdges(nullptr).empty());
    EXPECT_EQ(q.getLoopAcrossHalf(nullptr, nullptr), nullptr);
    EXPECT_EQ(q.getNeighborLoop(nullptr), nullptr);
    EXPECT_TRUE(q.getNeighborLoops(nullptr).empty());
    EXPECT_TRUE(q.getEdgesBetween(nullptr, nullptr).empty());
    EXPECT_EQ(q.getLoopAcrossEdge(nullptr, nullptr), nullptr);

    // Elements that were never given an identifier count as free.
    ov_Vertex loose;
    ov_Half half;
    half.setVertex(&loose);
    EXPECT_EQ(q.getHalfVertex(&half), nullptr);
    EXPECT_EQ(q.getVertexEdgeNum(&loose), 0);
}

TEST(Queries, AccessFollowsTheAttachedDataBase) {
    ov_DataBase db;
    buildStrip(db);
    ov_DataAccess q;
    // The accessor starts detached, as in the test above; from here its queries answer from db,
    // including lookups chained through its own results.
    q.setDataBase(&db);
    EXPECT_EQ(q.getDataBase(), &db);
    EXPECT_EQ(q.getVNum(), 6);
    EXPECT_EQ(q.getHNum(), 14);
    EXPECT_EQ(q.getENum(), 7);
    EXPECT_EQ(q.getLNum(), 2);
    EXPECT_EQ(id(q.getLastH()), 14);
    EXPECT_EQ(id(q.getNextE(q.getEData(3))), 4);
    EXPECT_TRUE(q.existVertex(q.getVData(6)));
    ov_MassProperty mass(&db);
    EXPECT_EQ(mass.getLNum(), 2);
}

}  // namespace
