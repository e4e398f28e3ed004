// Reading a generated text .X file of one mesh of 10^6 triangles, next to
// Assimp reading the same file (when it is installed), and posing a skinned
// mesh of 10^5 vertices bound to 30 frames, which runs every frame of an
// animation.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "fileio/ov_D3DXAnimation.h"
#include "shape/ov_IndexFaceSet.h"

#ifdef OV_BENCH_HAVE_ASSIMP
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#endif

namespace {

// A gently waved grid near the origin, every quad written as two triangles,
// with texture coordinates; 1000 x 500 quads give 10^6 triangles.
void writeGrid(const std::string& path, int columns, int rows) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f,
                 "xof 0303txt 0032\n\nFrame Grid {\n FrameTransformMatrix {\n"
                 "  1.000000,0.000000,0.000000,0.000000,\n"
                 "  0.000000,1.000000,0.000000,0.000000,\n"
                 "  0.000000,0.000000,1.000000,0.000000,\n"
                 "  0.000000,0.000000,0.000000,1.000000;;\n }\n");
    // A grid of quads has one more vertex than quads along each side, so 1000 x 500 quads need
    // 1001 x 501 = 501501 vertices.
    const int vx = columns + 1, vy = rows + 1;
    std::fprintf(f, " Mesh GridMesh {\n  %d;\n", vx * vy);
    for (int j = 0; j < vy; ++j) {
        for (int i = 0; i < vx; ++i) {
            const double x = -1.0 + 2.0 * i / columns, y = -0.5 + 1.0 * j / rows;
            const double z = 0.05 * std::sin(9.0 * x) * std::cos(7.0 * y);
            // A comma separates the entries and an extra semicolon closes the array, so the last
            // vertex must be recognised by both of its indices.
            std::fprintf(f, "  %.7f;%.7f;%.7f;%s\n", x, y, z,
                         (i == vx - 1 && j == vy - 1) ? ";" : ",");
        }
    }
    const int faces = 2 * columns * rows;
    std::fprintf(f, "  %d;\n", faces);
    int written = 0;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // The corners run around the quad: with vx = 1001 the first one is 0, 1, 1002, 1001,
            // and its triangles 0,1,1002 and 0,1002,1001 share the diagonal a-c.
            const int a = j * vx + i, b = a + 1, c = a + vx + 1, d = a + vx;
            ++written;
            // The comma can be fixed here because the quad's second triangle still follows; that
            // one alone can bring written up to faces and close the list.
            std::fprintf(f, "  3;%d,%d,%d;,\n", a, b, c);
            ++written;
            std::fprintf(f, "  3;%d,%d,%d;%s\n", a, c, d, written == faces ? ";" : ",");
        }
    }
    std::fprintf(f, "  MeshTextureCoords {\n   %d;\n", vx * vy);
    for (int j = 0; j < vy; ++j) {
        for (int i = 0; i < vx; ++i) {
            std::fprintf(f, "   %.6f;%.6f;%s\n", 1.0 * i / columns, 1.0 * j / rows,
                         (i == vx - 1 && j == vy - 1) ? ";" : ",");
        }
    }
    std::fprintf(f, "  }\n }\n}\n");
    std::fclose(f);
}

// A 100 x 1000-vertex strip along x cut into 30 frames in a chain, each
// vertex shared between the two frames nearest to it, every frame turning
// and moving over two keys.
void writeSkinnedStrip(const std::string& path) {
    // 1000 x 100 vertices and 30 bones are the numbers BM_SetAnimationTime100kVertices30Frames
    // checks after loading, so change them together.
    const int columns = 999, rows = 99, bones = 30;
    const int vx = columns + 1, vy = rows + 1, n = vx * vy;
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "xof 0303txt 0032\n");
    for (int b = 0; b < bones; ++b) {
        // The frame's brace stays open, so the next frame becomes its child. With an offset of 1
        // along x from its parent, Bone b rests at x = b, the root at 0.
        std::fprintf(
            f, "Frame Bone%d {\nFrameTransformMatrix {\n1,0,0,0,0,1,0,0,0,0,1,0,%g,0,0,1;;\n}\n", b,
            b == 0 ? 0.0 : 1.0);
    }
    // All the frames are still open here, which places the mesh inside the last frame of the
    // chain.
    std::fprintf(f, "Mesh Strip {\n%d;\n", n);
    for (int j = 0; j < vy; ++j) {
        for (int i = 0; i < vx; ++i) {
            std::fprintf(f, "%.5f;%.5f;0;%s\n", 30.0 * i / columns, 1.0 * j / rows,
                         (i == vx - 1 && j == vy - 1) ? ";" : ",");
        }
    }
    std::fprintf(f, "%d;\n", columns * rows);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const int a = j * vx + i;
            std::fprintf(f, "4;%d,%d,%d,%d;%s\n", a, a + 1, a + vx + 1, a + vx,
                         (i == columns - 1 && j == rows - 1) ? ";" : ",");
        }
    }
    // Vertex v at x lies between bones floor(x - 0.5) and the next one.
    for (int b = 0; b < bones; ++b) {
        std::string indices, weights;
        int count = 0;
        for (int v = 0; v < n; ++v) {
            // The column alone decides x, from 0 to 30. Column 500 gives x = 15.015 and s =
            // 14.515, so Bone14 gets weight 0.4850 and Bone15 gets 0.5150. The clamp ties both
            // ends of the strip fully to the first or last bone.
            const double x = 30.0 * (v % vx) / columns;
            const double s = std::fmin(std::fmax(x - 0.5, 0.0), bones - 1.0);
            const int lo = static_cast<int>(s);
            // The last bone has no successor, so hi falls back to lo and the weight below becomes
            // 1 instead of being split.
            const int hi = lo + 1 < bones ? lo + 1 : lo;
            const double t = s - lo;
            double w = 0.0;
            if (b == lo) w += hi == lo ? 1.0 : 1.0 - t;
            if (b == hi && hi != lo) w += t;
            // Vertices the bone does not move are left out. Their number must stand before the
            // lists in the file, so both lists are first gathered in strings.
            if (w <= 0.0) continue;
            indices += (count ? "," : "") + std::to_string(v);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%s%.4f", count ? "," : "", w);
            weights += buffer;
            ++count;
        }
        std::fprintf(f, "SkinWeights {\n\"Bone%d\";\n%d;\n%s;\n%s;\n", b, count, indices.c_str(),
                     weights.c_str());
        // The offset matrix shifts by -b along x, undoing the bone's rest position at x = b, so
        // that mesh points are expressed relative to the bone.
        std::fprintf(f, "1,0,0,0,0,1,0,0,0,0,1,0,%d,0,0,1;;\n}\n", -b);
    }
    std::fprintf(f, "}\n");
    // These braces close the nested frames left open by the first loop, one for each bone.
    for (int b = 0; b < bones; ++b) std::fprintf(f, "}\n");
    std::fprintf(f, "AnimationSet Wave {\n");
    for (int b = 0; b < bones; ++b) {
        // Key type 0 is a rotation quaternion with w first, 1 a scale and 2 a position. The
        // position keys repeat the rest offset from the parent, 0 for the root and 1 for the
        // others, so the chain keeps its spacing while it turns.
        std::fprintf(
            f,
            "Animation {\n{ Bone%d }\n"
            "AnimationKey {\n0;\n2;\n0;4;1,0,0,0;;,\n1000;4;0.9659258,0,0,0.2588190;;;\n}\n"
            "AnimationKey {\n1;\n2;\n0;3;1,1,1;;,\n1000;3;1,1,1;;;\n}\n"
            "AnimationKey {\n2;\n2;\n0;3;%d,0,0;;,\n1000;3;%d,0,0;;;\n}\n}\n",
            b, b == 0 ? 0 : 1, b == 0 ? 0 : 1);
    }
    std::fprintf(f, "}\n");
    std::fclose(f);
}

struct Files {
    std::string dir, grid, strip;
    Files() {
        char tmpl[] = "/tmp/ov_d3dx_bench_XXXXXX";
        // mkdtemp writes the unique name into its argument, so the template must be a writable
        // array.
        dir = mkdtemp(tmpl);
        grid = dir + "/grid.x";
        strip = dir + "/strip.x";
        writeGrid(grid, 1000, 500);
        writeSkinnedStrip(strip);
    }
    ~Files() {
        // The files go first, because rmdir removes an empty directory only.
        std::remove(grid.c_str());
        std::remove(strip.c_str());
        rmdir(dir.c_str());
    }
};

Files& files() {
    // The files are written on the first call, which the benchmarks make before their timed loops,
    // and removed when the static is destroyed at normal exit.
    static Files f;
    return f;
}

// Seconds per read of the contender, for the ratio of ours; 0 when it is
// not installed or has not run.
double contenderSeconds = 0.0;

// CPU time of this thread: the machine is shared, so wall time would count
// the waits for a core; the ratio compares the work.
double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

#ifdef OV_BENCH_HAVE_ASSIMP
// Registered ahead of our reader so that, in the default order, contenderSeconds is set by the
// time the ratio is computed.
void BM_Assimp_Read1MTriangles(benchmark::State& state) {
    const std::string& path = files().grid;
    double total = 0.0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        if (scene == nullptr || scene->mNumMeshes != 1 || scene->mMeshes[0]->mNumFaces != 1000000) {
            state.SkipWithError("Assimp did not read the mesh");
            return;
        }
        benchmark::DoNotOptimize(scene);
        // The time is taken before the importer goes out of scope, so freeing the scene is not
        // counted; our reader is timed the same way.
        total += cpuSeconds() - start;
    }
    contenderSeconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Assimp_Read1MTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

void BM_Ours_Read1MTriangles(benchmark::State& state) {
    const std::string& path = files().grid;
    double total = 0.0;
    for (auto _ : state) {
        const double start = cpuSeconds();
        ov_IndexFaceSet set;
        if (!set.readD3DXFile(path, "") || set.getFaceSize() != 1000000) {
            state.SkipWithError("the mesh was not read");
            return;
        }
        benchmark::DoNotOptimize(set.getPositions().data());
        total += cpuSeconds() - start;
    }
    const double ours = total / static_cast<double>(state.iterations());
    // Below 1 means we are faster: 0.3 s against 1.2 s gives 0.25. Without a contender time the
    // counter is left out.
    if (contenderSeconds > 0.0) state.counters["x_assimp"] = ours / contenderSeconds;
}
BENCHMARK(BM_Ours_Read1MTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetAnimationTime100kVertices30Frames(benchmark::State& state) {
    // The library may call this function several times while it looks for an iteration count; the
    // statics keep the strip from being read again.
    static ov_IndexFaceSet set;
    static const bool ready = set.readD3DXFile(files().strip, "");
    if (!ready || set.getPosSize() != 100000 || set.getAnimationPointer()->getFrameCount() != 30) {
        state.SkipWithError("the skinned strip was not read");
        return;
    }
    double t = 0.0;
    for (auto _ : state) {
        set.setAnimationTime(t);
        // Time steps through 0, 16, ..., 992, 1008 and then returns to 0, so a cycle has 64 poses,
        // the last one just past the final key at 1000.
        t = t >= 1000.0 ? 0.0 : t + 16.0;
        benchmark::DoNotOptimize(set.getPositions().data());
    }
    state.counters["vertices"] = set.getPosSize();
}
BENCHMARK(BM_SetAnimationTime100kVertices30Frames)->Unit(benchmark::kMillisecond);

}  // namespace
