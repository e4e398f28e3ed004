// Picking one pixel on a model of about 10^5 faces through the render
// window, against a plain reference: a ray cast from the same pixel through
// every triangle on the processor (the counter pick_over_raycast is the
// ratio). Needs an X display with GLX (for example Xvfb); without one the
// benchmarks are skipped.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "appearance/ov_StandardMaterials.h"
#include "model/ov_Model.h"
#include "render/ov_PickData.h"
#include "render/ov_RenderFlags.h"
#include "render/ov_Window.h"
#include "scene/ov_Ortho.h"
#include "scene/ov_Scene.h"
#include "shape/ov_IndexFaceSet.h"

namespace {

// Measures a one-pixel pick through a shown window and, for scale, a processor ray cast over the
// same mesh. Both benchmarks take their objects from one static Setup, which is opened on first
// use and then shared. The pick goes through the window with the model attached to its scene,
// while the ray cast reads positions and indices straight from the mesh. The pixel and the ray's
// coordinates are fixed separately, so a change to the window size, the projection or the pixel
// has to be carried over to the ray.
constexpr int kW = 256, kH = 256;

// A wavy n x n grid over -1 .. 1, two triangles per cell.
std::unique_ptr<ov_IndexFaceSet> makeMesh(int n) {
    std::vector<ov_Vector> v;
    v.reserve(static_cast<size_t>(n) * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Dividing by n - 1 puts the outer vertices exactly on the border, so n must be at
            // least 2. With n = 225, i = 0 gives -1, i = 112 gives 0 and i = 224 gives 1.
            double x = -1 + 2.0 * i / (n - 1), y = -1 + 2.0 * j / (n - 1);
            v.emplace_back(x, y, 0.1 * std::sin(8 * x) * std::cos(8 * y));
        }
    std::vector<int> idx;
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            // Corners run counterclockwise seen from +z, and both triangles share the diagonal
            // a-c. For n = 225 the first cell has a = 0, b = 1, c = 226, d = 225.
            int a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
            idx.insert(idx.end(), {a, b, c, a, c, d});
        }
    auto mesh = std::make_unique<ov_IndexFaceSet>();
    mesh->makeIFSet(static_cast<int>(idx.size() / 3), 3, idx.data(), static_cast<int>(v.size()),
                    v.data(), 0);
    return mesh;
}

// The model is built on a raw pointer to the mesh, the scene gets a raw pointer to the model, and
// the window gets the address of the scene. Setup therefore has to stay in one place while the
// window is in use. Members are destroyed in reverse order, so the model goes before the mesh it
// was built on.
struct Setup {
    Fl_Window* top = nullptr;
    ov_Window* view = nullptr;
    std::unique_ptr<ov_IndexFaceSet> mesh;
    std::unique_ptr<ov_Model> model;
    ov_Scene scene;

    bool open() {
        // FLTK ends the program when it cannot open a display, so this test comes before any
        // window is made.
        if (std::getenv("DISPLAY") == nullptr) return false;
        ov_InitStandardMaterials();
        top = new Fl_Window(0, 0, kW, kH, "bench");
        view = new ov_Window(0, 0, kW, kH, "view");
        top->end();
        top->show();
        // Fl::wait returns early when an event arrives, so 300 rounds are an upper limit of about
        // 3 seconds.
        for (int i = 0; i < 300 && !view->hasDrawn(); ++i) Fl::wait(0.01);
        if (!view->hasDrawn()) return false;
        mesh = makeMesh(225);  // 2 x 224^2 = 100352 triangles
        model = std::make_unique<ov_Model>(mesh.get());
        model->setDrawFlags(DRAW_FACES | DRAW_BOTH_FACES);
        model->setPickable(true);
        scene.getCamera()->glPlace(0, 0, 10);
        scene.setProjection(ov_Ortho(-1.2, 1.2, -1.2, 1.2, 1, 100));
        scene.addModel(model.get());
        view->attachScene(&scene);
        // Drawing outside FLTK's own draw callback needs the context made current first. This
        // frame with the scene attached falls outside the timed loops.
        view->make_current();
        view->drawMono();
        return true;
    }
};

Setup* setup() {
    static Setup s;
    // A failed open is remembered too, so the second benchmark skips at once instead of waiting
    // for a window again.
    static bool ok = s.open();
    return ok ? &s : nullptr;
}

// The reference: the nearest triangle along the view ray through a point
// of the z = 0 plane's window (orthographic, so the ray is along -z).
int rayCast(const ov_IndexFaceSet& set, float px, float py) {
    const std::vector<ov_FVector>& pos = set.getPositions();
    const std::vector<int32_t>& idx = set.getFaceIndices();
    int best = -1;
    float bestZ = -1e30f;
    for (size_t f = 0; f + 2 < idx.size(); f += 3) {
        const ov_FVector& a = pos[static_cast<size_t>(idx[f])];
        const ov_FVector& b = pos[static_cast<size_t>(idx[f + 1])];
        const ov_FVector& c = pos[static_cast<size_t>(idx[f + 2])];
        // Barycentric coordinates of (px, py) in the projected triangle.
        const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        // d is twice the signed area of the projected triangle. Near 0 the triangle is seen
        // edge-on and the divisions below would blow up. A grid cell here is 2/224 wide, which
        // gives d of about 8e-5, far above the limit.
        if (std::fabs(d) < 1e-12f) continue;
        const float l1 = ((b.y - c.y) * (px - c.x) + (c.x - b.x) * (py - c.y)) / d;
        const float l2 = ((c.y - a.y) * (px - c.x) + (a.x - c.x) * (py - c.y)) / d;
        const float l3 = 1 - l1 - l2;
        // Dividing by the signed d makes the weights positive inside for either winding, so back
        // faces count as hits too. A weight of exactly 0, on an edge, also counts.
        if (l1 < 0 || l2 < 0 || l3 < 0) continue;
        const float z = l1 * a.z + l2 * b.z + l3 * c.z;
        // The ray runs along -z, so the larger z is nearer. The strict comparison keeps the lower
        // face number when two triangles tie on a shared edge.
        if (z > bestZ) {
            bestZ = z;
            best = static_cast<int>(f / 3);
        }
    }
    return best;
}

void BM_PickOnePixel(benchmark::State& state) {
    Setup* s = setup();
    if (s == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    ov_PickData data;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // With 2.4 units over 256 pixels, pixel (145, 119), counted from the top left, has its
        // centre near (0.164, 0.080), which is the point given to rayCast.
        s->view->pickAt(&data, 1, kW / 2 + 17, kH / 2 - 9);
        benchmark::DoNotOptimize(data.getSize());
    }
    const double pick =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    constexpr int kRounds = 50;
    start = std::chrono::steady_clock::now();
    // These rounds run after the state loop, so they do not enter the reported time.
    for (int i = 0; i < kRounds; ++i) {
        int hit = rayCast(*s->mesh, 0.16f, 0.08f);
        benchmark::DoNotOptimize(hit);
        benchmark::ClobberMemory();
    }
    const double ray =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
    state.counters["hits"] = data.getSize();
    state.counters["faces"] = s->mesh->getFaceSize();
    state.counters["pick_over_raycast"] = pick / ray;
}

void BM_RayCastReference(benchmark::State& state) {
    Setup* s = setup();
    if (s == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(rayCast(*s->mesh, 0.16f, 0.08f));
}

BENCHMARK(BM_PickOnePixel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_RayCastReference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
