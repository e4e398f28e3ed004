/*
 * Checks how a palette of materials prints, grows, shrinks, copies and answers lookups outside its
 * range. Two helpers build materials that differ from a default one in diffuse colour, so a test
 * can tell which entry landed at which index. Each test builds its own palette. Where text
 * matters, an error capture is opened just before the calls under test, and both printed palettes
 * and refused calls are read back through it.
 */
#include "appearance/ov_Palette.h"

#include <gtest/gtest.h>

#include "support/ov_ErrorCapture.h"

namespace {

// Sets the diffuse colour alone, so the printed form keeps the default ambient, specular and
// shininess and shows diff = (0.7, 0, 0, 1).
ov_Material red() {
    ov_Material m;
    m.setDiffuse(0.7, 0, 0);
    return m;
}

ov_Material blue() {
    ov_Material m;
    m.setDiffuse(0, 0, 0.7);
    return m;
}

}  // namespace

TEST(Palette, NewPalette) {
    ov_Palette p;
    EXPECT_EQ(p.getObjectType(), 34);
    EXPECT_EQ(p.getSize(), 0);
    EXPECT_EQ(p.getColorID(), -1);
    ov_test::ErrorCapture capture;
    p.Print();
    EXPECT_EQ(capture.text(),
              "MatAdmin {\n"
              "\tthisColorID = -1;\n"
              "\tColID = {\n"
              "\t}\n"
              "}\n");
}

TEST(Palette, PrintNestsEntriesWithTheirIndexTags) {
    ov_Palette p;
    p.pushPalette(ov_Material());
    p.pushPalette(red());
    p.setColorID(1);
    ov_test::ErrorCapture capture;
    // The first argument adds one tab to each line and the second becomes the bracketed tag.
    // Materials sit one level deeper, with tags made from their index.
    p.Print(1, "cube");
    const std::string text = capture.text();
    EXPECT_EQ(text,
              "\tMatAdmin[cube] = {\n"
              "\t\tthisColorID = 1;\n"
              "\t\tMat[PAL0] = {\n"
              "\t\t\talpha = 1;\n"
              "\t\t\tamb = (0.3, 0.3, 0.3, 1);\n"
              "\t\t\tdiff = (0, 0, 0, 1);\n"
              "\t\t\tspec = (0.2, 0.2, 0.2, 1);\n"
              "\t\t\temis = (0, 0, 0, 1);\n"
              "\t\t\tshini = 17;\n"
              "\t\t}\n"
              "\t\tMat[PAL1] = {\n"
              "\t\t\talpha = 1;\n"
              "\t\t\tamb = (0.3, 0.3, 0.3, 1);\n"
              "\t\t\tdiff = (0.7, 0, 0, 1);\n"
              "\t\t\tspec = (0.2, 0.2, 0.2, 1);\n"
              "\t\t\temis = (0, 0, 0, 1);\n"
              "\t\t\tshini = 17;\n"
              "\t\t}\n"
              "\t\tColID = {\n"
              "\t\t}\n"
              "\t}\n");
}

TEST(Palette, SetPalettePadsOverwritesAndIgnoresNegative) {
    ov_Palette p;
    // Index 3 in an empty palette needs four entries: 0 to 2 are filled with default materials.
    p.setPalette(red(), 3);
    ASSERT_EQ(p.getSize(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(p.getMaterialVector()[i] == ov_Material()) << i;
    EXPECT_TRUE(p.getMaterialVector()[3] == red());

    p.setPalette(blue(), 1);
    ASSERT_EQ(p.getSize(), 4);
    EXPECT_TRUE(p.getMaterial(1) == blue());
    EXPECT_TRUE(p.getMaterial(3) == red());

    p.setPalette(blue(), -1);
    EXPECT_EQ(p.getSize(), 4);
    EXPECT_TRUE(p.getMaterial(0) == ov_Material());

    // Appending exactly at the end.
    p.setPalette(blue(), 4);
    ASSERT_EQ(p.getSize(), 5);
    EXPECT_TRUE(p.getMaterial(4) == blue());
}

TEST(Palette, SetPaletteFromItsOwnEntryWhileGrowing) {
    ov_Palette p;
    p.pushPalette(red());
    // The source lives in the sequence that grows.
    p.setPalette(p.getMaterialVector()[0], 40);
    // Growing from 1 to 41 entries may move the storage, yet the value written must still be the
    // red read from entry 0.
    ASSERT_EQ(p.getSize(), 41);
    EXPECT_TRUE(p.getMaterial(40) == red());
}

TEST(Palette, IndexBeyondTheLimitIsRefused) {
    ov_Palette p;
    p.pushPalette(red());
    ov_test::ErrorCapture capture;
    // As an index, MaxEntries would need MaxEntries + 1 entries, the same count resize refuses
    // below.
    p.setPalette(blue(), ov_Palette::MaxEntries);
    p.resize(ov_Palette::MaxEntries + 1);
    EXPECT_EQ(capture.text(),
              ov_test::ErrorCapture::report("ov_Palette", "setPalette", 1, "Palette Index Error.") +
                  ov_test::ErrorCapture::report("ov_Palette", "resize", 1, "Palette Size Error."));
    EXPECT_EQ(p.getSize(), 1);
}

TEST(Palette, ResizeClearAndOutOfRangeLookups) {
    ov_Palette p;
    p.pushPalette(red());
    p.pushPalette(blue());
    p.setColorID(1);
    p.resize(4);
    ASSERT_EQ(p.getSize(), 4);
    EXPECT_TRUE(p.getMaterial(1) == blue());
    EXPECT_TRUE(p.getMaterial(3) == ov_Material());
    p.resize(1);
    ASSERT_EQ(p.getSize(), 1);
    EXPECT_TRUE(p.getMaterial(0) == red());
    EXPECT_EQ(p.getColorID(), 1);  // resize leaves the chosen index alone

    // Addresses are compared: a lookup out of range must give the shared default object itself,
    // not an equal copy.
    EXPECT_EQ(&p.getMaterial(-1), &ov_Palette::getDefaultMaterial());
    EXPECT_EQ(&p.getMaterial(1), &ov_Palette::getDefaultMaterial());
    EXPECT_TRUE(ov_Palette::getDefaultMaterial() == ov_Material());

    p.clear();
    EXPECT_EQ(p.getSize(), 0);
    EXPECT_EQ(p.getColorID(), -1);
}

TEST(Palette, CopiesAreIndependent) {
    ov_Palette a;
    a.pushPalette(red());
    a.setColorID(0);
    ov_Palette b(a);
    // Were the entries shared, b would turn blue here too.
    a.setPalette(blue(), 0);
    EXPECT_TRUE(b.getMaterial(0) == red());
    EXPECT_EQ(b.getColorID(), 0);
}
