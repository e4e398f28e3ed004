// Skin and motion animation drawn by a real render window: a skinned
// DirectX model posed at two times, and the joint models of a BVH motion at
// two frames, read back from the frame buffer and compared with where a hand
// computation puts them.

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appearance/ov_Material.h"
#include "fileio/ov_BVHMotion.h"
#include "math/ov_Vector.h"
#include "model/ov_Model.h"
#include "render/ov_Window.h"
#include "scene/ov_Scene.h"
#include "shape/ov_Block.h"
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

const RGB kRed{255, 0, 0};
const RGB kGrey{102, 102, 102};

ov_Material flatRed() {
    ov_Material m;
    m.setAmbient(1, 0, 0);
    m.setDiffuse(0, 0, 0);
    m.setSpecular(0, 0, 0);
    return m;
}

std::string writeTemp(const std::string& name, const std::string& text) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ov_skin_" + std::to_string(getpid()) + name))
            .string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A bar from x = 0 to 4, 0.6 high, of two quads: the left one bound to the
// frame Root, the right one to Bone, which stands at (2, 0, 0) and turns a
// quarter about z between the keys at 0 and 100.
std::string twoBoneBar() {
    const std::string identity =
        "FrameTransformMatrix {\n1,0,0,0,\n0,1,0,0,\n0,0,1,0,\n0,0,0,1;;\n}\n";
    const std::string atTwo =
        "FrameTransformMatrix {\n1,0,0,0,\n0,1,0,0,\n0,0,1,0,\n2,0,0,1;;\n}\n";
    const std::string offsetMinusTwo = "1,0,0,0,0,1,0,0,0,0,1,0,-2,0,0,1;;\n";
    return "xof 0303txt 0032\n"
           "Frame Root {\n" +
           identity + "Frame Bone {\n" + atTwo +
           "}\n"
           "Mesh Bar {\n"
           "6;\n"
           "0;-0.3;0;,\n2;-0.3;0;,\n4;-0.3;0;,\n0;0.3;0;,\n2;0.3;0;,\n4;0.3;0;;\n"
           "2;\n"
           "4;0,1,4,3;,\n4;1,2,5,4;;\n"
           "SkinWeights {\n\"Root\";\n4;\n0,1,3,4;\n1,1,1,1;\n"
           "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;\n}\n"
           "SkinWeights {\n\"Bone\";\n2;\n2,5;\n1,1;\n" +
           offsetMinusTwo +
           "}\n"
           "}\n"
           "}\n"
           "AnimationSet Bend {\n"
           "Animation {\n"
           "{ Bone }\n"
           "AnimationKey {\n0;\n2;\n0;4;1,0,0,0;;,\n100;4;0.70710678,0,0,0.70710678;;;\n}\n"
           "AnimationKey {\n1;\n2;\n0;3;1,1,1;;,\n100;3;1,1,1;;;\n}\n"
           "AnimationKey {\n2;\n2;\n0;3;2,0,0;;,\n100;3;2,0,0;;;\n}\n"
           "}\n"
           "}\n";
}

class SkinDraw : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        top = new Fl_Window(30, 30, kW, kH, "skin");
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
        scene.getCamera()->glPlace(0, 0, 12);
        scene.setBackgroundColor(0.4f, 0.4f, 0.4f);
        view->attachScene(&scene);
    }
    void TearDown() override {
        view->make_current();
        view->attachScene(nullptr);
        view->drawMono();
    }

    static std::vector<unsigned char> draw() {
        view->make_current();
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
        view->drawMono();
        return ov_test::readFrame(kW, kH);
    }
    static RGB pixelAt(const std::vector<unsigned char>& px, const ov_Vector& world) {
        ov_Vector w;
        EXPECT_TRUE(view->worldToWindow(world, w));
        const int x = static_cast<int>(std::lround(w.x));
        const int y = static_cast<int>(std::lround(w.y));
        if (x < 0 || y < 0 || x >= kW || y >= kH) return {-1, -1, -1};
        const size_t i = (static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }

    static Fl_Window* top;
    static ov_Window* view;
    ov_Scene scene;
};

Fl_Window* SkinDraw::top = nullptr;
ov_Window* SkinDraw::view = nullptr;

TEST_F(SkinDraw, SkinnedModelAtTwoTimesGivesTwoPictures) {
    const std::string path = writeTemp("bar.x", twoBoneBar());
    ov_IndexFaceSet bar;
    ASSERT_TRUE(bar.readD3DXFile(path, ""));
    std::remove(path.c_str());
    ov_Model model(&bar);
    model.setMaterial(flatRed());
    scene.addModel(&model);

    bar.setAnimationTime(0);
    const std::vector<unsigned char> rest = draw();
    bar.setAnimationTime(100);
    // Hand computation: the file's key (w, x, y, z) = (cos 45, 0, 0, sin 45)
    // is kept as (-cos 45, 0, 0, sin 45), a quarter turn about -z; the tip
    // (4, 0.3) lies (2, 0.3) from the bone and goes to (2, 0, 0) + (0.3, -2).
    const ov_Vector tip = bar.getPosVec(5);
    EXPECT_NEAR(tip.x, 2.3, 1e-5);
    EXPECT_NEAR(tip.y, -2.0, 1e-5);
    const std::vector<unsigned char> bent = draw();
    scene.removeModel(&model);

    EXPECT_NE(rest, bent);
    // The right half of the bar lies along +x at rest and hangs down once bent.
    EXPECT_EQ(pixelAt(rest, ov_Vector(3.5, 0, 0)), kRed);
    EXPECT_EQ(pixelAt(rest, ov_Vector(2, -1.5, 0)), kGrey);
    EXPECT_EQ(pixelAt(bent, ov_Vector(3.5, 0, 0)), kGrey);
    EXPECT_EQ(pixelAt(bent, ov_Vector(2, -1.5, 0)), kRed);
    // The left half is bound to the frame that does not move.
    EXPECT_EQ(pixelAt(rest, ov_Vector(1, 0, 0)), kRed);
    EXPECT_EQ(pixelAt(bent, ov_Vector(1, 0, 0)), kRed);
}

TEST_F(SkinDraw, BVHJointModelsMoveAsTheFileSays) {
    // Root at (0, -1, 0) turning about z by 0 then 90 degrees; the joint
    // Arm stands 3 along x from it and carries a cube.
    const std::string path =
        writeTemp("arm.bvh",
                  "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0 -1 0\n\tCHANNELS 1 Zrotation\n"
                  "\tJOINT Arm\n\t{\n\t\tOFFSET 3 0 0\n\t\tCHANNELS 1 Xrotation\n"
                  "\t\tEnd Site\n\t\t{\n\t\t\tOFFSET 1 0 0\n\t\t}\n\t}\n}\n"
                  "MOTION\nFrames: 2\nFrame Time: 0.04\n0 0\n90 0\n");
    ov_BVHMotion motion;
    ASSERT_TRUE(motion.readFile(path));
    std::remove(path.c_str());
    ov_Block cube(0.8, 0.8, 0.8);
    ov_Model* arm = motion.findJointModel("Arm");
    ASSERT_NE(arm, nullptr);
    arm->setShape(&cube);
    arm->setMaterial(flatRed());
    for (int i = 0; i < motion.getJointCount(); ++i) scene.addModel(motion.getJointModel(i));

    struct Case {
        int frame;
        ov_Vector armAt;  // by hand: (0, -1, 0) + Rz(angle) (3, 0, 0)
        ov_Vector emptyAt;
    };
    const Case cases[] = {{0, ov_Vector(3, -1, 0), ov_Vector(0, 2, 0)},
                          {1, ov_Vector(0, 2, 0), ov_Vector(3, -1, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        motion.setFrame(c.frame);
        const ov_Vector world = arm->getWorldPosition();
        EXPECT_NEAR(world.x, c.armAt.x, 1e-9);
        EXPECT_NEAR(world.y, c.armAt.y, 1e-9);
        EXPECT_NEAR(world.z, c.armAt.z, 1e-9);
        const std::vector<unsigned char> px = draw();
        EXPECT_EQ(pixelAt(px, c.armAt), kRed);
        EXPECT_EQ(pixelAt(px, c.emptyAt), kGrey);
    }
    for (int i = 0; i < motion.getJointCount(); ++i) scene.removeModel(motion.getJointModel(i));
    arm->setShape(nullptr);
}

}  // namespace
