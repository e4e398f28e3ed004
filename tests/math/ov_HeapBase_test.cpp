/*
 * Checks that ov_HeapBase numbers vectors just as a plain sorted array would: a new vector gets
 * the next id, counted from 1, and a repeat gets the id it had before. compareWithReference()
 * feeds the same queries to a slow reference search and to the real index, compares each answer
 * and then the sorted contents. The ordering of ov_Vector has a tolerance, so nearness does not
 * carry over from one pair to the next, and the answer can depend on which entries a search visits
 * and on what came earlier. The inputs are therefore built around repeats, chains of near values
 * and insertion order, from generators with fixed seeds.
 */
#include "math/ov_HeapBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// The lookup exactly as the index must answer: a binary search over a plain
// sorted array with insertion by shifting. O(n) per insertion; kept only as
// the reference for the real index.
class ReferenceIndex {
  public:
    int getID(const ov_Vector& v) {
        int lo = 0, hi = static_cast<int>(vectors.size()) - 1;
        if (hi == -1) return insert(0, v);
        for (;;) {
            if (lo == hi) {
                if (v < vectors[lo]) return insert(lo, v);
                if (v > vectors[lo]) return insert(lo + 1, v);
                return ids[lo];
            }
            // With two entries left the midpoint would be lo itself, and lo = mid would loop for
            // ever. So lo is tested here, and a larger v moves on to hi, where the single-entry
            // case ends the search.
            if (hi - lo == 1) {
                if (v < vectors[lo]) return insert(lo, v);
                if (v > vectors[lo]) {
                    lo = hi;
                    continue;
                }
                // Neither less nor greater counts as found, so v may differ from the stored vector
                // by less than the tolerance. The first one stored stays.
                return ids[lo];
            }
            // The choice of midpoint is part of the expected answer: where values chain within the
            // tolerance, a search that visits other entries may find another match. The bounds
            // keep mid itself, so it can be compared again.
            int mid = lo + (hi - lo) / 2;
            if (v < vectors[mid])
                hi = mid;
            else if (v > vectors[mid])
                lo = mid;
            else
                return ids[mid];
        }
    }

    // Kept in sorted order, with ids[i] belonging to vectors[i]; both are read directly by
    // compareWithReference().
    std::vector<ov_Vector> vectors;
    std::vector<int> ids;

  private:
    int insert(int pos, const ov_Vector& v) {
        vectors.insert(vectors.begin() + pos, v);
        // Taken after the insertion, so the first id is 1. Ids follow the order of arrival, while
        // pos is the place in the sorted order.
        int id = static_cast<int>(vectors.size());
        ids.insert(ids.begin() + pos, id);
        return id;
    }
};

// Plain == would take 0.0 and -0.0 for the same and a NaN for different from itself. Here the sign
// of zero counts, and any two NaNs match.
bool sameBits(double a, double b) {
    return a == b ? std::signbit(a) == std::signbit(b) : (std::isnan(a) && std::isnan(b));
}

// Feeds the same queries to both and compares every answer and the final
// sorted contents bit for bit.
void compareWithReference(const std::vector<ov_Vector>& queries) {
    ReferenceIndex ref;
    ov_HeapBase<ov_Vector> index;
    for (size_t i = 0; i < queries.size(); ++i) {
        int expected = ref.getID(queries[i]);
        int got = index.getID(queries[i]);
        // Stops at the first difference, since one wrong insertion shifts the ids of all that
        // follow. It leaves only this function, so a caller's loop still runs its remaining cases.
        ASSERT_EQ(got, expected) << "query " << i << " (" << queries[i].x << ", " << queries[i].y
                                 << ", " << queries[i].z << ")";
    }
    ASSERT_EQ(index.size(), static_cast<int>(ref.vectors.size()));
    std::vector<ov_Vector> vectors;
    std::vector<int> ids;
    index.getSorted(vectors, ids);
    ASSERT_EQ(ids, ref.ids);
    // Of several near vectors the index must keep the very one the reference kept, so the
    // comparison allows no tolerance.
    for (size_t i = 0; i < vectors.size(); ++i) {
        ASSERT_TRUE(sameBits(vectors[i].x, ref.vectors[i].x) &&
                    sameBits(vectors[i].y, ref.vectors[i].y) &&
                    sameBits(vectors[i].z, ref.vectors[i].z))
            << "position " << i;
    }
}

TEST(HeapBase, MergesAndKeepsSortedOrder) {
    ov_HeapBase<ov_Vector> index;
    EXPECT_EQ(index.getID({0, 0, 0}), 1);
    EXPECT_EQ(index.getID({1, 0, 0}), 2);
    EXPECT_EQ(index.getID({0, 0, 0}), 1);
    EXPECT_EQ(index.getID({-1, 0, 0}), 3);
    EXPECT_EQ(index.size(), 3);
    std::vector<ov_Vector> vectors;
    std::vector<int> ids;
    index.getSorted(vectors, ids);
    ASSERT_EQ(vectors.size(), 3u);
    EXPECT_EQ(vectors[0].x, -1.0);
    EXPECT_EQ(vectors[1].x, 0.0);
    EXPECT_EQ(vectors[2].x, 1.0);
    // (-1, 0, 0) came last and has id 3 but sorts first, so the ids in sorted order are 3, 1, 2.
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2}));

    // Within the component tolerance a query matches; 5e-7 apart (equal by
    // ==) it does not, since the index uses the ordering.
    EXPECT_EQ(index.getID({1 + 5e-13, -5e-13, 0}), 2);
    EXPECT_EQ(index.getID({1, 0, 5e-7}), 4);

    index.clear();
    EXPECT_EQ(index.size(), 0);
    // Clearing restarts the numbering too: this vector had id 2 before.
    EXPECT_EQ(index.getID({1, 0, 0}), 1);
}

TEST(HeapBase, MatchesReferenceOnRandomInput) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> coord(-100.0, 100.0);
    std::vector<ov_Vector> pool;
    for (int i = 0; i < 3000; ++i) pool.emplace_back(coord(rng), coord(rng), coord(rng));
    std::vector<ov_Vector> queries;
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    // 12000 draws from 3000 vectors meet each about four times on average, always with exactly the
    // same bits.
    for (int i = 0; i < 12000; ++i) queries.push_back(pool[pick(rng)]);
    compareWithReference(queries);
}

TEST(HeapBase, MatchesReferenceOnGridMeshCorners) {
    // Corners of a grid mesh: shared coordinates, each vertex met up to six
    // times, in face order.
    std::vector<ov_Vector> queries;
    // 40 x 40 cells with six corners each give 9600 queries for 41 x 41 = 1681 distinct vertices.
    const int n = 40;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Coordinates are computed from the grid numbers alone, so cells that share a corner
            // produce identical bits for it.
            auto p = [&](int a, int b) { return ov_Vector(a * 0.1, b * 0.1, 0.1 * ((a + b) % 3)); };
            for (const ov_Vector& v :
                 {p(i, j), p(i + 1, j), p(i + 1, j + 1), p(i, j), p(i + 1, j + 1), p(i, j + 1)})
                queries.push_back(v);
        }
    compareWithReference(queries);
}

TEST(HeapBase, MatchesReferenceOnValuesChainingWithinTolerance) {
    struct Case {
        const char* name;
        std::function<std::vector<ov_Vector>(std::mt19937&)> make;
    };
    const Case cases[] = {
        {"x chains with y rising",
         [](std::mt19937& rng) {
             std::vector<ov_Vector> q;
             // Neighbours are 0.6e-12 apart in x, within the tolerance, but every second one is
             // 1.2e-12 away, outside it. Shuffling makes the links of this chain arrive in any
             // order.
             for (int i = 0; i < 400; ++i) q.emplace_back(-0.6e-12 * i, i, 0);
             std::shuffle(q.begin(), q.end(), rng);
             return q;
         }},
        {"all components jittered by under the tolerance",
         [](std::mt19937& rng) {
             std::uniform_int_distribution<int> k(-3, 3);
             std::uniform_int_distribution<int> base(0, 4);
             std::vector<ov_Vector> q;
             // Each component moves by up to three steps of 0.4e-12 either way. Two values around
             // the same base can thus be one step apart, and match, or as much as 2.4e-12, and not
             // match.
             for (int i = 0; i < 4000; ++i)
                 q.emplace_back(base(rng) + 0.4e-12 * k(rng), base(rng) + 0.4e-12 * k(rng),
                                base(rng) + 0.4e-12 * k(rng));
             return q;
         }},
        {"clean data then one near value then more clean data",
         [](std::mt19937& rng) {
             std::uniform_int_distribution<int> c(0, 30);
             std::vector<ov_Vector> q;
             for (int i = 0; i < 3000; ++i) {
                 // Up to here all coordinates are whole numbers, so no two different ones are near
                 // each other. This single value ends that half-way, and the index must keep
                 // answering correctly afterwards.
                 if (i == 1500) q.emplace_back(10 + 3e-13, 10, 10);
                 q.emplace_back(c(rng), c(rng), c(rng));
             }
             return q;
         }},
        {"near values that are found, not inserted",
         [](std::mt19937& rng) {
             std::uniform_int_distribution<int> c(0, 20);
             std::uniform_int_distribution<int> k(-2, 2);
             std::vector<ov_Vector> q;
             for (int i = 0; i < 3000; ++i) q.emplace_back(c(rng), c(rng), c(rng));
             // The shifts reach 0.6e-12 to either side, so a query can match a stored whole-number
             // vector without being equal to it, while two shifted values may be 1.2e-12 apart.
             for (int i = 0; i < 3000; ++i)
                 q.emplace_back(c(rng) + 0.3e-12 * k(rng), c(rng), c(rng) + 0.3e-12 * k(rng));
             return q;
         }},
        {"signed zeros, infinities and NaN",
         [](std::mt19937& rng) {
             const double inf = std::numeric_limits<double>::infinity();
             const double nan = std::numeric_limits<double>::quiet_NaN();
             // 1e-300 and 5e-13 are near zero but not equal to it, and comparisons with NaN are
             // false both ways. The point is that the index agrees with the reference even where
             // the ordering makes little sense.
             const double vals[] = {0.0, -0.0, 1.0, -1.0, inf, -inf, nan, 1e-300, 5e-13};
             std::uniform_int_distribution<int> k(0, 8);
             std::vector<ov_Vector> q;
             for (int i = 0; i < 600; ++i) q.emplace_back(vals[k(rng)], vals[k(rng)], vals[k(rng)]);
             return q;
         }},
        {"ascending and descending runs",
         [](std::mt19937&) {
             std::vector<ov_Vector> q;
             for (int i = 0; i < 1000; ++i) q.emplace_back(i, 0, 0);
             for (int i = 2000; i > 1000; --i) q.emplace_back(i, 0, 0);
             // Every vector here is already stored: multiples of 7 never hit 1000, the one value
             // the two runs leave out. The y shift is at most 4e-13, so each query must find the
             // old id.
             for (int i = 0; i < 2000; i += 7) q.emplace_back(i, 1e-13 * (i % 5), 0);
             return q;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(seed);
            std::mt19937 rng(seed);
            compareWithReference(c.make(rng));
        }
    }
}

TEST(HeapBase, MatchesReferenceAcrossManyBlocks) {
    // Enough distinct vectors for the index to split its storage many times,
    // fed in the orders that stress where entries land: ascending (always
    // appended), descending (always in front), random, and a mesh whose
    // coordinates put values like 6e-17 next to exact zeros.
    struct Case {
        const char* name;
        std::function<std::vector<ov_Vector>(std::mt19937&)> make;
    };
    const Case cases[] = {
        {"ascending then descending then all again",
         [](std::mt19937&) {
             std::vector<ov_Vector> q;
             for (int i = 0; i < 6000; ++i) q.emplace_back(i, 0, 0);
             for (int i = 0; i < 6000; ++i) q.emplace_back(-i - 1, 0.5, 0);
             // Repeats every third stored vector, after both ends have grown. The y value has to
             // follow the sign of i to match what was inserted.
             for (int i = -6000; i < 6000; i += 3) q.emplace_back(i, i < 0 ? 0.5 : 0, 0);
             return q;
         }},
        {"random with repeats",
         [](std::mt19937& rng) {
             std::uniform_int_distribution<int> c(0, 40);
             std::vector<ov_Vector> q;
             for (int i = 0; i < 30000; ++i) q.emplace_back(c(rng), c(rng), c(rng) * 0.25);
             return q;
         }},
        {"sphere corners with tiny coordinates next to zeros",
         [](std::mt19937&) {
             const double pi = std::acos(-1.0);
             const int slices = 120, stacks = 61;
             auto vertex = [&](int band, int slice) {
                 // At the poles all slices return one identical vector, free of the round-off that
                 // sin and cos would bring.
                 if (band == 0) return ov_Vector(0, 1, 0);
                 if (band == stacks) return ov_Vector(0, -1, 0);
                 // The modulo makes slice 120 use the same angle as slice 0, so the seam closes
                 // with identical bits.
                 double t = pi * band / stacks, p = 2 * pi * (slice % slices) / slices;
                 return ov_Vector(std::sin(t) * std::cos(p), std::cos(t),
                                  std::sin(t) * std::sin(p));
             };
             std::vector<ov_Vector> q;
             for (int band = 0; band < stacks; ++band)
                 for (int s = 0; s < slices; ++s) {
                     ov_Vector a = vertex(band, s), b = vertex(band, s + 1);
                     ov_Vector c = vertex(band + 1, s), d = vertex(band + 1, s + 1);
                     // At a pole two corners of one triangle coincide, so the first band and the
                     // last each add one triangle per slice instead of two.
                     if (band != 0) q.insert(q.end(), {a, c, b});
                     if (band != stacks - 1) q.insert(q.end(), {b, c, d});
                 }
             return q;
         }},
        {"x chains of eight within the tolerance, y and z random",
         [](std::mt19937& rng) {
             std::uniform_real_distribution<double> d(-10, 10);
             std::vector<ov_Vector> distinct;
             // i / 8 is an integer division: 1000 groups of eight, in each of which x rises by
             // 0.6e-12 up to 4.2e-12. The ends of a group are far outside the tolerance, though
             // each step is within it.
             for (int i = 0; i < 8000; ++i)
                 distinct.emplace_back(i / 8 + 0.6e-12 * (i % 8), d(rng), d(rng));
             std::vector<ov_Vector> q;
             for (int c = 0; c < 3; ++c) q.insert(q.end(), distinct.begin(), distinct.end());
             std::shuffle(q.begin(), q.end(), rng);
             return q;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(7);
        compareWithReference(c.make(rng));
    }
}

// Exact repeats are answered from memory only while that answer is the
// search's; these inputs keep that memory in use for a long time and then
// end it at a chosen point (values that chain within the tolerance), with
// repeats before and after.
TEST(HeapBase, RepeatsMatchReferenceAroundTheLastSafeMoment) {
    struct Case {
        const char* name;
        std::function<std::vector<ov_Vector>(std::mt19937&)> make;
    };
    // Mesh-like order: each vertex met again a few hundred queries later.
    auto meshOrder = [](std::vector<ov_Vector> vertices, std::mt19937& rng) {
        std::vector<ov_Vector> q;
        std::uniform_int_distribution<size_t> back(0, 300);
        for (size_t i = 0; i < vertices.size(); ++i) {
            q.push_back(vertices[i]);
            // The step back is limited to i, so early vertices do not index below 0; for i = 0 the
            // vertex repeats itself. Each vertex adds four queries, so 3000 vertices give 12000.
            for (int r = 0; r < 3; ++r) q.push_back(vertices[i - std::min(i, back(rng))]);
        }
        return q;
    };
    const Case cases[] = {
        {"round-off values clustered at zero, as sin and cos leave them",
         [&](std::mt19937& rng) {
             std::uniform_int_distribution<int> c(-20, 20);
             std::uniform_int_distribution<int> tiny(-5, 5);
             std::vector<ov_Vector> v;
             for (int i = 0; i < 3000; ++i) {
                 // The tiny values stay within 5e-17 here and 5e-16 in y, far below the tolerance.
                 // They differ in their bits and yet all match zero, so by themselves they form no
                 // chain that reaches out of the tolerance.
                 double x = c(rng) == 0 ? 1e-17 * tiny(rng) : 0.05 * c(rng);
                 v.emplace_back(x, 1e-16 * tiny(rng), 0.1 * c(rng));
             }
             return meshOrder(v, rng);
         }},
        {"a cluster stretched past the tolerance half-way",
         [&](std::mt19937& rng) {
             std::uniform_int_distribution<int> c(0, 30);
             std::vector<ov_Vector> v;
             for (int i = 0; i < 3000; ++i) {
                 double x = c(rng);
                 // Still near 5, so the cluster around 5 remains within the tolerance. It is the
                 // value at 2000 that stretches it too far.
                 if (i == 1000) x = 5 + 0.6e-12;
                 if (i == 2000) x = 5 + 1.2e-12;  // near the last, not near 5
                 v.emplace_back(x, c(rng), c(rng));
             }
             return meshOrder(v, rng);
         }},
        {"two clusters joined by a value between them",
         [&](std::mt19937& rng) {
             std::uniform_int_distribution<int> c(0, 30);
             std::vector<ov_Vector> v;
             for (int i = 0; i < 3000; ++i) {
                 double z = c(rng);
                 // 1.5e-12 from 7 is outside the tolerance, so two separate clusters exist until
                 // vertex 1500 puts a value 0.75e-12 from each and links them.
                 if (i == 500) z = 7 + 1.5e-12;
                 if (i == 1500) z = 7 + 0.75e-12;
                 v.emplace_back(c(rng), c(rng), z);
             }
             return meshOrder(v, rng);
         }},
        {"values at the borders of 2^-36 cells and from 2^20 on",
         [&](std::mt19937& rng) {
             std::uniform_int_distribution<int> c(0, 6);
             std::uniform_int_distribution<int> k(-2, 2);
             // About 1.5e-11, so the shifts of up to 0.9e-12 used below land just on either side
             // of a cell border.
             const double cell = std::ldexp(1.0, -36);
             // From 2^20 on doubles are 2^-32 apart, and just below it 2^-33. The steps in y and z
             // are thus the smallest possible there, and the small shift added to z is lost in
             // rounding.
             const double big = std::ldexp(1.0, 20);
             std::vector<ov_Vector> v;
             for (int i = 0; i < 2000; ++i) {
                 v.emplace_back(cell * c(rng) + 0.45e-12 * k(rng), big + std::ldexp(c(rng), -32),
                                big - std::ldexp(c(rng), -33) + 0.45e-12 * k(rng));
             }
             return meshOrder(v, rng);
         }},
        {"signed zeros repeated",
         [&](std::mt19937& rng) {
             std::uniform_int_distribution<int> c(0, 3);
             std::vector<ov_Vector> v;
             for (int i = 0; i < 1000; ++i) {
                 // 0.0 and -0.0 compare equal, so a query with either sign must find the same id,
                 // while the stored vector keeps the signs it arrived with.
                 auto pick = [&] { return c(rng) == 0 ? -0.0 : (c(rng) == 1 ? 0.0 : c(rng)); };
                 v.emplace_back(pick(), pick(), pick());
             }
             return meshOrder(v, rng);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new generator for each case, so adding or changing one case does not alter the input
        // of the others.
        std::mt19937 rng(21);
        compareWithReference(c.make(rng));
    }
}

TEST(HeapBase, ClearThenRefillMatchesFreshIndex) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> c(0, 30);
    std::vector<ov_Vector> first, second;
    for (int i = 0; i < 5000; ++i) first.emplace_back(c(rng), c(rng), c(rng));
    // Shifted by 0.5 in x, so no vector of the second set matches one of the first. Anything that
    // survived clear() would show up as an id too high.
    for (int i = 0; i < 5000; ++i) second.emplace_back(c(rng) + 0.5, c(rng), c(rng));
    ov_HeapBase<ov_Vector> reused, fresh;
    for (const ov_Vector& v : first) reused.getID(v);
    reused.clear();
    ASSERT_EQ(reused.size(), 0);
    // Both indexes advance together, so the first answer that depends on the earlier contents is
    // named by its query number.
    for (size_t i = 0; i < second.size(); ++i)
        ASSERT_EQ(reused.getID(second[i]), fresh.getID(second[i])) << "query " << i;
    std::vector<ov_Vector> va, vb;
    std::vector<int> ia, ib;
    reused.getSorted(va, ia);
    fresh.getSorted(vb, ib);
    EXPECT_EQ(ia, ib);
}

}  // namespace
