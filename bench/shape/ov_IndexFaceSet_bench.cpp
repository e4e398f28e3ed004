// Face-set building and incremental normal repair. The repair after moving
// one vertex should cost about the same on a 10^6-triangle mesh as on a
// small one, since only the faces around the vertex are recomputed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "shape/ov_IndexFaceSet.h"

namespace {

// n x n vertex grid, two triangles per cell: 2 (n - 1)^2 triangles.
struct Grid {
    // Stored row by row, so the vertex in column i of row j has the 0-based index j * n + i.
    std::vector<ov_Vector> vertices;
    // The same triangles as in flat, in the same order, but with indices counted from 1.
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
            // For n = 4, the cell at i = 2, j = 1 has a = 6, b = 7, c = 11, d = 10. Both triangles
            // are counterclockwise seen from +z and share the edge a-c.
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
    // Half the triangles are cells, the root gives cells per side, and a side has one more vertex
    // than cells. For 1000000 this is lround(707.1) + 1 = 708, hence 2 x 707^2 = 999698 triangles;
    // for 100 it is 8, hence 98.
    return static_cast<int>(std::lround(std::sqrt(triangles / 2.0))) + 1;
}

void BM_MakeIFSetSequences(benchmark::State& state) {
    Grid g = makeGrid(sideFor(state.range(0)));
    for (auto _ : state) {
        // A new set in each pass makes every build start from nothing; its destruction is part of
        // the measured time.
        ov_IndexFaceSet s;
        benchmark::DoNotOptimize(s.makeIFSet(&g.vertices, &g.faces, nullptr, false));
    }
    state.counters["triangles"] = static_cast<double>(g.faces.size());
}
BENCHMARK(BM_MakeIFSetSequences)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Reference for the build above: the same arrays (float positions, 0-based
// indices, unique edges, face and vertex normals) filled by plain loops with
// no validation, no clearing and no bookkeeping.
void BM_PlainFillSequences(benchmark::State& state) {
    Grid g = makeGrid(sideFor(state.range(0)));
    for (auto _ : state) {
        std::vector<ov_FVector> positions;
        positions.reserve(g.vertices.size());
        for (const ov_Vector& v : g.vertices) positions.emplace_back(v);
        std::vector<int32_t> indices;
        indices.reserve(g.faces.size() * 3);
        for (const auto& f : g.faces)
            for (int i : f) indices.push_back(i - 1);
        // Edges: bucket under the smaller end, keep the first of each pair.
        const size_t nv = positions.size();
        // Counts are stored one place to the right, so that after the running sum start[v] is
        // where bucket v begins and start[v + 1] where it ends. Counts 2, 0, 1 are held as 0, 2,
        // 0, 1 and become 0, 2, 2, 3.
        std::vector<int32_t> start(nv + 1, 0);
        for (size_t i = 0; i < indices.size(); ++i) {
            // The edge goes from this corner to the next one of the same triangle; the third
            // corner (i % 3 == 2) wraps back to the first.
            int32_t a = indices[i], b = indices[i % 3 == 2 ? i - 2 : i + 1];
            ++start[static_cast<size_t>(std::min(a, b)) + 1];
        }
        for (size_t v = 0; v < nv; ++v) start[v + 1] += start[v];
        // fill is a copy used as the write position of each bucket, because start is still needed
        // unchanged to read the buckets back.
        std::vector<int32_t> larger(indices.size()), fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < indices.size(); ++i) {
            int32_t a = indices[i], b = indices[i % 3 == 2 ? i - 2 : i + 1];
            larger[static_cast<size_t>(fill[static_cast<size_t>(std::min(a, b))]++)] = std::max(a, b);
        }
        // seen[hi] holds the last smaller end that met hi, so nothing has to be cleared between
        // buckets; -1 matches no vertex. In the first cell the diagonal puts n + 1 into bucket 0
        // twice, and the second one is skipped.
        std::vector<int32_t> seen(nv, -1), edges;
        edges.reserve(larger.size() * 2);
        for (size_t lo = 0; lo < nv; ++lo) {
            for (int32_t i = start[lo]; i < start[lo + 1]; ++i) {
                int32_t hi = larger[static_cast<size_t>(i)];
                if (seen[static_cast<size_t>(hi)] == static_cast<int32_t>(lo)) continue;
                seen[static_cast<size_t>(hi)] = static_cast<int32_t>(lo);
                edges.push_back(static_cast<int32_t>(lo));
                edges.push_back(hi);
            }
        }
        std::vector<ov_FVector> faceNormals;
        faceNormals.reserve(g.faces.size());
        std::vector<double> sums(nv * 3, 0.0);
        auto unit = [](double& x, double& y, double& z) {
            double l = x * x + y * y + z * z;
            // l is still the squared length here, so vectors shorter than 1e-6 stay as they are
            // rather than being divided by almost nothing.
            if (l < 1e-12) return;
            l = std::sqrt(l);
            x /= l, y /= l, z /= l;
        };
        for (size_t f = 0; f < g.faces.size(); ++f) {
            const ov_FVector& a = positions[static_cast<size_t>(indices[3 * f])];
            const ov_FVector& b = positions[static_cast<size_t>(indices[3 * f + 1])];
            const ov_FVector& c = positions[static_cast<size_t>(indices[3 * f + 2])];
            double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
            double vx = double(c.x) - b.x, vy = double(c.y) - b.y, vz = double(c.z) - b.z;
            // Cross product of the edges a-b and b-c. It equals that of a-b and a-c, since a-c is
            // the sum of the two edges. Counterclockwise faces get a normal towards +z.
            double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            unit(nx, ny, nz);
            ov_FVector n;
            n.x = static_cast<float>(nx), n.y = static_cast<float>(ny), n.z = static_cast<float>(nz);
            faceNormals.push_back(n);
            for (int k = 0; k < 3; ++k) {
                double* s = &sums[3 * static_cast<size_t>(indices[3 * f + k])];
                // The face normal already has unit length, so each face weighs the same at its
                // vertices whatever its area.
                s[0] += n.x, s[1] += n.y, s[2] += n.z;
            }
        }
        std::vector<ov_FVector> vertexNormals;
        vertexNormals.reserve(nv);
        for (size_t v = 0; v < nv; ++v) {
            double* s = &sums[3 * v];
            unit(s[0], s[1], s[2]);
            ov_FVector n;
            n.x = static_cast<float>(s[0]), n.y = static_cast<float>(s[1]), n.z = static_cast<float>(s[2]);
            vertexNormals.push_back(n);
        }
        // Making the pointers escape keeps the compiler from dropping the loops that filled these
        // arrays.
        benchmark::DoNotOptimize(edges.data());
        benchmark::DoNotOptimize(vertexNormals.data());
        benchmark::DoNotOptimize(faceNormals.data());
    }
    state.counters["triangles"] = static_cast<double>(g.faces.size());
}
BENCHMARK(BM_PlainFillSequences)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
    // The vertex in the middle row and column: for n = 708 it is 354 * 708 + 354 = 250986. Being
    // inside the grid it touches six triangles, whatever the mesh size.
    const int v = (n / 2) * n + n / 2;
    ov_Vector p = s.getPosVec(v);
    // Warm up: the vertex-to-face table is built on the first repair.
    s.moveVPosition(v, p);
    s.updateVertexNormals();
    double z = 0.0;
    for (auto _ : state) {
        // z grows in every pass, so each move gives the vertex a new position and the repair has a
        // real change to work on. x and y stay as they were.
        z += 0.001;
        s.moveVPosition(v, p.x, p.y, z);
        s.updateVertexNormals();
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = s.getFaceSize();
    // Taken from the last repair, so the work per move can be compared between the mesh sizes
    // alongside the time.
    state.counters["facesRecomputed"] = s.getLastUpdateFaceCount();
}
// These sizes become 98, 10082 and 999698 triangles after rounding to a square grid.
BENCHMARK(BM_UpdateVertexNormalsAfterOneMove)->Arg(100)->Arg(10000)->Arg(1000000);

}  // namespace
