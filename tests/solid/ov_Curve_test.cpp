/*
 * Tests how a parametric curve is sampled. setDivide fixes the number of intervals, and makeLine
 * then fills the point and derivative lists that the getters return. CountingCurve supplies
 * formulas with known results and counts its evaluations, so the tests can tell samples that were
 * kept from samples taken anew.
 */
#include "solid/ov_Curve.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A straight curve from the origin to (1, 2, 0) that counts its evaluations.
class CountingCurve : public ov_Curve {
  public:
    ov_Vector getPosition(double t) const override {
        ++positions;
        return ov_Vector(t, 2.0 * t, 0.0);
    }
    // The z component equals t, so a derivative sample shows the parameter it was taken at.
    ov_Vector getDerivative(double t) const override {
        ++derivatives;
        return ov_Vector(1.0, 2.0, t);
    }
    // The counters are mutable because the const overrides raise them.
    mutable int positions = 0;
    mutable int derivatives = 0;
};

TEST(Curve, SamplesDivisionPlusOnePointsAtEvenParameters) {
    CountingCurve c;
    EXPECT_EQ(c.getDivide(), -1);
    EXPECT_EQ(c.getObjectType(), 0);
    c.setDivide(4);
    c.makeLine();
    ASSERT_EQ(c.getPoints().size(), 5u);
    ASSERT_EQ(c.getDerivatives().size(), 5u);
    const double expected[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(c.getPoints()[i].x, expected[i]);
        EXPECT_DOUBLE_EQ(c.getPoints()[i].y, 2.0 * expected[i]);
        EXPECT_DOUBLE_EQ(c.getDerivatives()[i].z, expected[i]);
    }
    EXPECT_FALSE(c.needsResample());
}

TEST(Curve, KeepsSamplesUntilTheDivisionChanges) {
    CountingCurve c;
    c.setDivide(4);
    c.makeLine();
    c.makeLine();
    EXPECT_EQ(c.positions, 5);
    EXPECT_EQ(c.derivatives, 5);
    c.setDivide(4);  // same division: still no new sampling
    c.makeLine();
    EXPECT_EQ(c.positions, 5);
    c.setDivide(2);
    c.makeLine();
    // The first sampling took 5 evaluations and a division of 2 takes 3 more.
    EXPECT_EQ(c.positions, 8);
    EXPECT_EQ(c.getPoints().size(), 3u);
}

TEST(Curve, IgnoresDivisionsThatAreNotPositive) {
    for (int n : {0, -3}) {
        SCOPED_TRACE(n);
        CountingCurve c;
        c.setDivide(n);
        EXPECT_EQ(c.getDivide(), -1);
        c.setDivide(6);
        c.setDivide(n);
        // A refused value leaves the last good division in place instead of going back to -1.
        EXPECT_EQ(c.getDivide(), 6);
    }
}

TEST(Curve, WithoutDivisionHasNoSamples) {
    CountingCurve c;
    c.makeLine();
    EXPECT_TRUE(c.getPoints().empty());
    EXPECT_TRUE(c.getDerivatives().empty());
    EXPECT_EQ(c.positions, 0);
}

}  // namespace
