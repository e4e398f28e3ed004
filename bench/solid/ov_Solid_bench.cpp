#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "math/ov_Geometry.h"
#include "solid/ov_DrawCache.h"
#include "solid/ov_EarClip.h"

// Counts the allocations of this program, to show that building elements
// costs one allocation per block of them, not one per element.
static std::atomic<long> allocationCount{0};

// The replacements pair malloc with free, which the compiler cannot see
// through once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

double threadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Runs ours and the reference once per iteration, alternating which goes
// first, each timed in thread CPU time so that a shared machine does not
// inflate one of them. The reported time is ours; the counters give both and
// their ratio. Each contender returns the seconds of its timed part.
template <class Ours, class Reference>
void compareAlternated(benchmark::State& state, Ours ours, Reference reference) {
    double oursSum = 0, refSum = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double a, b;
        if (oursFirst) {
            a = ours();
            b = reference();
        } else {
            b = reference();
            a = ours();
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(a);
        oursSum += a;
        refSum += b;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1e3 * oursSum / n;
    state.counters["ref_ms"] = 1e3 * refSum / n;
    state.counters["ratio"] = oursSum / refSum;
}

// --- Creating elements through the drawing cache -------------------------

template <class Make>
void runCreate(benchmark::State& state, Make make) {
    const int n = static_cast<int>(state.range(0));
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<ov_DataBase>();
        ov_DrawCache cache(db.get());
        const long before = allocationCount.load();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(make(cache, i));
        state.PauseTiming();
        allocations = allocationCount.load() - before;
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["allocations"] = static_cast<double>(allocations);
}

void BM_CreateVertices(benchmark::State& state) {
    runCreate(state, [](ov_DrawCache& c, int i) { return c.createVertex(ov_Vector(i, 0, 0)); });
}
void BM_CreateHalves(benchmark::State& state) {
    runCreate(state, [](ov_DrawCache& c, int) { return c.createHalf(); });
}
void BM_CreateEdges(benchmark::State& state) {
    runCreate(state, [](ov_DrawCache& c, int) { return c.createEdge(); });
}
void BM_CreateLoops(benchmark::State& state) {
    runCreate(state, [](ov_DrawCache& c, int) { return c.createLoop(); });
}
BENCHMARK(BM_CreateVertices)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateHalves)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateEdges)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateLoops)->Arg(1000000)->Unit(benchmark::kMillisecond);

// --- Deleting every element one by one ------------------------------------

// Creates n of a kind (untimed), then erases them all, in creation order
// (second argument 0) or in random order (1); the work per erase does not
// grow with n (in random order the growing working set costs cache misses).
template <class T, class Make, class Erase>
void runErase(benchmark::State& state, Make make, Erase erase) {
    const int n = static_cast<int>(state.range(0));
    const bool shuffled = state.range(1) != 0;
    std::mt19937 rng(1);
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<ov_DataBase>();
        ov_DrawCache cache(db.get());
        std::vector<T*> elements;
        elements.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) elements.push_back(make(cache));
        if (shuffled) std::shuffle(elements.begin(), elements.end(), rng);
        state.ResumeTiming();
        for (T* e : elements) benchmark::DoNotOptimize(erase(cache, e));
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_EraseVertices(benchmark::State& state) {
    runErase<ov_Vertex>(
        state, [](ov_DrawCache& c) { return c.createVertex(ov_Vector()); },
        [](ov_DrawCache& c, ov_Vertex* v) { return c.eraseVertex(v); });
}
void BM_EraseHalves(benchmark::State& state) {
    runErase<ov_Half>(
        state, [](ov_DrawCache& c) { return c.createHalf(); },
        [](ov_DrawCache& c, ov_Half* h) { return c.eraseHalf(h); });
}
void BM_EraseEdges(benchmark::State& state) {
    runErase<ov_Edge>(
        state, [](ov_DrawCache& c) { return c.createEdge(); },
        [](ov_DrawCache& c, ov_Edge* e) { return c.eraseEdge(e); });
}
void BM_EraseLoops(benchmark::State& state) {
    runErase<ov_Loop>(
        state, [](ov_DrawCache& c) { return c.createLoop(); },
        [](ov_DrawCache& c, ov_Loop* l) { return c.eraseLoop(l); });
}
BENCHMARK(BM_EraseVertices)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseHalves)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseEdges)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EraseLoops)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// Against the reference: a plain list from which each erase removes the
// first entry by a linear search (quadratic overall, so only the smaller
// sizes). Both erase the same edges in the same order.
void BM_EraseEdgesVsPlainList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool shuffled = state.range(1) != 0;
    std::mt19937 rng(1);
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i + 1;
    if (shuffled) std::shuffle(order.begin(), order.end(), rng);
    auto ours = [&] {
        ov_DataBase db;
        ov_DrawCache cache(&db);
        for (int i = 0; i < n; ++i) cache.createEdge();
        const double t0 = threadSeconds();
        for (int id : order) benchmark::DoNotOptimize(cache.eraseEdge(db.getEData(id)));
        return threadSeconds() - t0;
    };
    auto plain = [&] {
        ov_DataBase db;
        std::vector<ov_Edge*> list;
        for (int i = 0; i < n; ++i) list.push_back(db.GetNewEdge());
        const double t0 = threadSeconds();
        for (int id : order) {
            ov_Edge* e = db.getEData(id);
            list.erase(std::find(list.begin(), list.end(), e));
            benchmark::DoNotOptimize(db.DeleteEdge(id));
        }
        return threadSeconds() - t0;
    };
    compareAlternated(state, ours, plain);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EraseEdgesVsPlainList)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

// --- Tessellating large loops ---------------------------------------------

const double kPi = 3.14159265358979323846;

// Outlines scaled to 50 units: the convexity test of the clipping uses the
// absolute limit 1e-8, which a unit circle of 10,000 vertices falls below.
constexpr double kScale = 50.0;

// A seven-petal flower, the kind of outline the cap of a lathed part has:
// long runs of convex and concave corners.
std::vector<ov_Vector> flowerLoop(int n) {
    std::vector<ov_Vector> p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        double r = kScale * (1.0 + 0.3 * std::sin(7 * a));
        p.emplace_back(r * std::cos(a), r * std::sin(a), 0.0);
    }
    return p;
}

std::vector<ov_Vector> circleLoop(int n) {
    std::vector<ov_Vector> p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        p.emplace_back(kScale * std::cos(a), kScale * std::sin(a), 0.0);
    }
    return p;
}

// The procedure with every side tested for every candidate.
bool plainEarClip(const std::vector<ov_Vector>& P, const ov_Vector& N, std::vector<int>& out) {
    std::vector<int> cycle;
    for (int i = 0; i < static_cast<int>(P.size()); ++i) cycle.push_back(i);
    size_t pos = 0, attempts = 0;
    auto at = [&](size_t k) { return cycle[k % cycle.size()]; };
    while (cycle.size() > 3) {
        const size_t k = cycle.size();
        const int m = cycle[pos], p = at(pos + k - 1), q = at(pos + 1), pp = at(pos + k - 2);
        bool ok = N * ((P[m] - P[p]) ^ (P[q] - P[m])) > 1e-8;
        const ov_Vector U = P[p] - P[pp], V = P[m] - P[p], W = P[q] - P[p];
        const double c1 = N * (U ^ V), c2 = N * (U ^ W), c3 = N * (V ^ W);
        ok = ok && ((c1 > 0 && c2 > 0 && c3 > 0) || (c1 <= 0 && (c2 > 0 || c3 > 0)));
        const ov_Vector d1 = P[p] + 0.0001 * (P[q] - P[p]);
        const ov_Vector d2 = P[q] - 0.0001 * (P[q] - P[p]);
        for (size_t i = 0; i < k && ok; ++i) {
            const ov_Vector& a = P[cycle[i]];
            const ov_Vector& b = P[at(i + 1)];
            if (segmentsCross(a, b, d1, d2, false) || isOnSegment(a, b, d1, false) ||
                isOnSegment(a, b, d2, false) || isOnSegment(d1, d2, a, false) ||
                isOnSegment(d1, d2, b, false))
                ok = false;
        }
        if (ok) {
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

template <class Clip>
void runTessellate(benchmark::State& state, std::vector<ov_Vector> (*make)(int), Clip clip) {
    const std::vector<ov_Vector> points = make(static_cast<int>(state.range(0)));
    std::vector<int> tris;
    for (auto _ : state) {
        tris.clear();
        if (!clip(points, ov_Vector(0, 0, 1), tris)) state.SkipWithError("no triangulation");
        benchmark::DoNotOptimize(tris.data());
    }
    state.counters["triangles"] = static_cast<double>(tris.size() / 3);
}

void BM_TessellateFlower(benchmark::State& state) {
    runTessellate(state, flowerLoop, ov_EarClip);
}
void BM_TessellateCircle(benchmark::State& state) {
    runTessellate(state, circleLoop, ov_EarClip);
}
BENCHMARK(BM_TessellateFlower)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TessellateCircle)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Against the procedure that tests every side; the triangles must agree.
void compareTessellation(benchmark::State& state, std::vector<ov_Vector> (*make)(int)) {
    const std::vector<ov_Vector> points = make(static_cast<int>(state.range(0)));
    std::vector<int> a, b;
    auto timed = [&](auto clip, std::vector<int>& tris) {
        tris.clear();
        const double t0 = threadSeconds();
        if (!clip(points, ov_Vector(0, 0, 1), tris)) state.SkipWithError("no triangulation");
        return threadSeconds() - t0;
    };
    compareAlternated(
        state, [&] { return timed(ov_EarClip, a); }, [&] { return timed(plainEarClip, b); });
    if (a != b) state.SkipWithError("different triangles");
}
void BM_TessellateFlowerVsPlain(benchmark::State& state) {
    compareTessellation(state, flowerLoop);
}
void BM_TessellateCircleVsPlain(benchmark::State& state) {
    compareTessellation(state, circleLoop);
}
BENCHMARK(BM_TessellateFlowerVsPlain)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TessellateCircleVsPlain)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The whole loop path: collecting the cycle, the normal, then the clipping.
void BM_LoopMakeTesselateData(benchmark::State& state) {
    const std::vector<ov_Vector> points = flowerLoop(static_cast<int>(state.range(0)));
    ov_DataBase db;
    ov_Loop* loop = db.GetNewLoop();
    std::vector<ov_Half*> halves;
    for (const ov_Vector& p : points) {
        ov_Vertex* v = db.GetNewVertex();
        v->setPosition(p);
        ov_Half* h = db.GetNewHalf();
        h->setVertex(v);
        h->setLoop(loop);
        halves.push_back(h);
    }
    for (size_t i = 0; i < halves.size(); ++i) {
        halves[i]->setNext(halves[(i + 1) % halves.size()]);
        halves[(i + 1) % halves.size()]->setPrev(halves[i]);
    }
    loop->setOneHalf(halves[0]);
    for (auto _ : state) {
        loop->invalidate();
        if (!loop->MakeTesselateData()) state.SkipWithError("no triangulation");
        benchmark::DoNotOptimize(loop->getTesselateIndices().data());
    }
}
BENCHMARK(BM_LoopMakeTesselateData)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
