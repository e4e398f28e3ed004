#pragma once

// Shared by the point, line, face and texture drawers: how a model is
// coloured and which colours that means, the client-array guard and the
// pick-name loop.

#include <GL/gl.h>

#include <vector>

#include "appearance/ov_Color.h"
#include "appearance/ov_Material.h"
#include "math/ov_FVector.h"
#include "model/ov_Model.h"
#include "render/ov_PickNames.h"
#include "shape/ov_Shape.h"

enum ov_DrawColoring {
    DRAW_COLORING_NONE = 0,     // nothing is drawn
    DRAW_COLORING_PICK,         // selection mode: every element under its pick name
    DRAW_COLORING_PER_ELEMENT,  // each element its own palette colour
    DRAW_COLORING_MODEL,        // uniform: the model's colour or material
    DRAW_COLORING_SHAPE,        // uniform: entry 0 of the shape's palette
};

// First match: pick mode; model and shape mode 2; model mode 1; model mode 2
// with shape mode 1; otherwise nothing.
inline ov_DrawColoring ov_ChooseDrawColoring(const ov_Model& model, const ov_Shape& shape,
                                             bool pickMode) {
    if (pickMode) return DRAW_COLORING_PICK;
    int modelMode = model.getMaterialMode();
    int shapeMode = shape.getMaterialMode();
    if (modelMode == MATERIAL_MODE_PER_ELEMENT && shapeMode == MATERIAL_MODE_PER_ELEMENT)
        return DRAW_COLORING_PER_ELEMENT;
    if (modelMode == MATERIAL_MODE_SINGLE) return DRAW_COLORING_MODEL;
    if (modelMode == MATERIAL_MODE_PER_ELEMENT && shapeMode == MATERIAL_MODE_SINGLE)
        return DRAW_COLORING_SHAPE;
    return DRAW_COLORING_NONE;
}

// An RGBA colour as the four floats the graphics library takes.
struct ov_DrawRGBA {
    float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};

    ov_DrawRGBA() = default;
    explicit ov_DrawRGBA(const ov_Color& color)
        : c{color.getR(), color.getG(), color.getB(), color.getA()} {}
    bool operator==(const ov_DrawRGBA& o) const {
        return c[0] == o.c[0] && c[1] == o.c[1] && c[2] == o.c[2] && c[3] == o.c[3];
    }
    bool operator!=(const ov_DrawRGBA& o) const { return !(*this == o); }
};

// The model's effective point colour, else its effective material's ambient.
inline ov_DrawRGBA ov_ModelPointColor(const ov_Model& model) {
    if (const ov_Color* c = model.getEffectivePointDrawColor()) return ov_DrawRGBA(*c);
    return ov_DrawRGBA(model.getEffectiveMaterial()->getAmbient());
}

// The model's effective line colour, else its effective material's ambient.
inline ov_DrawRGBA ov_ModelLineColor(const ov_Model& model) {
    if (const ov_Color* c = model.getEffectiveLineDrawColor()) return ov_DrawRGBA(*c);
    return ov_DrawRGBA(model.getEffectiveMaterial()->getAmbient());
}

// Ambient of palette entry 0 (not the palette's current entry); with an
// empty palette the shared default material's ambient.
inline ov_DrawRGBA ov_ShapeColor(const ov_Shape& shape) {
    return ov_DrawRGBA(shape.getMaterial(0).getAmbient());
}

// True and the entry's ambient when id names a palette entry.
inline bool ov_PaletteColor(const ov_Shape& shape, int id, ov_DrawRGBA& out) {
    const std::vector<ov_Material>& pal = shape.getMaterialVector();
    if (id < 0 || id >= static_cast<int>(pal.size())) return false;
    out = ov_DrawRGBA(pal[static_cast<size_t>(id)].getAmbient());
    return true;
}

// Client arrays a drawer uses for one draw call. The constructor enables
// the named arrays and disables the others of the four, so that no array
// left on by an earlier draw is read; the destructor disables what it
// enabled, so that no pointer into a shape's arrays outlives the draw.
class ov_ClientArrays {
  public:
    enum : unsigned { NONE = 0, VERTEX = 1, NORMAL = 2, TEXCOORD = 4, COLOR = 8 };

    explicit ov_ClientArrays(unsigned arrays) : enabled(arrays) {
        set(VERTEX, GL_VERTEX_ARRAY);
        set(NORMAL, GL_NORMAL_ARRAY);
        set(TEXCOORD, GL_TEXTURE_COORD_ARRAY);
        set(COLOR, GL_COLOR_ARRAY);
    }
    ~ov_ClientArrays() {
        if (enabled & VERTEX) glDisableClientState(GL_VERTEX_ARRAY);
        if (enabled & NORMAL) glDisableClientState(GL_NORMAL_ARRAY);
        if (enabled & TEXCOORD) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        if (enabled & COLOR) glDisableClientState(GL_COLOR_ARRAY);
    }
    ov_ClientArrays(const ov_ClientArrays&) = delete;
    ov_ClientArrays& operator=(const ov_ClientArrays&) = delete;

  private:
    void set(unsigned bit, GLenum array) const {
        if (enabled & bit) {
            glEnableClientState(array);
        } else {
            glDisableClientState(array);
        }
    }
    unsigned enabled;
};

// Some software renderers keep flat shading from the last immediate-mode
// batch drawn flat for array draws, until the next immediate batch. A
// zero-area triangle (no fragments) ends that batch state; call it before an
// array draw.
inline void ov_EndImmediateBatch() {
    glBegin(GL_TRIANGLES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
}

// Pick drawing of count elements: for each element i that keep(i) accepts,
// its name is pushed, emit(i) sends its vertices inside one primitive, and
// the name is popped. Exactly one name per primitive keeps every selection
// record at five words. Client arrays are off meanwhile.
template <typename NameOf, typename Emit, typename Keep>
void ov_DrawPickElements(int count, GLenum primitive, NameOf nameOf, Emit emit, Keep keep) {
    ov_ClientArrays none(ov_ClientArrays::NONE);
    for (int i = 0; i < count; ++i) {
        if (!keep(i)) continue;
        glPushName(nameOf(i));
        glBegin(primitive);
        emit(i);
        glEnd();
        glPopName();
    }
}

template <typename NameOf, typename Emit>
void ov_DrawPickElements(int count, GLenum primitive, NameOf nameOf, Emit emit) {
    ov_DrawPickElements(count, primitive, nameOf, emit, [](int) { return true; });
}

// Positions and normals go to the graphics library as packed float triples.
static_assert(sizeof(ov_FVector) == 3 * sizeof(float), "ov_FVector must be three packed floats");
