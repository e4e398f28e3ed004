/*
 * Tests the element store that keeps vertices, halves, edges and loops under integer identifiers
 * counted from 1. Creating an element uses up freed identifiers before fresh ones, and deleting
 * one frees its object for reuse without moving the others. The tests set up such histories of
 * creation and deletion, then check the walks, lookups, resizing, copying and comparison that
 * depend on them. The print and check functions are tested through the exact text they report,
 * caught by ErrorCapture.
 */
#include "solid/ov_DataBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ov_SolidFixtures.h"

namespace {

// Passing null to getNextV starts the walk at the first live vertex, and null comes back after the
// last one, so an empty database gives an empty list.
std::vector<int> vertexIDs(const ov_DataBase& db) {
    std::vector<int> ids;
    for (ov_Vertex* v = db.getNextV(nullptr); v; v = db.getNextV(v)) ids.push_back(v->getID());
    return ids;
}

TEST(DataBase, RecyclesIdentifiersAndObjectsLastFreedFirst) {
    ov_DataBase db;
    ov_Vertex* v1 = db.GetNewVertex();
    ov_Vertex* v2 = db.GetNewVertex();
    ov_Vertex* v3 = db.GetNewVertex();
    v3->setPosition(ov_Vector(3, 3, 3));
    v3->setAttrSI("kept", 1);
    EXPECT_EQ(v1->getID(), 1);
    EXPECT_EQ(v3->getID(), 3);
    EXPECT_TRUE(db.DeleteVertex(2));
    EXPECT_TRUE(db.DeleteVertex(3));
    // A freed object can still be read through its old pointer. Its identifier turns into -1 and
    // its attribute is gone, whatever the attribute's name suggests.
    EXPECT_EQ(v2->getID(), -1);
    EXPECT_FALSE(v3->hasAttrSI("kept"));
    EXPECT_FALSE(db.DeleteVertex(3));  // not in use any more
    EXPECT_FALSE(db.existVertex(v3));

    // Vertex 2 was freed before vertex 3, so 3 is handed out first and 2 second, each with its old
    // object. After that nothing is free and the next vertex gets the fresh identifier 4.
    EXPECT_EQ(db.GetNewVertex(), v3);
    EXPECT_EQ(v3->getID(), 3);
    EXPECT_EQ(v3->getPosition().x, 3.0);  // the position is kept
    EXPECT_EQ(db.GetNewVertex(), v2);
    EXPECT_EQ(v2->getID(), 2);
    ov_Vertex* v4 = db.GetNewVertex();
    EXPECT_EQ(v4->getID(), 4);
    EXPECT_EQ(db.getVNum(), 4);
    EXPECT_EQ(db.getVertexStoreSize(), 4);
}

TEST(DataBase, PointersStayValidAcrossManyBlocks) {
    ov_DataBase db;
    std::vector<ov_Half*> halves;
    // The pointers are collected while the store is still growing, so the checks below would fail
    // if growth moved existing objects.
    for (int i = 0; i < 5000; ++i) halves.push_back(db.GetNewHalf());
    // Frees the 2500 odd identifiers from 1 to 4999. The 2500 creations that follow use up exactly
    // these, so at the end each half is live under its first identifier again.
    for (int i = 0; i < 5000; i += 2) EXPECT_TRUE(db.DeleteHalf(i + 1));
    for (int i = 0; i < 2500; ++i) db.GetNewHalf();
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(halves[static_cast<size_t>(i)]->getID(), i + 1);
        ASSERT_EQ(db.getHData(i + 1), halves[static_cast<size_t>(i)]);
        // Store indices count from 0, so they are one less than the identifier.
        ASSERT_EQ(halves[static_cast<size_t>(i)]->getStoreIndex(), i);
    }
}

TEST(DataBase, NewElementUnderAGivenIdentifier) {
    ov_DataBase db;
    ov_Edge* e1 = db.GetNewEdge();
    ov_Edge* e2 = db.GetNewEdge();
    // A given identifier is accepted only if it was issued before and is free at the moment. The
    // three refusals here return null and must not use up a number, or the last line of this test
    // would not get 3.
    EXPECT_EQ(db.GetNewEdge(2), nullptr);  // in use
    EXPECT_EQ(db.GetNewEdge(3), nullptr);  // never issued
    EXPECT_EQ(db.GetNewEdge(0), nullptr);
    EXPECT_TRUE(db.DeleteEdge(1));
    EXPECT_TRUE(db.DeleteEdge(2));
    // Identifier 1 was freed before 2, so this request takes it from beneath the entry that would
    // be handed out next.
    EXPECT_EQ(db.GetNewEdge(1), e1);
    EXPECT_EQ(e1->getID(), 1);
    // 1 is out of the free list: the next fresh edge is 2.
    EXPECT_EQ(db.GetNewEdge(), e2);
    EXPECT_EQ(db.GetNewEdge()->getID(), 3);
}

TEST(DataBase, IterationTable) {
    // For each row, create vertices are made and those in erase are deleted in the order given.
    // The walk column is the sequence expected afterwards, and last is its final identifier, with
    // 0 standing for no vertex.
    struct Row {
        const char* name;
        int create;
        std::vector<int> erase;
        std::vector<int> walk;
        int last;
    };
    const Row rows[] = {
        {"empty", 0, {}, {}, 0},
        {"1 and 3", 3, {2}, {1, 3}, 3},
        {"first gone", 4, {1}, {2, 3, 4}, 4},
        {"last gone", 4, {4, 3}, {1, 2}, 2},
        {"all gone", 2, {1, 2}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ov_DataBase db;
        for (int i = 0; i < row.create; ++i) db.GetNewVertex();
        for (int id : row.erase) db.DeleteVertex(id);
        EXPECT_EQ(vertexIDs(db), row.walk);
        ov_Vertex* last = db.getLastV();
        EXPECT_EQ(last ? last->getID() : 0, row.last);
        EXPECT_EQ(db.getVNum(), static_cast<int>(row.walk.size()));
    }
    // A free element has no successor.
    ov_DataBase db;
    ov_Vertex* v1 = db.GetNewVertex();
    db.GetNewVertex();
    db.DeleteVertex(1);
    EXPECT_EQ(db.getNextV(v1), nullptr);
}

TEST(DataBase, ExistenceOfPointers) {
    ov_DataBase db, other;
    ov_Loop* l = db.GetNewLoop();
    ov_Loop* foreign = other.GetNewLoop();  // also ID 1
    ov_Loop loose;
    EXPECT_TRUE(db.existLoop(l));
    EXPECT_TRUE(db.existLoop(1));
    // The foreign loop has the same identifier as l, so a test by number alone would accept it.
    // The object itself has to match too.
    EXPECT_FALSE(db.existLoop(foreign));
    EXPECT_FALSE(db.existLoop(&loose));
    EXPECT_FALSE(db.existLoop(static_cast<const ov_Loop*>(nullptr)));
    db.DeleteLoop(1);
    EXPECT_FALSE(db.existLoop(l));
    EXPECT_EQ(db.getLData(1), nullptr);
    EXPECT_EQ(db.getLData(-5), nullptr);
    EXPECT_EQ(db.getLData(99), nullptr);
}

TEST(DataBase, ResizeMakesEveryIdentifierLive) {
    ov_DataBase db;
    // The arguments are the wanted numbers of vertices, halves, edges and loops, in that order.
    db.Resize(2, 0, 0, 0);
    EXPECT_EQ(vertexIDs(db), (std::vector<int>{1, 2}));
    EXPECT_EQ(db.getVertexAdmin().GetNewIDPeek(), 3);  // nothing free
    EXPECT_EQ(db.getHNum(), 0);

    // Growing over freed elements gives them their identifiers back.
    db.DeleteVertex(1);
    db.Resize(4, 1, 0, 2);
    EXPECT_EQ(vertexIDs(db), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(db.getHNum(), 1);
    EXPECT_EQ(db.getLNum(), 2);

    // Shrinking a box cuts links to the removed elements instead of leaving
    // them dangling.
    ov_DataBase box;
    buildBox(box);
    // All 8 vertices stay but only halves 1 to 4 remain. The link from half 1 to half 3 therefore
    // survives, while links to halves 5 and 7 have to become null.
    box.Resize(8, 4, 2, 1);
    EXPECT_EQ(box.getVertexStoreSize(), 8);
    EXPECT_EQ(box.getHalfStoreSize(), 4);
    EXPECT_EQ(box.getHData(1)->getNext(), box.getHData(3));
    EXPECT_EQ(box.getHData(3)->getNext(), nullptr);  // was half 5
    EXPECT_EQ(box.getHData(1)->getPrev(), nullptr);  // was half 7
    EXPECT_EQ(box.getVData(5)->getOneHalf(), nullptr);
    ov_test::ErrorCapture capture;
    // Checking and printing must get past the null links left by the shrinking. Neither the
    // results nor the text are compared, so what counts is that both calls run to the end.
    box.checkDB();
    box.HPrint();
    capture.text();

    // Negative counts leave an empty store, just as counts of zero would.
    db.Resize(-1, -1, -1, -1);
    EXPECT_EQ(db.getVNum(), 0);
    EXPECT_EQ(db.getVertexStoreSize(), 0);
}

TEST(DataBase, CopyComparesEqualAndOneChangeMakesItDiffer) {
    struct Row {
        const char* name;
        // Lambdas without captures convert to this plain function pointer. Each row changes one
        // thing only: a position, a link, the halves of an edge, the starting half of a loop, or
        // the set of live elements.
        void (*change)(ov_DataBase&);
    };
    const Row rows[] = {
        {"move a vertex", [](ov_DataBase& db) { db.getVData(3)->setPosition(ov_Vector(9, 9, 9)); }},
        {"relink a half", [](ov_DataBase& db) { db.getHData(4)->setNext(nullptr); }},
        {"swap an edge", [](ov_DataBase& db) { db.getEData(2)->swapHalves(); }},
        {"turn a loop", [](ov_DataBase& db) { db.getLData(2)->setOneHalf(db.getHData(11)); }},
        {"delete a loop", [](ov_DataBase& db) { db.DeleteLoop(6); }},
        {"one more vertex", [](ov_DataBase& db) { db.GetNewVertex(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ov_DataBase source;
        buildBox(source);
        source.DeleteVertex(8);  // a free identifier in the middle of things
        // Asking for the normals makes them valid in the source, which lets the test see below
        // that the valid state is copied along.
        source.getVData(1)->getNormal();
        source.getLData(1)->getNormal();
        ov_DataBase copy;
        copy.GetNewEdge();  // whatever it held before goes
        copy.copy(source);
        EXPECT_TRUE(copy.compare(source));
        EXPECT_TRUE(source.compare(copy));
        EXPECT_FALSE(copy.existVertex(8));
        // The free list is copied as well, so the copy would hand out 8 next.
        EXPECT_EQ(copy.getVertexAdmin().GetNewIDPeek(), 8);
        // Links point into the copy, not into the source.
        EXPECT_EQ(copy.getHData(1)->getNext(), copy.getHData(3));
        EXPECT_EQ(copy.getVData(1)->getOneHalf(), copy.getHData(1));
        EXPECT_TRUE(copy.getVData(1)->isNormalValid());
        EXPECT_TRUE(copy.getLData(1)->isNormalValid());
        // Only the copy is changed. If it shared elements with the source, both would change
        // together and the comparison would still succeed.
        row.change(copy);
        EXPECT_FALSE(copy.compare(source));
    }
    ov_DataBase db;
    buildStrip(db);
    db.copy(db);  // itself: nothing happens
    EXPECT_EQ(db.getENum(), 7);
}

TEST(DataBase, PrintAndCheckByIdentifier) {
    ov_DataBase db;
    buildBox(db);
    db.GetNewLoop();
    db.DeleteLoop(7);
    // Loops 1 .. 6; 7 is free.
    struct Row {
        const char* name;
        // Pointers to const member functions let one loop run all eight calls. The messages are
        // compared letter by letter, and the one from LCheck has no final period.
        bool (ov_DataBase::*call)(int) const;
        const char* function;
        const char* message;
    };
    const Row rows[] = {
        {"VPrint", &ov_DataBase::VPrint, "VPrint", "Vertex Admin Error."},
        {"HPrint", &ov_DataBase::HPrint, "HPrint", "Half Edge Admin Error."},
        {"EPrint", &ov_DataBase::EPrint, "EPrint", "Edge Admin Error."},
        {"LPrint", &ov_DataBase::LPrint, "LPrint", "Loop Admin Error."},
        {"VCheck", &ov_DataBase::VCheck, "VCheck", "Vertex Admin Error."},
        {"HCheck", &ov_DataBase::HCheck, "HCheck", "Half Edge Admin Error."},
        {"ECheck", &ov_DataBase::ECheck, "ECheck", "Edge Admin Error."},
        {"LCheck", &ov_DataBase::LCheck, "LCheck", "Loop Admin Error"},
    };
    for (const Row& row : rows) {
        // 99 was never issued and 0 lies below the first identifier. The negative case is -2
        // because -1 is not an unknown identifier: LPrint(-1) below prints all loops.
        for (int id : {99, 0, -2}) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(id));
            ov_test::ErrorCapture capture;
            EXPECT_FALSE((db.*row.call)(id));
            EXPECT_EQ(capture.text(),
                      ov_test::ErrorCapture::report("ov_DataBase", row.function, 1, row.message));
        }
    }
    {
        SCOPED_TRACE("a freed loop is unknown too");
        ov_test::ErrorCapture capture;
        EXPECT_FALSE(db.LCheck(7));
        EXPECT_EQ(capture.text(),
                  ov_test::ErrorCapture::report("ov_DataBase", "LCheck", 1, "Loop Admin Error"));
    }
    {
        SCOPED_TRACE("all loops, in sequence order");
        ov_test::ErrorCapture capture;
        EXPECT_TRUE(db.LPrint(-1));
        EXPECT_EQ(capture.text(),
                  "Loop[1] = {\n\t1H = 1\n}\nLoop[2] = {\n\t1H = 9\n}\nLoop[3] = {\n\t1H = 8\n}\n"
                  "Loop[4] = {\n\t1H = 6\n}\nLoop[5] = {\n\t1H = 4\n}\nLoop[6] = {\n\t1H = 2\n}\n");
    }
    {
        SCOPED_TRACE("one edge");
        ov_test::ErrorCapture capture;
        EXPECT_TRUE(db.EPrint(12));
        // A check that succeeds writes nothing, so the captured text comes from the print alone.
        EXPECT_TRUE(db.ECheck(12));
        EXPECT_EQ(capture.text(), "Edge[12] = {\n\tlH = 23\n\trH = 24\n}\n");
    }
}

TEST(DataBase, CheckGoesThroughEveryElementAfterAFailure) {
    ov_DataBase db;
    buildBox(db);
    // Gives vertices 1 and 2 starting halves that are not theirs. The expected text holds both
    // reports in identifier order, which shows that checkDB returns false only after visiting the
    // rest.
    db.getVData(1)->setOneHalf(db.getHData(3));
    db.getVData(2)->setOneHalf(db.getHData(1));
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(db.checkDB());
    EXPECT_EQ(
        capture.text(),
        ov_test::ErrorCapture::report("ov_Vertex", "Check", 1, "Vertex[1] ... Half[3] ERROR") +
            ov_test::ErrorCapture::report("ov_Vertex", "Check", 1, "Vertex[2] ... Half[1] ERROR"));
}

TEST(DataBase, AllClearRestartsAtOne) {
    ov_DataBase db;
    buildBox(db);
    db.AllClear();
    EXPECT_EQ(db.getVNum(), 0);
    EXPECT_EQ(db.getHalfStoreSize(), 0);
    EXPECT_EQ(db.getNextL(nullptr), nullptr);
    EXPECT_EQ(db.GetNewLoop()->getID(), 1);
    // The new loop has not been linked to any half by the test, and it still passes the check.
    EXPECT_TRUE(db.checkDB());
}

}  // namespace
