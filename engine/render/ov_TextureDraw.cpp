/*
 * Takes a texture-shape model from its image's pixels to textured geometry. A normal draw applies
 * the material, makes sure the image has a current texture object, binds it and sends the
 * rectangle, triangle, mesh or face set; a pick draw sends bare geometry under pick names and
 * leaves texture objects alone. Images and texture objects meet in one registry shared by every
 * drawer, whose byte total must follow each creation, resize and deletion. The image's own name
 * and dirty mark decide between creating, re-uploading and doing nothing, so code that deletes an
 * object must also clear its name.
 */
#include "render/ov_TextureDraw.h"

#include <GL/gl.h>

#include <algorithm>

#include "base/ov_Error.h"
#include "image/ov_IFSTexture.h"
#include "image/ov_Image.h"
#include "image/ov_MeshTexture.h"
#include "image/ov_RectTexture.h"
#include "image/ov_TriTexture.h"
#include "model/ov_Model.h"
#include "render/ov_DrawSupport.h"
#include "render/ov_FaceDraw.h"
#include "render/ov_RenderFlags.h"
#include "shape/ov_IndexFaceSet.h"

namespace {

// One registry for the whole program: texture objects live as long as their
// images, whichever drawer created them. Entries of deleted objects become
// 0 / null and stay in place. Never destroyed, so that images released
// during program exit still find it.
struct Registry {
    // names, images and bytes are parallel: index i describes the same object in all three, so
    // they grow and are cleared together.
    std::vector<GLuint> names;
    std::vector<ov_Image*> images;
    std::vector<int64_t> bytes;  // storage of each entry's object
    // Sum of bytes, adjusted with every change to an entry instead of being recounted.
    int64_t memory = 0;
    ov_TextureDraw::UploadCounts counts;
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// Four bytes per RGBA pixel; the widening to 64 bits comes before the multiplication, so large
// sizes do not overflow int. A 128 x 64 storage gives 32768.
int64_t storageBytes(int w, int h) {
    return static_cast<int64_t>(w) * h * 4;
}

// Blanks the entry without erasing it, so indices stay valid for a caller that is still looping.
// The bytes must leave the total before they are zeroed. Deleting the texture object itself is the
// caller's job.
void forgetEntry(Registry& r, size_t i) {
    r.memory -= r.bytes[i];
    r.names[i] = 0;
    r.images[i] = nullptr;
    r.bytes[i] = 0;
}

// Tightly packed rows from the start of the buffer, whatever unpack state
// the application left; restored afterwards.
class UnpackDefaults {
  public:
    UnpackDefaults() {
        // The push must precede the changes and is matched by the pop in the destructor. Copying
        // is disabled because a copy would pop the client attribute stack a second time.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    }
    ~UnpackDefaults() { glPopClientAttrib(); }
    UnpackDefaults(const UnpackDefaults&) = delete;
    UnpackDefaults& operator=(const UnpackDefaults&) = delete;
};

// Gives the currently bound texture new storage of the buffer's size and fills it. The caller
// binds first and does the memory accounting; only the upload counters are updated here.
void texImage(const ov_Image& image) {
    const ov_ImageSize b = image.getBufferSize();
    UnpackDefaults unpack;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.getPixelBuffer());
    Registry& r = registry();
    ++r.counts.imageCalls;
    r.counts.imageBytes += storageBytes(b.width, b.height);
}

// Overwrites part of the bound texture's existing storage. x and y are in storage coordinates, and
// pixels must hold w x h tightly packed RGBA values.
void texSubImage(int x, int y, int w, int h, const unsigned char* pixels) {
    UnpackDefaults unpack;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    Registry& r = registry();
    ++r.counts.subImageCalls;
    r.counts.subImageBytes += storageBytes(w, h);
}

// Picture-relative coordinates to storage-relative ones.
struct Scale {
    float sx = 1.0f;
    float sy = 1.0f;
    explicit Scale(const ov_Image& image) {
        const ov_ImageSize p = image.getImageSize();
        const ov_ImageSize b = image.getBufferSize();
        // The picture may fill only part of the storage. A 100 x 60 picture in a 128 x 64 buffer
        // gives sx = 0.78125 and sy = 0.9375, so coordinate 1 lands on the picture's edge and not
        // on the unused margin.
        sx = static_cast<float>(static_cast<double>(p.width) / b.width);
        sy = static_cast<float>(static_cast<double>(p.height) / b.height);
    }
};

void vertex(const ov_Vector& v) {
    glVertex3d(v.x, v.y, v.z);
}

}  // namespace

ov_TextureDraw::ov_TextureDraw() {
    ov_Image::setTextureDropper(&ov_TextureDraw::dropTexture);
}

// Drawers that live on are affected too: their images fall back to name 0, and prepareTexture
// creates the objects again at the next draw.
ov_TextureDraw::~ov_TextureDraw() {
    releaseAllTextures();
}

// ---------------------------------------------------------------------------
// Registry

void ov_TextureDraw::dropTexture(ov_Image* image) {
    if (image == nullptr) return;
    Registry& r = registry();
    const GLuint name = image->getTextureName();
    if (name != 0) {
        // The search goes by name, so a name the registry does not hold is neither deleted nor
        // cleared from the image.
        for (size_t i = 0; i < r.names.size(); ++i) {
            if (r.names[i] != name) continue;
            glDeleteTextures(1, &name);
            image->setTextureName(0);
            image->setDirty(false);
            forgetEntry(r, i);
            break;
        }
    }
    // An entry that still points at this image (its name was changed by
    // hand) would outlive the image; its object goes with it.
    for (size_t i = 0; i < r.images.size(); ++i) {
        if (r.images[i] != image) continue;
        if (r.names[i] != 0) glDeleteTextures(1, &r.names[i]);
        // Entries blanked by the loop above hold a null image and are passed over here, so their
        // bytes are not subtracted twice.
        forgetEntry(r, i);
    }
}

void ov_TextureDraw::releaseAllTextures() {
    Registry& r = registry();
    // With no entries there is no library call at all.
    if (r.names.empty()) return;
    // Blanked entries are still in the array as 0, which glDeleteTextures silently ignores.
    glDeleteTextures(static_cast<GLsizei>(r.names.size()), r.names.data());
    for (ov_Image* image : r.images) {
        if (image == nullptr) continue;
        image->setTextureName(0);
        // Name 0 already forces a full upload on the next draw, so a pending dirty mark has
        // nothing left to say.
        image->setDirty(false);
    }
    r.names.clear();
    r.images.clear();
    r.bytes.clear();
    r.memory = 0;
}

int64_t ov_TextureDraw::getTextureMemory() {
    return registry().memory;
}

const ov_TextureDraw::UploadCounts& ov_TextureDraw::getUploadCounts() {
    return registry().counts;
}

void ov_TextureDraw::resetUploadCounts() {
    registry().counts = UploadCounts();
}

// ---------------------------------------------------------------------------
// Texture objects

void ov_TextureDraw::prepareTexture(ov_Image& image, int filterMode) {
    // glIsTexture is false for name 0 as well as for a name whose object is gone, so both lead to
    // creation. Creation uploads the whole buffer, which is why the dirty mark matters only for an
    // existing object.
    if (!glIsTexture(image.getTextureName())) {
        createTexture(image, filterMode);
    } else if (image.isDirty()) {
        reuploadTexture(image);
    }
}

void ov_TextureDraw::createTexture(ov_Image& image, int filterMode) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The filter is written to the object here and not touched by a re-upload, so filterMode
    // counts at creation only.
    if (filterMode == TEXTURE_FILTER_NEAREST || filterMode == TEXTURE_FILTER_LINEAR) {
        const GLint filter = filterMode == TEXTURE_FILTER_NEAREST ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    texImage(image);
    // The image and the registry must record the same name: dropTexture and the resize branch of
    // reuploadTexture find the entry by it.
    image.setTextureName(name);
    image.setDirty(false);
    const ov_ImageSize b = image.getBufferSize();
    Registry& r = registry();
    r.names.push_back(name);
    r.images.push_back(&image);
    r.bytes.push_back(storageBytes(b.width, b.height));
    r.memory += r.bytes.back();
}

// Picks the cheapest sufficient upload: new storage when the buffer size changed, the whole buffer
// when the dirty rectangle is empty or misses the picture, otherwise just the clipped rectangle.
void ov_TextureDraw::reuploadTexture(ov_Image& image) {
    const GLuint name = image.getTextureName();
    glBindTexture(GL_TEXTURE_2D, name);
    GLint texWidth = 0, texHeight = 0;
    // The size is asked from the library for the texture bound just above, so the bind has to come
    // first.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texHeight);
    const ov_ImageSize b = image.getBufferSize();

    if (texWidth != b.width || texHeight != b.height) {
        texImage(image);
        Registry& r = registry();
        for (size_t i = 0; i < r.names.size(); ++i) {
            if (r.names[i] != name) continue;
            // Adds the difference before the entry is overwritten. Going from 64 x 64 to 128 x 64
            // adds 32768 - 16384 = 16384 bytes.
            r.memory += storageBytes(b.width, b.height) - r.bytes[i];
            r.bytes[i] = storageBytes(b.width, b.height);
            break;
        }
        image.setDirty(false);
        return;
    }

    // The rectangle, clipped to the picture (it is not checked when set).
    const ov_ImageRect d = image.getDirtyRect();
    const int width = image.getWidth(), height = image.getHeight();
    // An empty rectangle on a dirty image stands for the whole picture.
    bool whole = d.w <= 0 || d.h <= 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!whole) {
        x0 = std::max(d.x, 0);
        y0 = std::max(d.y, 0);
        // The sum is made in 64 bits so that a huge rectangle cannot overflow before it is
        // clipped. With x = -5 and w = 20, the columns 0 to 14 remain.
        x1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(d.x) + d.w, width));
        y1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(d.y) + d.h, height));
        // Nothing of it inside the picture: the mark says something changed,
        // so send everything rather than nothing.
        whole = x0 >= x1 || y0 >= y1;
    }
    if (whole) {
        texSubImage(0, 0, b.width, b.height, image.getPixelBuffer());
    } else {
        const int w = x1 - x0, h = y1 - y0;
        const size_t rowBytes = 4 * static_cast<size_t>(w);
        // resize keeps the capacity, so repeated updates of similar size do not allocate again.
        scratch.resize(rowBytes * static_cast<size_t>(h));
        // Picture row y0 + i is storage row height - 1 - (y0 + i) and goes
        // to scratch row h - 1 - i: scratch row j is storage row
        // height - y0 - h + j.
        const int firstRow = height - y0 - h;
        const unsigned char* pixels = image.getPixelBuffer();
        for (int j = 0; j < h; ++j) {
            // Rows are stepped by the storage width, not the picture width. With a width of 128,
            // row 45 and x0 = 3, the offset is 4 * (45 * 128 + 3) = 23052.
            const size_t from =
                4 * (static_cast<size_t>(firstRow + j) * static_cast<size_t>(b.width) + x0);
            std::copy_n(pixels + from, rowBytes,
                        scratch.data() + rowBytes * static_cast<size_t>(j));
        }
        texSubImage(x0, firstRow, w, h, scratch.data());
    }
    image.setDirty(false);
}

void ov_TextureDraw::bindTexture(const ov_Image& image, int envMode) {
    const GLuint name = image.getTextureName();
    // With the cache on, a repeat of the last name skips all the calls below. This relies on
    // resetBinding at the start of each frame, since lastBound does not see binds made elsewhere.
    if (!bindCache || name != lastBound) {
        GLint env = GL_MODULATE;
        if (envMode == TEXTURE_ENV_REPLACE) env = GL_REPLACE;
        if (envMode == TEXTURE_ENV_DECAL) env = GL_DECAL;
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, env);
        // Wrap modes belong to the object, so they are set once it is bound.
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // Recorded even with the cache off, so switching it on in mid-frame starts from the right
    // name.
    lastBound = name;
}

// ---------------------------------------------------------------------------
// Drawing

void ov_TextureDraw::drawTextureModel(ov_Model* model, bool lighting, bool pickMode) {
    if (model == nullptr || (model->getDrawFlags() & DRAW_TEXTURE) == 0) return;
    ov_Shape* shape = model->getShape();
    if (shape == nullptr || !ov_ObjectFamily::isTexture(shape->getObjectType())) return;
    auto& texture = *static_cast<ov_Texture*>(shape);
    ov_Image* image = texture.getImage();
    // Without storage there is nothing to show or to upload.
    if (image == nullptr || !image->holdsStorage()) return;

    if (!pickMode) {
        const int mode = texture.getMaterialMode();
        if (mode == MATERIAL_MODE_NONE) return;
        const int id = texture.getMaterialID();
        // A single material needs a valid id; -1 and the remaining modes fall back to the model's
        // effective material.
        if (mode == MATERIAL_MODE_SINGLE && id != -1) {
            ov_FaceDraw::applyMaterial(texture.getMaterial(id), lighting);
        } else {
            ov_FaceDraw::applyMaterial(*model->getEffectiveMaterial(), lighting);
        }
        // Preparing comes before binding because it may give the image the name that bindTexture
        // reads.
        prepareTexture(*image, texture.getFilterMode());
        bindTexture(*image, texture.getEnvMode());
        // Runs with the texture bound and before any geometry is sent, so what the model sets here
        // applies to this draw.
        model->textureBind(image->getTextureName());
    }

    switch (shape->getObjectType()) {
        case OV_RECT_TEXTURE:
            drawRect(*static_cast<ov_RectTexture*>(shape), *image, pickMode);
            break;
        case OV_TRI_TEXTURE:
            drawTri(*static_cast<ov_TriTexture*>(shape), *image, pickMode);
            break;
        case OV_MESH_TEXTURE:
            drawMesh(*static_cast<ov_MeshTexture*>(shape), *image, pickMode);
            break;
        default:
            drawFaceSet(*static_cast<ov_IFSTexture*>(shape), pickMode);
            break;
    }
    // Pick mode leaves the lighting switch as it found it.
    if (pickMode) return;
    if (lighting) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
}

void ov_TextureDraw::drawRect(const ov_RectTexture& shape, const ov_Image& image, bool pickMode) {
    const ov_TextureExtent size = shape.getSize();
    // The rectangle is centred on the origin in the plane z = 0: a size of 4 x 2 spans -2 to 2 and
    // -1 to 1.
    const float hw = size.s / 2, hh = size.t / 2;
    if (pickMode) {
        ov_DrawPickElements(1, GL_QUADS, ov_FacePickName, [&](int) {
            glVertex3f(-hw, -hh, 0.0f);
            glVertex3f(hw, -hh, 0.0f);
            glVertex3f(hw, hh, 0.0f);
            glVertex3f(-hw, hh, 0.0f);
        });
        return;
    }
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    // Repeat counts are used directly as the far corner. A count of 3 in s runs from 0 to 3, and
    // GL_REPEAT tiles the storage three times.
    if (shape.getRepeat()) {
        s1 = shape.getRepeatCount().s;
        t1 = shape.getRepeatCount().t;
    } else {
        const Scale k(image);
        const ov_UVCoord start = shape.getTextureCoord(0), end = shape.getTextureCoord(1);
        s0 = k.sx * start.s;
        t0 = k.sy * start.t;
        s1 = k.sx * end.s;
        t1 = k.sy * end.t;
    }
    glNormal3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex3f(-hw, -hh, 0.0f);
    glTexCoord2f(s1, t0);
    glVertex3f(hw, -hh, 0.0f);
    glTexCoord2f(s1, t1);
    glVertex3f(hw, hh, 0.0f);
    glTexCoord2f(s0, t1);
    glVertex3f(-hw, hh, 0.0f);
    glEnd();
}

void ov_TextureDraw::drawTri(const ov_TriTexture& shape, const ov_Image& image, bool pickMode) {
    const ov_Vector a = shape.getVertexPos(0), b = shape.getVertexPos(1), c = shape.getVertexPos(2);
    if (pickMode) {
        ov_DrawPickElements(1, GL_TRIANGLES, ov_FacePickName, [&](int) {
            vertex(a);
            vertex(b);
            vertex(c);
        });
        return;
    }
    ov_Vector normal = (b - a) ^ (c - a);
    // A triangle with no area has no normal. The test stands before glBegin, so the early return
    // leaves no open batch; pick mode has returned by then and does not need a normal.
    if (!normal.normalize()) {
        ov_ReportError("ov_Window", "DrawTriTextureObj", 1, "Triangle Normal Vector Error.");
        return;
    }
    const Scale k(image);
    glBegin(GL_TRIANGLES);
    glNormal3d(normal.x, normal.y, normal.z);
    for (int i = 0; i < 3; ++i) {
        const ov_UVCoord uv = shape.getTextureCoord(i);
        glTexCoord2f(k.sx * uv.s, k.sy * uv.t);
        vertex(shape.getVertexPos(i));
    }
    glEnd();
}

void ov_TextureDraw::drawMesh(const ov_MeshTexture& shape, const ov_Image& image, bool pickMode) {
    const int triangles = shape.getTriNum();
    if (triangles <= 0) return;
    const std::vector<ov_Vector>& pos = shape.getPositions();
    const std::vector<ov_UVCoord>& uv = shape.getTextureCoords();
    if (pickMode) {
        ov_DrawPickElements(triangles, GL_TRIANGLES, ov_FacePickName, [&](int t) {
            // Triangle t owns positions 3t to 3t + 2, with no sharing of vertices: triangle 2 uses
            // 6, 7 and 8.
            for (size_t k = 0; k < 3; ++k) vertex(pos[3 * static_cast<size_t>(t) + k]);
        });
        return;
    }
    const Scale k(image);
    glBegin(GL_TRIANGLES);
    for (size_t t = 0; t < static_cast<size_t>(triangles); ++t) {
        const ov_Vector& a = pos[3 * t];
        ov_Vector normal = (pos[3 * t + 1] - a) ^ (pos[3 * t + 2] - a);
        if (!normal.normalize()) {
            ov_ReportError("ov_Window", "DrawMeshTextureObj", 1, "Normal Vector Error.");
            // A degenerate triangle is left out whole, so the vertices that follow still group in
            // threes.
            continue;
        }
        glNormal3d(normal.x, normal.y, normal.z);
        for (size_t c = 3 * t; c < 3 * t + 3; ++c) {
            glTexCoord2f(k.sx * uv[c].s, k.sy * uv[c].t);
            vertex(pos[c]);
        }
    }
    glEnd();
}

void ov_TextureDraw::drawFaceSet(const ov_IFSTexture& shape, bool pickMode) {
    ov_IndexFaceSet& set = *shape.getIndexFaceSet();
    const int n = set.getVerticesPerFace();
    // Zero vertices per face means there is no fixed stride through the index list, which
    // everything below depends on.
    if (n == 0) return;
    const int faces = set.getFaceSize();
    const std::vector<int32_t>& idx = set.getFaceIndices();
    const std::vector<ov_FVector>& pos = set.getPositions();
    if (pickMode) {
        ov_DrawPickElements(faces, GL_POLYGON, ov_FacePickName, [&](int f) {
            for (int c = 0; c < n; ++c) {
                glVertex3fv(&pos[static_cast<size_t>(idx[static_cast<size_t>(f) * n + c])].x);
            }
        });
        return;
    }
    // Must run before the normals are read, since both drawing paths index them by vertex.
    set.updateVertexNormals();
    const std::vector<ov_FVector>& normals = set.getVertexNormals();
    const std::vector<ov_UVCoord>& uv = shape.getTextureCoords();
    const GLenum mode = n == 3 ? GL_TRIANGLES : GL_QUADS;
    glShadeModel(GL_SMOOTH);
    // The coordinate array may be shorter than the vertex list (coordinates
    // are stored as they are set); arrays would be read past its end.
    if (arrayMode && uv.size() >= static_cast<size_t>(set.getPosSize())) {
        // The guard covers just the draw call; its scope ends with this block.
        ov_ClientArrays arrays(ov_ClientArrays::VERTEX | ov_ClientArrays::NORMAL |
                               ov_ClientArrays::TEXCOORD);
        glVertexPointer(3, GL_FLOAT, 0, pos.data());
        glNormalPointer(GL_FLOAT, 0, normals.data());
        glTexCoordPointer(2, GL_FLOAT, 0, uv.data());
        ov_EndImmediateBatch();
        glDrawElements(mode, static_cast<GLsizei>(faces) * n, GL_UNSIGNED_INT, idx.data());
        return;
    }
    glBegin(mode);
    for (size_t i = 0; i < static_cast<size_t>(faces) * n; ++i) {
        const size_t v = static_cast<size_t>(idx[i]);
        glNormal3fv(&normals[v].x);
        // Vertices beyond the stored coordinates take (0, 0): with 5 coordinates, vertex 7 is
        // still drawn. Coordinates go out as stored, without the Scale used for the other shapes.
        if (v < uv.size()) {
            glTexCoord2f(uv[v].s, uv[v].t);
        } else {
            glTexCoord2f(0.0f, 0.0f);
        }
        glVertex3fv(&pos[v].x);
    }
    glEnd();
}
