// Picking: the engine draws the pickable models in selection mode around one
// window pixel and turns the selection records into an ov_PickData; the
// render window starts it at a position or at the next left click.

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "render/ov_GraphicsEngine.h"
#include "render/ov_PickData.h"
#include "render/ov_PickNames.h"
#include "render/ov_Window.h"
#include "scene/ov_DisplayLink.h"

namespace {

// Depths are stored as unsigned integers spanning 0..1.
constexpr double kDepthScale = 4294967295.0;

// Walks the selection records of buffer (words long). hits < 0 means the
// buffer overflowed: then the complete records it holds are read and a
// partial last one is dropped. A record that does not carry exactly the
// model index and one element name, or whose model index is unknown, is
// skipped; nothing is read past the buffer.
void decodeSelection(const GLuint* buffer, size_t words, GLint hits,
                     const std::vector<ov_Model*>& pickList, ov_PickData& out) {
    size_t at = 0;
    const bool overflow = hits < 0;
    for (GLint record = 0; overflow || record < hits; ++record) {
        if (words - at < 3) break;
        const size_t names = buffer[at];
        if (names > words - at - 3) break;  // incomplete record
        const GLuint* r = buffer + at;
        at += 3 + names;
        if (names != 2) continue;
        const size_t model = r[3];
        if (model >= pickList.size()) continue;
        const GLuint element = r[4];
        out.push(pickList[model], ov_PickNameID(element), ov_PickNameKind(element),
                 r[1] / kDepthScale, r[2] / kDepthScale);
    }
}

}  // namespace

void ov_GraphicsEngine::pick(ov_PickData* pickData, int size, int x, int y) {
    if (pickData == nullptr) return;
    glViewport(0, 0, width, height);
    GLint view[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, view);
    // Stale words from an earlier pick must not pass for records.
    std::fill(std::begin(selectBuffer), std::end(selectBuffer), 0u);
    glSelectBuffer(kSelectBufferWords, selectBuffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPickMatrix(x, height - y, size, size, view);
    if (scene != nullptr) {
        applyProjection(scene->getProjection());
    } else {
        double aspect = height != 0 ? static_cast<double>(width) / height : 1.0;
        gluPerspective(40.0, aspect, 1.0, 6000.0);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
    glPushMatrix();
    if (scene != nullptr) applyCamera(scene->getCamera());
    drawModels(true);
    glPopMatrix();
    const GLint hits = glRenderMode(GL_RENDER);

    pickData->clear();
    decodeSelection(selectBuffer, kSelectBufferWords, hits, pickList, *pickData);
    loadProjection();
}

void ov_Window::pickAt(ov_PickData* pickData, int size, int x, int y) {
    if (pickData == nullptr) return;
    // Without a native window there is no context to draw into.
    if (!shown()) {
        pickData->clear();
        return;
    }
    make_current();
    engine.pick(pickData, size, x, y);
}

void ov_Window::pickByClick(ov_PickData* pickData, int size) {
    pick(true, pickData, size, 0, 0);
}

void ov_Window::pick(bool waitClick, ov_PickData* pickData, int size, int x, int y) {
    if (waitClick) waitForClick(x, y);
    pickAt(pickData, size, x, y);
}
