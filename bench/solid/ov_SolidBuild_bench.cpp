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

#include "appearance/ov_Palette.h"
#include "shape/ov_SolidBase.h"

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

// The smallest concrete solid shape, with its own database.
struct Storage {
    ov_DataBase ownDb;
    ov_Palette ownPalette;
};
class BenchSolid : private Storage, public ov_SolidBase {
  public:
    BenchSolid() : ov_SolidBase(&ownDb) { setPaletteData(&ownPalette); }
    bool readSMFFile(const std::string&) override { return false; }
    bool readVRMLFile(const std::string&, bool, bool) override { return false; }
    bool readSTLFile(const std::string&, bool, double) override { return false; }
    bool readHRCFile(const std::string&) override { return false; }
    bool readRDSFile(const std::string&, bool) override { return false; }
    bool readDXFFile(const std::string&, bool) override { return false; }
    bool readMQOFile(const std::string&, const std::string&, bool, bool, bool) override {
        return false;
    }
    bool writeVRMLAnimationFile(const std::string&, const std::vector<double>&,
                                const std::vector<ov_Vector>&, const ov_Material*, bool) override {
        return false;
    }
    bool writeVRMLFile(const std::string&, const ov_Material*, bool) override { return false; }
    bool writeSTLFile(const std::string&) override { return false; }
    bool writeDXFFile(const std::string&, bool) override { return false; }
};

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

Result buildOurs(const Mesh& mesh, bool& ok) {
    BenchSolid solid;
    const long long base = heapInUse.load();
    heapPeak = base;
    const double t0 = threadSeconds();
    ok = solid.makeIFSet(&mesh.positions, &mesh.faces, nullptr, true);
    const double t1 = threadSeconds();
    return {t1 - t0, heapPeak.load() - base};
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
    for (auto _ : state) {
        bool okOurs = false, okPeer = false;
        Result a, b;
        if (oursFirst) {
            a = buildOurs(mesh, okOurs);
            b = buildPeer(mesh, okPeer);
        } else {
            b = buildPeer(mesh, okPeer);
            a = buildOurs(mesh, okOurs);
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
