// The demonstration program: a 512 x 512 top-level window whose client area
// is one OpenGL view of a lit box with a column of smoke in front of it. The
// arrow keys grow and shrink the smoke, the mouse moves the camera; a polling
// frame loop runs until the window is closed.

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>

#include "CameraController.h"
#include "SmokeModel.h"
#include "appearance/ov_StandardMaterials.h"
#include "model/ov_Model.h"
#include "render/ov_Window.h"
#include "scene/ov_Scene.h"
#include "shape/ov_Block.h"
#include "shape/ov_Light.h"

int main(int /*argc*/, char** /*argv*/) {
    Fl_Window top(512, 512, "OV TEST");

    ov_Model camera;
    ov_Model blockModel;
    ov_Model lightModel;
    ov_Light light(LIGHT_PARALLEL);
    ov_Block box(5.0, 7.0, 4.0);
    ov_Scene scene;

    // Created while `top` is the current group, so it becomes its child.
    ov_Window view(0, 0, 512, 512, "OV Window");

    CameraController controller(&view, &camera);
    SmokeModel smoke;

    top.end();

    // Before any standard material is copied into a model.
    ov_InitStandardMaterials();
    lightModel.setShape(&light);
    lightModel.setMaterial(ov_StdLightGray);
    lightModel.glPlace(0, 0, 0);
    lightModel.glFocus(-1, -1, -1);
    blockModel.setShape(&box);
    blockModel.setMaterial(ov_StdAmber);
    scene.setBlending(true);
    scene.setBackgroundColor(0.8f, 0.8f, 0.8f);
    scene.setCamera(&camera);
    scene.addModel(&blockModel);
    scene.addModel(&lightModel);  // goes to the light list
    view.attachScene(&scene);
    camera.glPlace(0, 0, 20);
    camera.glFocus(0, 0, 0);
    camera.glUpvec(0, 1, 0);

    top.show();
    view.show();
    Fl::check();

    // Added after the block, so the smoke is drawn over it.
    scene.addModel(&smoke);

    // The extension loader needs a current context; the first event pass may
    // not have drawn yet, so make the view's context current explicitly.
    view.make_current();
    if (glewInit() != GLEW_OK) {
        fputs("Error : GLEWの初期化に失敗しました\n", stdout);
        fflush(stdout);
        // No orderly teardown on this path.
        std::_Exit(0);
    }

    // A missing picture is reported by the loader; the smoke is then drawn
    // untextured.
    smoke.getEmitter()->loadTexture("sample.dds");

    for (;;) {
        if (!top.visible()) {
            if (Fl::wait() == 0) break;
            continue;
        }
        if (!view.requestFrame(true)) break;
        if (Fl::check() == 0) break;
        if (!view.hasDrawn()) continue;

        // The arrow keys count wherever the pointer is.
        if (view.isSpecialKeyDown(KEY_UP, false)) smoke.prdScale(1.01);
        if (view.isSpecialKeyDown(KEY_DOWN, false)) smoke.prdScale(0.99);
        // The particles lie in the smoke's local x-y plane: keep it facing the camera.
        smoke.glFocus(camera.getPosition());
        controller.updatePan();
        controller.updateZoom();
        controller.updateRotation();
    }
    // Every object goes out of scope in reverse order of construction.
    return 0;
}
