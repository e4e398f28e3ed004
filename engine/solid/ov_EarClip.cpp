#include "solid/ov_EarClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "math/ov_Geometry.h"

namespace {

constexpr double kConvexLimit = 1e-8;
constexpr double kShorten = 0.0001;
// Below this size every side is tested directly.
constexpr int kGridMinimum = 16;
// The side tests accept a point whose distance from a segment is up to about
// 3.6e-5 of the segment's length (the 0.99999999 angle limit); the grid keeps
// every side within a wider band of both segments.
constexpr double kRelativeReach = 2e-4;

// The side tests of one candidate diagonal d1-d2 against the side a-b.
bool sideBlocks(const ov_Vector& a, const ov_Vector& b, const ov_Vector& d1, const ov_Vector& d2) {
    return isOnSegment(a, b, d1, false) || isOnSegment(a, b, d2, false) ||
           isOnSegment(d1, d2, a, false) || isOnSegment(d1, d2, b, false) ||
           segmentsCross(a, b, d1, d2, false);
}

// Squared distance between the point (px, py) and the segment a-b.
double pointSegment2(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return ex * ex + ey * ey;
}

double orient(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Squared distance between the segments a-b and c-d of the plane.
double segmentSegment2(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                       double dy) {
    const double o1 = orient(ax, ay, bx, by, cx, cy), o2 = orient(ax, ay, bx, by, dx, dy);
    const double o3 = orient(cx, cy, dx, dy, ax, ay), o4 = orient(cx, cy, dx, dy, bx, by);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
        return 0.0;
    return std::min({pointSegment2(cx, cy, ax, ay, bx, by), pointSegment2(dx, dy, ax, ay, bx, by),
                     pointSegment2(ax, ay, cx, cy, dx, dy), pointSegment2(bx, by, cx, cy, dx, dy)});
}

// Uniform grid of the sides of the shrinking cycle. Each side is entered in
// every cell within its reach; removed sides are dropped lazily by version.
class SideGrid {
  public:
    SideGrid(const std::vector<ov_Vector>& pts, const ov_Vector& normal,
             const std::vector<int>& next)
        : points(pts), nextOf(next) {
        const size_t n = pts.size();
        // Drop the axis along which the normal is largest.
        double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
        int drop = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
        axisU = drop == 0 ? 1 : 0;
        axisV = drop == 2 ? 1 : 2;
        u.resize(n);
        v.resize(n);
        double extent = 0.0;
        for (size_t i = 0; i < n; ++i) {
            u[i] = coord(pts[i], axisU);
            v[i] = coord(pts[i], axisV);
            extent =
                std::max({extent, std::fabs(pts[i].x), std::fabs(pts[i].y), std::fabs(pts[i].z)});
        }
        // Covers the crossing tolerance (1e-8 along (1, 1, 1)) and rounding.
        absoluteReach = 1e-6 + 1e-9 * extent;
        double minU = *std::min_element(u.begin(), u.end());
        double maxU = *std::max_element(u.begin(), u.end());
        double minV = *std::min_element(v.begin(), v.end());
        double maxV = *std::max_element(v.begin(), v.end());
        originU = minU;
        originV = minV;
        double w = maxU - minU, h = maxV - minV;
        double cellCount = static_cast<double>(n);
        if (w * h > 0.0) {
            cell = std::sqrt(w * h / cellCount);
        } else {
            cell = std::max(w, h) / cellCount;
        }
        if (!(cell > 0.0) || !std::isfinite(cell)) cell = 1.0;
        // Keep the grid near n cells whatever the aspect ratio.
        const double limit = 4.0 * cellCount + 4.0;
        while ((std::floor(w / cell) + 1.0) * (std::floor(h / cell) + 1.0) > limit) cell *= 1.5;
        columns = static_cast<int>(std::floor(w / cell)) + 1;
        rows = static_cast<int>(std::floor(h / cell)) + 1;
        cells.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
        version.assign(n, 0);
        stamp.assign(n, 0);
        for (size_t i = 0; i < n; ++i) insertSide(static_cast<int>(i));
    }

    // Enters the side from a to its current successor.
    void insertSide(int a) {
        int b = nextOf[static_cast<size_t>(a)];
        double r = reach(a, b);
        Entry entry{a, version[static_cast<size_t>(a)]};
        forCells(a, b, r, [&](std::vector<Entry>& c) { c.push_back(entry); });
    }
    // Forgets the side that starts at a.
    void removeSide(int a) { ++version[static_cast<size_t>(a)]; }

    // True when some side of the cycle blocks the diagonal d1-d2 of p and q.
    bool blocked(int p, int q, const ov_Vector& d1, const ov_Vector& d2) {
        if (++query == 0) {
            std::fill(stamp.begin(), stamp.end(), 0);
            query = 1;
        }
        double r = reach(p, q);
        bool hit = false;
        forCells(p, q, r, [&](std::vector<Entry>& c) {
            if (hit) return;
            for (size_t i = 0; i < c.size();) {
                Entry e = c[i];
                if (e.version != version[static_cast<size_t>(e.side)]) {
                    c[i] = c.back();
                    c.pop_back();
                    continue;
                }
                ++i;
                const size_t a = static_cast<size_t>(e.side);
                if (stamp[a] == query) continue;
                stamp[a] = query;
                const size_t b = static_cast<size_t>(nextOf[a]);
                // Sides farther apart (in projection) than both reaches
                // together cannot be seen by the side tests.
                const double both = r + reach(e.side, static_cast<int>(b));
                if (segmentSegment2(u[a], v[a], u[b], v[b], u[static_cast<size_t>(p)],
                                    v[static_cast<size_t>(p)], u[static_cast<size_t>(q)],
                                    v[static_cast<size_t>(q)]) > both * both)
                    continue;
                if (sideBlocks(points[a], points[b], d1, d2)) {
                    hit = true;
                    return;
                }
            }
        });
        return hit;
    }

  private:
    struct Entry {
        int side;
        uint32_t version;
    };

    static double coord(const ov_Vector& p, int axis) {
        return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    }

    double reach(int a, int b) const {
        double len = (points[static_cast<size_t>(b)] - points[static_cast<size_t>(a)]).length();
        return kRelativeReach * len + absoluteReach;
    }

    int clampIndex(double x, double origin, int count) const {
        double c = std::floor((x - origin) / cell);
        if (!(c > 0.0)) return 0;
        if (c >= count - 1) return count - 1;
        return static_cast<int>(c);
    }

    // Every cell that holds a point within r of the segment a-b (in projection,
    // which only brings points closer together).
    template <class F>
    void forCells(int a, int b, double r, F&& visit) {
        const double au = u[static_cast<size_t>(a)], av = v[static_cast<size_t>(a)];
        const double bu = u[static_cast<size_t>(b)], bv = v[static_cast<size_t>(b)];
        const double minU = std::min(au, bu), maxU = std::max(au, bu);
        const int c0 = clampIndex(minU - r, originU, columns);
        const int c1 = clampIndex(maxU + r, originU, columns);
        const double inf = std::numeric_limits<double>::infinity();
        for (int c = c0; c <= c1; ++c) {
            // The outer columns also stand for everything beyond the grid.
            double lo = c == 0 ? -inf : originU + c * cell - r;
            double hi = c == columns - 1 ? inf : originU + (c + 1) * cell + r;
            lo = std::max(lo, minU);
            hi = std::min(hi, maxU);
            if (hi < lo) continue;
            double vLo, vHi;
            const double du = bu - au;
            if (du == 0.0) {
                vLo = std::min(av, bv);
                vHi = std::max(av, bv);
            } else {
                double t0 = std::clamp((lo - au) / du, 0.0, 1.0);
                double t1 = std::clamp((hi - au) / du, 0.0, 1.0);
                double y0 = av + t0 * (bv - av), y1 = av + t1 * (bv - av);
                vLo = std::min(y0, y1);
                vHi = std::max(y0, y1);
            }
            const int r0 = clampIndex(vLo - r, originV, rows);
            const int r1 = clampIndex(vHi + r, originV, rows);
            for (int row = r0; row <= r1; ++row)
                visit(cells[static_cast<size_t>(c) * static_cast<size_t>(rows) +
                            static_cast<size_t>(row)]);
        }
    }

    const std::vector<ov_Vector>& points;
    const std::vector<int>& nextOf;
    int axisU = 0, axisV = 1;
    std::vector<double> u, v;
    double originU = 0.0, originV = 0.0, cell = 1.0, absoluteReach = 0.0;
    int columns = 1, rows = 1;
    std::vector<std::vector<Entry>> cells;
    std::vector<uint32_t> version;
    std::vector<uint32_t> stamp;
    uint32_t query = 0;
};

}  // namespace

bool ov_EarClip(const std::vector<ov_Vector>& points, const ov_Vector& normal,
                std::vector<int>& indices) {
    const int n = static_cast<int>(points.size());
    if (n < 3) return false;
    std::vector<int> prev(static_cast<size_t>(n)), next(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        prev[static_cast<size_t>(i)] = (i + n - 1) % n;
        next[static_cast<size_t>(i)] = (i + 1) % n;
    }
    std::unique_ptr<SideGrid> grid;
    if (n >= kGridMinimum) grid = std::make_unique<SideGrid>(points, normal, next);

    auto P = [&](int i) -> const ov_Vector& { return points[static_cast<size_t>(i)]; };
    int m = 0;
    int left = n;
    int attempts = 0;
    while (left > 3) {
        const int p = prev[static_cast<size_t>(m)];
        const int q = next[static_cast<size_t>(m)];
        const int pp = prev[static_cast<size_t>(p)];
        // The cheap tests first; the outcome is their conjunction.
        bool ear = normal * ((P(m) - P(p)) ^ (P(q) - P(m))) > kConvexLimit;
        if (ear) {
            ov_Vector U = P(p) - P(pp), V = P(m) - P(p), W = P(q) - P(p);
            double c1 = normal * (U ^ V), c2 = normal * (U ^ W), c3 = normal * (V ^ W);
            ear = (c1 > 0.0 && c2 > 0.0 && c3 > 0.0) || (c1 <= 0.0 && (c2 > 0.0 || c3 > 0.0));
        }
        if (ear) {
            ov_Vector d = P(q) - P(p);
            ov_Vector d1 = P(p) + kShorten * d;
            ov_Vector d2 = P(q) - kShorten * d;
            if (grid) {
                ear = !grid->blocked(p, q, d1, d2);
            } else {
                int a = m;
                for (int k = 0; k < left && ear; ++k) {
                    int b = next[static_cast<size_t>(a)];
                    if (sideBlocks(P(a), P(b), d1, d2)) ear = false;
                    a = b;
                }
            }
        }
        if (ear) {
            indices.push_back(p);
            indices.push_back(m);
            indices.push_back(q);
            if (grid) {
                grid->removeSide(p);
                grid->removeSide(m);
            }
            next[static_cast<size_t>(p)] = q;
            prev[static_cast<size_t>(q)] = p;
            if (grid) grid->insertSide(p);
            --left;
            attempts = 0;
            m = q;
            continue;
        }
        if (++attempts >= left) return false;
        m = q;
    }
    indices.push_back(prev[static_cast<size_t>(m)]);
    indices.push_back(m);
    indices.push_back(next[static_cast<size_t>(m)]);
    return true;
}
