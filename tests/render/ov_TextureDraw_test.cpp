// Texture drawing in a real X server: each texture shape shows its image
// where expected (a marked checkerboard makes orientation and the vertical
// flip visible), environment modes, filtering, repeat, the bind cache, and
// the upload bookkeeping: creation, whole and partial re-upload (the bytes
// handed to the library are counted and the texture is read back), storage
// changes, release and memory accounting.
//
// The view is 200 x 200 with an orthographic projection of -1..1 in x and
// y, so a 2 x 2 rectangle in z = 0 covers it exactly. No light: the material's
// ambient colour is the fragment colour.

#include "render/ov_TextureDraw.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "appearance/ov_StandardMaterials.h"
#include "image/ov_IFSTexture.h"
#include "image/ov_MeshTexture.h"
#include "image/ov_RectTexture.h"
#include "image/ov_TriTexture.h"
#include "model/ov_Model.h"
#include "render/ov_RenderFlags.h"
#include "render/ov_Window.h"
#include "scene/ov_Ortho.h"
#include "scene/ov_Scene.h"
#include "shape/ov_IndexFaceSet.h"
#include "support/ov_ErrorCapture.h"
#include "support/ov_GLTestSupport.h"

namespace {

constexpr int kW = 200, kH = 200;

struct RGB {
    int r = 0, g = 0, b = 0;
    bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const RGB& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, const RGB& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const RGB kGrey{102, 102, 102};  // background 0.4
const RGB kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0},
    kBlue{0, 0, 255};

// The frame as read back, addressed in window coordinates (y from the top).
struct Frame {
    std::vector<unsigned char> px;
    RGB at(int x, int y) const {
        size_t i = (static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
};

void expectNear(const RGB& got, const RGB& want, int tol) {
    EXPECT_NEAR(got.r, want.r, tol) << got << " vs " << want;
    EXPECT_NEAR(got.g, want.g, tol) << got << " vs " << want;
    EXPECT_NEAR(got.b, want.b, tol) << got << " vs " << want;
}

// An 8 x 8 checkerboard, white where x + y is even, with three corner marks:
// top-left red, top-right green, bottom-left blue.
constexpr int kCells = 8;
RGB checkerColor(int x, int y) {
    if (x == 0 && y == 0) return kRed;
    if (x == kCells - 1 && y == 0) return kGreen;
    if (x == 0 && y == kCells - 1) return kBlue;
    return (x + y) % 2 == 0 ? kWhite : kBlack;
}
void makeChecker(ov_Image& image) {
    image.allocate(kCells, kCells, true);
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            RGB c = checkerColor(x, y);
            image.setPixelRGB(x, y, c.r, c.g, c.b);
        }
}

ov_Material ambient(double r, double g, double b) {
    ov_Material m;
    m.setAmbient(r, g, b);
    return m;
}

// The texture object's level-0 pixels, as stored (bottom row first).
std::vector<unsigned char> readTexture(unsigned int name, int w, int h) {
    std::vector<unsigned char> out(static_cast<size_t>(w) * h * 4, 0x55);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

class TextureDraw : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        ov_InitStandardMaterials();
        top = new Fl_Window(30, 30, kW, kH, "textures");
        view = new ov_Window(0, 0, kW, kH, "view");
        top->end();
        top->show();
        ASSERT_TRUE(ov_test::pumpUntil([] { return view->hasDrawn(); }, std::chrono::seconds(3)));
    }
    static void TearDownTestSuite() {
        delete top;
        top = nullptr;
        view = nullptr;
    }

    void SetUp() override {
        view->make_current();
        view->resetTextures();
        ov_TextureDraw::resetUploadCounts();
        scene.getCamera()->glPlace(0, 0, 10);
        scene.setBackgroundColor(0.4f, 0.4f, 0.4f);
        scene.setProjection(ov_Ortho(-1, 1, -1, 1, 1, 100));
        view->attachScene(&scene);
        view->setArrayMode(true);
        view->setTextureBindCache(true);
    }
    void TearDown() override {
        view->make_current();
        view->attachScene(nullptr);
        view->drawMono();
        view->resetTextures();
    }

    // A model showing shape, with the material's ambient as the colour.
    static void setUpModel(ov_Model& model, ov_Shape* shape, const ov_Material& material) {
        model.setShape(shape);
        model.setMaterial(material);
    }

    static Frame draw() {
        view->make_current();
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        view->drawMono();
        Frame f;
        f.px = ov_test::readFrame(kW, kH);
        return f;
    }

    // Checks every cell centre of the checkerboard seen over the whole view,
    // for the cells where inside(cell x, cell y) holds; the others must show
    // the background.
    // inside gives 1 for a covered cell, 0 for an uncovered one and -1 for
    // a cell whose centre lies on the shape's border (not checked).
    static void expectChecker(const Frame& f, const std::function<int(int, int)>& inside) {
        const int cell = kW / kCells;
        for (int cy = 0; cy < kCells; ++cy)
            for (int cx = 0; cx < kCells; ++cx) {
                SCOPED_TRACE(testing::Message() << "cell " << cx << ", " << cy);
                const int covered = inside(cx, cy);
                if (covered < 0) continue;
                RGB want = covered ? checkerColor(cx, cy) : kGrey;
                EXPECT_EQ(f.at(cx * cell + cell / 2, cy * cell + cell / 2), want);
            }
    }

    static Fl_Window* top;
    static ov_Window* view;
    ov_Scene scene;
};

Fl_Window* TextureDraw::top = nullptr;
ov_Window* TextureDraw::view = nullptr;

}  // namespace

TEST_F(TextureDraw, EachShapeShowsThePictureUpright) {
    ov_Image image;
    makeChecker(image);
    const ov_Material white = ambient(1, 1, 1);

    ov_RectTexture rect(&image);
    rect.setEnvMode(TEXTURE_ENV_REPLACE);

    // Lower-right half of the view: (-1, -1), (1, -1), (1, 1).
    ov_TriTexture tri(&image);
    tri.setEnvMode(TEXTURE_ENV_REPLACE);
    tri.setVertexPos(0, -1, -1, 0);
    tri.setVertexPos(1, 1, -1, 0);
    tri.setVertexPos(2, 1, 1, 0);
    tri.setTextureCoord(0, 0, 0);
    tri.setTextureCoord(1, 1, 0);
    tri.setTextureCoord(2, 1, 1);

    ov_MeshTexture mesh(&image);
    mesh.setEnvMode(TEXTURE_ENV_REPLACE);
    const ov_Vector corner[4] = {ov_Vector(-1, -1, 0), ov_Vector(1, -1, 0), ov_Vector(1, 1, 0),
                                 ov_Vector(-1, 1, 0)};
    const ov_UVCoord uv[4] = {ov_UVCoord(0, 0), ov_UVCoord(1, 0), ov_UVCoord(1, 1),
                              ov_UVCoord(0, 1)};
    const ov_Vector t0[3] = {corner[0], corner[1], corner[2]};
    const ov_Vector t1[3] = {corner[0], corner[2], corner[3]};
    const ov_UVCoord u0[3] = {uv[0], uv[1], uv[2]};
    const ov_UVCoord u1[3] = {uv[0], uv[2], uv[3]};
    mesh.setTriPos(0, t0);
    mesh.setTriPos(1, t1);
    mesh.setTriTextureCoord(0, u0);
    mesh.setTriTextureCoord(1, u1);

    ov_IFSTexture ifs(&image);
    ifs.setEnvMode(TEXTURE_ENV_REPLACE);
    std::vector<ov_Vector> v(corner, corner + 4);
    std::vector<std::vector<int>> faces = {{1, 2, 3, 4}};
    ASSERT_TRUE(ifs.getIndexFaceSet()->makeIFSet(&v, &faces, nullptr, false));
    for (int k = 0; k < 4; ++k) ifs.setTextureCoord(0, k, uv[k]);

    auto all = [](int, int) { return 1; };
    // Cells whose centre lies below the diagonal from bottom-left to
    // top-right; those on it are not checked.
    auto lowerRight = [](int cx, int cy) {
        const int d = cx + cy - (kCells - 1);
        return d > 0 ? 1 : d < 0 ? 0 : -1;
    };
    struct Case {
        const char* name;
        ov_Texture* shape;
        std::function<int(int, int)> inside;
    };
    for (const Case& c : {Case{"rectangle", &rect, all}, Case{"triangle", &tri, lowerRight},
                          Case{"mesh", &mesh, all}, Case{"face set", &ifs, all}}) {
        for (bool arrays : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (arrays ? " arrays" : " immediate"));
            view->setArrayMode(arrays);
            ov_Model model;
            setUpModel(model, c.shape, white);
            EXPECT_EQ(model.getDrawFlags(), DRAW_TEXTURE);
            scene.addModel(&model);
            expectChecker(draw(), c.inside);
            scene.removeModel(&model);
        }
    }
    // All four shared one image, hence one texture object.
    EXPECT_EQ(ov_TextureDraw::getUploadCounts().imageCalls, 1);
}

TEST_F(TextureDraw, EnvironmentModesCombineDifferently) {
    // Left half opaque red, right half blue with alpha 128; the surface
    // colour is (0.5, 1, 1).
    ov_Image image(2, 1);
    image.setPixel(0, 0, 255, 0, 0, 255);
    image.setPixel(1, 0, 0, 0, 255, 128);
    ov_RectTexture rect(&image);
    rect.setTextureCoord(0, 0, 1, 1);
    ov_Model model;
    setUpModel(model, &rect, ambient(0.5, 1, 1));
    scene.addModel(&model);

    struct Case {
        int mode;
        RGB left, right;
    };
    const Case cases[] = {
        {TEXTURE_ENV_MODULATE, {128, 0, 0}, {0, 0, 255}},
        {TEXTURE_ENV_REPLACE, {255, 0, 0}, {0, 0, 255}},
        // Decal: surface x (1 - alpha) + texture x alpha.
        {TEXTURE_ENV_DECAL, {255, 0, 0}, {64, 127, 255}},
        {7, {128, 0, 0}, {0, 0, 255}},  // unknown modes modulate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        rect.setEnvMode(c.mode);
        Frame f = draw();
        expectNear(f.at(50, 100), c.left, 2);
        expectNear(f.at(150, 100), c.right, 2);
    }
    scene.removeModel(&model);
}

TEST_F(TextureDraw, FilterModeIsFixedWhenTheObjectIsCreated) {
    // Black and white texels; halfway between their centres nearest
    // sampling gives one of them, linear sampling the mean.
    ov_Image image(2, 2);
    image.fill(0, 0, 0, 255);
    for (int y = 0; y < 2; ++y) image.setPixelRGB(1, y, 255, 255, 255);
    ov_RectTexture rect(&image);
    rect.setEnvMode(TEXTURE_ENV_REPLACE);
    ov_Model model;
    setUpModel(model, &rect, ambient(1, 1, 1));
    scene.addModel(&model);

    Frame nearest = draw();
    EXPECT_EQ(nearest.at(98, 100), kBlack);
    EXPECT_EQ(nearest.at(102, 100), kWhite);

    rect.setFilterMode(TEXTURE_FILTER_LINEAR);
    Frame unchanged = draw();  // the object keeps its filters
    EXPECT_EQ(unchanged.at(98, 100), kBlack);

    view->resetTextures();  // the next draw creates it again
    Frame linear = draw();
    expectNear(linear.at(100, 100), {128, 128, 128}, 4);
    expectNear(linear.at(75, 100), {64, 64, 64}, 4);
    scene.removeModel(&model);
}

TEST_F(TextureDraw, RepeatModeTilesTheStorage) {
    // A 64 x 64 picture fills its storage: top half red, bottom half blue.
    ov_Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.setPixelRGB(x, y, y < 32 ? 255 : 0, 0, y < 32 ? 0 : 255);
    ov_RectTexture rect(&image);
    rect.setEnvMode(TEXTURE_ENV_REPLACE);
    rect.setRepeat(true);
    rect.setRepeatCount(2, 2);
    ov_Model model;
    setUpModel(model, &rect, ambient(1, 1, 1));
    scene.addModel(&model);
    Frame f = draw();
    for (int x : {25, 75, 125, 175}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(f.at(x, 25), kRed);
        EXPECT_EQ(f.at(x, 75), kBlue);
        EXPECT_EQ(f.at(x, 125), kRed);
        EXPECT_EQ(f.at(x, 175), kBlue);
    }
    rect.setRepeat(false);  // the picture once
    f = draw();
    EXPECT_EQ(f.at(25, 50), kRed);
    EXPECT_EQ(f.at(175, 150), kBlue);
    scene.removeModel(&model);
}

TEST_F(TextureDraw, PictureCoordinatesAreScaledToTheStorage) {
    // 100 x 30 picture in 128 x 64 storage; the padding is green, the
    // picture white: only white may show for coordinates 0..1.
    ov_Image image(100, 30);
    image.fill(0, 255, 0, 255);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) image.setPixelRGB(x, y, 255, 255, 255);
    ov_RectTexture rect(&image);
    rect.setEnvMode(TEXTURE_ENV_REPLACE);
    ov_Model model;
    setUpModel(model, &rect, ambient(1, 1, 1));
    scene.addModel(&model);
    Frame f = draw();
    for (int y : {1, 100, 198})
        for (int x : {1, 100, 198}) EXPECT_EQ(f.at(x, y), kWhite) << x << ", " << y;
    scene.removeModel(&model);
}

TEST_F(TextureDraw, DegenerateTrianglesAreReportedOnEveryDraw) {
    ov_Image image;
    makeChecker(image);
    ov_TriTexture tri(&image);
    tri.setVertexPos(0, -1, -1, 0);
    tri.setVertexPos(1, 0, 0, 0);
    tri.setVertexPos(2, 1, 1, 0);  // on one line
    ov_MeshTexture mesh(&image);
    const ov_Vector flat[3] = {ov_Vector(-1, -1, 0), ov_Vector(0, 0, 0), ov_Vector(1, 1, 0)};
    const ov_Vector good[3] = {ov_Vector(-1, -1, 0), ov_Vector(1, -1, 0), ov_Vector(1, 1, 0)};
    mesh.setTriPos(0, flat);
    mesh.setTriPos(1, good);
    ov_Model a, b;
    setUpModel(a, &tri, ambient(1, 0, 0));
    setUpModel(b, &mesh, ambient(1, 1, 1));
    scene.addModel(&a);

    ov_test::ErrorCapture errors;
    draw();
    Frame f = draw();
    const std::string triReport = ov_test::ErrorCapture::report("ov_Window", "DrawTriTextureObj", 1,
                                                                "Triangle Normal Vector Error.");
    EXPECT_EQ(errors.take(), triReport + triReport);
    EXPECT_EQ(f.at(100, 100), kGrey);

    scene.removeModel(&a);
    scene.addModel(&b);
    f = draw();
    EXPECT_EQ(errors.take(), ov_test::ErrorCapture::report("ov_Window", "DrawMeshTextureObj", 1,
                                                           "Normal Vector Error."));
    EXPECT_NE(f.at(150, 150), kGrey);  // the good triangle is still drawn
    EXPECT_EQ(f.at(50, 50), kGrey);
    scene.removeModel(&b);
}

TEST_F(TextureDraw, MaterialModesAndTheBindCache) {
    ov_Image image(2, 2);
    image.fill(255, 255, 255, 255);
    ov_RectTexture left(&image), right(&image);
    left.setSize(1, 2);
    right.setSize(1, 2);
    left.setEnvMode(TEXTURE_ENV_REPLACE);
    right.setEnvMode(TEXTURE_ENV_MODULATE);
    ov_Model a, b;
    setUpModel(a, &left, ambient(1, 0, 0));
    setUpModel(b, &right, ambient(0, 0, 1));
    a.glPlace(-0.5, 0, 0);
    b.glPlace(0.5, 0, 0);
    scene.addModel(&a);
    scene.addModel(&b);

    // The second shape shares the image: with the cache on it keeps the
    // first shape's environment mode.
    Frame f = draw();
    EXPECT_EQ(f.at(50, 100), kWhite);
    EXPECT_EQ(f.at(150, 100), kWhite);
    view->setTextureBindCache(false);
    EXPECT_FALSE(view->getTextureBindCache());
    f = draw();
    EXPECT_EQ(f.at(150, 100), kBlue);

    // Single mode uses the shape's palette entry; none draws nothing.
    right.pushPalette(ambient(0, 1, 0));
    right.setMaterialID(0);
    f = draw();
    EXPECT_EQ(f.at(150, 100), kGreen);
    right.setMaterialMode(MATERIAL_MODE_NONE);
    f = draw();
    EXPECT_EQ(f.at(150, 100), kGrey);
    // A model without the texture flag draws nothing.
    a.setDrawFlags(DRAW_FACES);
    f = draw();
    EXPECT_EQ(f.at(50, 100), kGrey);
    scene.removeModel(&a);
    scene.removeModel(&b);
}

TEST_F(TextureDraw, NoTextureObjectWithoutMaterialOrStorage) {
    ov_Image image(4, 4), empty;
    ov_RectTexture none(&image), noStorage(&empty);
    none.setMaterialMode(MATERIAL_MODE_NONE);
    ov_Model a, b;
    setUpModel(a, &none, ambient(1, 1, 1));
    setUpModel(b, &noStorage, ambient(1, 1, 1));
    scene.addModel(&a);
    scene.addModel(&b);
    Frame f = draw();
    EXPECT_EQ(f.at(100, 100), kGrey);
    EXPECT_EQ(image.getTextureName(), 0u);
    EXPECT_EQ(ov_TextureDraw::getUploadCounts().imageCalls, 0);
    EXPECT_EQ(view->getTextureMemoryBytes(), 0);
    scene.removeModel(&a);
    scene.removeModel(&b);
}

TEST_F(TextureDraw, UnchangedImagesUploadOnceAndChangesOnlyTheirRectangle) {
    ov_Image image(1024, 1024);
    image.fill(10, 20, 30, 255);
    ov_RectTexture rect(&image);
    ov_Model model;
    setUpModel(model, &rect, ambient(1, 1, 1));
    scene.addModel(&model);
    draw();
    draw();
    const ov_TextureDraw::UploadCounts& n = ov_TextureDraw::getUploadCounts();
    EXPECT_EQ(n.imageCalls, 1);
    EXPECT_EQ(n.imageBytes, 1024 * 1024 * 4);
    EXPECT_EQ(n.subImageCalls, 0);
    const unsigned int name = image.getTextureName();
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_FALSE(image.isDirty());
    EXPECT_EQ(view->getTextureMemoryBytes(), 1024 * 1024 * 4);

    // Change a 16 x 8 rectangle at (100, 200) and, unmarked, a pixel
    // elsewhere; mark only the rectangle.
    for (int y = 200; y < 208; ++y)
        for (int x = 100; x < 116; ++x) image.setPixel(x, y, x, y, 7, 255);
    image.setPixelRGB(900, 900, 1, 2, 3);
    image.setDirtyRect(100, 200, 16, 8);
    ov_TextureDraw::resetUploadCounts();
    draw();
    EXPECT_EQ(n.imageCalls, 0);
    EXPECT_EQ(n.subImageCalls, 1);
    EXPECT_EQ(n.subImageBytes, 16 * 8 * 4);
    EXPECT_FALSE(image.isDirty());
    EXPECT_EQ(image.getTextureName(), name);

    // The texture holds the new rectangle, upright, and the old pixel at
    // (900, 900): only the rectangle was sent.
    std::vector<unsigned char> tex = readTexture(name, 1024, 1024);
    auto texel = [&](int x, int y) {  // picture coordinates
        size_t i = 4 * (static_cast<size_t>(1023 - y) * 1024 + static_cast<size_t>(x));
        return RGB{tex[i], tex[i + 1], tex[i + 2]};
    };
    for (int y = 199; y <= 208; ++y)
        for (int x = 99; x <= 116; ++x) {
            const bool in = x >= 100 && x < 116 && y >= 200 && y < 208;
            ASSERT_EQ(texel(x, y), (in ? RGB{x, y, 7} : RGB{10, 20, 30})) << x << ", " << y;
        }
    EXPECT_EQ(texel(900, 900), (RGB{10, 20, 30}));

    // A whole-image mark (any setter) sends the whole storage.
    ov_TextureDraw::resetUploadCounts();
    image.setPixelRGB(0, 0, 1, 1, 1);
    draw();
    EXPECT_EQ(n.subImageCalls, 1);
    EXPECT_EQ(n.subImageBytes, 1024 * 1024 * 4);
    tex = readTexture(name, 1024, 1024);
    EXPECT_EQ(texel(900, 900), (RGB{1, 2, 3}));
    EXPECT_TRUE(std::equal(tex.begin(), tex.end(), image.getPixelBuffer()));
    scene.removeModel(&model);
}

TEST_F(TextureDraw, DirtyRectanglesAreConvertedAndClipped) {
    ov_Image image(100, 30);  // storage 128 x 64
    ov_RectTexture rect(&image);
    ov_Model model;
    setUpModel(model, &rect, ambient(1, 1, 1));
    scene.addModel(&model);
    draw();
    const unsigned int name = image.getTextureName();
    const ov_TextureDraw::UploadCounts& n = ov_TextureDraw::getUploadCounts();

    // (10, 20, 5, 4) lands at texture offset (10, 30 - 20 - 4) = (10, 6).
    for (int y = 20; y < 24; ++y)
        for (int x = 10; x < 15; ++x) image.setPixelRGB(x, y, 200, 100, 50);
    image.setDirtyRect(10, 20, 5, 4);
    ov_TextureDraw::resetUploadCounts();
    draw();
    EXPECT_EQ(n.subImageBytes, 5 * 4 * 4);
    std::vector<unsigned char> tex = readTexture(name, 128, 64);
    for (int row = 5; row <= 10; ++row)
        for (int col = 9; col <= 15; ++col) {
            const size_t i = 4 * (static_cast<size_t>(row) * 128 + static_cast<size_t>(col));
            const bool in = row >= 6 && row < 10 && col >= 10 && col < 15;
            EXPECT_EQ(tex[i], in ? 200 : 0) << col << ", " << row;
        }

    struct Case {
        ov_ImageRect rect;
        int64_t bytes;
    };
    const Case cases[] = {
        {{90, 25, 50, 50}, 10 * 5 * 4},    // clipped to the picture
        {{-5, -5, 10, 10}, 5 * 5 * 4},     // clipped at the origin
        {{200, 200, 5, 5}, 128 * 64 * 4},  // wholly outside: everything
        {{0, 0, 0, 3}, 128 * 64 * 4},      // empty: everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << ", " << c.rect.y);
        image.setDirtyRect(c.rect.x, c.rect.y, c.rect.w, c.rect.h);
        ov_TextureDraw::resetUploadCounts();
        draw();
        EXPECT_EQ(n.subImageCalls, 1);
        EXPECT_EQ(n.subImageBytes, c.bytes);
    }
    scene.removeModel(&model);
}

TEST_F(TextureDraw, StorageChangesAndReleaseKeepTheRegistryTrue) {
    ov_Image first(100, 30), second(10, 10);
    ov_RectTexture a(&first), b(&second);
    ov_Model ma, mb;
    setUpModel(ma, &a, ambient(1, 1, 1));
    setUpModel(mb, &b, ambient(1, 1, 1));
    scene.addModel(&ma);
    scene.addModel(&mb);
    draw();
    const unsigned int oldName = first.getTextureName();
    EXPECT_EQ(view->getTextureMemoryBytes(), 128 * 64 * 4 + 64 * 64 * 4);

    // A larger picture: the old object goes at once, the next draw makes a
    // new one, and the memory counts only the new storage.
    first.allocate(300, 100, true);
    EXPECT_EQ(first.getTextureName(), 0u);
    EXPECT_FALSE(glIsTexture(oldName));
    EXPECT_EQ(view->getTextureMemoryBytes(), 64 * 64 * 4);
    draw();
    EXPECT_NE(first.getTextureName(), 0u);
    EXPECT_EQ(view->getTextureMemoryBytes(), 512 * 128 * 4 + 64 * 64 * 4);

    // Storage of a different size under an existing object (the name moved
    // by hand): the object is re-specified and the memory corrected.
    const unsigned int name = second.getTextureName();
    ov_Image bigger(200, 200);  // storage 256 x 256
    b.setImage(&bigger);
    bigger.setTextureName(name);
    bigger.setDirty(true);
    draw();
    GLint w = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(view->getTextureMemoryBytes(), 512 * 128 * 4 + 256 * 256 * 4);
    bigger.setTextureName(0);
    second.setTextureName(name);

    // release drops the object and the registry entry.
    const unsigned int firstName = first.getTextureName();
    first.release();
    EXPECT_FALSE(glIsTexture(firstName));
    EXPECT_EQ(first.getTextureName(), 0u);
    EXPECT_EQ(view->getTextureMemoryBytes(), 256 * 256 * 4);
    // Releasing again, or an image the registry never saw, changes nothing.
    first.release();
    ov_Image stranger(4, 4);
    stranger.release();
    EXPECT_EQ(view->getTextureMemoryBytes(), 256 * 256 * 4);

    // A texture reset forgets every object; the next draw makes them again.
    view->resetTextures();
    EXPECT_EQ(second.getTextureName(), 0u);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(view->getTextureMemoryBytes(), 0);
    b.setImage(&second);
    draw();
    EXPECT_NE(second.getTextureName(), 0u);
    EXPECT_EQ(view->getTextureMemoryBytes(), 64 * 64 * 4);
    scene.removeModel(&ma);
    scene.removeModel(&mb);
}

TEST_F(TextureDraw, ShortCoordinateArraysAreNotReadPastTheirEnd) {
    ov_Image image;
    makeChecker(image);
    ov_IFSTexture ifs(&image);
    std::vector<ov_Vector> v = {ov_Vector(-1, -1, 0), ov_Vector(1, -1, 0), ov_Vector(1, 1, 0),
                                ov_Vector(-1, 1, 0)};
    std::vector<std::vector<int>> faces = {{1, 2, 3, 4}};
    ASSERT_TRUE(ifs.getIndexFaceSet()->makeIFSet(&v, &faces, nullptr, false));
    ifs.setTextureCoord(0, 0, ov_UVCoord(0, 0));  // one of four vertices
    ifs.setEnvMode(TEXTURE_ENV_REPLACE);
    ov_Model model;
    setUpModel(model, &ifs, ambient(1, 1, 1));
    scene.addModel(&model);
    for (bool arrays : {true, false}) {
        view->setArrayMode(arrays);
        Frame f = draw();
        // Every corner samples texel (0, 0) of the storage: the blue mark
        // (bottom-left of the picture).
        EXPECT_EQ(f.at(100, 100), kBlue);
    }
    scene.removeModel(&model);
}
