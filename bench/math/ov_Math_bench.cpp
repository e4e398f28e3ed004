#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "math/ov_HeapBase.h"
#include "math/ov_Matrix.h"

namespace {

ov_Matrix randomMatrix(std::mt19937& rng) {
    std::uniform_real_distribution<double> d(-10, 10);
    ov_Matrix m;
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j) m[i][j] = d(rng);
    return m;
}

void BM_MatrixProduct(benchmark::State& state) {
    std::mt19937 rng(1);
    ov_Matrix a = randomMatrix(rng), b = randomMatrix(rng);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        ov_Matrix c = a * b;
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_MatrixProduct);

void BM_MatrixGeneralInverse(benchmark::State& state) {
    std::mt19937 rng(2);
    ov_Matrix a = randomMatrix(rng);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        ov_Matrix inv = a;
        bool ok = inv.invert();
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(inv);
    }
}
BENCHMARK(BM_MatrixGeneralInverse);

// ---------------------------------------------------------------------------
// The vector index against a std::map with the same tolerant ordering (the
// obvious alternative a reader could use), and on tolerance chains against
// the same index on separated input. Both contenders run in every iteration,
// in alternating order, so that load from other processes hits both alike,
// and each is timed in CPU time of this thread, which waiting for a core on
// a shared machine does not inflate. The reported time is ours; the counters
// give both and their ratio (of the sums, and of the fastest runs).

struct TolerantLess {
    static int component(double a, double b) {
        if (std::fabs(a - b) < OV_VECTOR_EPSILON) return 0;
        return a < b ? -1 : 1;
    }
    bool operator()(const ov_Vector& a, const ov_Vector& b) const {
        int c = component(a.x, b.x);
        if (c == 0) c = component(a.y, b.y);
        if (c == 0) c = component(a.z, b.z);
        return c < 0;
    }
};

// Merges as a reader would with a map: find or insert, IDs by first insertion.
class TolerantMap {
  public:
    int getID(const ov_Vector& v) {
        auto it = map.lower_bound(v);
        if (it != map.end() && !map.key_comp()(v, it->first)) return it->second;
        int id = static_cast<int>(map.size()) + 1;
        map.emplace_hint(it, v, id);
        return id;
    }
    int size() const { return static_cast<int>(map.size()); }

  private:
    std::map<ov_Vector, int, TolerantLess> map;
};

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

size_t heapInUse() {
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

struct Run {
    double seconds = 0;
    size_t bytes = 0;  // heap held by the index after the last query
    int size = 0;
    long long checksum = 0;
};

template <class Index>
Run runIndex(const std::vector<ov_Vector>& queries) {
    Run r;
    size_t before = heapInUse();
    double t0 = threadSeconds();
    {
        Index index;
        long long sum = 0;
        for (const ov_Vector& v : queries) sum += index.getID(v);
        r.bytes = heapInUse() - before;
        r.size = index.size();
        r.checksum = sum;
    }
    r.seconds = threadSeconds() - t0;
    return r;
}

// Runs both contenders once per iteration, alternating which goes first.
void compareAlternated(benchmark::State& state, const std::function<Run()>& ours,
                       const std::function<Run()>& reference) {
    double oursSum = 0, refSum = 0, oursMin = 1e300, refMin = 1e300;
    Run a, b;
    bool oursFirst = true;
    for (auto _ : state) {
        if (oursFirst) {
            a = ours();
            b = reference();
        } else {
            b = reference();
            a = ours();
        }
        oursFirst = !oursFirst;
        benchmark::DoNotOptimize(a.checksum);
        benchmark::DoNotOptimize(b.checksum);
        state.SetIterationTime(a.seconds);
        oursSum += a.seconds;
        refSum += b.seconds;
        oursMin = std::min(oursMin, a.seconds);
        refMin = std::min(refMin, b.seconds);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1e3 * oursSum / n;
    state.counters["ref_ms"] = 1e3 * refSum / n;
    state.counters["ratio"] = oursSum / refSum;
    state.counters["ratio_min"] = oursMin / refMin;
    state.counters["ours_size"] = a.size;
    state.counters["ref_size"] = b.size;
    state.counters["ours_B_per_vec"] = a.size ? static_cast<double>(a.bytes) / a.size : 0;
    state.counters["ref_B_per_vec"] = b.size ? static_cast<double>(b.bytes) / b.size : 0;
}

// Queries for n distinct random vectors, each met `copies` times, in random
// order.
std::vector<ov_Vector> makeRandomQueries(int n, int copies) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> d(-1000, 1000);
    std::vector<ov_Vector> distinct;
    distinct.reserve(n);
    for (int i = 0; i < n; ++i) distinct.emplace_back(d(rng), d(rng), d(rng));
    std::vector<ov_Vector> queries;
    queries.reserve(static_cast<size_t>(n) * copies);
    for (int c = 0; c < copies; ++c)
        queries.insert(queries.end(), distinct.begin(), distinct.end());
    std::shuffle(queries.begin(), queries.end(), rng);
    return queries;
}

void runRandom(benchmark::State& state, int copies) {
    std::vector<ov_Vector> queries = makeRandomQueries(static_cast<int>(state.range(0)), copies);
    compareAlternated(
        state, [&] { return runIndex<ov_HeapBase<ov_Vector>>(queries); },
        [&] { return runIndex<TolerantMap>(queries); });
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
}

void BM_HeapBaseRandomDistinct_vsMap(benchmark::State& state) {
    runRandom(state, 1);
}
void BM_HeapBaseRandomSixCopies_vsMap(benchmark::State& state) {
    runRandom(state, 6);
}
BENCHMARK(BM_HeapBaseRandomDistinct_vsMap)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_HeapBaseRandomSixCopies_vsMap)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The corners of a closed latitude-longitude sphere of radius 1 with
// `slices` meridians and `stacks` bands, 2 * slices * (stacks - 1)
// triangles, face by face as a mesh file lists them. Every corner of a
// vertex carries the same bits. The trigonometry leaves values such as
// 6.1e-17 where the exact coordinate is 0, next to the poles' exact zeros,
// as in real meshes.
std::vector<ov_Vector> makeSphereCorners(int slices, int stacks) {
    const double pi = std::acos(-1.0);
    auto vertex = [&](int band, int slice) {
        if (band == 0) return ov_Vector(0, 1, 0);
        if (band == stacks) return ov_Vector(0, -1, 0);
        double t = pi * band / stacks, p = 2 * pi * (slice % slices) / slices;
        return ov_Vector(std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p));
    };
    std::vector<ov_Vector> corners;
    corners.reserve(static_cast<size_t>(6) * slices * (stacks - 1));
    for (int band = 0; band < stacks; ++band) {
        for (int s = 0; s < slices; ++s) {
            ov_Vector a = vertex(band, s), b = vertex(band, s + 1);
            ov_Vector c = vertex(band + 1, s), d = vertex(band + 1, s + 1);
            if (band != 0) corners.insert(corners.end(), {a, c, b});
            if (band != stacks - 1) corners.insert(corners.end(), {b, c, d});
        }
    }
    return corners;
}

// Number of distinct values of a coordinate that lie within the component
// tolerance of another distinct value: nonzero means the ordering is not
// transitive on the input.
int closeValues(const std::vector<ov_Vector>& q, double ov_Vector::*c) {
    std::vector<double> v;
    v.reserve(q.size());
    for (const ov_Vector& p : q) v.push_back(p.*c);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    int n = 0;
    for (size_t i = 1; i < v.size(); ++i) n += v[i] - v[i - 1] < OV_VECTOR_EPSILON;
    return n;
}

// 10^6 triangles, 500002 vertices, 3 x 10^6 corners.
void BM_HeapBaseSphereCorners_vsMap(benchmark::State& state) {
    static const std::vector<ov_Vector> corners = makeSphereCorners(1000, 501);
    compareAlternated(
        state, [&] { return runIndex<ov_HeapBase<ov_Vector>>(corners); },
        [&] { return runIndex<TolerantMap>(corners); });
    state.counters["corners"] = static_cast<double>(corners.size());
    state.counters["close_x"] = closeValues(corners, &ov_Vector::x);
    state.counters["close_z"] = closeValues(corners, &ov_Vector::z);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corners.size()));
}
BENCHMARK(BM_HeapBaseSphereCorners_vsMap)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);

// n distinct vectors in groups of 8 whose members step by `step` in the
// chained components (x alone, or all three); the other components are
// random. A step below the tolerance chains the members into one run of
// "equal" values whose order is decided by the next component; a step well
// above it keeps them apart. Each vector is met 6 times, in random order.
std::vector<ov_Vector> makeChainQueries(int n, double step, bool allComponents) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> d(-1000, 1000);
    std::vector<ov_Vector> distinct;
    distinct.reserve(n);
    for (int i = 0; i < n; ++i) {
        double base = i / 8, k = step * (i % 8);
        if (allComponents) {
            double b2 = std::floor(d(rng)), b3 = std::floor(d(rng));
            distinct.emplace_back(base + k, b2 + k, b3 + k);
        } else {
            distinct.emplace_back(base + k, d(rng), d(rng));
        }
    }
    std::vector<ov_Vector> queries;
    queries.reserve(static_cast<size_t>(n) * 6);
    for (int c = 0; c < 6; ++c) queries.insert(queries.end(), distinct.begin(), distinct.end());
    std::shuffle(queries.begin(), queries.end(), rng);
    return queries;
}

void runChain(benchmark::State& state, bool allComponents) {
    int n = static_cast<int>(state.range(0));
    std::vector<ov_Vector> chained = makeChainQueries(n, 0.6e-12, allComponents);
    std::vector<ov_Vector> separated = makeChainQueries(n, 1e-3, allComponents);
    compareAlternated(
        state, [&] { return runIndex<ov_HeapBase<ov_Vector>>(chained); },
        [&] { return runIndex<ov_HeapBase<ov_Vector>>(separated); });
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(chained.size()));
}

// Reference: the same index on the same shape of input with separated values.
void BM_HeapBaseChainX_vsClean(benchmark::State& state) {
    runChain(state, false);
}
void BM_HeapBaseChainXYZ_vsClean(benchmark::State& state) {
    runChain(state, true);
}
BENCHMARK(BM_HeapBaseChainX_vsClean)
    ->Arg(100000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_HeapBaseChainXYZ_vsClean)
    ->Arg(100000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
