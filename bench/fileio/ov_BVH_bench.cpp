// Reading a generated BVH motion of a 30-joint skeleton with 50,000 frames,
// the per-frame positions and orientations included, next to Assimp's BVH
// import of the same file (when it is installed).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "fileio/ov_BVHMotion.h"

#ifdef OV_BENCH_HAVE_ASSIMP
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#endif

namespace {

constexpr int kJoints = 30;
constexpr int kFrames = 50000;

// A humanlike tree: a root with six channels and five chains of joints
// (spine and head, two arms, two legs) with three rotation channels each,
// every chain ended by an End Site. Angles follow slow sines, as a walk does.
void writeMotion(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f,
                 "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0.00 0.00 0.00\n"
                 "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n");
    const int chains = 5;
    const int perChain = (kJoints - 1) / chains;  // 5 chains of 5 or 6 joints
    int made = 1;
    for (int c = 0; c < chains; ++c) {
        const int length = c < (kJoints - 1) % chains ? perChain + 1 : perChain;
        for (int k = 0; k < length; ++k) {
            std::fprintf(f,
                         "%*sJOINT J%d_%d\n%*s{\n%*sOFFSET %.2f %.2f %.2f\n"
                         "%*sCHANNELS 3 Zrotation Xrotation Yrotation\n",
                         k + 1, "", c, k, k + 1, "", k + 2, "", 1.5 * (c - 2), 4.0, 0.5, k + 2, "");
            ++made;
        }
        std::fprintf(f, "%*sEnd Site\n%*s{\n%*sOFFSET 0.00 2.00 0.00\n%*s}\n", length + 1, "",
                     length + 1, "", length + 2, "", length + 1, "");
        for (int k = length; k-- > 0;) std::fprintf(f, "%*s}\n", k + 1, "");
    }
    std::fprintf(f, "}\nMOTION\nFrames: %d\nFrame Time: 0.008333\n", kFrames);
    const int channels = 6 + 3 * (made - 1);
    for (int frame = 0; frame < kFrames; ++frame) {
        const double t = frame * 0.008333;
        for (int c = 0; c < channels; ++c) {
            const double v =
                c < 3 ? 10.0 * std::sin(0.3 * t + c) : 40.0 * std::sin(1.7 * t + 0.37 * c);
            std::fprintf(f, c + 1 < channels ? "%.6f " : "%.6f\n", v);
        }
    }
    std::fclose(f);
}

struct Files {
    std::string dir, motion;
    Files() {
        char tmpl[] = "/tmp/ov_bvh_bench_XXXXXX";
        dir = mkdtemp(tmpl);
        motion = dir + "/walk.bvh";
        writeMotion(motion);
    }
    ~Files() {
        std::remove(motion.c_str());
        rmdir(dir.c_str());
    }
};

Files& files() {
    static Files f;
    return f;
}

double contenderSeconds = 0.0;

// CPU time of this thread: the machine is shared, so wall time would count
// the waits for a core; the ratio compares the work.
double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

#ifdef OV_BENCH_HAVE_ASSIMP
void BM_Assimp_ReadBVH30Joints50kFrames(benchmark::State& state) {
    const std::string& path = files().motion;
    double total = 0.0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        if (scene == nullptr || scene->mNumAnimations != 1) {
            state.SkipWithError("Assimp did not read the motion");
            return;
        }
        benchmark::DoNotOptimize(scene);
        total += cpuSeconds() - start;
    }
    contenderSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Assimp_ReadBVH30Joints50kFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

void BM_Ours_ReadBVH30Joints50kFrames(benchmark::State& state) {
    const std::string& path = files().motion;
    double total = 0.0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        ov_BVHMotion motion;
        if (!motion.readFile(path) || motion.getFrameCount() != kFrames) {
            state.SkipWithError("the motion was not read");
            return;
        }
        benchmark::DoNotOptimize(motion.getJointAngles(1).data());
        total += cpuSeconds() - start;
    }
    const double ours = total / static_cast<double>(state.iterations());
    if (contenderSeconds > 0.0) state.counters["x_assimp"] = ours / contenderSeconds;
}
BENCHMARK(BM_Ours_ReadBVH30Joints50kFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
