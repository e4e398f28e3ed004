#include "render/ov_LineDraw.h"

#include <GL/gl.h>

#include "render/ov_DrawSupport.h"
#include "shape/ov_IndexFaceSet.h"

void ov_LineDraw::drawLineModel(ov_Model* model, bool pickMode) {
    if (model == nullptr || model->getShape() == nullptr) return;
    ov_Shape* shape = model->getShape();
    const int type = shape->getObjectType();
    if (ov_ObjectFamily::isSolidLine(type)) {
        drawSolidLines(*model, pickMode);
        return;
    }
    if (!ov_ObjectFamily::isIndexFaceSet(type)) return;

    glDisable(GL_LIGHTING);
    glLineWidth(static_cast<GLfloat>(model->getLineWidth()));
    int coloring = ov_ChooseDrawColoring(*model, *shape, pickMode);
    if (coloring == DRAW_COLORING_NONE) return;
    drawFaceSetEdges(*model, *static_cast<ov_IndexFaceSet*>(shape), coloring);
}

void ov_LineDraw::drawFaceSetEdges(ov_Model& model, ov_IndexFaceSet& set, int coloring) {
    const std::vector<ov_FVector>& pos = set.getPositions();
    const std::vector<int32_t>& edges = set.getEdgeIndices();
    if (edges.empty()) return;
    const size_t pairs = edges.size() / 2;

    if (coloring == DRAW_COLORING_PICK) {
        ov_DrawPickElements(static_cast<int>(pairs), GL_LINES, ov_EdgePickName, [&](int i) {
            glVertex3fv(&pos[static_cast<size_t>(edges[2 * static_cast<size_t>(i)])].x);
            glVertex3fv(&pos[static_cast<size_t>(edges[2 * static_cast<size_t>(i) + 1])].x);
        });
        return;
    }

    // Edges have no colours of their own: per-element colouring uses the
    // model colour.
    const ov_DrawRGBA color =
        coloring == DRAW_COLORING_SHAPE ? ov_ShapeColor(set) : ov_ModelLineColor(model);
    glColor4fv(color.c);
    if (arrayMode) {
        ov_ClientArrays arrays(ov_ClientArrays::VERTEX);
        glVertexPointer(3, GL_FLOAT, 0, pos.data());
        glDrawElements(GL_LINES, static_cast<GLsizei>(pairs * 2), GL_UNSIGNED_INT, edges.data());
        return;
    }
    glBegin(GL_LINES);
    for (size_t i = 0; i < pairs * 2; ++i) glVertex3fv(&pos[static_cast<size_t>(edges[i])].x);
    glEnd();
}
