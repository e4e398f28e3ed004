/*
 * Compares the engine's forty standard materials with a table of expected values written out by
 * hand. A global object copies each material during static initialisation, which lets the first
 * test look at their state before main. The later tests call ov_InitStandardMaterials and check
 * each row through expectTableValues. The materials are global and keep their values between tests
 * in one process, so the test that expects default values has to run before the initialiser is
 * called.
 */
#include "appearance/ov_StandardMaterials.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

// The standard materials as a program would see them. The expected values
// are written out here independently of the engine's own table.

namespace {

// One expected material. It holds the object's address rather than a copy, so the same row reads
// the current state whether the initialiser has run or not. Colours carry only red, green and
// blue, as alpha is expected to be 1 for each of them.
struct Row {
    const char* name;
    ov_Material* material;
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess;
};

// clang-format off
const Row expected[] = {
    {"ov_StdTeal", &ov_StdTeal, {0.1f, 0.2f, 0.2f}, {0.0f, 0.5f, 0.5f}, {0.2f, 0.2f, 0.2f}, 60.0f},
    {"ov_StdMatteGray", &ov_StdMatteGray, {0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}, {0.01f, 0.01f, 0.01f}, 10.0f},
    {"ov_StdTerracotta", &ov_StdTerracotta, {0.1f, 0.07f, 0.07f}, {0.44f, 0.17f, 0.1f}, {0.6f, 0.39f, 0.1f}, 16.0f},
    {"ov_StdGlossyGreen", &ov_StdGlossyGreen, {0.04f, 0.11f, 0.07f}, {0.09f, 0.39f, 0.18f}, {0.08f, 0.67f, 0.1f}, 14.0f},
    {"ov_StdGlossyNavy", &ov_StdGlossyNavy, {0.01f, 0.03f, 0.21f}, {0.07f, 0.12f, 0.49f}, {0.53f, 0.52f, 0.91f}, 11.0f},
    {"ov_StdMetallicOchre", &ov_StdMetallicOchre, {0.36f, 0.28f, 0.18f}, {0.56f, 0.52f, 0.29f}, {0.72f, 0.45f, 0.4f}, 33.0f},
    {"ov_StdGlossyMoss", &ov_StdGlossyMoss, {0.15f, 0.28f, 0.23f}, {0.23f, 0.47f, 0.19f}, {0.37f, 0.68f, 0.28f}, 20.0f},
    {"ov_StdSand", &ov_StdSand, {0.32f, 0.29f, 0.18f}, {0.64f, 0.61f, 0.5f}, {0.4f, 0.29f, 0.17f}, 15.0f},
    {"ov_StdMauve", &ov_StdMauve, {0.21f, 0.09f, 0.23f}, {0.64f, 0.54f, 0.6f}, {0.4f, 0.26f, 0.37f}, 15.0f},
    {"ov_StdSkyBlue", &ov_StdSkyBlue, {0.01f, 0.22f, 0.4f}, {0.2f, 0.66f, 0.92f}, {0.47f, 0.74f, 0.74f}, 17.0f},
    {"ov_StdGlossyYellow", &ov_StdGlossyYellow, {0.18f, 0.14f, 0.0f}, {0.84f, 0.86f, 0.07f}, {0.92f, 0.82f, 0.49f}, 17.0f},
    {"ov_StdGlossyRed", &ov_StdGlossyRed, {0.14f, 0.0f, 0.0f}, {0.62f, 0.0f, 0.0f}, {1.0f, 0.46f, 0.46f}, 18.0f},
    {"ov_StdGlossyEmerald", &ov_StdGlossyEmerald, {0.0f, 0.1f, 0.0f}, {0.0f, 0.7f, 0.0f}, {0.47f, 0.98f, 0.49f}, 17.0f},
    {"ov_StdRed", &ov_StdRed, {0.3f, 0.3f, 0.3f}, {0.7f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdPink", &ov_StdPink, {0.6f, 0.2f, 0.3f}, {0.9f, 0.55f, 0.55f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdDarkRed", &ov_StdDarkRed, {0.2f, 0.0f, 0.0f}, {0.4f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdOrange", &ov_StdOrange, {0.3f, 0.3f, 0.3f}, {0.8f, 0.3f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdTan", &ov_StdTan, {0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0.4f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdBrown", &ov_StdBrown, {0.2f, 0.1f, 0.0f}, {0.35f, 0.15f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdAmber", &ov_StdAmber, {0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdCream", &ov_StdCream, {0.3f, 0.3f, 0.3f}, {0.8f, 0.7f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdOlive", &ov_StdOlive, {0.3f, 0.3f, 0.3f}, {0.4f, 0.3f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdGreen", &ov_StdGreen, {0.3f, 0.3f, 0.3f}, {0.0f, 0.5f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdYellowGreen", &ov_StdYellowGreen, {0.3f, 0.3f, 0.3f}, {0.5f, 0.7f, 0.3f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdCyan", &ov_StdCyan, {0.3f, 0.3f, 0.3f}, {0.0f, 0.6f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdPaleCyan", &ov_StdPaleCyan, {0.3f, 0.3f, 0.3f}, {0.5f, 0.7f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdBlue", &ov_StdBlue, {0.3f, 0.3f, 0.3f}, {0.0f, 0.0f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdLightBlue", &ov_StdLightBlue, {0.3f, 0.3f, 0.3f}, {0.4f, 0.4f, 0.9f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdDarkGreen", &ov_StdDarkGreen, {0.1f, 0.4f, 0.1f}, {0.0f, 0.2f, 0.0f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdDarkBlue", &ov_StdDarkBlue, {0.1f, 0.1f, 0.4f}, {0.0f, 0.0f, 0.25f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdDarkPurple", &ov_StdDarkPurple, {0.3f, 0.1f, 0.3f}, {0.3f, 0.0f, 0.3f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdViolet", &ov_StdViolet, {0.3f, 0.3f, 0.3f}, {0.4f, 0.0f, 0.8f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdMagenta", &ov_StdMagenta, {0.3f, 0.3f, 0.3f}, {0.7f, 0.0f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdLavender", &ov_StdLavender, {0.3f, 0.3f, 0.3f}, {0.5f, 0.4f, 0.9f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdRose", &ov_StdRose, {0.5f, 0.3f, 0.4f}, {0.9f, 0.5f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdLightGray", &ov_StdLightGray, {0.3f, 0.3f, 0.3f}, {0.8f, 0.8f, 0.8f}, {0.1f, 0.1f, 0.1f}, 17.0f},
    {"ov_StdGray", &ov_StdGray, {0.3f, 0.3f, 0.3f}, {0.6f, 0.6f, 0.6f}, {0.1f, 0.1f, 0.1f}, 17.0f},
    {"ov_StdDarkGray", &ov_StdDarkGray, {0.3f, 0.3f, 0.3f}, {0.2f, 0.2f, 0.2f}, {0.1f, 0.1f, 0.1f}, 17.0f},
    {"ov_StdNearBlack", &ov_StdNearBlack, {0.3f, 0.3f, 0.3f}, {0.04f, 0.04f, 0.04f}, {0.2f, 0.2f, 0.2f}, 17.0f},
    {"ov_StdBlack", &ov_StdBlack, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 17.0f},
};
// clang-format on

// A program-wide object of a user's program that copies every standard
// material while it is constructed, before main and before any
// initialiser runs. Its translation unit comes first in the link, so its
// constructor runs before the engine library's own initialisers would.
struct EarlyCopies {
    // Filled in the order of the expected table, so index i means the same material in both.
    std::vector<ov_Material> copies;
    EarlyCopies() {
        // The table holds just addresses and literals, so it is ready before this constructor
        // runs, but the materials it points to must be ready as well. One still waiting for its
        // own constructor would be copied as zeroed storage, with a shininess of 0 instead of the
        // default 17, and the comparison in the first test would fail.
        for (const Row& row : expected) copies.push_back(*row.material);
    }
};
// Being at namespace scope is what makes the copying happen during static initialisation; a local
// object in a test would come too late.
EarlyCopies early;

// Channels are compared exactly, without a tolerance, so even a small rounding difference from the
// table fails. The pointer must lead to three floats.
void expectRgb(const ov_Color& c, const float* rgb, float alpha) {
    EXPECT_EQ(c.getR(), rgb[0]);
    EXPECT_EQ(c.getG(), rgb[1]);
    EXPECT_EQ(c.getB(), rgb[2]);
    EXPECT_EQ(c.getA(), alpha);
}

void expectTableValues(const Row& row) {
    // Forty rows share the checks below, so the name in the trace is what tells which material
    // failed.
    SCOPED_TRACE(row.name);
    const ov_Material& m = *row.material;
    // The table has no emission column: each standard material is expected to emit black with
    // alpha 1.
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(m.getAlpha(), 1.0f);
    expectRgb(m.getAmbient(), row.ambient, 1.0f);
    expectRgb(m.getDiffuse(), row.diffuse, 1.0f);
    expectRgb(m.getSpecular(), row.specular, 1.0f);
    expectRgb(m.getEmission(), zero, 1.0f);
    EXPECT_EQ(m.getShininess(), row.shininess);
}

}  // namespace

// Each test runs in its own process under CTest; run directly, the order of
// definition keeps this one before any initialiser call.
TEST(StandardMaterials, ExistBeforeMainWithDefaultValues) {
    // The literal 40 catches a row lost from the table. The second check shows that the early
    // constructor went through all of it.
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), 40u);
    ASSERT_EQ(early.copies.size(), 40u);
    for (size_t i = 0; i < early.copies.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(early.copies[i].getObjectType(), 33);
        // The first comparison shows the state before main, the second the state now. Both are
        // default because nothing has called the initialiser yet.
        EXPECT_TRUE(early.copies[i] == ov_Material());
        EXPECT_TRUE(*expected[i].material == ov_Material());
    }
}

TEST(StandardMaterials, AreFortyDistinctObjects) {
    std::set<const ov_Material*> seen;
    // The set is keyed by address, so materials with equal values still count separately, while
    // two rows naming the same object would bring the size down to 39.
    for (const Row& row : expected) seen.insert(row.material);
    EXPECT_EQ(seen.size(), 40u);
}

TEST(StandardMaterials, InitialiserGivesEveryRowItsTableValues) {
    ov_InitStandardMaterials();
    for (const Row& row : expected) expectTableValues(row);
}

TEST(StandardMaterials, CallingTheInitialiserAgainRestoresTheTable) {
    ov_InitStandardMaterials();
    // Alpha and emission are changed on purpose along with values from the table: they have no
    // column in Row, and come back only if the initialiser resets them too.
    ov_StdAmber.setAlpha(0.5);
    ov_StdAmber.setEmission(1, 1, 1);
    ov_StdBlack.setShininess(100);
    ov_StdTeal.setDiffuse(1, 1, 1);
    // This call has to overwrite rather than skip materials already set up: the shininess of
    // ov_StdBlack goes from 100 back to 17 and the diffuse colour of ov_StdTeal from (1, 1, 1) to
    // (0, 0.5, 0.5).
    ov_InitStandardMaterials();
    for (const Row& row : expected) expectTableValues(row);
}
