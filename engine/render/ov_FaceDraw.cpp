/*
 * Fills the faces of one model with fixed-function OpenGL, taken either from an index face set or
 * from the loops of a solid. drawFaceModel sets culling for the wanted side and hands over to
 * drawFaceSet or drawSolidFaces; the choice made by ov_ChooseDrawColoring then decides between
 * pick names, a material per face and one uniform material. Both branches set their colours
 * through applyMaterial and applyModelMaterial. Culling, shade model, lighting and material stay
 * as last set, so later drawing has to set what it depends on.
 */
#include "render/ov_FaceDraw.h"

#include <GL/gl.h>

#include "render/ov_DrawSupport.h"
#include "render/ov_PickNames.h"
#include "render/ov_RenderFlags.h"
#include "render/ov_SolidDrawSupport.h"
#include "shape/ov_IndexFaceSet.h"

void ov_FaceDraw::applyMaterial(const ov_Material& material, bool lighting, bool insideBatch) {
    if (lighting) {
        // OpenGL rejects glEnable and glDisable between glBegin and glEnd but accepts glMaterial
        // and glColor there, so only the switch depends on insideBatch.
        if (!insideBatch) glEnable(GL_LIGHTING);
        // The temporary ov_DrawRGBA lives until the end of the statement, and OpenGL copies the
        // four floats during the call, so no pointer is left dangling.
        glMaterialfv(GL_FRONT, GL_AMBIENT, ov_DrawRGBA(material.getAmbient()).c);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, ov_DrawRGBA(material.getDiffuse()).c);
        glMaterialfv(GL_FRONT, GL_SPECULAR, ov_DrawRGBA(material.getSpecular()).c);
        glMaterialfv(GL_FRONT, GL_EMISSION, ov_DrawRGBA(material.getEmission()).c);
        glMaterialf(GL_FRONT, GL_SHININESS, material.getShininess());
    } else {
        if (!insideBatch) glDisable(GL_LIGHTING);
        glColor4fv(ov_DrawRGBA(material.getAmbient()).c);
    }
}

void ov_FaceDraw::applyModelMaterial(const ov_Model& model, bool lighting, bool useModel,
                                     bool insideBatch) {
    const ov_Shape* shape = model.getShape();
    if (useModel || shape == nullptr) {
        applyMaterial(*model.getEffectiveMaterial(), lighting, insideBatch);
    } else {
        // Entry 0, or the shared default material for an empty palette.
        applyMaterial(shape->getMaterial(0), lighting, insideBatch);
    }
}

void ov_FaceDraw::drawFaceModel(ov_Model* model, bool lighting, int drawFlags, bool pickMode) {
    if (model == nullptr || model->getShape() == nullptr) return;
    ov_Shape* shape = model->getShape();
    const int type = shape->getObjectType();
    const bool faceSet = ov_ObjectFamily::isIndexFaceSet(type);
    const bool solid = ov_ObjectFamily::isSolidFaceOrPoint(type);
    if (!faceSet && !solid) return;

    // Each branch sets both the culling state and the side to fill, so nothing carries over from
    // the previous model. Flags 4 + 16 = 20 fill both sides, 4 + 8 = 12 cull the front and fill
    // the back, and 4 alone culls the back. This matters for picking too: in selection mode a
    // culled polygon gives no hit.
    GLenum side = GL_FRONT;
    const bool faces = (drawFlags & DRAW_FACES) != 0;
    if (faces && (drawFlags & DRAW_BOTH_FACES)) {
        glDisable(GL_CULL_FACE);
        side = GL_FRONT_AND_BACK;
    } else if (faces && (drawFlags & DRAW_BACK_FACES)) {
        glCullFace(GL_FRONT);
        glEnable(GL_CULL_FACE);
        side = GL_BACK;
    } else {
        glCullFace(GL_BACK);
        glEnable(GL_CULL_FACE);
    }
    glPolygonMode(side, GL_FILL);

    // Solids choose their colouring inside drawSolidFaces. Past this return the shape must be an
    // index face set, since other types left at the family test above; the static_cast below
    // relies on that.
    if (solid) {
        drawSolidFaces(*model, lighting, pickMode);
        return;
    }
    int coloring = ov_ChooseDrawColoring(*model, *shape, pickMode);
    if (coloring == DRAW_COLORING_NONE) return;
    drawFaceSet(*model, *static_cast<ov_IndexFaceSet*>(shape), lighting, coloring);
}

void ov_FaceDraw::drawFaceSet(ov_Model& model, ov_IndexFaceSet& set, bool lighting, int coloring) {
    // n is the stride of the index list: corner k of face f is idx[f * n + k], so with n = 4 face
    // 2 uses entries 8 to 11. With n = 0 there is nothing to draw; a value other than 3 is sent as
    // quads.
    const int n = set.getVerticesPerFace();
    if (n == 0) return;
    const GLenum mode = n == 3 ? GL_TRIANGLES : GL_QUADS;
    const int faces = set.getFaceSize();
    const std::vector<int32_t>& idx = set.getFaceIndices();
    const std::vector<ov_FVector>& pos = set.getPositions();

    if (coloring == DRAW_COLORING_PICK) {
        // Built once from all positions, then asked for each face by the last lambda. Faces it
        // reports as outside get neither a name nor a primitive; the others keep their own index
        // as the basis of the name, so skipping does not shift later names.
        const ov_PickCulling culling(pos);
        ov_DrawPickElements(
            faces, GL_POLYGON, ov_FacePickName,
            [&](int f) {
                for (int k = 0; k < n; ++k) {
                    glVertex3fv(&pos[static_cast<size_t>(idx[static_cast<size_t>(f) * n + k])].x);
                }
            },
            [&](int f) { return !culling.outside(&idx[static_cast<size_t>(f) * n], n); });
        return;
    }

    if (coloring == DRAW_COLORING_PER_ELEMENT) {
        glShadeModel(GL_FLAT);
        // The update has to come before the normals are read; the loop below expects one normal
        // per face, at the face's index.
        set.updateFaceNormals();
        const std::vector<ov_FVector>& fn = set.getFaceNormals();
        const int paletteSize = set.getPaletteSize();
        // Lighting cannot be switched inside the batch, so it is set here
        // and the materials inside only change colours.
        if (lighting) {
            glEnable(GL_LIGHTING);
        } else {
            glDisable(GL_LIGHTING);
        }
        glBegin(mode);
        // Without material IDs one material serves the whole batch. It is sent after glBegin,
        // hence the last argument.
        if (!set.hasMaterialIDs()) applyModelMaterial(model, lighting, true, true);
        int previous = -2;  // nothing applied yet
        for (int f = 0; f < faces; ++f) {
            if (set.hasMaterialIDs()) {
                int id = set.getElemMaterialID(f);
                // IDs outside the palette fold into -1, the model's own material. With a palette
                // of 3, the IDs 2, 2, 9, -5 become 2, 2, -1, -1 and cause only two material
                // changes. The start value -2 matches neither, so the first face always applies
                // its material.
                if (id < 0 || id >= paletteSize) id = -1;
                if (id != previous) {
                    if (id < 0) {
                        applyModelMaterial(model, lighting, true, true);
                    } else {
                        applyMaterial(set.getMaterial(id), lighting, true);
                    }
                    previous = id;
                }
            }
            glNormal3fv(&fn[static_cast<size_t>(f)].x);
            for (int k = 0; k < n; ++k) {
                glVertex3fv(&pos[static_cast<size_t>(idx[static_cast<size_t>(f) * n + k])].x);
            }
        }
        glEnd();
        return;
    }

    // This runs before any glBegin, so applyMaterial may switch lighting itself.
    applyModelMaterial(model, lighting, coloring == DRAW_COLORING_MODEL);
    // Flat mode sends one normal per face, which stays current for all its corners. Shared
    // vertices need a different normal in each face, so this path does not use the vertex arrays,
    // whatever arrayMode says.
    if (!model.getSmoothMode()) {
        glShadeModel(GL_FLAT);
        set.updateFaceNormals();
        const std::vector<ov_FVector>& fn = set.getFaceNormals();
        glBegin(mode);
        for (int f = 0; f < faces; ++f) {
            glNormal3fv(&fn[static_cast<size_t>(f)].x);
            for (int k = 0; k < n; ++k) {
                glVertex3fv(&pos[static_cast<size_t>(idx[static_cast<size_t>(f) * n + k])].x);
            }
        }
        glEnd();
        return;
    }

    glShadeModel(GL_SMOOTH);
    set.updateVertexNormals();
    const std::vector<ov_FVector>& vn = set.getVertexNormals();
    if (arrayMode) {
        // The guard lives until the return, so the arrays are switched off again only after
        // glDrawElements has read them.
        ov_ClientArrays arrays(ov_ClientArrays::VERTEX | ov_ClientArrays::NORMAL);
        glVertexPointer(3, GL_FLOAT, 0, pos.data());
        glNormalPointer(GL_FLOAT, 0, vn.data());
        ov_EndImmediateBatch();
        // One index selects both position and normal, so vn must run parallel to pos. The count is
        // in indices, not faces: 10 quads give 40.
        glDrawElements(mode, static_cast<GLsizei>(faces) * n, GL_UNSIGNED_INT, idx.data());
        return;
    }
    glBegin(mode);
    for (size_t i = 0; i < static_cast<size_t>(faces) * n; ++i) {
        size_t v = static_cast<size_t>(idx[i]);
        glNormal3fv(&vn[v].x);
        glVertex3fv(&pos[v].x);
    }
    glEnd();
}

namespace {

// A loop that bounds a visible face.
bool isDrawnFace(const ov_Loop* l) {
    return l->getOneHalf() && l->getHidden() == 0;
}

// The loop's triangulation when it has one, else the polygon along the loop.
void drawLoopShape(ov_Loop* l) {
    // The triangulation is used only when it is both enabled and already computed; nothing is
    // triangulated here.
    if (l->isTesselateEnabled() && l->isTesselated()) {
        const std::vector<ov_Vertex*>& v = l->getTesselateVertices();
        glBegin(GL_TRIANGLES);
        for (int i : l->getTesselateIndices())
            if (i >= 0 && static_cast<size_t>(i) < v.size())
                ov_SolidVertex(v[static_cast<size_t>(i)]);
        glEnd();
        return;
    }
    std::vector<ov_Half*> halves;
    l->collectHalves(halves);
    // OpenGL guarantees a correct fill only for convex polygons, so a concave loop depends on the
    // triangulation above.
    glBegin(GL_POLYGON);
    for (const ov_Half* h : halves)
        if (h->getVertex()) ov_SolidVertex(h->getVertex());
    glEnd();
}

void drawFlatLoop(ov_Loop* l) {
    if (!isDrawnFace(l)) return;
    // A loop without a normal is skipped, even if it bounds a visible face.
    const ov_Vector* n = l->getNormal();
    if (!n) return;
    glNormal3d(n->x, n->y, n->z);
    drawLoopShape(l);
}

}  // namespace

void ov_FaceDraw::drawSolidFaces(ov_Model& model, bool lighting, bool pickMode) {
    ov_SolidBase* solid = ov_ModelSolid(model);
    if (!solid || solid->getLNum() <= 0) return;
    // The cached loop list must be rebuilt before getLoopList is read, or the walks below would
    // follow an outdated list.
    if (!solid->isLoopListValid()) solid->rebuildLoopList();
    const int coloring = ov_ChooseDrawColoring(model, *solid, pickMode);
    if (coloring == DRAW_COLORING_NONE) return;
    const std::vector<ov_Loop*>& list = solid->getLoopList();
    if (coloring == DRAW_COLORING_PICK) {
        glDisableClientState(GL_VERTEX_ARRAY);
        ov_WalkSolidList(model, list, [](ov_Loop* l) {
            if (!l->getOneHalf()) return;
            // The name comes from the loop's own ID, not its position in the list. Push and pop
            // enclose exactly one loop.
            glPushName(ov_FacePickName(l->getID()));
            drawLoopShape(l);
            glPopName();
        });
        return;
    }
    if (coloring == DRAW_COLORING_PER_ELEMENT) {
        glShadeModel(GL_FLAT);
        const int paletteSize = solid->getPaletteSize();
        int previous = -2;  // nothing applied yet
        ov_WalkSolidList(model, list, [&](ov_Loop* l) {
            // Loops in this mode return before drawFlatLoop and are not drawn in this colouring.
            // For the rest, only MATERIAL_OWN with an ID inside the palette selects an entry;
            // other cases fall back to -1, the model's material.
            if (l->getElemMaterialMode() == ov_TopologyMaterial::MATERIAL_KEEP) return;
            int id = l->getElemMaterialID();
            if (l->getElemMaterialMode() != ov_TopologyMaterial::MATERIAL_OWN || id < 0 ||
                id >= paletteSize)
                id = -1;
            // Each loop opens its own primitive in drawFlatLoop, so materials change outside
            // glBegin and insideBatch keeps its default.
            if (id != previous) {
                if (id < 0) {
                    applyModelMaterial(model, lighting, true);
                } else {
                    applyMaterial(solid->getMaterial(id), lighting);
                }
                previous = id;
            }
            drawFlatLoop(l);
        });
        return;
    }
    applyModelMaterial(model, lighting, coloring == DRAW_COLORING_MODEL);
    if (!model.getSmoothMode()) {
        glShadeModel(GL_FLAT);
        ov_WalkSolidList(model, list, [](ov_Loop* l) { drawFlatLoop(l); });
        return;
    }
    glShadeModel(GL_SMOOTH);
    // Shared by all loops of the walk; clear keeps the capacity, which saves an allocation per
    // loop.
    std::vector<ov_Half*> halves;
    ov_WalkSolidList(model, list, [&](ov_Loop* l) {
        if (!isDrawnFace(l)) return;
        halves.clear();
        l->collectHalves(halves);
        glBegin(GL_POLYGON);
        for (const ov_Half* h : halves) {
            ov_Vertex* v = h->getVertex();
            if (!v) continue;
            // Each corner sends its vertex's normal instead of the loop's, so shading blends
            // across the edges where loops meet. The normal must precede its vertex, because
            // OpenGL attaches the current one.
            const ov_Vector n = v->getNormal();
            glNormal3d(n.x, n.y, n.z);
            ov_SolidVertex(v);
        }
        glEnd();
    });
}
