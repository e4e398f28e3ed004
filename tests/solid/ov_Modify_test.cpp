/*
 * Exercises ov_Modify on an ov_DataBase: shapes are built, resized, contracted and undone, and the
 * counts, positions and links left behind are compared with worked-out values. The usual path is
 * to hand the database's address to the modifier, call it, then look elements up by ID. IDs start
 * at 1 while the position list starts at 0, so vertex 3 is entry 2. Snapshots taken with copy and
 * checked with compare show that undo, rollback and refused edits leave exactly the earlier solid.
 */
#include "solid/ov_Modify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/ov_ErrorCapture.h"

namespace {

using ov_test::ErrorCapture;

// Corners of a unit square in the plane z = 0, counter-clockwise seen from +z. Tests rely on the
// order: corner i becomes vertex ID i + 1, so ID 3 is (1, 1, 0).
const std::vector<ov_Vector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Checks that the successor of each half points back to it, starts where it ends and lies on the
// same loop. A half knows its start vertex, so its end is read as the start of its mate. Two null
// loops compare equal, which lets halves of an open wire pass.
bool linksContinue(const ov_DataBase& db) {
    for (ov_Half* h = db.getNextH(nullptr); h; h = db.getNextH(h)) {
        if (!h->getNext() || h->getNext()->getPrev() != h) return false;
        if (h->getNext()->getVertex() != h->getMate()->getVertex()) return false;
        if (h->getNext()->getLoop() != h->getLoop()) return false;
    }
    return true;
}

// Adds each comparison as 0 or 1. Counting HALFDEF_EDGE gives the edges with a loop on one side,
// which form the border of an open surface.
int edgesWithStatus(const ov_DataBase& db, int status) {
    int n = 0;
    for (ov_Edge* e = db.getNextE(nullptr); e; e = db.getNextE(e)) n += e->getStatus() == status;
    return n;
}

TEST(Modify, Polygons) {
    ov_DataBase db;
    ov_Modify m(&db);
    // Two points cannot bound a loop. The refusal must come before any vertex is made, hence the
    // count of 0 below.
    EXPECT_EQ(m.makePolygon({{0, 0, 0}, {1, 0, 0}}), nullptr);
    EXPECT_EQ(db.getVNum(), 0);
    ov_Loop* loop = m.makePolygon(kSquare);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(db.getVNum(), 4);
    EXPECT_EQ(db.getENum(), 4);
    EXPECT_EQ(db.getLNum(), 1);
    EXPECT_EQ(edgesWithStatus(db, HALFDEF_EDGE), 4);
    EXPECT_TRUE(db.checkDB());
    EXPECT_TRUE(linksContinue(db));
    // The loop runs through the vertices in the given order.
    std::vector<int> order;
    for (ov_Vertex* v : m.getLoopVertices(loop)) order.push_back(v->getID());
    ASSERT_EQ(order.size(), 4u);
    // The half at which the loop starts is not fixed, so the list is turned until ID 1 leads: {3,
    // 4, 1, 2} becomes {1, 2, 3, 4}. Turning keeps the cyclic order, so a loop running backwards,
    // {1, 4, 3, 2}, still fails.
    std::rotate(order.begin(), std::find(order.begin(), order.end(), 1), order.end());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));

    // An open polygon has no loop to return, so null is the normal result here, not a failure. The
    // vertex count stays 4 instead of reaching 8 because the earlier square is replaced.
    EXPECT_EQ(m.makePolygon(kSquare, true, true), nullptr);
    EXPECT_EQ(db.getVNum(), 4);
    EXPECT_EQ(db.getENum(), 3);
    EXPECT_EQ(db.getLNum(), 0);
    EXPECT_TRUE(linksContinue(db));

    ASSERT_NE(m.makePolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, true), nullptr);
    // Pushing onto a closed triangle opens it up for the new corner and closes it again: the
    // vertex gets ID 4 and there is still one loop.
    m.pushPolygonVertex(ov_Vector(0, 1, 0));
    EXPECT_EQ(db.getVNum(), 4);
    EXPECT_EQ(db.getLNum(), 1);
    EXPECT_EQ(db.getLastV()->getID(), 4);
    EXPECT_EQ(db.getVData(4)->getPosition().y, 1.0);
    EXPECT_TRUE(linksContinue(db));
}

TEST(Modify, PushingPolygonVerticesOpen) {
    ov_DataBase db;
    ov_Modify m(&db);
    // Pushed one at a time as an open chain, n points give n - 1 edges: the first push adds a
    // point alone, and the other three add an edge each.
    for (const ov_Vector& p : kSquare) m.pushPolygonVertex(p, true);
    EXPECT_EQ(db.getVNum(), 4);
    EXPECT_EQ(db.getENum(), 3);
    EXPECT_TRUE(linksContinue(db));
    EXPECT_TRUE(db.checkDB());
}

TEST(Modify, PointsAndLines) {
    ov_DataBase db;
    ov_Modify m(&db);
    // Points are taken in pairs, so four points give two lines. Line i, counted from 0, owns
    // vertices 2i + 1 and 2i + 2.
    ASSERT_TRUE(m.makeLines({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
    EXPECT_EQ(db.getVNum(), 4);
    EXPECT_EQ(db.getENum(), 2);
    EXPECT_TRUE(m.changeLine(1, ov_Vector(5, 5, 5), ov_Vector(6, 6, 6)));
    EXPECT_EQ(db.getVData(3)->getPosition().x, 5.0);
    EXPECT_EQ(m.getVertexPositions()[3].x, 6.0);
    // Two lines have the indices 0 and 1, so 2 is out of range and is refused.
    EXPECT_FALSE(m.changeLine(2, ov_Vector(), ov_Vector()));
    EXPECT_TRUE(m.changeLinePoint(0, 1, ov_Vector(9, 0, 0)));
    EXPECT_EQ(db.getVData(2)->getPosition().x, 9.0);
    EXPECT_FALSE(m.changeLinePoint(2, ov_Vector()));
    // Making points replaces the lines, which is why no edges remain.
    ASSERT_TRUE(m.makePoint(kSquare));
    EXPECT_EQ(db.getVNum(), 4);
    EXPECT_EQ(db.getENum(), 0);
}

// Builds each primitive in a fresh database and compares its element counts, so a wrong division
// formula or a gap in the surface shows up. A closed solid has loops on both sides of its edges;
// the disk alone has a border.
TEST(Modify, PrimitivesAreClosedOrOpenSolids) {
    struct Case {
        const char* name;
        bool (*make)(ov_Modify&);
        int vertices, edges, loops, halfDefEdges;
    };
    // The counts obey vertices - edges + loops = 2 for the closed solids, as in 26 - 72 + 48 for
    // the sphere, and 1 for the disk: 9 - 16 + 8. A disk of division 2 has 4 * 2 = 8 rim edges,
    // its border.
    const std::vector<Case> cases = {
        {"block", [](ov_Modify& m) { return m.makeBlock(2, 2, 2); }, 8, 12, 6, 0},
        {"disk", [](ov_Modify& m) { return m.makeCircle(2, 1.0); }, 9, 16, 8, 8},
        {"sphere", [](ov_Modify& m) { return m.makeSphere(2, 1.0); }, 26, 72, 48, 0},
        {"prism", [](ov_Modify& m) { return m.makePrism(5, 1.0, 2.0, 3.0); }, 12, 30, 20, 0},
        {"cone", [](ov_Modify& m) { return m.makeCone(4, 1.0, 2.0); }, 6, 12, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_DataBase db;
        ov_Modify m(&db);
        ASSERT_TRUE(c.make(m));
        EXPECT_EQ(db.getVNum(), c.vertices);
        EXPECT_EQ(db.getENum(), c.edges);
        EXPECT_EQ(db.getLNum(), c.loops);
        EXPECT_EQ(edgesWithStatus(db, HALFDEF_EDGE), c.halfDefEdges);
        EXPECT_EQ(edgesWithStatus(db, UNDEF_EDGE), 0);
        EXPECT_TRUE(db.checkDB());
        EXPECT_TRUE(linksContinue(db));
        EXPECT_EQ(static_cast<int>(m.getLoopList().size()), c.loops);
        for (ov_Loop* l = db.getNextL(nullptr); l; l = db.getNextL(l))
            EXPECT_NE(l->getNormal(), nullptr);
    }
}

// A division changer receives nothing but the new division, so it has to recover radii and height
// from the vertices before it rebuilds the shape. The positions checked after each change prove
// that the old dimensions survived.
TEST(Modify, DivisionChangersReadTheParametersBack) {
    ov_DataBase db;
    ov_Modify m(&db);
    ASSERT_TRUE(m.makeCone(4, 1.5, 2.0));
    ASSERT_TRUE(m.changeConeDivision(6));
    EXPECT_EQ(db.getVNum(), 8);
    EXPECT_DOUBLE_EQ(db.getVData(3)->getPosition().x, 1.5);
    EXPECT_DOUBLE_EQ(db.getVData(2)->getPosition().z, -2.0);
    ASSERT_TRUE(m.makePrism(4, 1.0, 2.0, 3.0));
    ASSERT_TRUE(m.changePrismDivision(6));
    // Two rings of six and two centres make 14. The first vertex of the top ring is n + 3, so it
    // moves from ID 7 with four sides to ID 9 with six.
    EXPECT_EQ(db.getVNum(), 14);
    EXPECT_DOUBLE_EQ(db.getVData(2)->getPosition().x, 2.0);
    EXPECT_DOUBLE_EQ(db.getVData(9)->getPosition().x, 1.0);
    ASSERT_TRUE(m.makeSphere(2, 3.0));
    ASSERT_TRUE(m.changeSphereDivision(3));
    // A sphere of division n has 2n - 1 rings of 4n vertices and two poles: for 3 that is 5 * 12 +
    // 2 = 62.
    EXPECT_EQ(db.getVNum(), 5 * 12 + 2);
    ASSERT_TRUE(m.makeCircle(2, 2.0));
    ASSERT_TRUE(m.changeCircleDivision(3));
    EXPECT_EQ(db.getLNum(), 12);
    EXPECT_DOUBLE_EQ(db.getVData(2)->getPosition().x, 2.0);
}

TEST(Modify, BlockSetters) {
    ov_DataBase db;
    ov_Modify m(&db);
    ASSERT_TRUE(m.makeBlock(2, 4, 6));
    // The block is centred on the origin and vertex 1 is its corner on the positive side of the
    // axes, so twice its position is the full size, (2, 4, 6) at the start.
    auto size = [&] { return db.getVData(1)->getPosition() * 2.0; };
    m.setSize(5, AXIS_Y);
    EXPECT_EQ(size().y, 5.0);
    m.setScale(0.5, AXIS_Z);
    EXPECT_EQ(size().z, 3.0);
    EXPECT_EQ(db.getVData(8)->getPosition().z, -1.5);
    // An axis argument of 7 matches no axis, so x keeps its size of 2.
    m.setSize(3, 7);
    EXPECT_EQ(size().x, 2.0);
    m.setScale(2.0);
    EXPECT_EQ(size().x, 4.0);
    EXPECT_EQ(m.getVertexPositions()[7].x, -2.0);
    EXPECT_TRUE(db.checkDB());
    // Not a block: nothing moves.
    ASSERT_NE(m.makePolygon(kSquare, false, true), nullptr);
    m.setSize(10, 10, 10);
    EXPECT_EQ(db.getVData(3)->getPosition().x, 1.0);
}

TEST(Modify, PrimitiveSettersMoveTheirVertices) {
    ov_DataBase db;
    ov_Modify m(&db);
    // Looks the vertex up by ID on each call, because making the next primitive replaces the
    // vertices.
    auto p = [&](int id) { return db.getVData(id)->getPosition(); };
    ASSERT_TRUE(m.makeCone(4, 1.0, 2.0));
    m.setConeRadius(3.0);
    m.setConeHeight(5.0);
    EXPECT_DOUBLE_EQ(p(3).x, 3.0);
    // With four sides vertex 4 lies a quarter turn after vertex 3, so the radius appears in y. It
    // comes from an angle, hence the tolerance.
    EXPECT_NEAR(p(4).y, 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(p(2).z, -5.0);
    ASSERT_TRUE(m.makePrism(4, 1.0, 2.0, 3.0));
    m.setPrismTopRadius(0.5);
    m.setPrismBottomRadius(4.0);
    m.setPrismHeight(6.0);
    EXPECT_DOUBLE_EQ(p(7).x, 0.5);
    EXPECT_DOUBLE_EQ(p(7).z, -6.0);
    EXPECT_DOUBLE_EQ(p(6).z, -6.0);
    EXPECT_DOUBLE_EQ(p(2).x, 4.0);
    ASSERT_TRUE(m.makeSphere(2, 1.0));
    m.setSphereRadius(2.0);
    EXPECT_DOUBLE_EQ(p(1).y, 2.0);
    m.setSphereScale(0.5);
    EXPECT_DOUBLE_EQ(p(db.getVNum()).y, -1.0);
    ASSERT_TRUE(m.makeCircle(2, 1.0));
    m.setCircleRadius(3.0);
    EXPECT_DOUBLE_EQ(p(2).x, 3.0);
    EXPECT_DOUBLE_EQ(p(1).x, 0.0);
    m.setCircleScale(2.0);
    EXPECT_DOUBLE_EQ(p(2).x, 6.0);
    EXPECT_TRUE(db.checkDB());
    // The moves are recorded and can be taken back.
    m.setHistoryMode(true);
    // Recording began just before this call, so one Undo takes back this scaling and not the
    // earlier ones: 6 goes to 3 and returns to 6.
    m.setCircleScale(0.5);
    EXPECT_TRUE(m.Undo());
    EXPECT_DOUBLE_EQ(p(2).x, 6.0);
}

TEST(Modify, RemovingAVertexLeavesOneLoop) {
    ov_DataBase db;
    ov_Modify m(&db);
    ASSERT_TRUE(m.makeSphere(2, 1.0));
    ov_Vertex* v = db.getVData(5);
    // The counts are taken before the removal, since v no longer exists afterwards.
    const int edges = m.getVertexEdgeNum(v);
    const int l = db.getLNum(), e = db.getENum();
    ov_Loop* merged = m.removeVertexInLoop(v);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(m.getLoopHalfNum(merged), edges);
    // The k triangles around the vertex become one loop made of their k outer edges, while the k
    // edges meeting at the vertex go. With k = 6, six loops turn into one, a loss of 5.
    EXPECT_EQ(db.getLNum(), l - edges + 1);
    EXPECT_EQ(db.getENum(), e - edges);
    EXPECT_EQ(db.getVData(5), nullptr);
    EXPECT_TRUE(db.checkDB());
    EXPECT_TRUE(linksContinue(db));
    // A polygon's corners have only two edges: nothing is removed.
    ASSERT_NE(m.makePolygon(kSquare, false, true), nullptr);
    EXPECT_EQ(m.removeVertexInLoop(db.getVData(1)), nullptr);
    EXPECT_EQ(db.getVNum(), 4);
}

TEST(Modify, ContractingAnEdgeOfATriangleMesh) {
    ov_DataBase db;
    ov_Modify m(&db);
    ASSERT_TRUE(m.makeSphere(3, 1.0));
    // Contracting an edge between two triangles merges its ends, drops both triangles and folds
    // their other sides together: one vertex, three edges and two loops less. Since 1 - 3 + 2 = 0,
    // the surface stays closed.
    const int v = db.getVNum(), e = db.getENum(), l = db.getLNum();
    ov_Edge* edge = nullptr;
    for (ov_Edge* x = db.getNextE(nullptr); x && !edge; x = db.getNextE(x))
        if (m.isContractable(x)) edge = x;
    ASSERT_NE(edge, nullptr);
    ASSERT_TRUE(m.contractEdge(edge, true));
    EXPECT_EQ(db.getVNum(), v - 1);
    EXPECT_EQ(db.getENum(), e - 3);
    EXPECT_EQ(db.getLNum(), l - 2);
    EXPECT_TRUE(db.checkDB());
    EXPECT_TRUE(linksContinue(db));
}

// Exposes the all-or-nothing grouping the contraction uses.
class AtomicModify : public ov_Modify {
  public:
    using ov_Modify::beginAtomic;
    using ov_Modify::ov_Modify;
    using ov_Modify::rollback;
};

TEST(Modify, RollbackLeavesSolidAndHistoryAsBefore) {
    // Rollback must also work when the user is not recording, and it must then leave the mode off,
    // so both settings are run.
    for (bool history : {true, false}) {
        SCOPED_TRACE(history ? "history on" : "history off");
        ov_DataBase db;
        AtomicModify m(&db);
        ASSERT_TRUE(m.makeBlock(2, 2, 2));
        m.setHistoryMode(history);
        // Gives the history an earlier entry when recording is on. Rollback has to stop at the
        // mark and leave this entry alone.
        m.MoveVertex(db.getVData(1), ov_Vector(1, 1, 2));
        ov_DataBase before;
        before.copy(db);
        const int commands = m.getHistory().getComSize();
        const int mark = m.beginAtomic();
        // Steps a contraction takes before it can fail.
        ASSERT_TRUE(m.uniteLoop(db.getEData(1)));
        ASSERT_NE(m.separateEdge(db.getEData(2)), nullptr);
        ASSERT_TRUE(m.MoveVertex(db.getVData(3), ov_Vector(7, 7, 7)));
        m.rollback(mark);
        EXPECT_TRUE(db.compare(before));
        EXPECT_EQ(m.getHistory().getComSize(), commands);
        EXPECT_EQ(m.getHistoryMode(), history);
        // Entry 2 is vertex 3, which was moved to x = 7. The stored position list has to be rolled
        // back along with the database.
        EXPECT_EQ(m.getVertexPositions()[2].x, 1.0);
        // The steps rolled back must not be offered for redo, or a half-done contraction could
        // return.
        EXPECT_FALSE(m.Redo());
    }
}

TEST(Modify, RefusedContractionChangesNothing) {
    // The edges of a three-sided cone fail the contraction test.
    ov_DataBase db;
    ov_Modify m(&db);
    ASSERT_TRUE(m.makeCone(3, 1.0, 1.0));
    ov_DataBase before;
    before.copy(db);
    m.setHistoryMode(true);
    ErrorCapture capture;
    // Going on from e after the call is possible because a refused contraction leaves the edge in
    // place.
    for (ov_Edge* e = db.getNextE(nullptr); e; e = db.getNextE(e))
        if (!m.isContractable(e)) {
            EXPECT_FALSE(m.contractEdge(e, true));
        }
    EXPECT_TRUE(db.compare(before));
    // A refusal must leave no entry in the history either, and the check below wants it to be
    // silent.
    EXPECT_EQ(m.getHistory().getComSize(), 0);
    EXPECT_EQ(capture.text(), "");
}

TEST(Modify, RandomContractionsUndoToTheStart) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        ov_DataBase db;
        ov_Modify m(&db);
        ASSERT_TRUE(m.makeSphere(3, 1.0));
        ov_DataBase start;
        start.copy(db);
        // Recording starts after the snapshot, so undoing as far as possible must end exactly at
        // the sphere.
        m.setHistoryMode(true);
        int done = 0;
        for (int i = 0; i < 60; ++i) {
            // The list is built anew for each step because a contraction removes edges, which
            // would leave old pointers dangling.
            std::vector<ov_Edge*> edges;
            for (ov_Edge* e = db.getNextE(nullptr); e; e = db.getNextE(e)) edges.push_back(e);
            ov_Edge* e = edges[std::uniform_int_distribution<size_t>(0, edges.size() - 1)(rng)];
            if (m.contractEdge(e, rng() % 2 == 0)) ++done;
            // A mark after each attempt makes every contraction an undo step of its own, so the
            // links can be checked between them.
            m.setMark();
            ASSERT_TRUE(db.checkDB()) << "step " << i;
            ASSERT_TRUE(linksContinue(db)) << "step " << i;
        }
        EXPECT_GT(done, 5);
        ov_DataBase end;
        end.copy(db);
        while (m.Undo()) ASSERT_TRUE(linksContinue(db));
        EXPECT_TRUE(db.compare(start));
        while (m.Redo()) ASSERT_TRUE(linksContinue(db));
        EXPECT_TRUE(db.compare(end));
    }
}

// A modifier built without a database must answer false or null, even for null arguments. The two
// calls at the end return nothing, so they pass by coming back at all.
TEST(Modify, WithoutADatabaseNothingHappens) {
    ov_Modify m;
    EXPECT_FALSE(m.makeBlock(1, 1, 1));
    EXPECT_FALSE(m.makeSphere(2, 1));
    EXPECT_EQ(m.makePolygon(kSquare), nullptr);
    EXPECT_FALSE(m.makePoint(kSquare));
    EXPECT_FALSE(m.isContractable(nullptr));
    EXPECT_EQ(m.removeVertexInLoop(nullptr), nullptr);
    EXPECT_FALSE(m.contractEdge(nullptr, true));
    m.setSize(1, 1, 1);
    m.pushPolygonVertex(ov_Vector());
}

}  // namespace
