// Building a half-edge solid from indexed triangles through the solid
// shape's builder slot, against a peer half-edge library built from the
// same arrays: a closed torus and an open grid of about 10^6 triangles each.
// Times are thread CPU times, the two contenders alternating; memory is the
// peak of heap bytes in use during the build, above what was in use before.

#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "support/ov_TestSolid.h"

// Heap bytes in use and their peak, for the memory comparison.
static std::atomic<long long> heapInUse{0};
static std::atomic<long long> heapPeak{0};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
constexpr std::size_t kHeader = 16;  // keeps the block size and the alignment
}

void* operator new(std::size_t size) {
    char* p = static_cast<char*>(std::malloc(size + kHeader));
    if (!p) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(p) = size;
    const long long now = heapInUse += static_cast<long long>(size);
    long long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return p + kHeader;
}
void operator delete(void* q) noexcept {
    if (!q) return;
    char* p = static_cast<char*>(q) - kHeader;
    heapInUse -= static_cast<long long>(*reinterpret_cast<std::size_t*>(p));
    std::free(p);
}
void operator delete(void* q, std::size_t) noexcept {
    operator delete(q);
}
#pragma GCC diagnostic pop

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using PeerMesh = CGAL::Surface_mesh<Kernel::Point_3>;

double threadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

struct Mesh {
    std::vector<ov_Vector> positions;
    std::vector<std::vector<int>> faces;  // 1-based
};

// A torus of n x m quads, each split into two triangles: closed, every
// vertex shared by six triangles.
Mesh torus(int n, int m) {
    Mesh mesh;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i) {
        const double u = 2 * pi * i / n;
        for (int j = 0; j < m; ++j) {
            const double v = 2 * pi * j / m;
            mesh.positions.emplace_back((2 + std::cos(v)) * std::cos(u),
                                        (2 + std::cos(v)) * std::sin(u), std::sin(v));
        }
    }
    auto id = [&](int i, int j) { return (i % n) * m + (j % m) + 1; };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            mesh.faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            mesh.faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    }
    return mesh;
}

// An open grid of n x m quads split into triangles: its rim is one boundary.
Mesh grid(int n, int m) {
    Mesh mesh;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= m; ++j) mesh.positions.emplace_back(i * 0.01, j * 0.01, 0.0);
    auto id = [&](int i, int j) { return i * (m + 1) + j + 1; };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            mesh.faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            mesh.faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    }
    return mesh;
}

struct Result {
    double seconds;
    long long peakBytes;
};

struct Counts {
    long long vertices, halves, edges, loops;
};

Result buildOurs(const Mesh& mesh, bool& ok, Counts& counts) {
    ov_test::TestSolid solid;
    const long long base = heapInUse.load();
    heapPeak = base;
    const double t0 = threadSeconds();
    ok = solid.makeIFSet(&mesh.positions, &mesh.faces, nullptr, true);
    const double t1 = threadSeconds();
    counts = {solid.db.getVNum(), solid.db.getHNum(), solid.db.getENum(), solid.db.getLNum()};
    return {t1 - t0, heapPeak.load() - base};
}

// The least heap the element model needs for a built mesh: each element
// object, its entry in its kind's pointer sequence and its byte in the
// identifier administrator. Everything else a build holds is above this.
double floorBytes(const Counts& c) {
    const auto perElement = [](std::size_t objectSize) {
        return static_cast<double>(objectSize + sizeof(void*) + 1);
    };
    return static_cast<double>(c.vertices) * perElement(sizeof(ov_Vertex)) +
           static_cast<double>(c.halves) * perElement(sizeof(ov_Half)) +
           static_cast<double>(c.edges) * perElement(sizeof(ov_Edge)) +
           static_cast<double>(c.loops) * perElement(sizeof(ov_Loop));
}

Result buildPeer(const Mesh& mesh, bool& ok) {
    PeerMesh peer;
    const long long base = heapInUse.load();
    heapPeak = base;
    const double t0 = threadSeconds();
    std::vector<PeerMesh::Vertex_index> v;
    v.reserve(mesh.positions.size());
    for (const ov_Vector& p : mesh.positions) v.push_back(peer.add_vertex({p.x, p.y, p.z}));
    ok = true;
    for (const std::vector<int>& f : mesh.faces) {
        const auto face =
            peer.add_face(v[static_cast<size_t>(f[0] - 1)], v[static_cast<size_t>(f[1] - 1)],
                          v[static_cast<size_t>(f[2] - 1)]);
        if (face == PeerMesh::null_face()) ok = false;
    }
    const double t1 = threadSeconds();
    return {t1 - t0, heapPeak.load() - base};
}

void runBuild(benchmark::State& state, const Mesh& mesh) {
    double oursSum = 0, peerSum = 0;
    long long oursPeak = 0, peerPeak = 0;
    bool oursFirst = true;
    Counts counts{};
    for (auto _ : state) {
        bool okOurs = false, okPeer = false;
        Result a, b;
        if (oursFirst) {
            a = buildOurs(mesh, okOurs, counts);
            b = buildPeer(mesh, okPeer);
        } else {
            b = buildPeer(mesh, okPeer);
            a = buildOurs(mesh, okOurs, counts);
        }
        oursFirst = !oursFirst;
        if (!okOurs || !okPeer) {
            state.SkipWithError("a build failed");
            return;
        }
        state.SetIterationTime(a.seconds);
        oursSum += a.seconds;
        peerSum += b.seconds;
        oursPeak = std::max(oursPeak, a.peakBytes);
        peerPeak = std::max(peerPeak, b.peakBytes);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1e3 * oursSum / n;
    state.counters["peer_ms"] = 1e3 * peerSum / n;
    state.counters["time_ratio"] = oursSum / peerSum;
    state.counters["ours_MB"] = static_cast<double>(oursPeak) / 1e6;
    state.counters["peer_MB"] = static_cast<double>(peerPeak) / 1e6;
    state.counters["memory_ratio"] = static_cast<double>(oursPeak) / static_cast<double>(peerPeak);
    state.counters["triangles"] = static_cast<double>(mesh.faces.size());
    // Element object sizes in bytes, and the least heap this element model
    // can take for the mesh, against the peer's peak.
    state.counters["sizeof_V"] = static_cast<double>(sizeof(ov_Vertex));
    state.counters["sizeof_H"] = static_cast<double>(sizeof(ov_Half));
    state.counters["sizeof_E"] = static_cast<double>(sizeof(ov_Edge));
    state.counters["sizeof_L"] = static_cast<double>(sizeof(ov_Loop));
    state.counters["floor_MB"] = floorBytes(counts) / 1e6;
    state.counters["floor_ratio"] = floorBytes(counts) / static_cast<double>(peerPeak);
}

void BM_BuildClosedTorus(benchmark::State& state) {
    static const Mesh mesh = torus(1000, 500);
    runBuild(state, mesh);
}
BENCHMARK(BM_BuildClosedTorus)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

void BM_BuildOpenGrid(benchmark::State& state) {
    static const Mesh mesh = grid(1000, 500);
    runBuild(state, mesh);
}
BENCHMARK(BM_BuildOpenGrid)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
