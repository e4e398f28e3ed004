// Re-upload of a 2048 x 2048 texture after a 64 x 64 part changed: the dirty
// rectangle alone against the whole storage (the reference, measured in the
// same run; the ratio is the counter whole_over_rect). Needs an X display
// with GLX (for example Xvfb); without one the benchmarks are skipped.
#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "appearance/ov_StandardMaterials.h"
#include "image/ov_RectTexture.h"
#include "model/ov_Model.h"
#include "render/ov_GraphicsEngine.h"
#include "render/ov_TextureDraw.h"

namespace {

// Measures how long a texture takes to reach GL again after its image was marked dirty, either in
// one rectangle or as a whole. A static Setup makes the context, the image and the texture once,
// and both benchmarks share them. Each step writes to the image, sets the mark, draws the model so
// that the upload happens, and waits for GL to finish. The whole image has 1024 times the pixels
// of the rectangle (2048^2 / 64^2), which gives a scale for the ratio.
constexpr int kSize = 2048, kRect = 64;

class Canvas : public Fl_Gl_Window {
  public:
    // The mode is set before the window is shown, because FLTK picks the visual and context from
    // it.
    Canvas(int w, int h) : Fl_Gl_Window(0, 0, w, h) { mode(FL_RGB | FL_DOUBLE | FL_DEPTH); }
    // Left empty so that a redraw by FLTK issues no GL commands of its own between the measured
    // uploads.
    void draw() override {}
};

// The texture is built on a raw pointer to the image and the model on one to the texture. The
// declaration order makes destruction run from the drawer back to the image, so each goes before
// what it was built on.
struct Setup {
    Fl_Window* top = nullptr;
    Canvas* canvas = nullptr;
    std::unique_ptr<ov_Image> image;
    std::unique_ptr<ov_RectTexture> rect;
    std::unique_ptr<ov_Model> model;
    std::unique_ptr<ov_TextureDraw> drawer;

    bool open() {
        if (std::getenv("DISPLAY") == nullptr) return false;
        ov_InitStandardMaterials();
        top = new Fl_Window(0, 0, 64, 64, "bench");
        canvas = new Canvas(64, 64);
        top->end();
        top->show();
        for (int i = 0; i < 200 && !canvas->visible(); ++i) Fl::wait(0.01);
        if (!canvas->visible()) return false;
        // The GL calls below, and the texture made by the first draw, need this context to be
        // current.
        canvas->make_current();
        ov_GraphicsEngine engine;
        engine.initGLState();
        // A photograph-like gradient rather than a constant.
        image = std::make_unique<ov_Image>(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                image->setPixelRGB(x, y, x & 255, y & 255, (x ^ y) & 255);
        rect = std::make_unique<ov_RectTexture>(image.get());
        model = std::make_unique<ov_Model>(rect.get());
        drawer = std::make_unique<ov_TextureDraw>();
        drawer->drawTextureModel(model.get(), false, false);  // creates the object
        glFinish();
        return true;
    }
};

Setup* setup() {
    static Setup s;
    static bool ok = s.open();
    return ok ? &s : nullptr;
}

// One changed 64 x 64 part, marked as such (rect) or as the whole image.
void reupload(Setup& s, bool rectOnly, int step) {
    // Steps move the rectangle about while keeping it inside the image, since x and y stay below
    // 1984 and 1984 + 64 = 2048. Step 21 gives x = 2037 % 1984 = 53 and y = 1113.
    const int x = (step * 97) % (kSize - kRect), y = (step * 53) % (kSize - kRect);
    s.image->setPixelRGB(x, y, step & 255, 0, 0);
    if (rectOnly) {
        s.image->setDirtyRect(x, y, kRect, kRect);
    } else {
        s.image->setDirty(true);
    }
    s.drawer->resetBinding();
    s.drawer->drawTextureModel(s.model.get(), false, false);
    // GL may return before the work is done; without this wait the clock would mostly measure
    // queueing commands.
    glFinish();
}

double secondsPerWhole(Setup& s, int rounds) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) reupload(s, false, i);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_ReuploadDirtyRect(benchmark::State& state) {
    Setup* s = setup();
    if (s == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    s->canvas->make_current();
    // Clears the bytes counted by the first draw and by earlier runs. The library may call this
    // function several times with different iteration counts, and the division below needs the
    // bytes of this run alone.
    ov_TextureDraw::resetUploadCounts();
    int step = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) reupload(*s, true, step++);
    const double rect =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    // Read before secondsPerWhole runs, because its uploads go through the same drawer and would
    // be added to these counts.
    state.counters["bytes_per_upload"] =
        static_cast<double>(ov_TextureDraw::getUploadCounts().subImageBytes) /
        static_cast<double>(state.iterations());
    state.counters["whole_over_rect"] = secondsPerWhole(*s, 20) / rect;
}

void BM_ReuploadWhole(benchmark::State& state) {
    Setup* s = setup();
    if (s == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    s->canvas->make_current();
    ov_TextureDraw::resetUploadCounts();
    int step = 0;
    for (auto _ : state) reupload(*s, false, step++);
    state.counters["bytes_per_upload"] =
        static_cast<double>(ov_TextureDraw::getUploadCounts().subImageBytes) /
        static_cast<double>(state.iterations());
}

BENCHMARK(BM_ReuploadDirtyRect)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ReuploadWhole)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);

}  // namespace
