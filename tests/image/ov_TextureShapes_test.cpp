// The texture shapes without a display: settings, coordinates, validation
// and the reports each refusal gives, image sharing and the mesh builders.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "appearance/ov_Color.h"
#include "image/ov_IFSTexture.h"
#include "image/ov_MeshTexture.h"
#include "image/ov_RectTexture.h"
#include "image/ov_TriTexture.h"
#include "shape/ov_IndexFaceSet.h"
#include "support/ov_ErrorCapture.h"

namespace {

using ov_test::ErrorCapture;

// ErrorCapture lays out the expected text itself, so these tests pin the class, function, code and
// message of a report and do not depend on how the pieces are joined.
std::string report(const char* cls, const char* fn, int code, const char* msg) {
    return ErrorCapture::report(cls, fn, code, msg);
}

// EXPECT_FLOAT_EQ allows a few units in the last place, which absorbs the rounding of double
// arguments to float. A mismatch is reported at these lines, not at the caller, and does not stop
// the test.
void expectUV(const ov_UVCoord& got, float s, float t) {
    EXPECT_FLOAT_EQ(got.s, s);
    EXPECT_FLOAT_EQ(got.t, t);
}

// Two quads sharing the edge of vertices 2 and 3 (1-based in makeIFSet: 2, 3):
// face 0 = 0 1 2 3, face 1 = 3 2 4 5.
void makeTwoQuads(ov_IndexFaceSet& set) {
    std::vector<ov_Vector> v = {ov_Vector(0, 0, 0), ov_Vector(1, 0, 0), ov_Vector(1, 1, 0),
                                ov_Vector(0, 1, 0), ov_Vector(1, 2, 0), ov_Vector(0, 2, 0)};
    std::vector<std::vector<int>> f = {{1, 2, 3, 4}, {4, 3, 5, 6}};
    // ASSERT_TRUE returns from this helper only: a failed build is recorded, but the calling test
    // goes on.
    ASSERT_TRUE(set.makeIFSet(&v, &f, nullptr, false));
}

}  // namespace

TEST(UVCoord, EqualWithinSinglePrecisionTolerance) {
    EXPECT_EQ(ov_UVCoord(0.5f, 0.25f), ov_UVCoord(0.5f, 0.25f));
    // Floats near 0.5 are about 6e-8 apart, so 0.5f + 1e-7f is really a different number. Equality
    // here comes from the tolerance, which must lie above this step and below the 1e-5 of the next
    // check.
    EXPECT_EQ(ov_UVCoord(0.5f, 0.25f), ov_UVCoord(0.5f + 1e-7f, 0.25f));
    EXPECT_NE(ov_UVCoord(0.5f, 0.25f), ov_UVCoord(0.5f + 1e-5f, 0.25f));
}

TEST(Texture, ConstructionGivesTypeDefaultsAndTheGivenImage) {
    ov_Image image(10, 10);
    ov_RectTexture rect(&image);
    ov_TriTexture tri;
    ov_MeshTexture mesh;
    ov_IFSTexture ifs(&image);
    // The four types are reached through the base pointer, so one loop proves that they start from
    // the same defaults. Only the type number differs.
    const std::vector<std::pair<ov_Texture*, int>> cases = {{&rect, OV_RECT_TEXTURE},
                                                            {&tri, OV_TRI_TEXTURE},
                                                            {&mesh, OV_MESH_TEXTURE},
                                                            {&ifs, OV_IFS_TEXTURE}};
    for (const auto& [texture, type] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(texture->getObjectType(), type);
        EXPECT_EQ(texture->getEnvMode(), TEXTURE_ENV_MODULATE);
        EXPECT_EQ(texture->getFilterMode(), TEXTURE_FILTER_NEAREST);
        EXPECT_EQ(texture->getMaterialMode(), MATERIAL_MODE_PER_ELEMENT);
        // The palette pointer is valid even when there are no entries, so callers must go by
        // getPaletteSize() and not by a null check.
        EXPECT_NE(texture->getPaletteData(), nullptr);
        EXPECT_EQ(texture->getPaletteSize(), 0);
        EXPECT_FALSE(texture->usesOwnImage());
    }
    EXPECT_EQ(rect.getImage(), &image);
    EXPECT_EQ(tri.getImage(), nullptr);
    EXPECT_EQ(ifs.getImage(), &image);
    EXPECT_EQ(ov_ObjectFamily::defaultDrawMode(OV_MESH_TEXTURE), 32);
}

TEST(Texture, WithoutAnImageTheForwardersAreNeutral) {
    ov_TriTexture tri;
    EXPECT_FALSE(tri.getImageSize().has_value());
    EXPECT_FALSE(tri.getBufferSize().has_value());
    EXPECT_EQ(tri.getPixelBuffer(), nullptr);
    // With no image there is nowhere to keep these values, so both setters drop them: the name 7
    // reads back as 0 and the dirty flag as false.
    tri.setTextureName(7);
    tri.setDirty(true);
    EXPECT_EQ(tri.getTextureName(), 0u);
    EXPECT_FALSE(tri.isDirty());
    tri.fill(1, 2, 3, 4);  // nothing to fill

    ov_Image image(100, 30);
    tri.setImage(&image);
    // An ASSERT, because the lines below dereference the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(tri.getImageSize().has_value());
    EXPECT_EQ(tri.getImageSize()->width, 100);
    EXPECT_EQ(tri.getImageSize()->height, 30);
    // 100 x 30 pixels are kept in 128 x 64 storage. The height shows that the storage size is more
    // than the next power of two, which would be 32 for 30.
    EXPECT_EQ(tri.getBufferSize()->width, 128);
    EXPECT_EQ(tri.getBufferSize()->height, 64);
    EXPECT_EQ(tri.getPixelBuffer(), image.getPixelBuffer());
    tri.setTextureName(7);
    EXPECT_EQ(image.getTextureName(), 7u);
    image.setTextureName(0);  // not a real texture object
    // The flag is written through the texture and read from the image, then written and read
    // through the texture, which shows that the texture forwards it and keeps no copy of its own.
    tri.setDirty(false);
    EXPECT_FALSE(image.isDirty());
    tri.setDirty(true);
    EXPECT_TRUE(tri.isDirty());
}

TEST(Texture, FillTakesValidChannelsAndColours) {
    ov_Image image(4, 4);
    ov_RectTexture rect(&image);
    rect.fill(10, 20, 30, 40);
    // One bad channel refuses the whole call: red 10 and alpha 40 from the first fill are still
    // there, although 0, 0 and 255 were valid.
    rect.fill(300, 0, 0, 255);  // out of range: nothing changes
    EXPECT_EQ(image.getRed(1, 1), 10);
    EXPECT_EQ(image.getAlpha(1, 1), 40);
    rect.fill(ov_Color(1.0, 0.5, 0.0));
    EXPECT_EQ(image.getRed(3, 3), 255);
    // Colour channels are truncated, not rounded: 0.5 * 255 is 127.5 and is stored as 127.
    EXPECT_EQ(image.getGreen(3, 3), 127);
    EXPECT_EQ(image.getBlue(3, 3), 0);
    EXPECT_EQ(image.getAlpha(3, 3), 255);
}

TEST(Texture, LoadingSwitchesToTheOwnImageAndInitForgetsIt) {
    ov_Image source(3, 2);
    source.setPixelRGB(2, 1, 9, 8, 7);
    const std::string path = testing::TempDir() + "texture_load.bmp";
    ASSERT_TRUE(source.saveBMPFile(path.c_str(), false));

    ov_Image borrowed(8, 8);
    ov_MeshTexture mesh(&borrowed);
    // The settings, palette, triangles and attribute are all moved off their defaults first, so
    // that the checks after init() fail if it leaves one of them behind.
    mesh.setEnvMode(TEXTURE_ENV_DECAL);
    mesh.setFilterMode(TEXTURE_FILTER_LINEAR);
    mesh.pushPalette(ov_Material());
    ASSERT_TRUE(mesh.setTriNum(2));
    mesh.setAttrII(1, 5);
    ASSERT_TRUE(mesh.loadBMPFile(path.c_str()));
    EXPECT_TRUE(mesh.usesOwnImage());
    EXPECT_NE(mesh.getImage(), &borrowed);
    // Blue was written as 7 at (2, 1) in the source, so finding it here shows that the pixels came
    // from the file with position and channel order intact.
    EXPECT_EQ(mesh.getImage()->getBlue(2, 1), 7);
    // A failed load must not switch back to the borrowed image or drop the one loaded before.
    EXPECT_FALSE(mesh.loadPNGFile(path.c_str()));  // a BMP is not a PNG
    EXPECT_TRUE(mesh.usesOwnImage());

    // For this type init() also removes the triangles, whereas the rectangle and the face set
    // texture keep their geometry.
    mesh.init();
    EXPECT_EQ(mesh.getImage(), nullptr);
    EXPECT_EQ(mesh.getEnvMode(), TEXTURE_ENV_MODULATE);
    EXPECT_EQ(mesh.getFilterMode(), TEXTURE_FILTER_NEAREST);
    EXPECT_EQ(mesh.getPaletteSize(), 0);
    EXPECT_FALSE(mesh.hasAttrII(1));
    EXPECT_EQ(mesh.getTriNum(), 0);
    EXPECT_TRUE(mesh.getPositions().empty());
    std::remove(path.c_str());
}

TEST(RectTexture, CoordinatesAreRangeCheckedAndReported) {
    // Must exist before the first call that may report. take() returns the text gathered so far
    // and starts again from empty, so a later take() sees only newer reports.
    ErrorCapture errors;
    ov_RectTexture rect;
    expectUV(rect.getTextureCoord(0), 0, 0);
    expectUV(rect.getTextureCoord(1), 1, 1);
    // Slightly above 1 as a double but exactly 1 as a float, where the next value is about 1.2e-7
    // higher. Such round-off must not be refused.
    EXPECT_TRUE(rect.setTextureCoord(0, 0, 1.00000001, 1));
    EXPECT_TRUE(rect.setTextureCoord(0.25, 0.5, 0.75, 1));
    struct Case {
        double v[4];
    };
    // Each case puts a different one of the four values out of range (third, first, second,
    // fourth), so a check that skips one of them is caught.
    for (const Case& c :
         {Case{{0, 0, 1.5, 1}}, Case{{-0.001, 0, 1, 1}}, Case{{0, 2, 1, 1}}, Case{{0, 0, 1, -1}}}) {
        EXPECT_FALSE(rect.setTextureCoord(c.v[0], c.v[1], c.v[2], c.v[3]));
    }
    // The overload taking two ov_UVCoord values has its own code, 2, so a report tells which
    // overload refused.
    EXPECT_FALSE(rect.setTextureCoord(ov_UVCoord(0, 0), ov_UVCoord(1.5f, 1)));
    // The five refused calls stored nothing, not even their valid values: the pair from the last
    // accepted call is still in place.
    expectUV(rect.getTextureCoord(0), 0.25f, 0.5f);
    expectUV(rect.getTextureCoord(1), 0.75f, 1);
    // Only corners 0 and 1 exist. Any other id gives (0, 0) and a report, so a caller cannot tell
    // a bad id from a real (0, 0) by the value alone.
    expectUV(rect.getTextureCoord(2), 0, 0);
    expectUV(rect.getTextureCoord(-1), 0, 0);
    const std::string code1 =
        report("ov_RectTexture", "setTextureCoord", 1, "Texture Coord Error.");
    // The whole text is compared at once, so the number and the order of the reports are checked
    // too: four from the loop, one from the other overload and two from the getter.
    EXPECT_EQ(errors.take(),
              code1 + code1 + code1 + code1 +
                  report("ov_RectTexture", "setTextureCoord", 2, "Texture Coord Error.") +
                  report("ov_RectTexture", "getTextureCoord", 1, "ID Error") +
                  report("ov_RectTexture", "getTextureCoord", 1, "ID Error"));
}

TEST(RectTexture, SizeAndRepeat) {
    ov_RectTexture rect;
    EXPECT_FLOAT_EQ(rect.getSize().s, 2);
    EXPECT_FLOAT_EQ(rect.getSize().t, 2);
    // Zero is a valid size; only negative values are refused.
    EXPECT_TRUE(rect.setSize(4, 0));
    EXPECT_FALSE(rect.setSize(-0.5, 1));
    // Even -1e-6 is refused, so the size has no allowance for round-off of this order. The valid 1
    // beside it is not stored either, as the next two checks show.
    EXPECT_FALSE(rect.setSize(1, -1e-6));
    EXPECT_FLOAT_EQ(rect.getSize().s, 4);
    EXPECT_FLOAT_EQ(rect.getSize().t, 0);
    EXPECT_FALSE(rect.getRepeat());
    rect.setRepeat(true);
    rect.setRepeatCount(3, -2);  // not validated
    EXPECT_TRUE(rect.getRepeat());
    EXPECT_FLOAT_EQ(rect.getRepeatCount().s, 3);
    EXPECT_FLOAT_EQ(rect.getRepeatCount().t, -2);
    rect.init();  // keeps the geometry
    EXPECT_FLOAT_EQ(rect.getSize().s, 4);
    EXPECT_TRUE(rect.getRepeat());
}

TEST(TriTexture, CornersAndCoordinatesWithTheirCodes) {
    ErrorCapture errors;
    ov_TriTexture tri;
    EXPECT_TRUE(tri.setVertexPos(2, 1, 2, 3));
    EXPECT_TRUE(tri.setVertexPos(0, ov_Vector(-1, 0, 0)));
    EXPECT_TRUE(tri.setTextureCoord(1, 0.5, 1.00000001));
    EXPECT_TRUE(tri.setTextureCoord(2, ov_UVCoord(1, 0)));
    EXPECT_EQ(errors.take(), "");

    // Every refusal has its own code. For setVertexPos, 1 is the overload with three numbers and 2
    // the one with a vector. For setTextureCoord, 1 and 2 are a bad id and a bad value given as
    // numbers, 3 and 4 the same given as ov_UVCoord.
    EXPECT_FALSE(tri.setVertexPos(3, 0, 0, 0));
    EXPECT_FALSE(tri.setVertexPos(-1, ov_Vector()));
    EXPECT_FALSE(tri.setTextureCoord(3, 0, 0));
    EXPECT_FALSE(tri.setTextureCoord(0, 0, 1.1));
    EXPECT_FALSE(tri.setTextureCoord(-1, ov_UVCoord()));
    EXPECT_FALSE(tri.setTextureCoord(0, ov_UVCoord(-0.5f, 0)));
    // The getters answer a bad id with a zero value and a report, so they can be called without a
    // check beforehand.
    EXPECT_EQ(tri.getVertexPos(3), ov_Vector());
    expectUV(tri.getTextureCoord(5), 0, 0);
    EXPECT_EQ(errors.take(),
              report("ov_TriTexture", "setVertexPos", 1, "ID Error.") +
                  report("ov_TriTexture", "setVertexPos", 2, "ID Error.") +
                  report("ov_TriTexture", "setTextureCoord", 1, "ID Error.") +
                  report("ov_TriTexture", "setTextureCoord", 2, "Texture Coord Error.") +
                  report("ov_TriTexture", "setTextureCoord", 3, "ID Error.") +
                  report("ov_TriTexture", "setTextureCoord", 4, "Texture Coord Error.") +
                  report("ov_TriTexture", "getVertexPos", 1, "ID Error.") +
                  report("ov_TriTexture", "getTextureCoord", 1, "ID Error."));
    EXPECT_EQ(tri.getVertexPos(2), ov_Vector(1, 2, 3));
    EXPECT_EQ(tri.getVertexPos(0), ov_Vector(-1, 0, 0));
    // The literal rounds to 1.0f, the same value that the accepted 1.00000001 was stored as.
    expectUV(tri.getTextureCoord(1), 0.5f, 1.00000001f);
    expectUV(tri.getTextureCoord(2), 1, 0);
    expectUV(tri.getTextureCoord(0), 0, 0);
}

TEST(MeshTexture, SettingBeyondTheEndGrowsTheMesh) {
    ErrorCapture errors;
    ov_MeshTexture mesh;
    ASSERT_TRUE(mesh.setTriNum(2));
    mesh.setVertexPos(0, 0, 1, 1, 1);
    mesh.setTextureCoord(1, 2, 0.5, 0.5);
    // Triangle 5 does not exist yet, so the mesh grows to 5 + 1 = 6 triangles. Both arrays must
    // grow together to 6 * 3 = 18 entries, even though only a position is set here.
    EXPECT_TRUE(mesh.setVertexPos(5, 0, 7, 8, 9));
    EXPECT_EQ(mesh.getTriNum(), 6);
    EXPECT_EQ(mesh.getPositions().size(), 18u);
    EXPECT_EQ(mesh.getTextureCoords().size(), 18u);
    EXPECT_EQ(mesh.getVertexPos(0, 0), ov_Vector(1, 1, 1));  // kept
    expectUV(mesh.getTextureCoord(1, 2), 0.5f, 0.5f);
    EXPECT_EQ(mesh.getVertexPos(5, 0), ov_Vector(7, 8, 9));
    // Triangles 2 to 4 came into being only to fill the gap, so their corners must read as zeros
    // and not as leftover memory.
    EXPECT_EQ(mesh.getVertexPos(4, 1), ov_Vector());
    expectUV(mesh.getTextureCoord(3, 0), 0, 0);

    // Each growing setter, one past the end.
    const std::vector<ov_Vector> corners = {ov_Vector(1, 0, 0), ov_Vector(0, 1, 0),
                                            ov_Vector(0, 0, 1)};
    // Six setters follow, each naming the triangle right after the last, so the count goes from 6
    // to 12. One that failed to grow the mesh would return false here.
    EXPECT_TRUE(mesh.setTriPos(6, corners));
    // The pointer overloads cannot check a length; the caller must supply three entries.
    EXPECT_TRUE(mesh.setTriPos(7, corners.data()));
    const std::vector<ov_UVCoord> uv = {ov_UVCoord(0, 0), ov_UVCoord(1, 0), ov_UVCoord(0, 1)};
    EXPECT_TRUE(mesh.setTriTextureCoord(8, uv));
    EXPECT_TRUE(mesh.setTriTextureCoord(9, uv.data()));
    EXPECT_TRUE(mesh.setTextureCoord(10, 1, ov_UVCoord(1, 1)));
    EXPECT_TRUE(mesh.setVertexPos(11, 2, ov_Vector(2, 2, 2)));
    EXPECT_EQ(mesh.getTriNum(), 12);
    EXPECT_EQ(mesh.getVertexPos(7, 2), ov_Vector(0, 0, 1));
    expectUV(mesh.getTextureCoord(9, 1), 1, 0);
    EXPECT_EQ(errors.take(), "");
}

TEST(MeshTexture, RefusalsReportAndChangeNothing) {
    ErrorCapture errors;
    ov_MeshTexture mesh;
    ASSERT_TRUE(mesh.setTriNum(2));
    EXPECT_FALSE(mesh.setTriNum(-1));
    // Reading past the end is refused and does not grow the mesh, unlike setting.
    EXPECT_EQ(mesh.getVertexPos(6, 0), ov_Vector());
    expectUV(mesh.getTextureCoord(0, 3), 0, 0);
    const std::vector<ov_Vector> four(4);
    EXPECT_FALSE(mesh.setTriPos(0, four));
    // Both the id and the number of corners are wrong. The report is the one for the id, code 1,
    // so the id is checked first; the call above has only the wrong number and gives code 2.
    EXPECT_FALSE(mesh.setTriPos(-1, four));
    // The pointer overload knows no corner count, so it has just one refusal, with code 3.
    EXPECT_FALSE(mesh.setTriPos(-1, four.data()));
    EXPECT_FALSE(mesh.setVertexPos(-1, 0, 0, 0, 0));
    EXPECT_FALSE(mesh.setVertexPos(0, 3, ov_Vector()));
    EXPECT_FALSE(mesh.setTextureCoord(0, 3, 0.5, 0.5));
    EXPECT_FALSE(mesh.setTextureCoord(0, 0, 0.5, 2));
    EXPECT_FALSE(mesh.setTextureCoord(-2, 0, ov_UVCoord()));
    EXPECT_FALSE(mesh.setTextureCoord(0, 0, ov_UVCoord(2, 0)));
    EXPECT_FALSE(mesh.setTriTextureCoord(0, std::vector<ov_UVCoord>(2)));
    // The negative id is what gets reported, even though the corner pointer is null. The cast
    // names the pointer overload explicitly.
    EXPECT_FALSE(mesh.setTriTextureCoord(-1, static_cast<const ov_UVCoord*>(nullptr)));
    // A triangle number the index type cannot address is refused before any
    // allocation.
    EXPECT_FALSE(mesh.setVertexPos(INT_MAX, 0, 0, 0, 0));
    // INT_MAX would need INT_MAX + 1 triangles, which already overflows an int before the three
    // corners each are counted. After this and the other refusals the mesh still has 2 triangles
    // and 6 corners.
    EXPECT_EQ(mesh.getTriNum(), 2);
    EXPECT_EQ(mesh.getPositions().size(), 6u);
    EXPECT_EQ(errors.take(),
              report("ov_MeshTexture", "setTriNum", 1, "Triangle Number Error.") +
                  report("ov_MeshTexture", "getVertexPos", 1, "Triangle ID Error.") +
                  report("ov_MeshTexture", "getTextureCoord", 1, "Triangle ID Error.") +
                  report("ov_MeshTexture", "setTriPos", 2, "Vertex Number Error.") +
                  report("ov_MeshTexture", "setTriPos", 1, "ID Error.") +
                  report("ov_MeshTexture", "setTriPos", 3, "Triangle ID Error.") +
                  report("ov_MeshTexture", "setVertexPos", 1, "ID Error.") +
                  report("ov_MeshTexture", "setVertexPos", 2, "ID Error.") +
                  report("ov_MeshTexture", "setTextureCoord", 1, "Triangle ID Error.") +
                  report("ov_MeshTexture", "setTextureCoord", 2, "Texture Coord Error.") +
                  report("ov_MeshTexture", "setTextureCoord", 3, "Triangle ID Error.") +
                  report("ov_MeshTexture", "setTextureCoord", 4, "Texture Coord Error.") +
                  report("ov_MeshTexture", "setTriTextureCoord", 2, "Vertex Number Error.") +
                  report("ov_MeshTexture", "setTriTextureCoord", 3, "Triangle ID Error.") +
                  report("ov_MeshTexture", "setVertexPos", 1, "ID Error."));

    // Zero is a valid count and empties both arrays, unlike -1 above.
    EXPECT_TRUE(mesh.setTriNum(0));
    EXPECT_EQ(mesh.getTriNum(), 0);
    EXPECT_TRUE(mesh.getPositions().empty());
    EXPECT_TRUE(mesh.getTextureCoords().empty());
}

TEST(MeshTexture, PutIndexFaceSetGivesSeparateCorners) {
    ov_MeshTexture mesh;
    ov_IndexFaceSet set;
    EXPECT_FALSE(mesh.putIndexFaceSet(&set));  // empty mesh
    // The two triangles share the edge from (1, 0, 0) to (0, 1, 0), so there are four distinct
    // positions among six corners. Merging would show up as a position count of 4.
    mesh.setTriPos(
        0, std::vector<ov_Vector>{ov_Vector(0, 0, 0), ov_Vector(1, 0, 0), ov_Vector(0, 1, 0)});
    mesh.setTriPos(
        1, std::vector<ov_Vector>{ov_Vector(1, 0, 0), ov_Vector(1, 1, 0), ov_Vector(0, 1, 0)});
    EXPECT_FALSE(mesh.putIndexFaceSet(nullptr));
    ASSERT_TRUE(mesh.putIndexFaceSet(&set));
    EXPECT_EQ(set.getFaceSize(), 2);
    EXPECT_EQ(set.getPosSize(), 6);
    EXPECT_EQ(set.getFaceType(), FACE_TRIANGLES);
    for (int i = 0; i < 6; ++i) {
        // Corner i of the mesh becomes vertex i of the set. For i = 4 that is face 1, corner 1,
        // which must hold index 4 and the position of that mesh corner.
        EXPECT_EQ(set.getFaceData(i / 3, i % 3), i);
        EXPECT_EQ(set.getPosVec(i), mesh.getVertexPos(i / 3, i % 3));
    }
    // A read that fails must leave the triangles already in the mesh alone.
    EXPECT_FALSE(mesh.readMQOFile("none.mqo", "obj"));
    EXPECT_EQ(mesh.getTriNum(), 2);
}

TEST(IFSTexture, CoordinatesAreScaledToTheStorageAndSharedByVertex) {
    ov_IFSTexture texture;
    makeTwoQuads(*texture.getIndexFaceSet());
    // Scaling needs the image size, so without an image the coordinate is dropped, not kept for
    // later. Callers must set the image before the coordinates.
    texture.setTextureCoord(0, 0, ov_UVCoord(1, 1));  // no image yet
    EXPECT_TRUE(texture.getTextureCoords().empty());

    ov_Image image(100, 30);  // storage 128 x 64
    texture.setImage(&image);
    texture.setTextureCoord(0, 0, ov_UVCoord(1, 1));
    // The image fills only part of its storage, so (1, 1) means the far corner of the picture: 100
    // / 128 = 0.78125 and 30 / 64 = 0.46875.
    expectUV(texture.getTextureCoord(0, 0), 100.0f / 128, 30.0f / 64);
    // Face 0 corner 2 and face 1 corner 1 are the same vertex.
    texture.setTextureCoord(0, 2, ov_UVCoord(0.5f, 0.5f));
    // Coordinates belong to vertices, not to face corners, so setting one through face 0 changes
    // face 1 as well: 0.5 becomes 0.390625 across and 0.234375 up.
    expectUV(texture.getTextureCoord(1, 1), 0.5f * 100 / 128, 0.5f * 30 / 64);
    // Vertices 0 and 2 have been set, so the array reaches just to index 2. It can be shorter than
    // the six vertices of the set.
    EXPECT_EQ(texture.getTextureCoords().size(), 3u);
    // Vertex 5 has none yet: (0, 0), and nothing is read past the array.
    expectUV(texture.getTextureCoord(1, 3), 0, 0);

    ErrorCapture errors;
    texture.setTextureCoord(2, 0, ov_UVCoord(1, 1));  // no such face: ignored silently
    texture.setTextureCoord(0, 4, ov_UVCoord(1, 1));
    // The getter does report what the setter ignores. A bad corner gives the same report as a bad
    // face, "Face ID Error.", so the expected text below holds it twice.
    expectUV(texture.getTextureCoord(2, 0), 0, 0);
    expectUV(texture.getTextureCoord(0, -1), 0, 0);
    EXPECT_EQ(errors.take(), report("ov_IFSTexture", "getTextureCoord", 1, "Face ID Error.") +
                                 report("ov_IFSTexture", "getTextureCoord", 1, "Face ID Error."));

    // A face set that was never built is a case of its own: the getter returns (0, 0) and stays
    // silent, although face 0 does not exist.
    ov_IFSTexture unbuilt(&image);
    expectUV(unbuilt.getTextureCoord(0, 0), 0, 0);
    EXPECT_EQ(errors.take(), "");

    texture.init();
    EXPECT_TRUE(texture.getTextureCoords().empty());
    EXPECT_EQ(texture.getIndexFaceSet()->getFaceSize(), 2);  // the geometry stays
}

TEST(IFSTexture, CopiesMoveAndShareNormalsWithTheirVertex) {
    ov_IFSTexture texture;
    ov_IndexFaceSet& set = *texture.getIndexFaceSet();
    // Two triangles folded along x = 0; vertices 4 and 5 copy 0 and 1.
    std::vector<ov_Vector> v = {ov_Vector(0, 0, 0), ov_Vector(0, 1, 0), ov_Vector(1, 0, 0),
                                ov_Vector(0, 0, 1), ov_Vector(0, 0, 0), ov_Vector(0, 1, 0)};
    std::vector<std::vector<int>> f = {{1, 3, 2}, {5, 6, 4}};
    ASSERT_TRUE(set.makeIFSet(&v, &f, nullptr, false));
    // Entry i lists the copies of vertex i, counted from 0, unlike the face lists above, which
    // count from 1. The links are one-way: 0 names 4 and 1 names 5, but 4 and 5 name nothing.
    texture.setSameVertices({{4}, {5}, {}, {}, {}, {}});
    texture.joinNormals();
    // The first triangle lies in the plane z = 0 and the second in x = 0, so their own normals are
    // at right angles. Vertices 0 and 4 can agree only because joinNormals() combined them, and
    // the result must have unit length again.
    ov_Vector n0 = set.getVertexNormal(0), n4 = set.getVertexNormal(4);
    EXPECT_EQ(n0, n4);
    EXPECT_NEAR(n0.length(), 1.0, 1e-6);
    EXPECT_EQ(set.getVertexNormal(1), set.getVertexNormal(5));

    // The last argument is subtracted from the first to get the vertex: 2 - 1 = 1.
    EXPECT_TRUE(texture.moveVPosition(2, ov_Vector(0, 3, 0), 1));  // vertex 1 and its copy 5
    EXPECT_EQ(set.getPosVec(1), ov_Vector(0, 3, 0));
    EXPECT_EQ(set.getPosVec(5), ov_Vector(0, 3, 0));
    EXPECT_TRUE(texture.moveVPosition(2, 1, 1, 1, 0));  // no copies
    EXPECT_EQ(set.getPosVec(2), ov_Vector(1, 1, 1));
    EXPECT_FALSE(texture.moveVPosition(6, ov_Vector(), 0));
    // 0 - 1 gives vertex -1, which is refused. The call above fails at the other end, since 6 - 0
    // = 6 and the last vertex is 5.
    EXPECT_FALSE(texture.moveVPosition(0, ov_Vector(), 1));
    texture.setSameVertices({{99}});
    EXPECT_FALSE(texture.moveVPosition(0, ov_Vector(5, 5, 5), 0));  // the copy does not exist
}

TEST(IFSTexture, CloneCopiesAnOwnImageAndSharesABorrowedOne) {
    const std::string path = testing::TempDir() + "ifs_clone.bmp";
    ov_Image picture(2, 2);
    picture.setPixelRGB(1, 0, 50, 60, 70);
    ASSERT_TRUE(picture.saveBMPFile(path.c_str(), false));

    ov_IFSTexture source;
    makeTwoQuads(*source.getIndexFaceSet());
    ASSERT_TRUE(source.loadBMPFile(path.c_str()));
    // Must come after the load, because without an image the coordinate would be dropped and the
    // size comparison below would compare two empty arrays.
    source.setTextureCoord(0, 1, ov_UVCoord(1, 0));
    source.setSameVertices({{}, {}, {}, {}, {}, {}});

    ov_IFSTexture copy;
    copy.cloneShape(&source);
    EXPECT_TRUE(copy.usesOwnImage());
    // An own image is duplicated, pixels included, so the two textures do not depend on each
    // other's image.
    EXPECT_NE(copy.getImage(), source.getImage());
    EXPECT_EQ(copy.getImage()->getRed(1, 0), 50);
    EXPECT_EQ(copy.getIndexFaceSet()->getFaceSize(), 2);
    EXPECT_EQ(copy.getTextureCoords().size(), source.getTextureCoords().size());
    EXPECT_EQ(copy.getSameVertices().size(), 6u);

    ov_Image shared(4, 4);
    // setImage() turns the source back to a borrowed image. Cloning then passes on the same
    // pointer, so the caller's image has to outlive the use of both textures.
    source.setImage(&shared);
    ov_IFSTexture other;
    other.cloneShape(&source);
    EXPECT_EQ(other.getImage(), &shared);
    other.cloneShape(nullptr);  // ignored
    EXPECT_EQ(other.getImage(), &shared);

    // None of the three readers may disturb the two faces cloned before when they fail, whether
    // the file is missing or the data is null.
    EXPECT_FALSE(other.readMQOFile("none.mqo", "obj"));
    EXPECT_FALSE(other.readMQOData(nullptr, 0, "obj"));
    EXPECT_FALSE(other.readD3DXFile("none.x", "obj"));
    EXPECT_EQ(other.getIndexFaceSet()->getFaceSize(), 2);
    std::remove(path.c_str());
}
