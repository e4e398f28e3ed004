/*
 * Checks a point set whose identifiers stay fixed while points come and go, and the bounds applied
 * by a light's setters. Removing a point frees its slot for a later pushVertex, so the surviving
 * points keep their numbers. Colour and visibility belong to a slot, and the set-wide answers
 * isAllDrawn and isUncolored must follow each change, removal and reuse. The light tests read back
 * what is stored after valid and out-of-range values.
 */
#include "shape/ov_Point.h"

#include <gtest/gtest.h>

#include <vector>

#include "shape/ov_Light.h"

namespace {

// The three coordinates differ for any nonzero x, so a mix-up of components shows: P(11) has z =
// 33.
ov_Vector P(double x) {
    return ov_Vector(x, 2 * x, 3 * x);
}

TEST(Point, FreedIdentifiersAreReusedLastFreedFirst) {
    ov_Point pts;
    EXPECT_EQ(pts.getObjectType(), OV_POINT);
    EXPECT_EQ(pts.pushVertex(P(0)), 0);
    EXPECT_EQ(pts.pushVertex(P(1)), 1);
    EXPECT_EQ(pts.pushVertex(P(2)), 2);
    EXPECT_TRUE(pts.removeVertex(1));
    // Slots 1 and 0 are freed in that order, so the next pushes get 0 and then 1. Only once both
    // are taken does a push extend the range, to 3.
    EXPECT_TRUE(pts.removeVertex(0));
    // A second removal has to be refused, or slot 0 would be free twice and handed to two points.
    EXPECT_FALSE(pts.removeVertex(0));
    EXPECT_EQ(pts.getSize(), 1);
    EXPECT_EQ(pts.pushVertex(P(10)), 0);
    EXPECT_EQ(pts.pushVertex(P(11)), 1);
    EXPECT_EQ(pts.getSize(), 3);
    // The survivor kept its position; the reused slots hold the new ones.
    EXPECT_FLOAT_EQ(pts.getVertex(2)->x, 2.0f);
    EXPECT_FLOAT_EQ(pts.getVertex(0)->x, 10.0f);
    EXPECT_FLOAT_EQ(pts.getVertex(1)->z, 33.0f);
    EXPECT_EQ(pts.pushVertex(P(3)), 3);
}

TEST(Point, RemovedPointsAnswerNeutrally) {
    ov_Point pts;
    for (int i = 0; i < 3; ++i) pts.pushVertex(P(i));
    pts.setColorID(1, 4);
    ASSERT_TRUE(pts.removeVertex(1));
    // -2 means there is no such point, whether removed or out of range; -1 means the point exists
    // but has no colour.
    EXPECT_EQ(pts.getColorID(1), -2);
    EXPECT_FALSE(pts.getDrawMode(1));
    EXPECT_FALSE(pts.getVertex(1).has_value());
    EXPECT_FALSE(pts.setVertex(1, P(5)));
    EXPECT_EQ(pts.getColorID(7), -2);
    EXPECT_EQ(pts.getColorID(-1), -2);
    EXPECT_TRUE(pts.setVertex(2, P(5)));
    EXPECT_FLOAT_EQ(pts.getVertex(2)->y, 10.0f);
}

TEST(Point, HiddenAndColouredCountsStayExact) {
    ov_Point pts;
    for (int i = 0; i < 3; ++i) pts.pushVertex(P(i));
    EXPECT_TRUE(pts.isAllDrawn());
    EXPECT_TRUE(pts.isUncolored());

    pts.setDrawMode(0, false);
    pts.setDrawMode(0, false);  // same state: counted once
    EXPECT_FALSE(pts.getDrawMode(0));
    EXPECT_FALSE(pts.isAllDrawn());
    pts.setDrawMode(0, true);
    EXPECT_TRUE(pts.isAllDrawn());

    pts.setColorID(2, 3);
    // Changing from one colour to another must not count the point twice, or clearing it once
    // would leave isUncolored false.
    pts.setColorID(2, 5);
    EXPECT_EQ(pts.getColorID(2), 5);
    EXPECT_FALSE(pts.isUncolored());
    // Any negative colour given here is not kept as it is: -7 reads back as -1 and counts as
    // uncoloured.
    pts.setColorID(2, -7);
    EXPECT_EQ(pts.getColorID(2), -1);
    EXPECT_TRUE(pts.isUncolored());

    // A removed hidden, coloured point no longer counts, and its reused slot
    // starts drawn and uncoloured.
    pts.setDrawMode(1, false);
    pts.setColorID(1, 0);
    ASSERT_TRUE(pts.removeVertex(1));
    EXPECT_TRUE(pts.isAllDrawn());
    EXPECT_TRUE(pts.isUncolored());
    EXPECT_EQ(pts.pushVertex(P(9)), 1);
    EXPECT_TRUE(pts.getDrawMode(1));
    EXPECT_EQ(pts.getColorID(1), -1);
    EXPECT_TRUE(pts.isAllDrawn());
}

TEST(Point, SetVertexForms) {
    std::vector<ov_Vector> list = {P(1), P(2), P(3)};
    ov_Point pts(&list);
    EXPECT_EQ(pts.getSize(), 3);
    EXPECT_FLOAT_EQ(pts.getVertex(2)->x, 3.0f);

    ov_Vector arr[2] = {P(7), P(8)};
    // With a pointer as second argument, the first is a count and not an identifier. A negative
    // count is refused, and a null array reports success but changes nothing.
    EXPECT_FALSE(pts.setVertex(-1, arr));
    EXPECT_EQ(pts.getSize(), 3);
    EXPECT_TRUE(pts.setVertex(3, static_cast<const ov_Vector*>(nullptr)));
    EXPECT_EQ(pts.getSize(), 3);
    // Replaces the whole set, so the size drops from 3 to 2.
    EXPECT_TRUE(pts.setVertex(2, arr));
    EXPECT_EQ(pts.getSize(), 2);
    EXPECT_FLOAT_EQ(pts.getVertex(1)->x, 8.0f);

    pts.setDrawMode(0, false);
    // The cast selects the list overload. Unlike the null array above, a null list empties the
    // set, and it also forgets the point hidden just before.
    EXPECT_TRUE(pts.setVertex(static_cast<const std::vector<ov_Vector>*>(nullptr)));
    EXPECT_EQ(pts.getSize(), 0);
    EXPECT_TRUE(pts.isAllDrawn());
    EXPECT_EQ(pts.pushVertex(P(1)), 0);
}

TEST(Point, ArrayDensityFollowsHoles) {
    ov_Point pts;
    for (int i = 0; i < 5; ++i) pts.pushVertex(P(i));
    // Holding a reference lets the checks below follow the live array through the removals.
    const ov_Array<ov_FVector>& arr = pts.getVertexArray();
    EXPECT_TRUE(arr.isDense());
    EXPECT_GE(arr.getCapacity(), 5);
    pts.removeVertex(2);
    // Identifiers 0, 1, 3 and 4 are live with a gap at 2. Dense means that the live ones run from
    // 0 without a gap, so the data can be read straight through.
    EXPECT_FALSE(arr.isDense());
    pts.removeVertex(4);
    pts.removeVertex(3);
    // Live 0, 1: dense again although 3 and 4 are free.
    EXPECT_TRUE(arr.isDense());
    EXPECT_FLOAT_EQ(arr.getData()[1].x, 1.0f);
}

TEST(Point, AllClearEmptiesPaletteOnlyOnRequest) {
    ov_Point pts;
    pts.pushVertex(P(1));
    pts.pushPalette(ov_Material());
    pts.allClear(false);
    EXPECT_EQ(pts.getSize(), 0);
    EXPECT_EQ(pts.getPaletteSize(), 1);
    pts.pushVertex(P(1));
    pts.allClear(true);
    EXPECT_EQ(pts.getSize(), 0);
    EXPECT_EQ(pts.getPaletteSize(), 0);
}

TEST(Light, DefaultsAndSetterBounds) {
    ov_Light light(LIGHT_SPOT);
    EXPECT_EQ(light.getObjectType(), OV_LIGHT);
    EXPECT_EQ(light.getLightType(), LIGHT_SPOT);
    EXPECT_EQ(light.getAttenuation(0), 0.0);
    EXPECT_EQ(light.getAttenuation(1), 0.0);
    EXPECT_EQ(light.getAttenuation(2), 1.0);
    EXPECT_EQ(light.getSpotExponent(), 0.0);
    EXPECT_DOUBLE_EQ(light.getSpotCutOff(), 0.19634954084936207);
    EXPECT_EQ(light.getPaletteData() != nullptr, true);

    // The constant term 1e-9 is stored as exactly 0, while 0.5 and 2 are kept. Reading a term
    // outside 0 to 2 gives 0.
    light.setAttenuation(1e-9, 0.5, 2);
    EXPECT_EQ(light.getAttenuation(0), 0.0);
    EXPECT_EQ(light.getAttenuation(1), 0.5);
    EXPECT_EQ(light.getAttenuation(2), 2.0);
    EXPECT_EQ(light.getAttenuation(3), 0.0);
    EXPECT_EQ(light.getAttenuation(-1), 0.0);

    light.setSpotExponent(-3);
    EXPECT_EQ(light.getSpotExponent(), 0.0);
    light.setSpotExponent(12);
    EXPECT_EQ(light.getSpotExponent(), 12.0);

    // Below 1e-8 the angle becomes 0, and from there up to the fifth entry it is kept unchanged. A
    // larger value, such as 2.0, is not cut to the upper bound but becomes 1e-8.
    const struct {
        double in, out;
    } cutOffs[] = {{1e-9, 0.0},
                   {-1.0, 0.0},
                   {1e-8, 1e-8},
                   {1.0, 1.0},
                   {1.5707963267948966, 1.5707963267948966},
                   {2.0, 1e-8}};
    for (const auto& c : cutOffs) {
        SCOPED_TRACE(c.in);
        light.setSpotCutOff(c.in);
        EXPECT_EQ(light.getSpotCutOff(), c.out);
    }
    light.setLightType(LIGHT_POINT);
    EXPECT_EQ(light.getLightType(), LIGHT_POINT);
}

}  // namespace
