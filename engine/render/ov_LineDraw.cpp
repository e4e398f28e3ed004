/*
 * Draws the edges of a shape as unlit GL lines. drawLineModel sorts by object type: solid shapes
 * go to drawSolidLines, index face sets to drawFaceSetEdges, and other types draw nothing. Outside
 * picking, a face set's edges share one width and one colour and go out in one batch, whereas
 * solid edges are drawn one at a time because each may bring its own curve, width and colour. In
 * both routes the result of ov_ChooseDrawColoring selects the branch.
 */
#include "render/ov_LineDraw.h"

#include <GL/gl.h>

#include "render/ov_DrawSupport.h"
#include "render/ov_PickNames.h"
#include "render/ov_SolidDrawSupport.h"
#include "shape/ov_IndexFaceSet.h"
#include "solid/ov_Curve.h"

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
    // Halving drops an odd trailing index: 7 indices make 3 edges, and both routes below then stop
    // after index 5.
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
        // Stride 0 requires ov_FVector to be exactly three packed floats. Neither this route nor
        // the immediate one checks that the indices lie within pos.
        glVertexPointer(3, GL_FLOAT, 0, pos.data());
        glDrawElements(GL_LINES, static_cast<GLsizei>(pairs * 2), GL_UNSIGNED_INT, edges.data());
        return;
    }
    glBegin(GL_LINES);
    for (size_t i = 0; i < pairs * 2; ++i) glVertex3fv(&pos[static_cast<size_t>(edges[i])].x);
    glEnd();
}

namespace {

// One edge as its own batch: a strip through the curve's samples, or the
// segment between its end vertices.
void drawSolidEdge(const ov_Edge* e) {
    if (ov_Curve* curve = e->getCurve()) {
        // makeLine has to run before the divisions and points are read. A curve with no divisions
        // draws nothing; it does not fall back to the straight segment.
        curve->makeLine();
        glBegin(GL_LINE_STRIP);
        if (curve->getDivide() > 0)
            for (const ov_Vector& p : curve->getPoints()) glVertex3d(p.x, p.y, p.z);
        glEnd();
        return;
    }
    const ov_Half* a = e->getLeftHalf();
    const ov_Half* b = e->getRightHalf();
    if (!a || !b || !a->getVertex() || !b->getVertex()) return;
    glBegin(GL_LINES);
    ov_SolidVertex(a->getVertex());
    ov_SolidVertex(b->getVertex());
    glEnd();
}

}  // namespace

void ov_LineDraw::drawSolidLines(ov_Model& model, bool pickMode) {
    ov_SolidBase* solid = ov_ModelSolid(model);
    if (!solid || solid->getENum() <= 0) return;
    if (!solid->isEdgeListValid()) solid->rebuildEdgeList();
    glDisable(GL_LIGHTING);
    const int coloring = ov_ChooseDrawColoring(model, *solid, pickMode);
    if (coloring == DRAW_COLORING_NONE) return;
    const std::vector<ov_Edge*>& list = solid->getEdgeList();
    // A negative own width means the model's: -1 with a model width of 2 gives 2. glLineWidth is
    // not allowed between glBegin and glEnd, so each edge needs its own batch.
    auto lineWidth = [&](const ov_Edge* e) {
        const double own = e->getDrawWidth();
        glLineWidth(static_cast<GLfloat>(own < 0.0 ? model.getLineWidth() : own));
    };
    if (coloring == DRAW_COLORING_PICK) {
        glDisableClientState(GL_VERTEX_ARRAY);
        glLineWidth(static_cast<GLfloat>(model.getLineWidth()));
        ov_WalkSolidList(model, list, [](ov_Edge* e) {
            // The name stack cannot change inside a batch, so the name goes on before glBegin and
            // comes off after glEnd. Edge 4 gets 13, which decodes to 13 / 3 = 4 with remainder 1,
            // an edge.
            glPushName(ov_EdgePickName(e->getID()));
            drawSolidEdge(e);
            glPopName();
        });
        return;
    }
    if (coloring == DRAW_COLORING_PER_ELEMENT) {
        const ov_DrawRGBA fallback = ov_ModelLineColor(model);
        bool first = true;
        ov_DrawRGBA last;
        ov_WalkSolidList(model, list, [&](ov_Edge* e) {
            // Edges in this mode are left out altogether, not drawn in the fallback colour.
            if (e->getElemMaterialMode() == ov_TopologyMaterial::MATERIAL_KEEP) return;
            ov_DrawRGBA color = fallback;
            if (e->getElemMaterialMode() != ov_TopologyMaterial::MATERIAL_OWN ||
                !ov_PaletteColor(*solid, e->getElemMaterialID(), color))
                color = fallback;
            // last holds no colour until an edge has been drawn, so first forces the initial
            // glColor4fv; afterwards only a change issues one.
            if (first || color != last) {
                glColor4fv(color.c);
                last = color;
                first = false;
            }
            lineWidth(e);
            drawSolidEdge(e);
        });
        return;
    }
    const ov_DrawRGBA color =
        coloring == DRAW_COLORING_MODEL ? ov_ModelLineColor(model) : ov_ShapeColor(*solid);
    glColor4fv(color.c);
    ov_WalkSolidList(model, list, [&](ov_Edge* e) {
        lineWidth(e);
        drawSolidEdge(e);
    });
}
