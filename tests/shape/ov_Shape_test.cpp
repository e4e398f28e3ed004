/*
 * Checks how a shape passes material calls to a palette it points to, and how a parser target is
 * used through its base class. The base holds only a pointer, which a concrete shape sets to its
 * own embedded palette; without one, the material mode still changes but nothing is stored. The
 * helper classes supply that palette, and one of them also records what arrives through the
 * virtual builder calls.
 */
#include "shape/ov_Shape.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "appearance/ov_Palette.h"
#include "shape/ov_ParserData.h"
#include "support/ov_RefusingFileSlots.h"

namespace {

// The pattern every concrete shape follows: embed a palette and point the
// base at it.
class PaletteShape : public ov_Shape {
  public:
    // Members are built before the constructor body runs, so the base receives the address of a
    // finished palette that lives as long as the shape.
    PaletteShape() : ov_Shape(OV_PARSER_DATA) { setPaletteData(&palette); }
    ov_Palette palette;
};

// Records what reaches the builder slots through the base interface.
class RecordingParserData : public ov_test::RefusingFileSlots<ov_ParserData> {
  public:
    RecordingParserData() { setPaletteData(&palette); }

    bool makeIFSet(const std::vector<ov_Vector>* vertices,
                   const std::vector<std::vector<int>>* faces, const std::vector<int>* materialIDs,
                   bool option) override {
        // Null input is refused before anything is recorded, so the values from an earlier call
        // stay as they were.
        if (!vertices || !faces) return false;
        vertexCount = static_cast<int>(vertices->size());
        faceCount = static_cast<int>(faces->size());
        hadMaterials = materialIDs != nullptr;
        lastOption = option;
        return true;
    }
    void clearShapeData() override { vertexCount = faceCount = 0; }

    ov_Palette palette;
    int vertexCount = 0;
    int faceCount = 0;
    bool hadMaterials = false;
    bool lastOption = false;
};

ov_Material diffuse(double r, double g, double b) {
    ov_Material m;
    m.setDiffuse(r, g, b);
    return m;
}

}  // namespace

TEST(Shape, ForwardsMaterialOperationsToItsPalette) {
    PaletteShape s;
    EXPECT_EQ(s.getObjectType(), 5);
    EXPECT_EQ(s.getPaletteData(), &s.palette);
    EXPECT_EQ(s.getMaterialMode(), MATERIAL_MODE_NONE);

    s.setMaterialID(3);
    EXPECT_EQ(s.getMaterialMode(), MATERIAL_MODE_SINGLE);
    EXPECT_EQ(s.getMaterialID(), 3);
    EXPECT_EQ(s.palette.getColorID(), 3);
    // Clearing resets the identifier to -1 but leaves the mode at single.
    s.clearMaterial();
    EXPECT_EQ(s.getMaterialMode(), MATERIAL_MODE_SINGLE);
    EXPECT_EQ(s.getMaterialID(), -1);

    s.pushPalette(diffuse(1, 0, 0));
    EXPECT_EQ(s.getMaterialMode(), MATERIAL_MODE_PER_ELEMENT);
    EXPECT_EQ(s.getPaletteSize(), 1);
    EXPECT_TRUE(s.getMaterial(0) == diffuse(1, 0, 0));
    EXPECT_EQ(&s.getMaterialVector(), &s.palette.getMaterialVector());

    // The mode is set back first, so the next check proves that setPalette itself switches to
    // per-element and does not merely inherit it from the push.
    s.setMaterialMode(MATERIAL_MODE_NONE);
    s.setPalette(diffuse(0, 1, 0), 0);
    EXPECT_EQ(s.getMaterialMode(), MATERIAL_MODE_PER_ELEMENT);
    EXPECT_TRUE(s.getMaterial(0) == diffuse(0, 1, 0));
}

TEST(Shape, SetPalettePadsWithDefaultMaterials) {
    PaletteShape s;
    // Writing to index 5 of an empty palette grows it to six entries, with 0 to 4 filled by
    // default materials. The negative index further down is ignored and the size stays 6.
    s.setPalette(diffuse(0, 0, 1), 5);
    ASSERT_EQ(s.getPaletteSize(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(s.getMaterial(i) == ov_Material()) << i;
    EXPECT_TRUE(s.getMaterial(5) == diffuse(0, 0, 1));
    s.setPalette(diffuse(1, 1, 1), -1);
    EXPECT_EQ(s.getPaletteSize(), 6);
}

TEST(Shape, GetMaterialOutOfRangeGivesTheDefaultMaterial) {
    PaletteShape s;
    s.pushPalette(diffuse(1, 0, 0));
    s.pushPalette(diffuse(0, 1, 0));
    for (int id : {-1, 2, 1000}) {
        SCOPED_TRACE(id);
        // Comparing addresses shows that a bad index yields the one shared default object, so the
        // returned reference stays valid and the palette does not grow.
        EXPECT_EQ(&s.getMaterial(id), &ov_Palette::getDefaultMaterial());
        EXPECT_TRUE(s.getMaterial(id) == ov_Material());
    }
}

TEST(Shape, WithoutPaletteOnlyTheModeChanges) {
    ov_Shape s(OV_LIGHT);
    EXPECT_EQ(s.getPaletteData(), nullptr);
    // The mode follows the call although there is nowhere to keep the number, so the identifier
    // still reads -1.
    s.setMaterialID(2);
    EXPECT_EQ(s.getMaterialMode(), MATERIAL_MODE_SINGLE);
    EXPECT_EQ(s.getMaterialID(), -1);
    s.pushPalette(ov_Material());
    s.setPalette(ov_Material(), 4);
    s.clearMaterial();
    // The mode comes from the push and setPalette calls; clearing does not take it back.
    EXPECT_EQ(s.getMaterialMode(), MATERIAL_MODE_PER_ELEMENT);
    EXPECT_EQ(s.getPaletteSize(), 0);
    EXPECT_TRUE(s.getMaterial(0) == ov_Material());
    EXPECT_TRUE(s.getMaterialVector().empty());
}

TEST(Shape, CarriesAttributesAndReleasesThemWithItself) {
    std::unique_ptr<ov_Attribute> owner = std::make_unique<PaletteShape>();
    owner->setAttrSS("label", "wheel");
    owner->setAttrII(0, 4);
    // This pointer owns nothing and dangles once owner is reset, so it must be used before that.
    // The cast is valid because the object was created as a PaletteShape.
    auto* shape = static_cast<PaletteShape*>(owner.get());
    EXPECT_EQ(shape->getAttrSS("label"), "wheel");
    owner.reset();  // deleting through the attribute base frees the tables (leak check)
}

TEST(ParserData, IsAnAbstractShapeOfTypeFive) {
    // Both conditions are checked while compiling, so breaking either stops the build instead of
    // failing a test.
    static_assert(std::is_abstract<ov_ParserData>::value, "readers and writers are left abstract");
    static_assert(std::is_base_of<ov_Shape, ov_ParserData>::value, "a parser target is a shape");
    RecordingParserData data;
    // Calls go through the base reference to prove that they reach the overrides by virtual
    // dispatch; the results are then read from data.
    ov_ParserData& target = data;
    EXPECT_EQ(target.getObjectType(), 5);

    const std::vector<ov_Vector> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<std::vector<int>> faces = {{1, 2, 3}};
    const std::vector<int> materials = {0};
    EXPECT_FALSE(target.makeIFSet(nullptr, &faces, nullptr, false));
    EXPECT_FALSE(target.makeIFSet(&vertices, nullptr, nullptr, false));
    // The two refused calls recorded nothing, so the counts and flags checked next come from this
    // call alone.
    EXPECT_TRUE(target.makeIFSet(&vertices, &faces, &materials, true));
    EXPECT_EQ(data.vertexCount, 3);
    EXPECT_EQ(data.faceCount, 1);
    EXPECT_TRUE(data.hadMaterials);
    EXPECT_TRUE(data.lastOption);
    target.clearShapeData();
    EXPECT_EQ(data.vertexCount, 0);
    // The test helper base fills the file functions with versions that refuse, which makes the
    // class concrete without reading a file.
    EXPECT_FALSE(target.readSMFFile("absent.smf"));

    // The material operations work on a parser target like on any shape.
    target.pushPalette(diffuse(1, 0, 0));
    EXPECT_EQ(target.getPaletteSize(), 1);
}
