/*
 * Exercises ov_Operation, the basic steps that make, split, join and delete vertices, edges and
 * loops in an ov_DataBase. Fixed cases built on a small square check results, error reports and
 * the marks that divide undo steps. A random driver then mixes the steps, choosing arguments that
 * meet their preconditions, while the link walk, checkDB and database snapshots verify each state.
 * Undo and redo are compared with snapshots, so element IDs must come back as well as the shape.
 */
#include "solid/ov_Operation.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ov_SolidFixtures.h"
#include "support/ov_ErrorCapture.h"

namespace {

using ov_test::ErrorCapture;

// Formats the text expected from a failed call the way the capture helper does, with the class
// name fixed, so that cases give just the function, code and message.
std::string opReport(const std::string& function, int code, const std::string& message) {
    return ErrorCapture::report("ov_Operation", function, code, message);
}

// The invariants every operation keeps, beyond the database's own checks.
::testing::AssertionResult linksConsistent(const ov_DataBase& db) {
    // The order of the checks matters: null links first, then links to elements that are no longer
    // in the database, and only then are the neighbours read. Reading through a dead link would be
    // undefined behaviour instead of a clear failure.
    for (ov_Half* h = db.getNextH(nullptr); h; h = db.getNextH(h)) {
        const std::string at = "half " + std::to_string(h->getID());
        if (!h->getNext() || !h->getPrev() || !h->getEdge() || !h->getVertex())
            return ::testing::AssertionFailure() << at << " has a null link";
        if (!db.existHalf(h->getNext()) || !db.existHalf(h->getPrev()) ||
            !db.existEdge(h->getEdge()) || !db.existVertex(h->getVertex()))
            return ::testing::AssertionFailure() << at << " links a dead element";
        if (h->getNext()->getPrev() != h) return ::testing::AssertionFailure() << at << " next";
        // Null equals null here, so a ring of halves without a loop passes, while a ring that is
        // partly in a loop fails.
        if (h->getNext()->getLoop() != h->getLoop())
            return ::testing::AssertionFailure() << at << " loop differs from next's";
        // A half ends where its mate starts, so its successor must start at the mate's vertex.
        if (h->getNext()->getVertex() != h->getMate()->getVertex())
            return ::testing::AssertionFailure() << at << " next does not start at its end";
        if (h->getLoop() && !db.existLoop(h->getLoop()))
            return ::testing::AssertionFailure() << at << " names a dead loop";
    }
    // An isolated vertex has no half and is accepted. Otherwise the half it names must start at
    // it.
    for (ov_Vertex* v = db.getNextV(nullptr); v; v = db.getNextV(v))
        if (v->getOneHalf() && v->getOneHalf()->getVertex() != v)
            return ::testing::AssertionFailure() << "vertex " << v->getID();
    // Unlike a vertex, a loop cannot be without a half, and that half must name the loop in
    // return.
    for (ov_Loop* l = db.getNextL(nullptr); l; l = db.getNextL(l))
        if (!l->getOneHalf() || l->getOneHalf()->getLoop() != l)
            return ::testing::AssertionFailure() << "loop " << l->getID();
    return ::testing::AssertionSuccess();
}

// A square wire closed into a two-sided square: vertices 1-4, edges 1-4,
// loop 1 on the counter-clockwise side, loop 2 on the other.
struct Square {
    // Must stay declared before op, which takes its address: members are initialised in order of
    // declaration. The arrays below hold plain pointers to elements owned by this database.
    ov_DataBase db;
    ov_Operation op{&db};
    ov_Vertex* v[4] = {};
    ov_Edge* e[4] = {};

    void buildWire() {
        const ov_Vector p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int i = 0; i < 4; ++i) v[i] = op.MakeVertex(p[i]);
        // Both vertices are isolated, so no halves are passed. The new edge's two halves follow
        // each other, forming a ring of two.
        e[0] = op.makeEdge(v[0], v[1]);
        ov_Half* a = e[0]->getLeftHalf();
        // Joining a vertex that already has edges needs the place in its ring: a half arriving
        // there and the one that follows it. Here a arrives at v[1] and its next leaves it.
        e[1] = op.makeEdge(v[1], v[2], a, a->getNext());
        ov_Half* q = e[1]->getLeftHalf();
        e[2] = op.makeEdge(v[2], v[3], q, q->getNext());
        // Both ends of the open wire have a single edge, so the one half leaving each of them is
        // the only possible place to attach.
        ov_Half* h2 = v[3]->getOneHalf();
        ov_Half* h4 = v[0]->getOneHalf();
        // Closing takes an arriving and a leaving half at each end. The wire's single ring of six
        // halves gains two and splits into two rings of four, one for each side.
        e[3] = op.makeEdge(v[3], v[0], h2->getPrev(), h2, h4->getPrev(), h4);
    }
    void build() {
        buildWire();
        // A loop takes over the whole ring of the half it is given. The two sides of one edge lie
        // on different rings, so these calls cover all eight halves.
        op.makeLoop(e[0]->getLeftHalf());
        op.makeLoop(e[0]->getRightHalf());
    }
};

TEST(Operation, SquareWireClosesIntoATwoSidedSquare) {
    Square s;
    s.buildWire();
    for (ov_Edge* e : s.e) ASSERT_NE(e, nullptr);
    EXPECT_TRUE(linksConsistent(s.db));
    ov_Loop* l1 = s.op.makeLoop(s.e[0]->getLeftHalf());
    ov_Loop* l2 = s.op.makeLoop(s.e[0]->getRightHalf());
    ASSERT_NE(l1, nullptr);
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l1->getID(), 1);
    EXPECT_EQ(l2->getID(), 2);
    // BOTHDEF_EDGE means that both halves of the edge have a loop.
    for (ov_Edge* e : s.e) EXPECT_EQ(e->getStatus(), BOTHDEF_EDGE);
    EXPECT_EQ(s.op.getLoopHalfNum(l1), 4);
    EXPECT_TRUE(s.db.checkDB());
    EXPECT_TRUE(linksConsistent(s.db));
}

// Breaks one precondition per case on a fresh two-sided square. Each run returns true when the
// operation refused. The error code shows which check stopped it, so the arguments are chosen to
// pass the checks that come earlier.
TEST(Operation, PreconditionReports) {
    struct Case {
        const char* name;
        std::function<bool(Square&)> run;  // true when the operation failed
        std::string report;
    };
    const std::vector<Case> cases = {
        {"MakeEdge1 on a connected vertex",
         [](Square& s) { return !s.op.MakeEdge1(s.v[0], s.op.MakeVertex(ov_Vector())); },
         opReport("MakeEdge1", 1, "Vertex Topology Error.")},
        {"MakeEdge2 to a connected vertex",
         [](Square& s) {
             // The halves are properly linked, so the fault lies in v[1] alone: this operation
             // attaches an isolated vertex, and v[1] already has edges.
             ov_Half* h = s.v[0]->getOneHalf();
             return !s.op.MakeEdge2(s.v[0], s.v[1], h->getPrev(), h, true, false);
         },
         opReport("MakeEdge2", 1, "Vertex Topology Error.")},
        {"MakeEdge2 without halves",
         [](Square& s) {
             return !s.op.MakeEdge2(s.v[0], s.op.MakeVertex(ov_Vector()), nullptr, nullptr, true,
                                    false);
         },
         opReport("MakeEdge2", 2, "Half Edge Null Pointer Error.")},
        {"MakeEdge2 with unlinked halves",
         [](Square& s) {
             // A half is not its own successor, so the pair is unlinked. It also lies in a loop,
             // yet code 3 is reported: links are checked before loops.
             ov_Half* h = s.v[0]->getOneHalf();
             return !s.op.MakeEdge2(s.v[0], s.op.MakeVertex(ov_Vector()), h, h, true, false);
         },
         opReport("MakeEdge2", 3, "Half Edge Topology Error.")},
        {"MakeEdge2 into a loop",
         [](Square& s) {
             // Vertex and links are right here, which leaves the loop as the sole reason to
             // refuse.
             ov_Half* h = s.e[0]->getLeftHalf();
             return !s.op.MakeEdge2(s.v[0], s.op.MakeVertex(ov_Vector()), h->getPrev(), h, true,
                                    false);
         },
         opReport("MakeEdge2", 4, "Half Edge Has Loop Error.")},
        {"MakeEdge3 from an isolated vertex",
         [](Square& s) {
             ov_Half* h = s.v[0]->getOneHalf();
             return !s.op.MakeEdge3(s.op.MakeVertex(ov_Vector()), s.v[0], h, h, h, h, false, false);
         },
         opReport("MakeEdge3", 1, "Vertex Topology Error.")},
        {"MakeEdge3 without halves",
         [](Square& s) {
             return !s.op.MakeEdge3(s.v[0], s.v[2], nullptr, nullptr, nullptr, nullptr, false,
                                    false);
         },
         opReport("MakeEdge3", 2, "Half Edge Null Pointer Error.")},
        {"MakeEdge3 with unlinked halves",
         [](Square& s) {
             ov_Half* a = s.v[0]->getOneHalf();
             ov_Half* c = s.v[2]->getOneHalf();
             return !s.op.MakeEdge3(s.v[0], s.v[2], a, a, c, c, false, false);
         },
         opReport("MakeEdge3", 3, "Half Edge Topology Error.")},
        {"MakeEdge3 across loops",
         [](Square& s) {
             // Both halves border loop 1. Having a loop at all is enough for a refusal; dividing
             // an existing loop is the task of separateLoop.
             ov_Half* a = s.e[0]->getLeftHalf();
             ov_Half* c = s.e[2]->getLeftHalf();
             return !s.op.MakeEdge3(s.v[0], s.v[2], a->getPrev(), a, c->getPrev(), c, false, false);
         },
         opReport("MakeEdge3", 4, "Half Edge Has Loop Error.")},
        {"DeleteVertex with an edge", [](Square& s) { return !s.op.DeleteVertex(s.v[0]); },
         opReport("DeleteVertex", 1, "Vertex Connection Error.")},
        {"deleteEdge with a loop", [](Square& s) { return !s.op.deleteEdge(s.e[0]); },
         opReport("deleteEdge", 1, "No UndefEdge Error.")},
        {"makeLoop on a half with a loop",
         [](Square& s) { return !s.op.makeLoop(s.e[0]->getLeftHalf()); },
         opReport("SetLoop", 1, "Loop Definition Error.")},
        {"separateLoop across loops",
         [](Square& s) {
             // The two sides of an edge belong to loops 1 and 2, and the split works within one
             // loop.
             return !s.op.separateLoop(s.e[0]->getLeftHalf(), s.e[0]->getRightHalf());
         },
         opReport("separateLoop", 1, "Illegal Loop Error.")},
        {"separateLoop onto the next half",
         [](Square& s) {
             // The new edge would run from the end of h to the start of its successor, which is
             // the same vertex.
             ov_Half* h = s.e[0]->getLeftHalf();
             return !s.op.separateLoop(h, h->getNext());
         },
         opReport("separateLoop", 2, "Illegal Connection Error.")},
        {"uniteEdge at a corner of a triangle",
         [](Square& s) {
             ov_Half* h = s.e[0]->getLeftHalf();
             // Adds an edge from v[1], where h ends, to v[3], where its predecessor starts. This
             // cuts off the triangle v[3], v[0], v[1]. Joining the two edges at v[0] would leave
             // that triangle with two sides.
             s.op.separateLoop(h, h->getPrev());
             return !s.op.uniteEdge(s.v[0]);
         },
         opReport("uniteEdge", 2, "Polygon Size Error.")},
        {"uniteEdge at a vertex of three edges",
         [](Square& s) {
             // The same diagonal gives v[1] a third edge, while uniteEdge needs a vertex with
             // exactly two.
             ov_Half* h = s.e[0]->getLeftHalf();
             s.op.separateLoop(h, h->getPrev());
             return !s.op.uniteEdge(s.v[1]);
         },
         opReport("uniteEdge", 1, "Connect Edge Number Error.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Square s;
        s.build();
        // Created after the square is built, so the text holds what the tested call reports. The
        // exact comparison below also catches a second report.
        ErrorCapture capture;
        const bool failed = c.run(s);
        EXPECT_TRUE(failed);
        EXPECT_EQ(capture.text(), c.report);
        // A refusal must leave the structure whole. The database is not compared with a snapshot,
        // because some cases add a vertex of their own first.
        EXPECT_TRUE(s.db.checkDB());
        EXPECT_TRUE(linksConsistent(s.db));
    }
}

TEST(Operation, UniteLoopAndDeleteLoopReports) {
    Square s;
    s.buildWire();
    // Gives a loop to one side only, so the edge has no second loop to unite with.
    s.op.makeLoop(s.e[0]->getLeftHalf());
    {
        ErrorCapture capture;
        EXPECT_FALSE(s.op.uniteLoop(s.e[0]));
        EXPECT_EQ(capture.text(), opReport("uniteLoop", 1, "No BothDefEdge Error."));
    }
    // A loop running along both sides of a lone edge.
    ov_DataBase db;
    ov_Operation op(&db);
    // The compiler may create these two vertices in either order. That does no harm, since the
    // final check on vertex 1 holds for both.
    ov_Edge* e = op.makeEdge(op.MakeVertex(ov_Vector()), op.MakeVertex(ov_Vector(1, 0, 0)));
    // The two halves of a lone edge form one ring, so this loop lies on both sides of it. The edge
    // passes the first check of uniteLoop and fails the second, which wants two different loops.
    ov_Loop* l = op.makeLoop(e->getLeftHalf());
    ASSERT_NE(l, nullptr);
    {
        ErrorCapture capture;
        EXPECT_FALSE(op.uniteLoop(e));
        EXPECT_EQ(capture.text(), opReport("uniteLoop", 2, "Half Edge Connection Error."));
    }
    // The loop has to go before the edge, because deleteEdge refuses an edge that still has one.
    EXPECT_TRUE(op.deleteLoop(l));
    EXPECT_TRUE(op.deleteEdge(e));
    // The counts cannot be negative, so a sum of 0 means that each is 0.
    EXPECT_EQ(db.getHNum() + db.getENum() + db.getLNum(), 0);
    EXPECT_EQ(db.getVData(1)->getOneHalf(), nullptr);
}

TEST(Operation, UniteEdgeRestoresTheSquareWithTheFirstEdgesID) {
    Square s;
    s.build();
    ov_DataBase before;
    before.copy(s.db);
    // Puts the new vertex at the middle of the edge, x = 0.5, and adds a half to each of the two
    // loops, which grow from 4 to 5.
    ov_Vertex* mid = s.op.separateEdge(s.e[0]);
    ASSERT_NE(mid, nullptr);
    EXPECT_EQ(mid->getID(), 5);
    EXPECT_EQ(mid->getPosition().x, 0.5);
    EXPECT_EQ(s.op.getLoopHalfNum(s.db.getLData(1)), 5);
    EXPECT_EQ(s.op.getLoopHalfNum(s.db.getLData(2)), 5);
    EXPECT_TRUE(linksConsistent(s.db));
    ASSERT_TRUE(s.op.uniteEdge(mid));
    EXPECT_EQ(s.db.getENum(), 4);
    // Edge 1 has to survive and edge 5 has to go. If the other were kept, the shape would be the
    // same but the comparison with the snapshot would fail on the ID.
    ASSERT_NE(s.db.getEData(1), nullptr);
    EXPECT_EQ(s.db.getEData(5), nullptr);
    EXPECT_TRUE(s.db.compare(before));
    EXPECT_TRUE(s.db.checkDB());
}

TEST(Operation, MarksStopUndoAndRedoRecreatesTheLoop) {
    Square s;
    s.op.setHistoryMode(true);
    s.buildWire();
    // Ends the undo step that holds the wire, so the loop made next falls into a step of its own.
    ASSERT_TRUE(s.op.setMark());
    ov_DataBase wire;
    wire.copy(s.db);
    ov_Loop* l = s.op.makeLoop(s.e[0]->getLeftHalf());
    ASSERT_NE(l, nullptr);
    const int id = l->getID();
    ov_DataBase looped;
    looped.copy(s.db);
    // Goes back as far as the mark, so the loop disappears while the four edges stay.
    EXPECT_TRUE(s.op.Undo());
    EXPECT_EQ(s.db.getLNum(), 0);
    EXPECT_EQ(s.db.getENum(), 4);
    EXPECT_TRUE(s.db.compare(wire));
    EXPECT_TRUE(s.op.Redo());
    // Found by its saved ID, because undo removed the loop that l pointed to. Redo has to bring it
    // back under the same number.
    ASSERT_NE(s.db.getLData(id), nullptr);
    EXPECT_TRUE(s.db.compare(looped));
    EXPECT_FALSE(s.op.Redo());
    // Back over the mark: everything recorded goes.
    EXPECT_TRUE(s.op.Undo());
    // The first Undo after the redo removed the loop again. This one finds no earlier mark and
    // takes the whole wire, after which there is nothing left to undo.
    EXPECT_TRUE(s.op.Undo());
    EXPECT_EQ(s.db.getVNum(), 0);
    EXPECT_FALSE(s.op.Undo());
}

TEST(Operation, OneUndoWithoutMarksTakesBackEverything) {
    Square s;
    s.op.setHistoryMode(true);
    s.build();
    s.op.negateBody();
    // With no mark set, building the square and reversing it count as a single step.
    EXPECT_TRUE(s.op.Undo());
    EXPECT_EQ(s.db.getVNum() + s.db.getENum() + s.db.getHNum() + s.db.getLNum(), 0);
    EXPECT_TRUE(s.op.Redo());
    EXPECT_EQ(s.db.getLNum(), 2);
    EXPECT_TRUE(linksConsistent(s.db));
    // Switching recording off also empties the history.
    s.op.setHistoryMode(false);
    EXPECT_EQ(s.op.getHistory().getComSize(), 0);
}

TEST(Operation, MoveVertexRefreshesTheStoredPositions) {
    Square s;
    s.build();
    ASSERT_TRUE(s.op.MoveVertex(s.v[2], ov_Vector(3, 4, 5)));
    EXPECT_EQ(s.op.getVertexPositions()[2].x, 3.0);
    EXPECT_EQ(s.db.getVData(3)->getPosition().z, 5.0);
}

TEST(Operation, NegateBodyKeepsTheInvariantsAndTwiceIsIdentity) {
    ov_DataBase db;
    buildBox(db);
    ov_Operation op(&db);
    ov_DataBase before;
    before.copy(db);
    // Copied by value, because negateBody changes the normal that the loop holds.
    const ov_Vector n = *db.getLData(1)->getNormal();
    op.negateBody();
    EXPECT_TRUE(db.checkDB());
    EXPECT_TRUE(linksConsistent(db));
    EXPECT_FALSE(db.compare(before));
    const ov_Vector m = *db.getLData(1)->getNormal();
    // Opposite normals add up to zero in each coordinate, within rounding.
    EXPECT_NEAR(n.x + m.x, 0.0, 1e-12);
    EXPECT_NEAR(n.y + m.y, 0.0, 1e-12);
    EXPECT_NEAR(n.z + m.z, 0.0, 1e-12);
    op.negateBody();
    EXPECT_TRUE(db.compare(before));
}

TEST(Operation, WithoutADatabaseEverythingAnswersNoneQuietly) {
    // Has no database, so each call must return null or false without touching its arguments, many
    // of which are null, and without reporting an error.
    ov_Operation op;
    ErrorCapture capture;
    EXPECT_EQ(op.MakeVertex(ov_Vector()), nullptr);
    EXPECT_FALSE(op.DeleteVertex(nullptr));
    EXPECT_FALSE(op.MoveVertex(nullptr, ov_Vector()));
    EXPECT_EQ(op.makeEdge(nullptr, nullptr), nullptr);
    EXPECT_FALSE(op.deleteEdge(nullptr));
    EXPECT_EQ(op.makeLoop(nullptr), nullptr);
    EXPECT_FALSE(op.deleteLoop(nullptr));
    EXPECT_EQ(op.separateLoop(nullptr, nullptr), nullptr);
    EXPECT_FALSE(op.uniteLoop(nullptr));
    EXPECT_EQ(op.separateEdge(nullptr), nullptr);
    EXPECT_FALSE(op.uniteEdge(nullptr));
    op.negateBody();
    EXPECT_FALSE(op.Undo());
    EXPECT_FALSE(op.Redo());
    EXPECT_EQ(capture.text(), "");
}

// ---------------------------------------------------------------- random operations

class RandomOperations {
  public:
    // Keeps references to the caller's database and operation object, which must outlive it and
    // belong together: candidates are read from db and changed through op. The seed makes a
    // failing run repeatable.
    RandomOperations(ov_DataBase& db, ov_Operation& op, unsigned seed)
        : db(db), op(op), rng(seed) {}

    // Gives a number from 0 to n - 1, so n must be at least 1; an empty range is not allowed for
    // the distribution.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool coin() { return pick(2) == 1; }
    ov_Vector point() {
        std::uniform_real_distribution<double> d(-4.0, 4.0);
        return ov_Vector(d(rng), d(rng), d(rng));
    }
    // Returns null for an empty list instead of calling pick(0), so callers test the result and
    // skip the step.
    template <class T>
    T* any(const std::vector<T*>& items) {
        return items.empty() ? nullptr
                             : items[static_cast<size_t>(pick(static_cast<int>(items.size())))];
    }
    std::vector<ov_Vertex*> vertices(bool isolatedOnly) {
        std::vector<ov_Vertex*> out;
        for (ov_Vertex* v = db.getNextV(nullptr); v; v = db.getNextV(v))
            if (!isolatedOnly || !v->getOneHalf()) out.push_back(v);
        return out;
    }
    // Halves without a loop whose previous half has none either.
    std::vector<ov_Half*> wireHalves() {
        // Such a half and its predecessor can be passed straight to makeEdge, which refuses halves
        // that lie in a loop.
        std::vector<ov_Half*> out;
        for (ov_Half* h = db.getNextH(nullptr); h; h = db.getNextH(h))
            if (!h->getLoop() && !h->getPrev()->getLoop()) out.push_back(h);
        return out;
    }
    std::vector<ov_Edge*> edges(int status) {
        std::vector<ov_Edge*> out;
        // A status of 0 stands for no filter, and step uses it to choose among all edges.
        for (ov_Edge* e = db.getNextE(nullptr); e; e = db.getNextE(e))
            if (status == 0 || e->getStatus() == status) out.push_back(e);
        return out;
    }
    std::vector<ov_Loop*> loops() {
        std::vector<ov_Loop*> out;
        for (ov_Loop* l = db.getNextL(nullptr); l; l = db.getNextL(l)) out.push_back(l);
        return out;
    }

    // One random operation whose preconditions hold; false when the chosen
    // kind had no candidate.
    bool step() {
        switch (pick(14)) {
            case 0:
                // Limits growth, so that checking the database after each step stays quick.
                if (db.getVNum() > 40) return false;
                return op.MakeVertex(point()) != nullptr;
            case 1: {
                ov_Vertex* v = any(vertices(true));
                return v && op.DeleteVertex(v);
            }
            case 2: {
                ov_Vertex* v = any(vertices(false));
                return v && op.MoveVertex(v, point());
            }
            case 3: {
                std::vector<ov_Vertex*> iso = vertices(true);
                if (iso.size() < 2) return false;
                ov_Vertex* a = iso[0];
                ov_Vertex* b = iso[1];
                return expectMade(op.makeEdge(a, b));
            }
            case 4: {
                // hB leaves the connected vertex and its predecessor arrives there, which is the
                // linked pair needed to attach the isolated vertex.
                ov_Vertex* vb = any(vertices(true));
                ov_Half* hB = any(wireHalves());
                if (!vb || !hB) return false;
                return expectMade(op.makeEdge(hB->getVertex(), vb, hB->getPrev(), hB));
            }
            case 5: {
                std::vector<ov_Half*> w = wireHalves();
                ov_Half* h2 = any(w);
                ov_Half* h4 = any(w);
                // Both picks come from one list, so they may be the same half or two halves
                // leaving one vertex. Either would give an edge from a vertex to itself.
                if (!h2 || !h4 || h2->getVertex() == h4->getVertex()) return false;
                return expectMade(op.makeEdge(h2->getVertex(), h4->getVertex(), h2->getPrev(), h2,
                                              h4->getPrev(), h4));
            }
            case 6: {
                ov_Edge* e = any(edges(UNDEF_EDGE));
                return e && expectTrue(op.deleteEdge(e));
            }
            case 7: {
                ov_Half* h = any(wireHalves());
                if (!h) return false;
                // Follows the ring once round, counting its halves from 1 for h itself, and gives
                // up if one of them already has a loop.
                int length = 1;
                for (ov_Half* x = h->getNext(); x != h; x = x->getNext(), ++length)
                    if (x->getLoop()) return false;
                // Two-sided loops cannot lose a vertex again, which undo may need.
                if (length < 3) return false;
                return expectMade(op.makeLoop(h));
            }
            case 8: {
                ov_Loop* l = any(loops());
                return l && expectTrue(op.deleteLoop(l));
            }
            case 9: {
                ov_Loop* l = any(loops());
                if (!l) return false;
                // The index arithmetic below works because the halves are listed in the order in
                // which they follow each other.
                std::vector<ov_Half*> hs = op.getLoopHalves(l);
                const int n = static_cast<int>(hs.size());
                const int i1 = pick(n);
                const int i2 = pick(n);
                ov_Half* h1 = hs[static_cast<size_t>(i1)];
                ov_Half* h2 = hs[static_cast<size_t>(i2)];
                // Both parts keep at least three halves (see makeLoop above).
                const int split = (i1 - i2 + n) % n + 2;
                // The new edge runs from the end of h1 to the start of h2. One part holds the
                // halves from h2 round to h1 plus a new one; the other has n + 2 - split. With n =
                // 4, i1 = 0 and i2 = 3, split is (0 - 3 + 4) % 4 + 2 = 3, leaving 3: two
                // triangles. With i2 = 2 it is 4 and 2, which is refused.
                if (h2 == h1->getNext() || n > 12 || split < 3 || n + 2 - split < 3) return false;
                // No edge from a vertex to itself.
                if (h1->getNext()->getVertex() == h2->getVertex()) return false;
                return expectMade(op.separateLoop(h1, h2));
            }
            case 10: {
                // Takes the first edge with different loops on its two sides, then tosses a coin,
                // so that faces do not vanish as fast as separateLoop makes them.
                for (ov_Edge* e : edges(BOTHDEF_EDGE))
                    if (e->getLeftHalf()->getLoop() != e->getRightHalf()->getLoop())
                        return coin() && expectTrue(op.uniteLoop(e));
                return false;
            }
            case 11: {
                ov_Edge* e = any(edges(0));
                if (!e || db.getVNum() > 40) return false;
                return expectMade(op.separateEdge(e, coin(), coin()));
            }
            case 12: {
                for (ov_Vertex* v : vertices(false)) {
                    // The coin passes over about half of the suitable vertices, so the first in
                    // the list is not always chosen.
                    if (op.getVertexEdgeNum(v) != 2 || coin()) continue;
                    ov_Half* q = v->getOneHalf();
                    ov_Half* r = q->getMate();
                    // A loop of three halves would be left with two. A side without a loop has no
                    // such limit.
                    auto small = [&](ov_Loop* l) { return l && op.getLoopHalfNum(l) <= 3; };
                    if (small(q->getLoop()) || small(r->getLoop())) continue;
                    // These are the two neighbours of v. If they are the same vertex, joining the
                    // edges would tie it to itself.
                    if (q->getPrev()->getVertex() == r->getVertex()) continue;
                    return expectTrue(op.uniteEdge(v));
                }
                return false;
            }
            // Reached by the value 13, the one number without a case.
            default:
                if (coin()) {
                    op.negateBody();
                    return true;
                }
                return op.setMark();
        }
    }

  private:
    template <class T>
    bool expectMade(T* made) {
        // The candidates were chosen to meet the preconditions, so null is a test failure and not
        // merely a step that did not happen.
        EXPECT_NE(made, nullptr);
        return made != nullptr;
    }
    bool expectTrue(bool done) {
        EXPECT_TRUE(done);
        return done;
    }

    ov_DataBase& db;
    ov_Operation& op;
    std::mt19937 rng;
};

TEST(Operation, RandomOperationsKeepTheStructureAndUndoRedoExactly) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ov_DataBase db;
        // Random small starting solids: a box, a two-sided square or nothing.
        if (seed % 3 == 0) buildBox(db);
        ov_Operation op(&db);
        RandomOperations random(db, op, seed);
        // Built with its own database and operation object, then copied, so none of this
        // construction enters the history tested below.
        if (seed % 3 == 1) {
            Square s;
            s.build();
            db.copy(s.db);
        }
        // op was created before the copy replaced the contents of db, so the lists it keeps must
        // be read again from the database.
        op.rebuildVertexList();
        op.rebuildEdgeList();
        op.rebuildLoopList();
        ov_DataBase start;
        start.copy(db);
        // Recording starts after the snapshot, which makes start the exact state that full undo
        // has to reach.
        op.setHistoryMode(true);
        ErrorCapture capture;
        int done = 0;
        for (int i = 0; i < 300; ++i) {
            if (random.step()) ++done;
            ASSERT_TRUE(linksConsistent(db)) << "step " << i;
            ASSERT_TRUE(db.checkDB()) << "step " << i;
            // Taking back the current step and doing it again changes nothing.
            ov_DataBase now;
            now.copy(db);
            // Undo is false while nothing has been recorded. When it succeeds, a single Redo must
            // restore the very same database, IDs included.
            if (op.Undo()) {
                ASSERT_TRUE(linksConsistent(db)) << "undo at step " << i;
                ASSERT_TRUE(op.Redo());
                ASSERT_TRUE(db.compare(now)) << "undo and redo at step " << i;
            }
            // Now and then a step back, going on from there.
            if (random.pick(40) == 0) {
                // There is no redo here, so the next operations are recorded on top of an older
                // state.
                op.Undo();
                ASSERT_TRUE(linksConsistent(db)) << "undo at step " << i;
            }
        }
        EXPECT_GT(done, 50);
        // The run may have ended on a step back.
        while (op.Redo()) ASSERT_TRUE(linksConsistent(db));
        // Taken once nothing is left to redo, so it is the state that redoing the whole history
        // must reach again.
        ov_DataBase end;
        end.copy(db);
        int undos = 0;
        while (op.Undo()) {
            ASSERT_TRUE(db.checkDB()) << "undo " << undos;
            ASSERT_TRUE(linksConsistent(db)) << "undo " << undos;
            ++undos;
        }
        EXPECT_TRUE(db.compare(start));
        while (op.Redo()) ASSERT_TRUE(linksConsistent(db));
        EXPECT_TRUE(db.compare(end));
        // Reversing twice must be an identity for whatever the random steps produced, including
        // open wires and isolated vertices, not just for a closed box.
        op.negateBody();
        EXPECT_TRUE(linksConsistent(db));
        op.negateBody();
        EXPECT_TRUE(db.compare(end));
        // The steps were chosen to be valid, so any captured text means that an operation refused
        // arguments it should accept.
        EXPECT_EQ(capture.text(), "");
    }
}

}  // namespace
