// The demonstration program: a 512 x 512 top-level window whose client area
// is one OpenGL view, driven by a polling frame loop until it is closed.

#include <GL/glew.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <cstdio>
#include <cstdlib>

#include "render/ov_Window.h"

int main(int /*argc*/, char** /*argv*/) {
    Fl_Window top(512, 512, "OV TEST");

    // DEMO: first objects (camera model, block model, light model, light
    // shape, box shape, scene) are constructed here.

    // Created while `top` is the current group, so it becomes its child.
    ov_Window view(0, 0, 512, 512, "OV Window");

    // DEMO: remaining objects (camera controller, smoke model) are
    // constructed here.

    top.end();

    // DEMO: scene set-up; it ends by attaching the scene to `view` and
    // placing the camera.

    top.show();
    view.show();
    Fl::check();

    // DEMO: late set-up, first part (the smoke model joins the scene).

    // The extension loader needs a current context; the first event pass may
    // not have drawn yet, so make the view's context current explicitly.
    view.make_current();
    if (glewInit() != GLEW_OK) {
        fputs("Error : GLEWの初期化に失敗しました\n", stdout);
        fflush(stdout);
        // No orderly teardown on this path.
        std::_Exit(0);
    }

    // DEMO: late set-up, second part (the smoke texture is loaded).

    for (;;) {
        if (!top.visible()) {
            if (Fl::wait() == 0) break;
            continue;
        }
        if (!view.requestFrame(true)) break;
        if (Fl::check() == 0) break;
        if (!view.hasDrawn()) continue;

        // DEMO: per-turn work (input polling, smoke and camera updates).
    }
    return 0;
}
