// Drawing the smoke with a real OpenGL context: the state it leaves behind,
// untextured quads when no picture is loaded, the picture's alpha shaping the
// quads when one is, and the model's hook advancing the particles per draw.

#include <FL/Fl.H>
#include <FL/Fl_Gl_Window.H>
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "DDSEncoder.h"
#include "SmokeEmitter.h"
#include "SmokeModel.h"
#include "support/ov_GLTestSupport.h"
#include "support/ov_TempFolder.h"

// Showing an FLTK window loads fontconfig's caches, which it keeps until
// exit; the leak checker should not count them against this test.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

namespace fs = std::filesystem;

namespace {

constexpr int kSize = 64;

class SmokeDraw : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        window = new ov_test::ContextWindow(kSize, kSize, "smoke test",
                                            FL_RGB | FL_DOUBLE | FL_DEPTH | FL_ALPHA);
        ov_test::showGlContext(window);
        ASSERT_EQ(glewInit(), GLEW_OK);
    }
    static void TearDownTestSuite() {
        delete window;
        window = nullptr;
    }

    void SetUp() override {
        window->make_current();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        temp = std::make_unique<ov_test::TempFolder>("smoke");
        dir = temp->path();
    }
    void TearDown() override { temp.reset(); }

    // Every particle at the centre, as a light grey square of edge 1 at full
    // opacity (age half its lifetime), so the picture is predictable.
    static void stack(SmokeEmitter& emitter, int visible) {
        for (int i = 0; i < emitter.getCount(); ++i) {
            SmokeParticle* p = emitter.getParticle(i);
            p->x = p->y = p->z = 0.0;
            p->size = 0.5;
            p->r = p->g = p->b = 0.8f;
            p->lifetime = 40;
            p->age = i < visible ? 20 : 0;
        }
    }
    // Red channel of a pixel, window coordinates from the bottom left.
    static int red(int x, int y) {
        unsigned char rgba[4] = {};
        glFinish();
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return rgba[0];
    }

    static ov_test::ContextWindow* window;
    std::unique_ptr<ov_test::TempFolder> temp;
    fs::path dir;
};

ov_test::ContextWindow* SmokeDraw::window = nullptr;

}  // namespace

TEST_F(SmokeDraw, UntexturedQuadsAndStateAfterwards) {
    SmokeEmitter emitter(100, 0.2f, 0.2f, 0.2f);
    // No picture: the loader reports the missing file and the name stays 0.
    testing::internal::CaptureStdout();
    EXPECT_EQ(emitter.loadTexture((dir / "missing.dds").string()), 0u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("File : "), std::string::npos) << out;
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    EXPECT_EQ(envMode, GL_BLEND);

    stack(emitter, 1);
    emitter.draw();
    // The one opaque particle covers its whole square, corners included.
    EXPECT_NEAR(red(kSize / 2, kSize / 2), 204, 3);
    EXPECT_NEAR(red(kSize / 4 + 2, kSize / 4 + 2), 204, 3);
    EXPECT_EQ(red(2, 2), 0);

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SmokeDraw, DrawnOverNearerGeometryWithoutDepthTest) {
    // Something nearer than the smoke already in the depth buffer.
    glColor3f(0, 0, 1);
    glBegin(GL_QUADS);
    glVertex3d(-1, -1, 5);
    glVertex3d(1, -1, 5);
    glVertex3d(1, 1, 5);
    glVertex3d(-1, 1, 5);
    glEnd();
    SmokeEmitter emitter(3, 0.2f, 0.2f, 0.2f);
    stack(emitter, 3);
    emitter.draw();
    EXPECT_NEAR(red(kSize / 2, kSize / 2), 204, 3);
}

TEST_F(SmokeDraw, PictureShapesTheQuads) {
    const std::string path = (dir / "puff.dds").string();
    ASSERT_TRUE(ddsmake::writeBytes(
        path, ddsmake::makeDDSFile(ddsmake::makeSmokePuff(64), ddsmake::DXTFormat::DXT5)));
    SmokeEmitter emitter(1, 0.2f, 0.2f, 0.2f);
    const unsigned int name = emitter.loadTexture(path);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(emitter.getTexture().getTextureName(), name);

    stack(emitter, 1);
    emitter.draw();
    // The middle of the puff is opaque; its square's corners are clear.
    EXPECT_GT(red(kSize / 2, kSize / 2), 100);
    EXPECT_EQ(red(kSize / 4 + 1, kSize / 4 + 1), 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &name);
}

TEST_F(SmokeDraw, PreDrawAdvancesOnceThenDraws) {
    SmokeModel model;
    SmokeEmitter* emitter = model.getEmitter();
    int ages[100];
    for (int i = 0; i < 100; ++i) ages[i] = emitter->getParticle(i)->age;
    model.preDraw();
    for (int i = 0; i < 100; ++i) {
        const int age = emitter->getParticle(i)->age;
        EXPECT_TRUE(age == ages[i] + 1 || age == 0) << i;
    }
    // Something of the column is on screen around the model's origin.
    bool drawn = false;
    for (int y = kSize / 2; y < kSize && !drawn; y += 2)
        for (int x = kSize / 4; x < 3 * kSize / 4 && !drawn; x += 2) drawn = red(x, y) > 0;
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}
