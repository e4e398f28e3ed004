/*
 * Draws points as unlit GL_POINTS: the members of a point set, the vertices of an index face set
 * or those of a solid. drawPointModel picks the route by object type and draws nothing for other
 * types. Point sets may colour each point and face sets use one colour, but both have a single
 * size; solid vertices may also have their own size, so each gets its own batch. When picking, the
 * routes name points through ov_VertexPickName, which decodeSelection reverses.
 */
#include "render/ov_PointDraw.h"

#include <GL/gl.h>

#include "render/ov_DrawSupport.h"
#include "render/ov_PickNames.h"
#include "render/ov_SolidDrawSupport.h"
#include "shape/ov_IndexFaceSet.h"
#include "shape/ov_Point.h"

void ov_PointDraw::drawPointModel(ov_Model* model, bool pickMode) {
    if (model == nullptr || model->getShape() == nullptr) return;
    ov_Shape* shape = model->getShape();
    const int type = shape->getObjectType();
    if (ov_ObjectFamily::isSolidFaceOrPoint(type)) {
        drawSolidPoints(*model, pickMode);
        return;
    }
    const bool pointSet = ov_ObjectFamily::isPointSet(type);
    if (!pointSet && !ov_ObjectFamily::isIndexFaceSet(type)) return;

    glDisable(GL_LIGHTING);
    glPointSize(static_cast<GLfloat>(model->getPointSize()));
    int coloring = ov_ChooseDrawColoring(*model, *shape, pickMode);
    if (coloring == DRAW_COLORING_NONE) return;
    if (pointSet) {
        drawPointSet(*model, *static_cast<ov_Point*>(shape), coloring);
    } else {
        drawFaceSetVertices(*model, *static_cast<ov_IndexFaceSet*>(shape), coloring);
    }
}

void ov_PointDraw::drawPointSet(ov_Model& model, ov_Point& points, int coloring) {
    const ov_Array<ov_FVector>& arr = points.getVertexArray();
    const ov_FVector* data = arr.getData();
    // Identifiers run from 0 to highest inclusive, so a highest of 4 means five slots. Some may be
    // unused or hidden, which is why the loops ask getDrawMode before drawing a slot.
    const int highest = arr.getIDAdmin().GetHighestIssued();

    if (coloring == DRAW_COLORING_PICK) {
        // The slot number is the identifier inside the name: point 5 gets 3 * 5 + 2 = 17, which
        // decodes to 17 / 3 = 5 with remainder 2, a vertex.
        ov_DrawPickElements(
            highest + 1, GL_POINTS, ov_VertexPickName, [&](int id) { glVertex3fv(&data[id].x); },
            [&](int id) { return points.getDrawMode(id); });
        return;
    }

    if (coloring == DRAW_COLORING_PER_ELEMENT) {
        const ov_DrawRGBA fallback = ov_ModelPointColor(model);
        bool first = true;
        ov_DrawRGBA last;
        glBegin(GL_POINTS);
        for (int id = 0; id <= highest; ++id) {
            if (!points.getDrawMode(id)) continue;
            ov_DrawRGBA color;
            if (!ov_PaletteColor(points, points.getColorID(id), color)) color = fallback;
            // glColor4fv is allowed between glBegin and glEnd, so one batch serves all colours.
            // first forces the initial call because last holds nothing yet; red, red, blue costs
            // two calls.
            if (first || color != last) {
                glColor4fv(color.c);
                last = color;
                first = false;
            }
            glVertex3fv(&data[id].x);
        }
        glEnd();
        return;
    }

    const ov_DrawRGBA color =
        coloring == DRAW_COLORING_MODEL ? ov_ModelPointColor(model) : ov_ShapeColor(points);
    glColor4fv(color.c);
    const int live = points.getSize();
    // glDrawArrays reads slots 0 to live - 1, which are the live points only when there are no
    // gaps. With points 0, 1 and 3 alive it would draw slot 2 and miss 3, so such sets take the
    // loop below.
    if (arrayMode && arr.isDense()) {
        // One block of live points: every one is drawn, hidden or not.
        if (live > 0) {
            ov_ClientArrays arrays(ov_ClientArrays::VERTEX);
            glVertexPointer(3, GL_FLOAT, 0, data);
            glDrawArrays(GL_POINTS, 0, live);
        }
        return;
    }
    glBegin(GL_POINTS);
    for (int id = 0; id <= highest; ++id) {
        if (points.getDrawMode(id)) glVertex3fv(&data[id].x);
    }
    glEnd();
}

void ov_PointDraw::drawFaceSetVertices(ov_Model& model, ov_IndexFaceSet& set, int coloring) {
    const std::vector<ov_FVector>& pos = set.getPositions();
    const int count = set.getPosSize();
    if (count <= 0) return;

    if (coloring == DRAW_COLORING_PICK) {
        ov_DrawPickElements(count, GL_POINTS, ov_VertexPickName,
                            [&](int i) { glVertex3fv(&pos[static_cast<size_t>(i)].x); });
        return;
    }

    // Vertices of a face set have no colours of their own: per-element
    // colouring uses the model colour.
    const ov_DrawRGBA color =
        coloring == DRAW_COLORING_SHAPE ? ov_ShapeColor(set) : ov_ModelPointColor(model);
    glColor4fv(color.c);
    if (arrayMode) {
        ov_ClientArrays arrays(ov_ClientArrays::VERTEX);
        glVertexPointer(3, GL_FLOAT, 0, pos.data());
        glDrawArrays(GL_POINTS, 0, count);
        return;
    }
    glBegin(GL_POINTS);
    for (int i = 0; i < count; ++i) glVertex3fv(&pos[static_cast<size_t>(i)].x);
    glEnd();
}

void ov_PointDraw::drawSolidPoints(ov_Model& model, bool pickMode) {
    ov_SolidBase* solid = ov_ModelSolid(model);
    if (!solid || solid->getVNum() <= 0) return;
    if (!solid->isVertexListValid()) solid->rebuildVertexList();
    glDisable(GL_LIGHTING);
    const int coloring = ov_ChooseDrawColoring(model, *solid, pickMode);
    if (coloring == DRAW_COLORING_NONE) return;
    const std::vector<ov_Vertex*>& list = solid->getVertexList();
    // A negative own size means the model's: -1 with a model size of 4 gives 4. glPointSize is not
    // allowed inside a batch, so this must be called before glBegin.
    auto pointSize = [&](const ov_Vertex* v) {
        const double own = v->getDrawSize();
        glPointSize(static_cast<GLfloat>(own < 0.0 ? model.getPointSize() : own));
    };
    if (coloring == DRAW_COLORING_PICK) {
        glDisableClientState(GL_VERTEX_ARRAY);
        glPointSize(static_cast<GLfloat>(model.getPointSize()));
        ov_WalkSolidList(model, list, [](ov_Vertex* v) {
            // Push and pop must stay paired and outside the batch: decodeSelection skips a record
            // that does not hold exactly two names, the model index and this one. Vertex 1 gets 5.
            glPushName(ov_VertexPickName(v->getID()));
            glBegin(GL_POINTS);
            ov_SolidVertex(v);
            glEnd();
            glPopName();
        });
        return;
    }
    if (coloring == DRAW_COLORING_PER_ELEMENT) {
        const ov_DrawRGBA fallback = ov_ModelPointColor(model);
        bool first = true;
        ov_DrawRGBA last;
        ov_WalkSolidList(model, list, [&](ov_Vertex* v) {
            // Vertices in this mode are not drawn at all under per-element colouring.
            if (v->getElemMaterialMode() == ov_TopologyMaterial::MATERIAL_KEEP) return;
            ov_DrawRGBA color = fallback;
            // Only an own material found in the palette replaces the fallback; the reassignment
            // discards whatever a failed lookup left in color.
            if (v->getElemMaterialMode() != ov_TopologyMaterial::MATERIAL_OWN ||
                !ov_PaletteColor(*solid, v->getElemMaterialID(), color))
                color = fallback;
            if (first || color != last) {
                glColor4fv(color.c);
                last = color;
                first = false;
            }
            pointSize(v);
            glBegin(GL_POINTS);
            ov_SolidVertex(v);
            glEnd();
        });
        return;
    }
    const ov_DrawRGBA color =
        coloring == DRAW_COLORING_MODEL ? ov_ModelPointColor(model) : ov_ShapeColor(*solid);
    glColor4fv(color.c);
    // One colour covers the whole walk, and the material mode is not consulted, so MATERIAL_KEEP
    // hides nothing here.
    ov_WalkSolidList(model, list, [&](ov_Vertex* v) {
        pointSize(v);
        glBegin(GL_POINTS);
        ov_SolidVertex(v);
        glEnd();
    });
}
