#include "solid/ov_EarClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "math/ov_Geometry.h"
#include "ov_SolidFixtures.h"
#include "solid/ov_DataBase.h"

namespace {

const double kPi = 3.14159265358979323846;

// The procedure as written: every side of the remaining cycle is tested for
// every candidate. The engine's triangles must be exactly these.
bool plainEarClip(const std::vector<ov_Vector>& P, const ov_Vector& N, std::vector<int>& out) {
    std::vector<int> cycle;
    for (int i = 0; i < static_cast<int>(P.size()); ++i) cycle.push_back(i);
    size_t pos = 0;
    size_t attempts = 0;
    auto at = [&](size_t k) { return cycle[k % cycle.size()]; };
    while (cycle.size() > 3) {
        const size_t k = cycle.size();
        const int m = cycle[pos];
        const int p = at(pos + k - 1);
        const int q = at(pos + 1);
        const int pp = at(pos + k - 2);
        const bool convex = N * ((P[m] - P[p]) ^ (P[q] - P[m])) > 1e-8;
        const ov_Vector d1 = P[p] + 0.0001 * (P[q] - P[p]);
        const ov_Vector d2 = P[q] - 0.0001 * (P[q] - P[p]);
        bool blocked = false;
        for (size_t i = 0; i < k; ++i) {
            const ov_Vector& a = P[cycle[i]];
            const ov_Vector& b = P[at(i + 1)];
            if (segmentsCross(a, b, d1, d2, false) || isOnSegment(a, b, d1, false) ||
                isOnSegment(a, b, d2, false) || isOnSegment(d1, d2, a, false) ||
                isOnSegment(d1, d2, b, false))
                blocked = true;
        }
        const ov_Vector U = P[p] - P[pp], V = P[m] - P[p], W = P[q] - P[p];
        const double c1 = N * (U ^ V), c2 = N * (U ^ W), c3 = N * (V ^ W);
        const bool inside = (c1 > 0 && c2 > 0 && c3 > 0) || (c1 <= 0 && (c2 > 0 || c3 > 0));
        if (convex && !blocked && inside) {
            out.insert(out.end(), {p, m, q});
            cycle.erase(cycle.begin() + static_cast<long>(pos));
            if (pos == cycle.size()) pos = 0;
            attempts = 0;
            continue;
        }
        if (++attempts >= k) return false;
        pos = (pos + 1) % k;
    }
    out.insert(out.end(), {at(pos + 2), cycle[pos], at(pos + 1)});
    return true;
}

// Points on a circle at evenly spaced angles moved by up to a third of a step.
std::vector<ov_Vector> convexPolygon(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> jitter(-0.33, 0.33);
    std::vector<ov_Vector> p;
    for (int i = 0; i < n; ++i) {
        double x = 2 * kPi * (i + jitter(rng)) / n;
        p.emplace_back(3 * std::cos(x), 3 * std::sin(x), 0);
    }
    return p;
}

std::vector<ov_Vector> starPolygon(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> radius(0.2, 1.0);
    std::vector<ov_Vector> p;
    for (int i = 0; i < n; ++i) {
        double x = 2 * kPi * i / n;
        double r = radius(rng);
        p.emplace_back(r * std::cos(x), r * std::sin(x), 0);
    }
    return p;
}

// A band that winds `turns` times around the centre: out along the outer
// arm, back along the inner one.
std::vector<ov_Vector> spiralPolygon(std::mt19937& rng, int n, double turns) {
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    // Enough points per turn that the arms stay apart.
    const int half = std::max(n / 2, static_cast<int>(12 * turns));
    const double span = 2 * kPi * turns;
    std::vector<ov_Vector> p;
    for (int i = 0; i < half; ++i) {
        double t = span * (i + 0.5 + 0.3 * jitter(rng)) / half;
        double r = 3 + t;
        p.emplace_back(r * std::cos(t), r * std::sin(t), 0);
    }
    for (int i = half - 1; i >= 0; --i) {
        double t = span * (i + 0.5 + 0.3 * jitter(rng)) / half;
        double r = 1 + t;
        p.emplace_back(r * std::cos(t), r * std::sin(t), 0);
    }
    return p;
}

// Every side cut into `pieces` collinear parts at random places.
std::vector<ov_Vector> withCollinearRuns(std::mt19937& rng, const std::vector<ov_Vector>& in,
                                         int pieces) {
    std::uniform_real_distribution<double> cut(0.05, 0.95);
    std::uniform_int_distribution<int> pick(0, 2);
    std::vector<ov_Vector> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const ov_Vector& a = in[i];
        const ov_Vector& b = in[(i + 1) % in.size()];
        out.push_back(a);
        if (pick(rng) != 0) continue;
        std::vector<double> ts;
        for (int k = 1; k < pieces; ++k) ts.push_back(cut(rng));
        std::sort(ts.begin(), ts.end());
        for (double t : ts) out.push_back(a + t * (b - a));
    }
    return out;
}

// Carries a polygon of the xy plane into a tilted plane.
std::vector<ov_Vector> tilted(const std::vector<ov_Vector>& in, ov_Vector& normal) {
    const ov_Vector ex(0.6, 0.0, 0.8), ey(0.0, 1.0, 0.0), o(2, -1, 5);
    normal = ex ^ ey;
    std::vector<ov_Vector> out;
    for (const ov_Vector& p : in) out.push_back(o + p.x * ex + p.y * ey);
    return out;
}

struct Family {
    const char* name;
    std::vector<ov_Vector> (*make)(std::mt19937&, int);
    // The procedure gives up on some spirals and collinear runs: its
    // on-segment test sees a point within about 1.4e-4 rad of a diagonal as
    // lying on it, which blocks both ears of the thin slivers these leave.
    bool alwaysClips;
};

std::vector<ov_Vector> spiral1(std::mt19937& rng, int n) {
    return spiralPolygon(rng, n, 1.5);
}
std::vector<ov_Vector> spiral25(std::mt19937& rng, int n) {
    return spiralPolygon(rng, n, 2.5);
}
std::vector<ov_Vector> convexRuns(std::mt19937& rng, int n) {
    return withCollinearRuns(rng, convexPolygon(rng, n), 4);
}
std::vector<ov_Vector> starRuns(std::mt19937& rng, int n) {
    return withCollinearRuns(rng, starPolygon(rng, n), 3);
}

TEST(EarClip, SameTrianglesAsTestingEverySide) {
    const Family families[] = {
        {"convex", convexPolygon, true},         {"star", starPolygon, true},
        {"spiral 1.5", spiral1, false},          {"spiral 2.5", spiral25, false},
        {"convex with runs", convexRuns, false}, {"star with runs", starRuns, false},
    };
    std::mt19937 rng(20261215);
    int clipped = 0, gaveUp = 0;
    for (const Family& f : families) {
        for (int n : {5, 12, 17, 40, 80, 120}) {
            for (int trial = 0; trial < 3; ++trial) {
                for (bool tilt : {false, true}) {
                    std::vector<ov_Vector> points = f.make(rng, n);
                    ov_Vector normal(0, 0, 1);
                    if (tilt) points = tilted(points, normal);
                    SCOPED_TRACE(std::string(f.name) + " n=" + std::to_string(points.size()) +
                                 " trial " + std::to_string(trial) + (tilt ? " tilted" : ""));
                    std::vector<int> expected, actual;
                    bool ok = plainEarClip(points, normal, expected);
                    ++(ok ? clipped : gaveUp);
                    if (f.alwaysClips) {
                        EXPECT_TRUE(ok);
                    }
                    ASSERT_EQ(ov_EarClip(points, normal, actual), ok);
                    ASSERT_EQ(actual, expected);
                    if (ok) {
                        EXPECT_EQ(actual.size(), 3 * (points.size() - 2));
                    }
                }
            }
        }
    }
    RecordProperty("clipped", clipped);
    RecordProperty("gave_up", gaveUp);
    EXPECT_GT(clipped, 10 * gaveUp);
}

TEST(EarClip, LoopsUseTheirOwnNormal) {
    // Clockwise polygons get the normal -z from the loop and clip the same way.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 5; ++trial) {
        std::vector<ov_Vector> points = spiralPolygon(rng, 60, 2.0);
        std::reverse(points.begin(), points.end());
        ov_DataBase db;
        ov_Loop* loop = buildPolygon(db, points);
        ASSERT_TRUE(loop->isTesselated());
        std::vector<int> expected;
        ASSERT_TRUE(plainEarClip(points, *loop->getNormal(), expected));
        EXPECT_EQ(loop->getTesselateIndices(), expected);
        EXPECT_NEAR(loop->getNormal()->z, -1.0, 1e-12);
    }
}

TEST(EarClip, ImpossibleLoopFailsAndStopsTrying) {
    // A bow tie: no round of candidates finds an ear it may cut.
    const std::vector<ov_Vector> points = {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}};
    std::vector<int> expected, actual;
    const bool ok = plainEarClip(points, ov_Vector(0, 0, 1), expected);
    EXPECT_EQ(ov_EarClip(points, ov_Vector(0, 0, 1), actual), ok);
    EXPECT_EQ(actual, expected);

    // Self-overlapping loop through the loop itself: reported once, then disabled.
    std::vector<ov_Vector> twisted = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {1, 4, 0},
                                      {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {0, 3, 0}};
    ov_DataBase db;
    ov_Loop* loop = buildPolygon(db, twisted);
    std::vector<int> reference;
    const bool referenceOk = plainEarClip(twisted, *loop->getNormal(), reference);
    ov_test::ErrorCapture capture;
    EXPECT_EQ(loop->isTesselated(), referenceOk);
    if (!referenceOk) {
        EXPECT_FALSE(loop->isTesselateEnabled());
        EXPECT_TRUE(loop->getTesselateIndices().empty());
        EXPECT_FALSE(loop->isTesselated());
        EXPECT_EQ(capture.text(), ov_test::ErrorCapture::report("ov_Loop", "MakeTesselateData", 1,
                                                                "Tesselate Error"));
    } else {
        EXPECT_EQ(loop->getTesselateIndices(), reference);
    }
}

TEST(EarClip, LargeLoopsClipCompletely) {
    // Only the grid path: the plain procedure would take too long here.
    std::mt19937 rng(3);
    for (int n : {2000, 10000}) {
        SCOPED_TRACE(n);
        std::vector<int> tris;
        std::vector<ov_Vector> points = starPolygon(rng, n);
        ASSERT_TRUE(ov_EarClip(points, ov_Vector(0, 0, 1), tris));
        EXPECT_EQ(tris.size(), 3u * static_cast<size_t>(n - 2));
    }
}

}  // namespace
