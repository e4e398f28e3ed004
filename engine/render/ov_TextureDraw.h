#pragma once

#include <cstdint>
#include <vector>

class ov_Image;
class ov_Model;
class ov_RectTexture;
class ov_TriTexture;
class ov_MeshTexture;
class ov_IFSTexture;

// Draws the texture shapes: applies the material, keeps the model's image
// present and up to date as a texture object, binds it with the shape's
// settings and sends the geometry. It also keeps the program-wide texture
// registry: which texture object belongs to which image, and how many bytes
// of texture storage are in use. Needs the context current.
class ov_TextureDraw {
  public:
    // Installs the registry's hook into ov_Image::release.
    ov_TextureDraw();
    // Releases every texture object of the registry (which all drawers share).
    virtual ~ov_TextureDraw();

    ov_TextureDraw(const ov_TextureDraw&) = delete;
    ov_TextureDraw& operator=(const ov_TextureDraw&) = delete;

    // For a model whose shape is a texture and whose draw flags have
    // DRAW_TEXTURE. In pick mode only the geometry under pick names.
    void drawTextureModel(ov_Model* model, bool lighting, bool pickMode);

    // Index-face-set textures with vertex arrays instead of immediate mode.
    void setArrayMode(bool flag) { arrayMode = flag; }
    bool getArrayMode() const { return arrayMode; }
    // Skip re-binding the texture bound last in this frame.
    void setBindCache(bool flag) { bindCache = flag; }
    bool getBindCache() const { return bindCache; }
    // Start of a frame: nothing counts as bound.
    void resetBinding() { lastBound = 0; }

    // Deletes the image's texture object if the registry holds it.
    static void dropTexture(ov_Image* image);
    // Deletes every texture object of the registry and empties it.
    static void releaseAllTextures();
    // Bytes of texture storage in use (storage width x height x 4 per object).
    static int64_t getTextureMemory();

    // Test and benchmark hook: what the drawer handed to the library since
    // the last reset.
    struct UploadCounts {
        int imageCalls = 0;  // glTexImage2D (creation, storage change)
        int64_t imageBytes = 0;
        int subImageCalls = 0;  // glTexSubImage2D (re-upload)
        int64_t subImageBytes = 0;
    };
    static const UploadCounts& getUploadCounts();
    static void resetUploadCounts();

  private:
    // The image's texture object exists and holds its current pixels afterwards.
    void prepareTexture(ov_Image& image, int filterMode);
    void createTexture(ov_Image& image, int filterMode);
    void reuploadTexture(ov_Image& image);
    void bindTexture(const ov_Image& image, int envMode);

    void drawRect(const ov_RectTexture& shape, const ov_Image& image, bool pickMode);
    void drawTri(const ov_TriTexture& shape, const ov_Image& image, bool pickMode);
    void drawMesh(const ov_MeshTexture& shape, const ov_Image& image, bool pickMode);
    void drawFaceSet(const ov_IFSTexture& shape, bool pickMode);

    bool arrayMode = false;
    bool bindCache = false;
    unsigned int lastBound = 0;
    // Rows of a dirty rectangle on their way to the library, kept between calls.
    std::vector<unsigned char> scratch;
};
