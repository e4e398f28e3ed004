// Reading a 10^6-triangle text STL with merging and a 10^6-face 3DFACE DXF,
// against the peer importer on the same files. Each contender's peak
// resident memory is measured in a fresh child process (this program run
// with --peak-rss), so neither contender's memory shows in the other's.
// Both contenders read on one thread, so the ratio printed at the end is
// taken on processor time, which a busy machine disturbs less than the
// wall clock; the contenders take turns within each round.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fileio/ov_DXFOut.h"
#include "fileio/ov_STLOut.h"
#include "shape/ov_IndexFaceSet.h"

#ifdef OV_BENCH_HAVE_PEER
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#endif

extern char** environ;

namespace {

constexpr int kRing = 1000;  // torus: kRing x kTube vertices, 2 triangles per cell
constexpr int kTube = 500;

// A closed torus of 2 x kRing x kTube triangles near the origin, with every
// corner shared by six triangles.
void makeTorus(ov_IndexFaceSet& set) {
    std::vector<ov_Vector> v;
    v.reserve(static_cast<size_t>(kRing) * kTube);
    const double pi = std::acos(-1.0);
    for (int i = 0; i < kRing; ++i) {
        double u = 2 * pi * i / kRing;
        for (int j = 0; j < kTube; ++j) {
            double w = 2 * pi * j / kTube;
            double r = 1.0 + 0.3 * std::cos(w);
            v.emplace_back(r * std::cos(u), 0.3 * std::sin(w), r * std::sin(u));
        }
    }
    std::vector<std::vector<int>> f;
    f.reserve(static_cast<size_t>(2) * kRing * kTube);
    for (int i = 0; i < kRing; ++i) {
        for (int j = 0; j < kTube; ++j) {
            int a = i * kTube + j + 1;
            int b = ((i + 1) % kRing) * kTube + j + 1;
            int c = ((i + 1) % kRing) * kTube + (j + 1) % kTube + 1;
            int d = i * kTube + (j + 1) % kTube + 1;
            f.push_back({a, b, c});
            f.push_back({a, c, d});
        }
    }
    set.makeIFSet(&v, &f);
}

struct Files {
    std::string folder, stl, dxf;
    Files() {
        char pattern[] = "/tmp/ov_model_files_bench_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        folder = pattern;
        stl = folder + "/torus.stl";
        dxf = folder + "/torus.dxf";
        ov_IndexFaceSet torus;
        makeTorus(torus);
        ov_STLOut(&torus).writeFile(stl);
        ov_DXFOut(&torus).writeFile(dxf, false);
    }
    ~Files() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

Files& files() {
    static Files f;
    return f;
}

// One read of a file by one contender; true when it produced faces.
bool readOnce(const std::string& what, const std::string& path, size_t* faces) {
    if (what == "ours-stl" || what == "ours-dxf" || what == "ours-dxf-merge") {
        ov_IndexFaceSet set;
        bool ok = what == "ours-stl" ? set.readSTLFile(path, true, 0.0)
                                     : set.readDXFFile(path, what == "ours-dxf-merge");
        *faces = static_cast<size_t>(set.getFaceSize());
        return ok;
    }
#ifdef OV_BENCH_HAVE_PEER
    unsigned flags = what == "peer-stl" ? aiProcess_JoinIdenticalVertices : 0u;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, flags);
    *faces = 0;
    if (scene == nullptr) return false;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) *faces += scene->mMeshes[m]->mNumFaces;
    return true;
#else
    return false;
#endif
}

// The high-water mark of this process's resident memory, in MB, or -1.
// Unlike the resource usage the parent gets from wait, it covers only the
// memory of the program image now running, not what the process held
// before it started this program.
double ownPeakRSS() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    char line[256];
    double mb = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) mb = std::atof(line + 6) / 1024.0;
    }
    std::fclose(status);
    return mb;
}

// Peak resident memory (MB) of a fresh process doing one read, or -1.
double peakRSS(const std::string& what, const std::string& path) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string report = files().folder + "/peak.txt";
    std::vector<std::string> args = {self, "--peak-rss", what, path, report};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    double mb = -1;
    if (std::FILE* f = std::fopen(report.c_str(), "r")) {
        if (std::fscanf(f, "%lf", &mb) != 1) mb = -1;
        std::fclose(f);
    }
    return mb;
}

std::map<std::string, double>& secondsPerRead() {
    static std::map<std::string, double> m;
    return m;
}

// Reads the file by every contender in turn, round after round, so that a
// change in the machine's load falls on all of them alike; the processor
// time per read of each is kept for the ratios printed at the end.
void runAlternating(benchmark::State& state, const std::vector<std::string>& contenders,
                    const std::string& path) {
    if (path.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::vector<double> total(contenders.size(), 0.0);
    std::vector<size_t> faces(contenders.size(), 0);
    int64_t rounds = 0;
    for (auto _ : state) {
        for (size_t c = 0; c < contenders.size(); ++c) {
            std::clock_t start = std::clock();
            if (!readOnce(contenders[c], path, &faces[c])) {
                state.SkipWithError(("read failed: " + contenders[c]).c_str());
                return;
            }
            total[c] += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        }
        ++rounds;
    }
    for (size_t c = 0; c < contenders.size(); ++c) {
        const std::string& who = contenders[c];
        double perRead = total[c] / static_cast<double>(rounds);
        secondsPerRead()[who] = perRead;
        state.counters[who + "_cpu_s"] = perRead;
        state.counters[who + "_peak_rss_MB"] = peakRSS(who, path);
    }
    state.counters["faces"] = static_cast<double>(faces[0]);
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}

#ifdef OV_BENCH_HAVE_PEER
const std::vector<std::string> kSTLContenders = {"ours-stl", "peer-stl"};
const std::vector<std::string> kDXFContenders = {"ours-dxf", "peer-dxf", "ours-dxf-merge"};
#else
const std::vector<std::string> kSTLContenders = {"ours-stl"};
const std::vector<std::string> kDXFContenders = {"ours-dxf", "ours-dxf-merge"};
#endif

void BM_STLTextMerge(benchmark::State& state) {
    runAlternating(state, kSTLContenders, files().stl);
}
void BM_DXF3DFace(benchmark::State& state) {
    runAlternating(state, kDXFContenders, files().dxf);
}
BENCHMARK(BM_STLTextMerge)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DXF3DFace)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A goal of 0 prints the ratio alone: the case is shown for comparison.
void printRatio(const char* label, const char* ours, const char* peer, double goal) {
    auto& m = secondsPerRead();
    if (m.count(ours) == 0 || m.count(peer) == 0 || m[peer] <= 0) return;
    double ratio = m[ours] / m[peer];
    std::printf("%-28s processor time per read: ours %.3f s, peer %.3f s, ratio %.3f", label,
                m[ours], m[peer], ratio);
    if (goal > 0)
        std::printf(" (goal <= %.2f): %s\n", goal, ratio <= goal ? "met" : "NOT met");
    else
        std::printf(" (no goal; the peer does not merge)\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--peak-rss") == 0) {
        size_t faces = 0;
        if (!readOnce(argv[2], argv[3], &faces) || faces == 0) return 1;
        std::FILE* report = std::fopen(argv[4], "w");
        if (report == nullptr) return 1;
        std::fprintf(report, "%.3f\n", ownPeakRSS());
        return std::fclose(report) == 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio("text STL, merge", "ours-stl", "peer-stl", 0.4);
    printRatio("DXF 3DFACE", "ours-dxf", "peer-dxf", 0.4);
    printRatio("DXF 3DFACE (ours merging)", "ours-dxf-merge", "peer-dxf", 0);
    return 0;
}
