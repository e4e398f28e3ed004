// Frames per second of a 10^6-triangle face set drawn smooth-shaded, with
// vertex arrays (one glDrawElements) against immediate mode. Needs an X
// display with GLX (for example Xvfb); without one the benchmarks are skipped.
#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "appearance/ov_StandardMaterials.h"
#include "model/ov_Model.h"
#include "render/ov_FaceDraw.h"
#include "render/ov_GraphicsEngine.h"
#include "shape/ov_IndexFaceSet.h"

namespace {

class Canvas : public Fl_Gl_Window {
  public:
    Canvas(int w, int h) : Fl_Gl_Window(0, 0, w, h) { mode(FL_RGB | FL_DOUBLE | FL_DEPTH); }
    void draw() override {}
};

// A wavy n x n grid over -1 .. 1, two triangles per cell.
std::unique_ptr<ov_IndexFaceSet> makeMesh(int n) {
    std::vector<ov_Vector> v;
    v.reserve(static_cast<size_t>(n) * n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            double x = -1 + 2.0 * i / (n - 1), y = -1 + 2.0 * j / (n - 1);
            v.emplace_back(x, y, 0.1 * std::sin(8 * x) * std::cos(8 * y));
        }
    }
    std::vector<int> idx;
    idx.reserve(static_cast<size_t>(n - 1) * (n - 1) * 6);
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            int a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
            idx.insert(idx.end(), {a, b, c, a, c, d});
        }
    }
    auto mesh = std::make_unique<ov_IndexFaceSet>();
    mesh->makeIFSet(static_cast<int>(idx.size() / 3), 3, idx.data(), static_cast<int>(v.size()),
                    v.data(), 0);
    mesh->updateVertexNormals();
    return mesh;
}

struct Scene {
    Fl_Window* top = nullptr;
    Canvas* canvas = nullptr;
    std::unique_ptr<ov_IndexFaceSet> mesh;
    std::unique_ptr<ov_Model> model;

    bool open() {
        if (std::getenv("DISPLAY") == nullptr) return false;
        ov_InitStandardMaterials();
        top = new Fl_Window(0, 0, 256, 256, "bench");
        canvas = new Canvas(256, 256);
        top->end();
        top->show();
        for (int i = 0; i < 200 && !canvas->visible(); ++i) Fl::wait(0.01);
        if (!canvas->visible()) return false;
        canvas->make_current();
        ov_GraphicsEngine engine;
        engine.initGLState();
        glViewport(0, 0, 256, 256);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1.2, 1.2, -1.2, 1.2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const GLfloat pos[4] = {0.3f, 0.4f, 1, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, pos);
        glEnable(GL_LIGHT0);
        mesh = makeMesh(708);  // 2 x 707^2 = 999698 triangles
        model = std::make_unique<ov_Model>(mesh.get());
        model->setMaterial(ov_StdAmber);
        model->setSmoothMode(true);
        return true;
    }
};

// Opened on first use; null when there is no display.
Scene* scene() {
    static Scene s;
    static bool ok = s.open();
    return ok ? &s : nullptr;
}

void drawFrames(benchmark::State& state, bool arrays) {
    Scene* sp = scene();
    if (sp == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    Scene& s = *sp;
    ov_FaceDraw draw;
    draw.setArrayMode(arrays);
    s.canvas->make_current();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw.drawFaceModel(s.model.get(), true, 4, false);
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = s.mesh->getFaceSize();
}

void BM_DrawSmoothArrays(benchmark::State& state) {
    drawFrames(state, true);
}
void BM_DrawSmoothImmediate(benchmark::State& state) {
    drawFrames(state, false);
}
BENCHMARK(BM_DrawSmoothArrays)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DrawSmoothImmediate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
