// Frame time of a 10^6-triangle face set drawn smooth-shaded, with vertex
// arrays (one glDrawElements) against immediate mode. Needs an X display with
// GLX (for example Xvfb); without one the benchmarks are skipped.
//
// Both modes are drawn once untimed first (the first frame of a mode may carry
// one-time driver work), each timed frame ends with glFinish, and the two
// modes alternate frame by frame inside one benchmark, so that load from other
// processes hits both alike. The frame is read back after each untimed frame
// to check that both modes draw the same picture.
#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// One frame, finished: the time from the clear to the end of glFinish.
double drawFrame(Scene& s, ov_FaceDraw& draw) {
    auto t0 = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw.drawFaceModel(s.model.get(), true, 4, false);
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<unsigned char> readFrame() {
    std::vector<unsigned char> rgb(256 * 256 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 256, 256, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// Pixels lit by the mesh, and pixels whose channels differ by more than 2.
void comparePictures(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                     int& lit, int& differing) {
    lit = differing = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
        lit += a[i] + a[i + 1] + a[i + 2] > 0;
        int d = 0;
        for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(a[i + c] - b[i + c]));
        differing += d > 2;
    }
}

void BM_DrawSmoothArraysVsImmediate(benchmark::State& state) {
    Scene* sp = scene();
    if (sp == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    Scene& s = *sp;
    ov_FaceDraw arrays, immediate;
    arrays.setArrayMode(true);
    immediate.setArrayMode(false);
    s.canvas->make_current();

    double arraysFirst = drawFrame(s, arrays);
    std::vector<unsigned char> arraysPicture = readFrame();
    double immediateFirst = drawFrame(s, immediate);
    std::vector<unsigned char> immediatePicture = readFrame();
    int lit = 0, differing = 0;
    comparePictures(arraysPicture, immediatePicture, lit, differing);
    if (lit < 256 * 256 / 4 || differing > lit / 100) {
        state.SkipWithError("the two modes do not draw the same lit mesh");
        return;
    }

    double arraysSum = 0, immediateSum = 0, arraysMin = 1e300, immediateMin = 1e300;
    bool arraysLead = true;
    for (auto _ : state) {
        double ta, ti;
        if (arraysLead) {
            ta = drawFrame(s, arrays);
            ti = drawFrame(s, immediate);
        } else {
            ti = drawFrame(s, immediate);
            ta = drawFrame(s, arrays);
        }
        arraysLead = !arraysLead;
        state.SetIterationTime(ta);
        arraysSum += ta;
        immediateSum += ti;
        arraysMin = std::min(arraysMin, ta);
        immediateMin = std::min(immediateMin, ti);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["arrays_ms"] = 1e3 * arraysSum / n;
    state.counters["immediate_ms"] = 1e3 * immediateSum / n;
    // How many times faster arrays are: of the mean frames, of the fastest.
    state.counters["speedup"] = immediateSum / arraysSum;
    state.counters["speedup_min"] = immediateMin / arraysMin;
    // The untimed first frames (the first of the run also pays for the
    // driver's one-time work).
    state.counters["arrays_first_ms"] = 1e3 * arraysFirst;
    state.counters["immediate_first_ms"] = 1e3 * immediateFirst;
    state.counters["triangles"] = s.mesh->getFaceSize();
    state.counters["lit_pixels"] = lit;
    state.counters["differing_pixels"] = differing;
}
BENCHMARK(BM_DrawSmoothArraysVsImmediate)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace
