/*
 * Checks colours, which validate their components, and materials, which combine four colours with
 * one alpha and a shininess. A colour takes new values through init, which accepts a small slack
 * around 0..1 and leaves the old values alone on failure. The component setters and the material's
 * colour setters report bad values through that same init, so their errors carry its name. Error
 * text is captured and compared in full, and stored values are compared exactly, while the
 * classes' own equality allows a tolerance.
 */
#include "appearance/ov_Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "appearance/ov_Material.h"
#include "support/ov_ErrorCapture.h"

namespace {

// The comma at the end belongs to the message, as the comparisons are exact.
const std::string ColorError =
    ov_test::ErrorCapture::report("ov_Color", "init", 1, "Color Value Error,");

// Exact comparison works because a colour keeps what it was given, narrowed to float: 0.1 must
// read back as 0.1f.
void expectColor(const ov_Color& c, float r, float g, float b, float a) {
    EXPECT_EQ(c.getR(), r);
    EXPECT_EQ(c.getG(), g);
    EXPECT_EQ(c.getB(), b);
    EXPECT_EQ(c.getA(), a);
}

}  // namespace

TEST(Color, DefaultsAndTypes) {
    ov_Color c;
    expectColor(c, 0.2f, 0.2f, 0.2f, 1.0f);
    EXPECT_EQ(c.getObjectType(), 32);
    // Calling init without arguments gives black, not the 0.2 grey of a new colour, so the two are
    // not interchangeable.
    c.init();
    expectColor(c, 0.0f, 0.0f, 0.0f, 1.0f);
    ov_Color made(0.1, 0.5, 0.9);
    expectColor(made, 0.1f, 0.5f, 0.9f, 1.0f);
}

// Each value goes into the red component of a colour holding (0.5, 0.6, 0.7, 0.8).
TEST(Color, BoundsOnEveryComponent) {
    // The slack as a float, since rounding decides the upper edge. Floats just above 1 are about
    // 1.2e-7 apart, so 1.0f + eps becomes about 1.00010002 and is refused, while the next float
    // down, about 1.0000999, is accepted.
    const float eps = 0.0001f;
    // The NaN row guards the form of the range test: comparisons with NaN are false, so a test
    // that only looks for "too low or too high" would let it through.
    struct Case {
        double value;
        bool accepted;
    } cases[] = {
        {0.0, true},
        {1.0, true},
        {1.00005f, true},   // just above 1: stored unchanged, no clamping
        {-0.00005f, true},  // just below 0
        {-eps, true},       // exactly the lower bound
        {std::nextafter(1.0f + eps, 0.0f), true},
        {1.0f + eps, false},  // the float nearest 1.0001 lies above the bound
        {1.0002, false},
        {-0.0002, false},
        {1.5, false},
        {-0.5, false},
        {1e300, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& tc : cases) {
        for (int component = 0; component < 4; ++component) {
            SCOPED_TRACE(testing::Message() << "value " << tc.value << " component " << component);
            ov_Color c;
            ASSERT_TRUE(c.init(0.5, 0.6, 0.7, 0.8));
            // The other three components repeat what the colour already holds, so the outcome
            // depends on the tested one alone.
            double v[4] = {0.5, 0.6, 0.7, 0.8};
            v[component] = tc.value;
            // Starts after the valid init above, so it records only the call under test.
            ov_test::ErrorCapture capture;
            EXPECT_EQ(c.init(v[0], v[1], v[2], v[3]), tc.accepted);
            EXPECT_EQ(capture.text(), tc.accepted ? "" : ColorError);
            if (tc.accepted) {
                expectColor(c, static_cast<float>(v[0]), static_cast<float>(v[1]),
                            static_cast<float>(v[2]), static_cast<float>(v[3]));
            } else {
                expectColor(c, 0.5f, 0.6f, 0.7f, 0.8f);
            }
        }
    }
}

TEST(Color, SingleComponentSettersReportThroughInitAndKeepAllValues) {
    ov_Color c;
    c.init(0.1, 0.2, 0.3, 0.4);
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(c.setR(-0.5));
    EXPECT_FALSE(c.setG(2.0));
    EXPECT_FALSE(c.setB(1.1));
    EXPECT_FALSE(c.setA(-1.0));
    // One report per failed setter, each naming init and not the setter that was called.
    EXPECT_EQ(capture.text(), ColorError + ColorError + ColorError + ColorError);
    expectColor(c, 0.1f, 0.2f, 0.3f, 0.4f);

    EXPECT_TRUE(c.setR(0.9));
    EXPECT_TRUE(c.setA(0.25f));
    expectColor(c, 0.9f, 0.2f, 0.3f, 0.25f);
}

TEST(Color, InvalidConstructionReportsAndKeepsTheDefault) {
    ov_test::ErrorCapture capture;
    ov_Color c(0.5, 1.5, 0.5);
    EXPECT_EQ(capture.text(), ColorError);
    // The valid 0.5 values are dropped along with the bad 1.5: a failed construction leaves the
    // whole default colour.
    expectColor(c, 0.2f, 0.2f, 0.2f, 1.0f);
}

TEST(Color, CopyAndAssignment) {
    ov_Color a;
    a.init(0.1, 0.2, 0.3, 0.4);
    ov_Color b(a);
    expectColor(b, 0.1f, 0.2f, 0.3f, 0.4f);
    ov_Color c;
    c = a;
    expectColor(c, 0.1f, 0.2f, 0.3f, 0.4f);
    c = c;
    expectColor(c, 0.1f, 0.2f, 0.3f, 0.4f);
}

// A difference of 0.00005 counts as equal and 0.0002 does not. With such a tolerance equality is
// not transitive: small steps can add up to a visible difference.
TEST(Color, EqualityWithinTolerance) {
    ov_Color a;
    a.init(0.5, 0.5, 0.5, 0.5);
    for (int component = 0; component < 4; ++component) {
        SCOPED_TRACE(component);
        double close[4] = {0.5, 0.5, 0.5, 0.5};
        double apart[4] = {0.5, 0.5, 0.5, 0.5};
        close[component] += 0.00005;
        apart[component] += 0.0002;
        ov_Color b, c;
        b.init(close[0], close[1], close[2], close[3]);
        c.init(apart[0], apart[1], apart[2], apart[3]);
        EXPECT_TRUE(a == b);
        EXPECT_FALSE(a == c);
        EXPECT_TRUE(a != c);
    }
}

// The material sets its own starting colours: ambient is 0.3 grey and diffuse black, though a
// colour on its own starts at 0.2 grey.
TEST(Material, Defaults) {
    ov_Material m;
    EXPECT_EQ(m.getObjectType(), 33);
    EXPECT_EQ(m.getAlpha(), 1.0f);
    EXPECT_EQ(m.getShininess(), 17.0f);
    expectColor(m.getAmbient(), 0.3f, 0.3f, 0.3f, 1.0f);
    expectColor(m.getDiffuse(), 0.0f, 0.0f, 0.0f, 1.0f);
    expectColor(m.getEmission(), 0.0f, 0.0f, 0.0f, 1.0f);
    expectColor(m.getSpecular(), 0.2f, 0.2f, 0.2f, 1.0f);
}

// The material's alpha overrides that of a colour passed in: the diffuse colour given with alpha
// 0.2 is held with 0.5. Colours set later take the current alpha too.
TEST(Material, AlphaIsSharedByTheFourColours) {
    ov_Material m;
    ASSERT_TRUE(m.setAlpha(0.5));
    for (const ov_Color* c :
         {&m.getAmbient(), &m.getDiffuse(), &m.getEmission(), &m.getSpecular()}) {
        EXPECT_EQ(c->getA(), 0.5f);
    }
    ov_Color translucent;
    translucent.init(0.9, 0.8, 0.7, 0.2);
    m.setDiffuse(translucent);
    expectColor(m.getDiffuse(), 0.9f, 0.8f, 0.7f, 0.5f);
    m.setSpecular(0.1, 0.2, 0.3);
    expectColor(m.getSpecular(), 0.1f, 0.2f, 0.3f, 0.5f);
    m.setAmbientDiffuse(0.4, 0.4, 0.4);
    expectColor(m.getAmbient(), 0.4f, 0.4f, 0.4f, 0.5f);
    expectColor(m.getDiffuse(), 0.4f, 0.4f, 0.4f, 0.5f);

    m.init();
    EXPECT_TRUE(m == ov_Material());
}

TEST(Material, AlphaAndShininessBounds) {
    const std::string alphaError =
        ov_test::ErrorCapture::report("ov_Material", "setAlpha", 1, "Alpha Value Error.");
    const std::string shininessError =
        ov_test::ErrorCapture::report("ov_Material", "setShininess", 1, "Shininess Value Error.");
    // Shininess runs from 0 to 128 with a slack like that of alpha, so 128.00005 passes and 128.5
    // does not.
    struct Case {
        bool alpha;  // otherwise shininess
        double value;
        bool accepted;
    } cases[] = {
        {true, 0.0, true},
        {true, 1.00005f, true},
        {true, -0.00005f, true},
        {true, 1.5, false},
        {true, -0.01, false},
        {false, 0.0, true},
        {false, 128.0, true},
        {false, 128.00005, true},
        {false, 128.5, false},
        {false, -0.01, false},
        {false, std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << (tc.alpha ? "alpha " : "shininess ") << tc.value);
        ov_Material m;
        // Values unlike the defaults, so that a failed setter which reset the material would show
        // up.
        m.setAlpha(0.7);
        m.setShininess(40.0);
        ov_test::ErrorCapture capture;
        bool ok = tc.alpha ? m.setAlpha(tc.value) : m.setShininess(tc.value);
        EXPECT_EQ(ok, tc.accepted);
        EXPECT_EQ(capture.text(), tc.accepted ? "" : (tc.alpha ? alphaError : shininessError));
        // Only the property named by the row may change, and only if accepted: alpha 1.00005
        // expects shininess still 40, and shininess 128.5 expects 0.7 and 40.
        const float alpha = tc.alpha && tc.accepted ? static_cast<float>(tc.value) : 0.7f;
        const float shininess = !tc.alpha && tc.accepted ? static_cast<float>(tc.value) : 40.0f;
        EXPECT_EQ(m.getAlpha(), alpha);
        // The colours hold their own copy of alpha, so a refused value must not reach them either.
        EXPECT_EQ(m.getAmbient().getA(), alpha);
        EXPECT_EQ(m.getShininess(), shininess);
    }
}

TEST(Material, InvalidColourReportsThroughTheColour) {
    ov_Material m;
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(m.setEmission(0.0, 1.2, 0.0));
    EXPECT_EQ(capture.text(), ColorError);
    expectColor(m.getEmission(), 0.0f, 0.0f, 0.0f, 1.0f);
}

TEST(Material, CopyAndEquality) {
    ov_Material a;
    a.setAlpha(0.4);
    a.setAmbient(0.1, 0.2, 0.3);
    a.setDiffuse(0.4, 0.5, 0.6);
    a.setEmission(0.7, 0.8, 0.9);
    a.setSpecular(1.0, 0.5, 0.0);
    a.setShininess(99.0);
    ov_Material b(a);
    EXPECT_TRUE(a == b);
    ov_Material c;
    c = a;
    EXPECT_TRUE(c == a);
    // The alpha of 0.4 was set before the colours, and the copy shows it in the emission as well.
    expectColor(c.getEmission(), 0.7f, 0.8f, 0.9f, 0.4f);

    // Each field on its own breaks equality.
    ov_Material d(a);
    d.setShininess(99.001);
    EXPECT_FALSE(d == a);
    // Assigning again undoes the previous change, so the next comparison depends on one field
    // only.
    d = a;
    d.setSpecular(1.0, 0.5, 0.001);
    EXPECT_FALSE(d == a);
    d = a;
    // Off by 0.00005, within the tolerance, whereas the 0.001 used above is outside it.
    d.setShininess(99.00005);
    EXPECT_TRUE(d == a);
}

// The argument is the indent depth in tabs: at 1 the outer lines get one tab and the fields two.
TEST(Material, PrintWritesEightLines) {
    ov_Material m;
    ov_test::ErrorCapture capture;
    m.Print(1);
    EXPECT_EQ(capture.text(),
              "\tMat = {\n"
              "\t\talpha = 1;\n"
              "\t\tamb = (0.3, 0.3, 0.3, 1);\n"
              "\t\tdiff = (0, 0, 0, 1);\n"
              "\t\tspec = (0.2, 0.2, 0.2, 1);\n"
              "\t\temis = (0, 0, 0, 1);\n"
              "\t\tshini = 17;\n"
              "\t}\n");
}

// The specular and emission values differ from each other, so swapping the two lines would be
// noticed. The tag appears in brackets after the name, and the material's alpha ends each colour.
TEST(Material, PrintWithTagShowsSpecularBeforeEmission) {
    ov_Material m;
    m.setAlpha(0.5);
    m.setSpecular(0.25, 0.5, 0.75);
    m.setEmission(0.125, 0, 1);
    m.setShininess(64);
    ov_test::ErrorCapture capture;
    m.Print(0, "red");
    EXPECT_EQ(capture.text(),
              "Mat[red] = {\n"
              "\talpha = 0.5;\n"
              "\tamb = (0.3, 0.3, 0.3, 0.5);\n"
              "\tdiff = (0, 0, 0, 0.5);\n"
              "\tspec = (0.25, 0.5, 0.75, 0.5);\n"
              "\temis = (0.125, 0, 1, 0.5);\n"
              "\tshini = 64;\n"
              "}\n");
}
