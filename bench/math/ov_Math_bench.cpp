#include <benchmark/benchmark.h>

#include <algorithm>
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

// Queries for n distinct vectors, each met `copies` times, in random order
// (as an indexed mesh hands over its corners).
std::vector<ov_Vector> makeQueries(int n, int copies) {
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

void runGetID(benchmark::State& state, int copies) {
    int n = static_cast<int>(state.range(0));
    std::vector<ov_Vector> queries = makeQueries(n, copies);
    for (auto _ : state) {
        ov_HeapBase<ov_Vector> index;
        int last = 0;
        for (const ov_Vector& v : queries) last = index.getID(v);
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(queries.size()));
    state.SetComplexityN(n);
}

void BM_HeapBaseGetIDDistinct(benchmark::State& state) {
    runGetID(state, 1);
}
void BM_HeapBaseGetIDSixCopies(benchmark::State& state) {
    runGetID(state, 6);
}

BENCHMARK(BM_HeapBaseGetIDDistinct)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_HeapBaseGetIDSixCopies)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
