/*
 * Tests the lists of vertices, edges and loops that are kept for drawing beside a database.
 * Creating or erasing through the cache updates the database and the list together, while changes
 * made straight in the database leave the lists stale until they are rebuilt. Much of the code
 * therefore goes behind the cache on purpose and checks what the lists then hold. The last test
 * covers ov_LoopIndexAdmin, which keeps a stack of numbers for each slot and a running total.
 */
#include "solid/ov_DrawCache.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ov_SolidFixtures.h"

namespace {

// Reads each identifier through the element pointer, so the listed objects must still exist. An
// element that was freed but is still stored shows up as -1.
template <class T>
std::vector<int> ids(const std::vector<T*>& elements) {
    std::vector<int> out;
    for (const T* e : elements) out.push_back(e->getID());
    return out;
}

TEST(DrawCache, NewVerticesAreListedAndTheirPositionsStored) {
    ov_DataBase db;
    ov_DrawCache cache(&db);
    for (int i = 0; i < 3; ++i) cache.createVertex(ov_Vector(i, 2.0 * i, 0));
    EXPECT_EQ(ids(cache.getVertexList()), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(cache.getVertexPositions().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.getVertexPositions()[i].x, static_cast<double>(i));
        EXPECT_EQ(cache.getVertexPositions()[i].y, 2.0 * static_cast<double>(i));
    }
    EXPECT_EQ(db.getVData(2)->getPosition().y, 2.0);
}

TEST(DrawCache, ListOrderAfterDeletionRecreationAndRebuild) {
    ov_DataBase db;
    ov_DrawCache cache(&db);
    for (int i = 0; i < 5; ++i) cache.createVertex(ov_Vector(i, 0, 0));
    cache.eraseVertex(db.getVData(2));
    cache.eraseVertex(db.getVData(4));
    EXPECT_EQ(ids(cache.getVertexList()), (std::vector<int>{1, 3, 5}));
    // Recycled identifiers come last, in creation order.
    cache.createVertex(ov_Vector());
    cache.createVertex(ov_Vector());
    // Vertex 4 was freed last and so is handed out first, before 2. New entries go to the end of
    // the list whatever their identifier, and only a rebuild puts the list in identifier order.
    EXPECT_EQ(ids(cache.getVertexList()), (std::vector<int>{1, 3, 5, 4, 2}));
    cache.rebuildVertexList();
    EXPECT_EQ(ids(cache.getVertexList()), (std::vector<int>{1, 2, 3, 4, 5}));
    // Erasing with a given identifier and recreating it.
    cache.eraseVertex(db.getVData(1));
    ASSERT_NE(cache.createVertex(ov_Vector(7, 7, 7), 1), nullptr);
    EXPECT_EQ(ids(cache.getVertexList()), (std::vector<int>{2, 3, 4, 5, 1}));
    // Positions are indexed by identifier minus one and not by place in the list. Vertex 1 is now
    // last in the list, yet its position is entry 0.
    EXPECT_EQ(cache.getVertexPositions()[0].x, 7.0);
    EXPECT_EQ(cache.createVertex(ov_Vector(), 1), nullptr);  // in use
    EXPECT_EQ(cache.createVertex(ov_Vector(), 9), nullptr);  // never issued
}

TEST(DrawCache, RemovesTheRightEntryAmongManyDeletions) {
    // Deleting in random order and recreating keeps exactly the order a
    // plain list with "remove the first entry of" would have.
    ov_DataBase db;
    ov_DrawCache cache(&db);
    std::vector<ov_Edge*> plain;
    // The fixed seed repeats the same sequence of operations in each run.
    std::mt19937 rng(11);
    for (int i = 0; i < 3000; ++i) plain.push_back(cache.createEdge());
    for (int round = 0; round < 4000; ++round) {
        // About two rounds in three erase an edge, so 4000 rounds bring the 3000 edges down to
        // roughly 1700.
        if (!plain.empty() && rng() % 3 != 0) {
            size_t k = rng() % plain.size();
            ov_Edge* e = plain[k];
            plain.erase(plain.begin() + static_cast<long>(k));
            ASSERT_TRUE(cache.eraseEdge(e));
        } else {
            plain.push_back(cache.createEdge());
        }
        // Comparing only every 500 rounds lets many deletions gather between two reads of the
        // list.
        if (round % 500 == 0) {
            ASSERT_EQ(cache.getEdgeList(), plain);
        }
    }
    EXPECT_EQ(cache.getEdgeList(), plain);
    EXPECT_EQ(static_cast<int>(plain.size()), db.getENum());
}

TEST(DrawCache, AnElementListedTwiceLosesItsFirstEntryFirst) {
    // Deleting behind the cache's back leaves the entry; the recycled object
    // is then listed a second time.
    ov_DataBase db;
    ov_DrawCache cache(&db);
    for (int i = 0; i < 3; ++i) cache.createLoop();
    ov_Loop* l2 = db.getLData(2);
    db.DeleteLoop(2);
    cache.createLoop();
    // The first of these two creations reuses loop 2 and the second gets the fresh identifier 4,
    // which explains the order 1, 2, 3, 2, 4.
    cache.createLoop();
    EXPECT_EQ(ids(cache.getLoopList()), (std::vector<int>{1, 2, 3, 2, 4}));
    // The first entry goes; the second still names the object, now free.
    EXPECT_TRUE(cache.eraseLoop(l2));
    EXPECT_EQ(ids(cache.getLoopList()), (std::vector<int>{1, 3, -1, 4}));
    EXPECT_FALSE(cache.eraseLoop(l2));  // free: refused, the entry stays
    // Reusing the object also revives its leftover entry, which reads 2 again, and creation
    // appends another one. The next erase removes the earlier of the two, so the -1 moves to the
    // end.
    ASSERT_EQ(cache.createLoop(), l2);
    EXPECT_EQ(ids(cache.getLoopList()), (std::vector<int>{1, 3, 2, 4, 2}));
    EXPECT_TRUE(cache.eraseLoop(l2));
    EXPECT_EQ(ids(cache.getLoopList()), (std::vector<int>{1, 3, 4, -1}));
    // A rebuild lists the live elements of the database, which drops the leftover entry.
    cache.rebuildLoopList();
    EXPECT_EQ(ids(cache.getLoopList()), (std::vector<int>{1, 3, 4}));
}

TEST(DrawCache, SqueezingTheListNeverTouchesTheElements) {
    // Emptying the database directly destroys the elements the lists still
    // name; squeezing out the holes must not read them (sanitizer build).
    ov_DataBase db;
    ov_DrawCache cache(&db);
    for (int i = 0; i < 3; ++i) cache.createVertex(ov_Vector());
    cache.eraseVertex(db.getVData(2));
    db.AllClear();
    // Two entries remain although the database is empty. Only the size may be read here, because
    // ids() would follow pointers to destroyed vertices.
    EXPECT_EQ(cache.getVertexList().size(), 2u);
    cache.clearDrawCache();
    EXPECT_TRUE(cache.getVertexList().empty());
    EXPECT_TRUE(cache.isVertexListValid());
}

TEST(DrawCache, ListValidity) {
    ov_DataBase db;
    ov_DrawCache cache(&db);
    EXPECT_TRUE(cache.isVertexListValid());
    EXPECT_TRUE(cache.isEdgeListValid());
    EXPECT_TRUE(cache.isLoopListValid());
    buildBox(db);  // straight into the database: the lists know nothing
    EXPECT_FALSE(cache.isVertexListValid());
    EXPECT_FALSE(cache.isEdgeListValid());
    EXPECT_FALSE(cache.isLoopListValid());
    cache.rebuildVertexList();
    cache.rebuildEdgeList();
    cache.rebuildLoopList();
    EXPECT_TRUE(cache.isVertexListValid());
    EXPECT_EQ(cache.getVertexList().size(), 8u);
    EXPECT_EQ(cache.getEdgeList().size(), 12u);
    EXPECT_EQ(ids(cache.getLoopList()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(cache.getVertexPositions()[6].x, 1.0);

    // Positions follow the largest identifier.
    cache.eraseVertex(db.getVData(8));
    cache.rebuildVertexList();
    // With vertex 8 gone the largest identifier is 7, so 7 positions are kept.
    EXPECT_EQ(cache.getVertexPositions().size(), 7u);

    // This clears only what the cache holds: the database keeps its 6 loops, so the empty loop
    // list counts as invalid. The full clear below empties the database too, and the empty list is
    // valid again.
    cache.clearDrawCache();
    EXPECT_FALSE(cache.isLoopListValid());
    EXPECT_TRUE(cache.getVertexPositions().empty());
    EXPECT_EQ(db.getLNum(), 6);
    cache.fullClearDrawCache();
    EXPECT_EQ(db.getLNum(), 0);
    EXPECT_TRUE(cache.isLoopListValid());
}

TEST(DrawCache, HalvesAreNotListedAndBadArgumentsAreRefused) {
    ov_DataBase db, other;
    ov_DrawCache cache(&db);
    ov_Half* h = cache.createHalf();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(db.getHNum(), 1);
    EXPECT_TRUE(cache.eraseHalf(h));
    EXPECT_FALSE(cache.eraseHalf(h));  // already free
    EXPECT_FALSE(cache.eraseVertex(nullptr));
    ov_Loop* foreign = other.GetNewLoop();
    cache.createLoop();
    // The cache's own loop also has identifier 1. Deleting by number alone would remove that one
    // instead of refusing the call.
    EXPECT_FALSE(cache.eraseLoop(foreign));  // same ID, other database
    EXPECT_EQ(db.getLNum(), 1);
    EXPECT_EQ(cache.getLoopList().size(), 1u);

    // Without a database, creation returns null and erasing returns false. Rebuilding and clearing
    // must still run, and the empty loop list counts as valid.
    ov_DrawCache detached;
    EXPECT_EQ(detached.createVertex(ov_Vector()), nullptr);
    EXPECT_EQ(detached.createEdge(), nullptr);
    EXPECT_FALSE(detached.eraseLoop(foreign));
    detached.rebuildLoopList();
    EXPECT_TRUE(detached.isLoopListValid());
    detached.fullClearDrawCache();
}

TEST(DrawCache, SizePrint) {
    ov_DataBase db;
    ov_DrawCache cache(&db);
    cache.createVertex(ov_Vector());
    cache.createVertex(ov_Vector());
    cache.getLoopIndexAdmin().push(2, 5);
    ov_test::ErrorCapture capture;
    cache.PrintCacheSize();
    // The 2 stands for the two vertices and the 1 for the single value pushed on slot 2.
    EXPECT_EQ(capture.text(), "(vSize, lSize) = 2, 1\n");
}

TEST(LoopIndexAdmin, StacksAndRunningTotal) {
    ov_LoopIndexAdmin admin;
    // On an empty slot, pop(n) returns the running total and then adds n to it. The total starts
    // at 0, so pop(3) gives 0 and leaves 3.
    EXPECT_EQ(admin.pop(3), 0);
    EXPECT_EQ(admin.getTotal(), 3);
    admin.push(3, 7);
    // A stored value is returned before the total is used, and the total stays at 3.
    EXPECT_EQ(admin.pop(3), 7);
    EXPECT_EQ(admin.pop(3), 3);  // empty again: the total, raised to 6
    EXPECT_EQ(admin.pop(4), 6);
    EXPECT_EQ(admin.getTotal(), 10);
    EXPECT_EQ(admin.pop(0), -1);
    EXPECT_EQ(admin.pop(-2), -1);
    admin.push(0, 1);   // ignored
    admin.push(-1, 1);  // ignored
    // The highest slot pushed to is 3. Calling pop(4) raised the total but added no slot.
    EXPECT_EQ(admin.getSlotCount(), 3);
    admin.push(5, 1);
    admin.push(5, 2);
    // A push on slot 5 extends the slots to 5, while the value count covers only the two numbers
    // stored there.
    EXPECT_EQ(admin.getSlotCount(), 5);
    EXPECT_EQ(admin.getValueCount(), 2);
    EXPECT_EQ(admin.pop(5), 2);
    EXPECT_EQ(admin.pop(5), 1);
    admin.clear();
    // Clearing also sets the total back, from 15 or whatever it had reached, to 0.
    EXPECT_EQ(admin.pop(1), 0);
}

}  // namespace
