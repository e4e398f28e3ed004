/*
 * Checks an allocator of integer identifiers that counts up from a chosen first value and reuses
 * freed ones before issuing new ones. Freed identifiers behave as a stack, though CreateID can
 * take one out from anywhere in it. Each test calls clear with the first value before using the
 * allocator. The value just below the first stands for "none" in GetMaxID and GetNext, so it is 0
 * when counting starts at 1 and -1 when it starts at 0. The last test compares random operations
 * with a simple model.
 */
#include "base/ov_IDAdmin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(IDAdmin, FreedIdentifiersComeBackLastFreedFirst) {
    ov_IDAdmin ids;
    ids.clear(1);
    EXPECT_EQ(ids.GetNewID(), 1);
    EXPECT_EQ(ids.GetNewID(), 2);
    EXPECT_EQ(ids.GetNewID(), 3);
    EXPECT_TRUE(ids.EraseID(2));
    EXPECT_TRUE(ids.EraseID(3));
    // The free list is now 2, 3 with 3 on top. Peeking doesn't take it, so the next call returns 3
    // again.
    EXPECT_EQ(ids.GetNewIDPeek(), 3);
    EXPECT_EQ(ids.GetNewID(), 3);
    EXPECT_EQ(ids.GetNewID(), 2);
    // The free list is empty again, so counting goes on after the highest identifier issued.
    EXPECT_EQ(ids.GetNewID(), 4);
    EXPECT_EQ(ids.GetIDNum(), 4);
}

TEST(IDAdmin, EraseOfAnIdentifierNotInUseChangesNothing) {
    ov_IDAdmin ids;
    ids.clear(1);
    for (int i = 0; i < 3; ++i) ids.GetNewID();
    ids.EraseID(2);
    // 0 and -1 lie below the first identifier, 2 is already free, and 4 and 100 were never issued.
    // If 2 were accepted again, it would be on the free list twice and could be handed to two
    // owners.
    for (int id : {0, -1, 2, 4, 100}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(ids.EraseID(id));
        EXPECT_EQ(ids.GetIDNum(), 2);
        EXPECT_EQ(ids.GetNewIDPeek(), 2);
    }
}

TEST(IDAdmin, CreateTakesAnIdentifierOutOfTheFreeList) {
    ov_IDAdmin ids;
    ids.clear(1);
    for (int i = 0; i < 5; ++i) ids.GetNewID();
    ids.EraseID(2);
    ids.EraseID(3);
    ids.EraseID(4);
    // From the middle of the list: the others keep their order.
    EXPECT_TRUE(ids.CreateID(3));
    EXPECT_TRUE(ids.ExistID(3));
    EXPECT_EQ(ids.GetIDNum(), 3);
    EXPECT_FALSE(ids.CreateID(3));  // already in use
    EXPECT_FALSE(ids.CreateID(6));  // never issued
    EXPECT_FALSE(ids.CreateID(0));
    // The list was 2, 3, 4 and is now 2, 4, so 4 and 2 come back before the new 6.
    EXPECT_EQ(ids.GetNewID(), 4);
    EXPECT_EQ(ids.GetNewID(), 2);
    EXPECT_EQ(ids.GetNewID(), 6);

    // From the end and from the front of the list.
    ids.EraseID(1);
    ids.EraseID(5);
    EXPECT_TRUE(ids.CreateID(5));
    EXPECT_EQ(ids.GetNewIDPeek(), 1);
    // The list becomes 1, 6, and taking 1 from its front must leave 6 as the next one given out.
    ids.EraseID(6);
    EXPECT_TRUE(ids.CreateID(1));
    EXPECT_EQ(ids.GetNewID(), 6);
    EXPECT_EQ(ids.GetNewID(), 7);
}

TEST(IDAdmin, CountsMaximumAndNext) {
    ov_IDAdmin ids;
    ids.clear(1);
    for (int i = 0; i < 4; ++i) ids.GetNewID();
    ids.EraseID(2);
    EXPECT_EQ(ids.GetIDNum(), 3);
    EXPECT_EQ(ids.GetMaxID(), 4);
    // The argument needn't be in use: the search starts just above it, so the freed 2 still leads
    // to 3.
    EXPECT_EQ(ids.GetNext(2), 3);
    EXPECT_EQ(ids.GetNext(1), 3);
    EXPECT_EQ(ids.GetNext(4), 0);
    EXPECT_EQ(ids.GetNext(0), 1);
    // Anything below the first identifier starts the walk at the lowest one in use.
    EXPECT_EQ(ids.GetNext(-100), 1);

    // The largest in use, not the largest issued.
    ids.EraseID(4);
    ids.EraseID(3);
    EXPECT_EQ(ids.GetMaxID(), 1);
    EXPECT_EQ(ids.GetNext(1), 0);
    ids.EraseID(1);
    EXPECT_EQ(ids.GetMaxID(), 0);
    EXPECT_EQ(ids.GetIDNum(), 0);
    EXPECT_EQ(ids.GetNext(0), 0);
}

TEST(IDAdmin, WalkingADenseRangeWithGetNext) {
    ov_IDAdmin ids;
    ids.clear(0);
    ids.Resize(1000);
    ids.EraseID(500);
    std::vector<int> seen;
    // With a first identifier of 0, -1 both starts the walk and ends it, as it can't be an
    // identifier itself.
    for (int id = ids.GetNext(-1); id != -1; id = ids.GetNext(id)) seen.push_back(id);
    ASSERT_EQ(seen.size(), 999u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen[499], 499);
    // From the gap at 500 onward, positions and identifiers differ by one.
    EXPECT_EQ(seen[500], 501);
    EXPECT_EQ(seen.back(), 999);
}

TEST(IDAdmin, Resize) {
    ov_IDAdmin ids;
    ids.clear(1);
    ids.GetNewID();
    ids.GetNewID();
    ids.EraseID(1);
    ids.Resize(0);
    EXPECT_EQ(ids.GetIDNum(), 0);
    EXPECT_EQ(ids.GetMaxID(), 0);
    EXPECT_EQ(ids.GetNewIDPeek(), 1);

    // Resize puts the first 5 identifiers in use, here 1 to 5, with an empty free list.
    ids.Resize(5);
    EXPECT_EQ(ids.GetIDNum(), 5);
    EXPECT_EQ(ids.GetMaxID(), 5);
    for (int id = 1; id <= 5; ++id) EXPECT_TRUE(ids.ExistID(id)) << id;
    EXPECT_EQ(ids.GetNewIDPeek(), 6);
    EXPECT_TRUE(ids.EraseID(3));
    EXPECT_EQ(ids.GetNewID(), 3);
    EXPECT_EQ(ids.GetNewID(), 6);

    // A negative size counts as zero, and the first identifier set by clear is kept.
    ids.Resize(-3);
    EXPECT_EQ(ids.GetIDNum(), 0);
    EXPECT_EQ(ids.GetFirstID(), 1);
}

TEST(IDAdmin, FirstIdentifierZero) {
    ov_IDAdmin ids;
    ids.clear(0);
    EXPECT_EQ(ids.GetNewIDPeek(), 0);
    EXPECT_EQ(ids.GetMaxID(), -1);
    EXPECT_EQ(ids.GetNext(-1), -1);
    EXPECT_EQ(ids.GetNewID(), 0);
    EXPECT_EQ(ids.GetNewID(), 1);
    EXPECT_TRUE(ids.EraseID(0));
    EXPECT_FALSE(ids.ExistID(0));
    EXPECT_EQ(ids.GetNext(-1), 1);
    EXPECT_EQ(ids.GetNewID(), 0);
}

TEST(IDAdmin, CopiesAreIndependent) {
    ov_IDAdmin a;
    a.clear(1);
    for (int i = 0; i < 4; ++i) a.GetNewID();
    a.EraseID(2);
    a.EraseID(4);
    ov_IDAdmin b;
    b.copy(a);
    // Both objects start with the free list 2, 4. Taking 4 from b must leave it available in a,
    // whose count stays at 2.
    EXPECT_EQ(b.GetNewID(), 4);
    EXPECT_EQ(a.GetIDNum(), 2);
    EXPECT_EQ(a.GetNewID(), 4);
    EXPECT_EQ(a.GetNewID(), 2);
    EXPECT_EQ(b.GetNewID(), 2);
    EXPECT_EQ(b.GetNewID(), 5);
}

// Random operations against a plain model of the rules: a vector free list
// searched and erased linearly.
TEST(IDAdmin, AgreesWithASimpleModelOnRandomOperations) {
    // A negative first value shows that "none" is first - 1, here -4, and not a fixed number.
    for (int first : {0, 1, -3}) {
        SCOPED_TRACE(first);
        ov_IDAdmin ids;
        ids.clear(first);
        int highest = first - 1;
        std::vector<int> freeList;
        std::vector<bool> inUse;
        auto live = [&](int id) {
            // The bounds are tested first because id - first would otherwise be an index outside
            // the vector.
            return id >= first && id <= highest && inUse[static_cast<size_t>(id - first)];
        };
        std::mt19937 rng(12345);
        for (int step = 0; step < 20000; ++step) {
            const int op = static_cast<int>(rng() % 4);
            // Picks from first - 2 to highest + 2, so identifiers outside the issued range turn up
            // on both sides. Before anything is issued, highest - first + 5 is 4, so the divisor
            // is never zero.
            const int id =
                first - 2 + static_cast<int>(rng() % static_cast<unsigned>(highest - first + 5));
            if (op == 0) {
                int expected;
                if (!freeList.empty()) {
                    expected = freeList.back();
                    freeList.pop_back();
                } else {
                    expected = ++highest;
                    inUse.push_back(false);
                }
                inUse[static_cast<size_t>(expected - first)] = true;
                ASSERT_EQ(ids.GetNewID(), expected) << "step " << step;
            } else if (op == 1) {
                const bool ok = live(id);
                if (ok) {
                    freeList.push_back(id);
                    inUse[static_cast<size_t>(id - first)] = false;
                }
                ASSERT_EQ(ids.EraseID(id), ok) << "step " << step;
            } else if (op == 2) {
                const bool ok = id >= first && id <= highest && !live(id);
                if (ok) {
                    // An issued identifier that isn't live must be on the free list, so find can't
                    // return end() here, which erase doesn't accept.
                    freeList.erase(std::find(freeList.begin(), freeList.end(), id));
                    inUse[static_cast<size_t>(id - first)] = true;
                }
                ASSERT_EQ(ids.CreateID(id), ok) << "step " << step;
            } else {
                int next = first - 1;
                // The id may lie below the first one, so the scan is raised to start there. If
                // nothing is live above it, next stays at first - 1.
                for (int k = std::max(id + 1, first); k <= highest; ++k) {
                    if (live(k)) {
                        next = k;
                        break;
                    }
                }
                ASSERT_EQ(ids.GetNext(id), next) << "step " << step;
            }
            ASSERT_EQ(ids.ExistID(id), live(id));
            // Issued minus free: with first 1, highest 5 and two free, 5 - 2 - 1 + 1 = 3 are in
            // use.
            ASSERT_EQ(ids.GetIDNum(), highest - static_cast<int>(freeList.size()) - first + 1);
            ASSERT_EQ(ids.GetNewIDPeek(), freeList.empty() ? highest + 1 : freeList.back());
        }
        int maxLive = first - 1;
        for (int k = first; k <= highest; ++k) {
            if (live(k)) maxLive = k;
        }
        EXPECT_EQ(ids.GetMaxID(), maxLive);
    }
}
