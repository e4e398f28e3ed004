// Face-set building and incremental normal repair. The repair after moving
// one vertex should cost about the same on a 10^6-triangle mesh as on a
// small one, since only the faces around the vertex are recomputed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "shape/ov_IndexFaceSet.h"

namespace {

// n x n vertex grid, two triangles per cell: 2 (n - 1)^2 triangles.
struct Grid {
    std::vector<ov_Vector> vertices;
    std::vector<std::vector<int>> faces;
    std::vector<int> flat;  // 0-based, for the flat builder
};

Grid makeGrid(int n) {
    Grid g;
    g.vertices.reserve(static_cast<size_t>(n) * n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i)
            g.vertices.emplace_back(i, j, std::sin(i * 0.1) * std::cos(j * 0.1));
    }
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            int a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
            g.faces.push_back({a + 1, b + 1, c + 1});
            g.faces.push_back({a + 1, c + 1, d + 1});
            g.flat.insert(g.flat.end(), {a, b, c, a, c, d});
        }
    }
    return g;
}

// Side length giving about the requested number of triangles.
int sideFor(int64_t triangles) {
    return static_cast<int>(std::lround(std::sqrt(triangles / 2.0))) + 1;
}

void BM_MakeIFSetSequences(benchmark::State& state) {
    Grid g = makeGrid(sideFor(state.range(0)));
    for (auto _ : state) {
        ov_IndexFaceSet s;
        benchmark::DoNotOptimize(s.makeIFSet(&g.vertices, &g.faces, nullptr, false));
    }
    state.counters["triangles"] = static_cast<double>(g.faces.size());
}
BENCHMARK(BM_MakeIFSetSequences)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_MakeIFSetFlat(benchmark::State& state) {
    Grid g = makeGrid(sideFor(state.range(0)));
    int faceCount = static_cast<int>(g.faces.size());
    int vertexCount = static_cast<int>(g.vertices.size());
    for (auto _ : state) {
        ov_IndexFaceSet s;
        benchmark::DoNotOptimize(
            s.makeIFSet(faceCount, 3, g.flat.data(), vertexCount, g.vertices.data(), 0));
        s.updateVertexNormals();  // first use makes every normal
    }
    state.counters["triangles"] = faceCount;
}
BENCHMARK(BM_MakeIFSetFlat)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_UpdateVertexNormalsAfterOneMove(benchmark::State& state) {
    const int n = sideFor(state.range(0));
    Grid g = makeGrid(n);
    ov_IndexFaceSet s;
    s.makeIFSet(&g.vertices, &g.faces, nullptr, false);
    const int v = (n / 2) * n + n / 2;
    ov_Vector p = s.getPosVec(v);
    // Warm up: the vertex-to-face table is built on the first repair.
    s.moveVPosition(v, p);
    s.updateVertexNormals();
    double z = 0.0;
    for (auto _ : state) {
        z += 0.001;
        s.moveVPosition(v, p.x, p.y, z);
        s.updateVertexNormals();
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = s.getFaceSize();
    state.counters["facesRecomputed"] = s.getLastUpdateFaceCount();
}
BENCHMARK(BM_UpdateVertexNormalsAfterOneMove)->Arg(100)->Arg(10000)->Arg(1000000);

}  // namespace
