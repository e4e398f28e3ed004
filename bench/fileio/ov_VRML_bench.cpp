// Reading a VRML 2.0 file with one Shape of 10^6 triangles (a wavy grid
// with shared corners, points comma-separated, about 50 MB) with merging
// on, against the peer library reading the same file into its scene graph
// and handing out the triangle arrays. The goal is at most 0.25x the peer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "fileio/ov_VRMLParser.h"
#include "shape/ov_IndexFaceSet.h"

#ifdef OV_BENCH_WITH_COIN
#include <Inventor/SbVec3f.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#endif

namespace {

constexpr int kColumns = 1001;
constexpr int kRows = 501;
constexpr int kTriangles = 2 * (kColumns - 1) * (kRows - 1);  // 10^6

// The file, written once per run by the engine's own writer and removed at
// the end of the run.
struct TestFile {
    std::string path;

    TestFile() {
        path = (std::filesystem::temp_directory_path() /
                ("ov_vrml_bench_" + std::to_string(::getpid()) + ".wrl"))
                   .string();
        std::vector<ov_Vector> v;
        v.reserve(static_cast<size_t>(kColumns) * kRows);
        for (int j = 0; j < kRows; ++j) {
            for (int i = 0; i < kColumns; ++i) {
                double x = -1 + 2.0 * i / (kColumns - 1), y = -1 + 2.0 * j / (kRows - 1);
                v.emplace_back(x, y, 0.1 * std::sin(8 * x) * std::cos(8 * y));
            }
        }
        std::vector<int> idx;
        idx.reserve(static_cast<size_t>(kTriangles) * 3);
        for (int j = 0; j + 1 < kRows; ++j) {
            for (int i = 0; i + 1 < kColumns; ++i) {
                int a = j * kColumns + i, b = a + 1, c = a + kColumns + 1, d = a + kColumns;
                idx.insert(idx.end(), {a, b, c, a, c, d});
            }
        }
        ov_IndexFaceSet set;
        set.makeIFSet(kTriangles, 3, idx.data(), static_cast<int>(v.size()), v.data(), 0);
        ov_Material m;
        m.setDiffuse(0.8, 0.6, 0.2);
        set.writeVRMLFile(path, &m, false);
    }
    ~TestFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::string& testFile() {
    static const TestFile file;
    return file.path;
}

// Mean processor time of the peer's read. The ratio is taken on processor
// time, which other work on a shared machine disturbs less than wall time.
double peerSeconds = 0.0;

double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

#ifdef OV_BENCH_WITH_COIN
void collectTriangle(void* data, SoCallbackAction*, const SoPrimitiveVertex* a,
                     const SoPrimitiveVertex* b, const SoPrimitiveVertex* c) {
    std::vector<float>& out = *static_cast<std::vector<float>*>(data);
    for (const SoPrimitiveVertex* p : {a, b, c}) {
        const SbVec3f& v = p->getPoint();
        out.insert(out.end(), {v[0], v[1], v[2]});
    }
}

void BM_PeerReadVRML(benchmark::State& state) {
    const std::string& path = testFile();
    SoDB::init();
    double total = 0.0;
    size_t triangles = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        SoInput in;
        if (!in.openFile(path.c_str())) {
            state.SkipWithError("the peer cannot open the file");
            return;
        }
        SoSeparator* root = SoDB::readAll(&in);
        if (root == nullptr) {
            state.SkipWithError("the peer cannot read the file");
            return;
        }
        root->ref();
        std::vector<float> corners;
        corners.reserve(static_cast<size_t>(kTriangles) * 9);
        SoCallbackAction action;
        action.addTriangleCallback(SoShape::getClassTypeId(), collectTriangle, &corners);
        action.apply(root);
        total += cpuSeconds() - start;
        root->unref();
        triangles = corners.size() / 9;
    }
    peerSeconds = total / static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["cpu_ms"] = 1e3 * peerSeconds;
}
BENCHMARK(BM_PeerReadVRML)->Unit(benchmark::kMillisecond)->Iterations(2);
#endif

void BM_ReadVRMLMerged(benchmark::State& state) {
    const std::string& path = testFile();
    double total = 0.0;
    int faces = 0, vertices = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        ov_IndexFaceSet set;
        if (!set.readVRMLFile(path, false, true)) {
            state.SkipWithError("the file cannot be read");
            return;
        }
        total += cpuSeconds() - start;
        faces = set.getFaceSize();
        vertices = set.getPosSize();
    }
    double mean = total / static_cast<double>(state.iterations());
    state.counters["triangles"] = faces;
    state.counters["vertices"] = vertices;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["cpu_ms"] = 1e3 * mean;
    if (peerSeconds > 0.0) state.counters["x_peer"] = mean / peerSeconds;
}
BENCHMARK(BM_ReadVRMLMerged)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
