/*
 * Checks a scene's background, blending and fog state, and that it also works as a display link.
 * The fog part rests on a change mark: setters raise it and takeFogChanged reads and clears it in
 * one step, so a second read without a setter in between gives false. Colours with a component out
 * of range are refused whole, and the old colour stays in place.
 */
#include "scene/ov_Scene.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/ov_ErrorCapture.h"

namespace {

// Compares with a tolerance of a few float steps, since some colours are passed as doubles and
// read back as floats.
void ExpectColor(const ov_Color& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.getR(), r);
    EXPECT_FLOAT_EQ(c.getG(), g);
    EXPECT_FLOAT_EQ(c.getB(), b);
    EXPECT_FLOAT_EQ(c.getA(), a);
}

}  // namespace

TEST(Scene, NewSceneDefaults) {
    ov_Scene scene;
    EXPECT_EQ(scene.getObjectType(), OV_SCENE);
    ExpectColor(scene.getBackgroundColor(), 0, 0, 0, 1);
    EXPECT_FALSE(scene.getBlending());
    EXPECT_EQ(scene.getFogEquation(), 3);  // fog off
    EXPECT_EQ(scene.getFogHint(), 2);
    EXPECT_EQ(scene.getFogStart(), 1.0);
    EXPECT_EQ(scene.getFogEnd(), 5.0);
    EXPECT_EQ(scene.getFogDensity(), 0.35);
    ExpectColor(scene.getFogColor(), 0.5f, 0.5f, 0.5f, 1.0f);
    // It is a display link too, with its own identifier.
    ov_DisplayLink link;
    EXPECT_NE(scene.getDisplayID(), link.getDisplayID());
    EXPECT_NE(scene.getCamera(), nullptr);
}

TEST(Scene, BackgroundAndBlending) {
    ov_Scene scene;
    // Without an alpha argument the colour becomes opaque, alpha 1.
    scene.setBackgroundColor(0.1f, 0.2f, 0.3f);
    ExpectColor(scene.getBackgroundColor(), 0.1f, 0.2f, 0.3f, 1.0f);
    {
        ov_test::ErrorCapture capture;
        // A red of 1.5 refuses the whole colour; green and blue are valid here but are not taken
        // either.
        scene.setBackgroundColor(1.5f, 0.0f, 0.0f);
        EXPECT_EQ(capture.text(),
                  ov_test::ErrorCapture::report("ov_Color", "init", 1, "Color Value Error,"));
    }
    ExpectColor(scene.getBackgroundColor(), 0.1f, 0.2f, 0.3f, 1.0f);
    ov_Color half;
    half.init(0.4, 0.5, 0.6, 0.5);
    scene.setBackgroundColor(half);
    ExpectColor(scene.getBackgroundColor(), 0.4f, 0.5f, 0.6f, 0.5f);
    scene.setBlending(true);
    EXPECT_TRUE(scene.getBlending());
}

// The change mark starts set, is taken once, and every setter sets it again,
// even one whose colour is refused.
TEST(Scene, FogSettersMarkTheFogChanged) {
    struct Row {
        const char* name;
        std::function<void(ov_Fog&)> set;
    } rows[] = {
        {"equation", [](ov_Fog& f) { f.setFogEquation(7); }},
        {"hint", [](ov_Fog& f) { f.setFogHint(-4); }},
        {"density", [](ov_Fog& f) { f.setFogDensity(-1.0); }},
        {"range", [](ov_Fog& f) { f.setFogRange(9.0, 2.0); }},
        {"colour object", [](ov_Fog& f) { f.setFogColor(ov_Color(0.1, 0.2, 0.3)); }},
        {"colour floats", [](ov_Fog& f) { f.setFogColor(0.1f, 0.2f, 0.3f, 0.4f); }},
        {"colour doubles", [](ov_Fog& f) { f.setFogColor(0.1, 0.2, 0.3, 0.4); }},
        {"refused colour", [](ov_Fog& f) { f.setFogColor(2.0, 0.0, 0.0, 1.0); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ov_Scene scene;
        // The mark set at construction has to be taken first, otherwise the check after the setter
        // would pass even if the setter did nothing.
        EXPECT_TRUE(scene.takeFogChanged());
        EXPECT_FALSE(scene.takeFogChanged());
        r.set(scene);
        EXPECT_TRUE(scene.takeFogChanged());
        EXPECT_FALSE(scene.takeFogChanged());
    }

    // A fog also works by itself, outside a scene.
    ov_Fog fog;
    fog.setFogEquation(0);
    fog.setFogRange(2.0, 8.0);
    fog.setFogDensity(0.9);
    fog.setFogColor(0.1, 0.2, 0.3, 0.4);
    fog.setFogColor(2.0, 0.0, 0.0, 1.0);  // refused: keeps the colour
    EXPECT_EQ(fog.getFogEquation(), 0);
    EXPECT_EQ(fog.getFogStart(), 2.0);
    EXPECT_EQ(fog.getFogEnd(), 8.0);
    EXPECT_EQ(fog.getFogDensity(), 0.9);
    ExpectColor(fog.getFogColor(), 0.1f, 0.2f, 0.3f, 0.4f);
}
