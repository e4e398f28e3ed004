// An MQO object with texture coordinates, read into a face-set texture and
// drawn in a real X server: each face shows its part of a generated picture,
// upright, and only the faces that were read are drawn.
//
// The view is 200 x 200 with an orthographic projection of -1..1 in x and
// y. The object is two quadrilaterals side by side that share their middle
// edge; the left one shows the right half of the picture and the right one
// the left half, so the two middle vertices need one copy each.

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "appearance/ov_StandardMaterials.h"
#include "image/ov_IFSTexture.h"
#include "image/ov_Image.h"
#include "model/ov_Model.h"
#include "render/ov_Window.h"
#include "scene/ov_Ortho.h"
#include "scene/ov_Scene.h"
#include "shape/ov_IndexFaceSet.h"
#include "support/ov_GLTestSupport.h"

namespace {

constexpr int kW = 200, kH = 200;

struct RGB {
    int r = 0, g = 0, b = 0;
    bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const RGB& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const RGB kGrey{102, 102, 102};  // background 0.4
const RGB kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// The picture's quadrants: top-left red, top-right green, bottom-left blue,
// bottom-right white (row 0 is the top row).
void makeQuadrants(ov_Image& image) {
    const int n = 64;
    image.allocate(n, n, true);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const RGB c = y < n / 2 ? (x < n / 2 ? kRed : kGreen) : (x < n / 2 ? kBlue : kWhite);
            image.setPixelRGB(x, y, c.r, c.g, c.b);
        }
    }
}

// MQO's v runs down the picture. Both faces are clockwise seen from +z, as
// the format has them; the reader turns them towards the viewer.
const std::string kPanel =
    "Metasequoia Document\n"
    "Format Text Ver 1.0\n"
    "\n"
    "Material 2 {\n"
    "\t\"left\" col(1.000 1.000 1.000 1.000) dif(0.800)\n"
    "\t\"right\" col(1.000 1.000 1.000 1.000) dif(0.800)\n"
    "}\n"
    "Object \"panel\" {\n"
    "\tvertex 6 {\n"
    "\t\t-1 1 0\n"
    "\t\t0 1 0\n"
    "\t\t1 1 0\n"
    "\t\t-1 -1 0\n"
    "\t\t0 -1 0\n"
    "\t\t1 -1 0\n"
    "\t}\n"
    "\tface 2 {\n"
    "\t\t4 V(0 1 4 3) M(0) UV(0.5 0 1 0 1 1 0.5 1)\n"
    "\t\t4 V(1 2 5 4) M(1) UV(0 0 0.5 0 0.5 1 0 1)\n"
    "\t}\n"
    "}\n"
    "Eof\n";

class MQOTextureDraw : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        ov_InitStandardMaterials();
        top = new Fl_Window(30, 30, kW, kH, "mqo texture");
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
        scene.getCamera()->glPlace(0, 0, 10);
        scene.setBackgroundColor(0.4f, 0.4f, 0.4f);
        scene.setProjection(ov_Ortho(-1, 1, -1, 1, 1, 100));
        view->attachScene(&scene);
    }
    void TearDown() override {
        view->make_current();
        view->attachScene(nullptr);
        view->drawMono();
        view->resetTextures();
    }

    // The colour at window pixel (x, y), y from the top, of one drawn frame.
    static std::vector<unsigned char> draw() {
        view->make_current();
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        view->drawMono();
        return ov_test::readFrame(kW, kH);
    }
    static RGB at(const std::vector<unsigned char>& px, int x, int y) {
        const size_t i = (static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }

    static Fl_Window* top;
    static ov_Window* view;
    ov_Scene scene;
};

Fl_Window* MQOTextureDraw::top = nullptr;
ov_Window* MQOTextureDraw::view = nullptr;

}  // namespace

TEST_F(MQOTextureDraw, EachFaceShowsItsPartOfThePicture) {
    ov_Image image;
    makeQuadrants(image);
    ov_IFSTexture texture(&image);
    texture.setEnvMode(TEXTURE_ENV_REPLACE);
    ASSERT_TRUE(texture.readMQOData(reinterpret_cast<const unsigned char*>(kPanel.data()),
                                    kPanel.size(), "panel"));
    ASSERT_EQ(texture.getIndexFaceSet()->getPosSize(), 8);  // two middle copies

    ov_Model model;
    model.setShape(&texture);
    ov_Material white;
    white.setAmbient(1, 1, 1);
    model.setMaterial(white);
    scene.addModel(&model);

    // Sample the middle of each quarter of the view, one pixel row and
    // column of margin from the quarters' borders.
    struct Sample {
        int x, y;
        RGB want;
    };
    for (bool arrays : {true, false}) {
        SCOPED_TRACE(arrays ? "arrays" : "immediate");
        view->setArrayMode(arrays);
        const std::vector<unsigned char> px = draw();
        for (const Sample& s :
             {Sample{50, 50, kGreen}, Sample{50, 150, kWhite}, Sample{150, 50, kRed},
              Sample{150, 150, kBlue}, Sample{5, 5, kGreen}, Sample{95, 195, kWhite},
              Sample{105, 5, kRed}, Sample{195, 195, kBlue}}) {
            EXPECT_EQ(at(px, s.x, s.y), s.want) << "at " << s.x << ", " << s.y;
        }
    }

    // Only the faces of material 1 read: the left half shows the background.
    ASSERT_TRUE(texture.readMQOData(reinterpret_cast<const unsigned char*>(kPanel.data()),
                                    kPanel.size(), "panel", 1));
    const std::vector<unsigned char> px = draw();
    EXPECT_EQ(at(px, 50, 50), kGrey);
    EXPECT_EQ(at(px, 50, 150), kGrey);
    EXPECT_EQ(at(px, 150, 50), kRed);
    EXPECT_EQ(at(px, 150, 150), kBlue);
    scene.removeModel(&model);
}
