// The smoke particles without OpenGL: the random source, respawn ranges,
// ageing and respawn at the end of the lifetime, alpha over the life cycle,
// and the emitter's pre-ageing.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "SmokeEmitter.h"
#include "SmokeModel.h"
#include "SmokeParticle.h"
#include "SmokeRandom.h"

TEST(SmokeRandom, ClassicSequenceFromOne) {
    // The first values of the 15-bit generator started at 1.
    SmokeRandom random;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(random.next(), value);
}

TEST(SmokeRandom, StaysWithin15Bits) {
    SmokeRandom random;
    int lowest = SmokeRandom::MAX_VALUE, highest = 0;
    for (int i = 0; i < 200000; ++i) {
        int v = random.next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, SmokeRandom::MAX_VALUE);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Covers the range, so u = value / 32767 spans 0..1.
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, SmokeRandom::MAX_VALUE);
}

TEST(SmokeParticle, RespawnRanges) {
    SmokeParticle p;
    p.baseR = 0.2f;
    p.baseG = 0.3f;
    p.baseB = 0.4f;
    std::set<int> lifetimes;
    double minX = 1, maxX = -1, minZ = 1, maxZ = -1;
    for (int i = 0; i < 5000; ++i) {
        SCOPED_TRACE(i);
        p.x = p.y = p.z = 99.0;
        p.age = 42;
        p.respawn();
        EXPECT_EQ(p.y, 0.0);
        EXPECT_EQ(p.age, 0);
        EXPECT_EQ(p.vx, 0.0);
        EXPECT_EQ(p.vz, 0.0);
        EXPECT_GE(p.vy, 0.01);
        EXPECT_LE(p.vy, 0.02);
        EXPECT_GE(p.size, 0.3);
        EXPECT_LE(p.size, 0.5);
        EXPECT_GE(p.lifetime, 20);
        EXPECT_LE(p.lifetime, 100);
        EXPECT_GE(p.x, -1.0);
        EXPECT_LE(p.x, 1.0);
        EXPECT_GE(p.z, -1.0);
        EXPECT_LE(p.z, 1.0);
        // One offset for all three channels, at most 0.1 either way.
        const float d = p.r - p.baseR;
        EXPECT_LE(std::fabs(d), 0.1f + 1e-6f);
        EXPECT_NEAR(p.g - p.baseG, d, 1e-6f);
        EXPECT_NEAR(p.b - p.baseB, d, 1e-6f);
        lifetimes.insert(p.lifetime);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    // The values really are spread over their ranges, not stuck at one end.
    EXPECT_GT(lifetimes.size(), 70u);
    EXPECT_LT(minX, -0.9);
    EXPECT_GT(maxX, 0.9);
    EXPECT_LT(minZ, -0.9);
    EXPECT_GT(maxZ, 0.9);
}

TEST(SmokeParticle, AdvanceMovesAndRespawnsAtLifetime) {
    SmokeParticle p;
    p.respawn();
    p.x = 0.25;
    p.y = 0.0;
    p.z = -0.5;
    p.vx = 0.001;
    p.vy = 0.015;
    p.vz = -0.002;
    p.lifetime = 20;
    for (int i = 0; i < 19; ++i) p.advance();
    EXPECT_EQ(p.age, 19);
    EXPECT_NEAR(p.x, 0.25 + 19 * 0.001, 1e-12);
    EXPECT_NEAR(p.y, 19 * 0.015, 1e-12);
    EXPECT_NEAR(p.z, -0.5 - 19 * 0.002, 1e-12);

    p.advance();
    EXPECT_EQ(p.age, 0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_GE(p.vy, 0.01);
    EXPECT_GE(p.lifetime, 20);
}

TEST(SmokeParticle, AlphaOverTheLifeCycle) {
    SmokeParticle p;
    struct Case {
        int lifetime, age;
        float expected;
    } cases[] = {
        {20, 0, static_cast<float>(std::sin(3.14))},  // slightly above 0
        {20, 10, static_cast<float>(std::sin(10 * 3.14 / 20))},
        {100, 50, static_cast<float>(std::sin(50 * 3.14 / 100))},
        {100, 99, static_cast<float>(std::sin(3.14 / 100))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lifetime << " " << c.age);
        p.lifetime = c.lifetime;
        p.age = c.age;
        EXPECT_FLOAT_EQ(p.alpha(), c.expected);
    }
    p.lifetime = 20;
    p.age = 0;
    EXPECT_GT(p.alpha(), 0.0f);
    EXPECT_LT(p.alpha(), 0.01f);
    p.age = 10;
    EXPECT_NEAR(p.alpha(), 1.0f, 1e-3f);
    // A particle never respawned has no lifetime: invisible, no division by 0.
    SmokeParticle fresh;
    EXPECT_EQ(fresh.alpha(), 0.0f);
}

TEST(SmokeEmitter, BuildsPreAgedParticles) {
    SmokeEmitter emitter(100, 0.2f, 0.2f, 0.2f);
    ASSERT_EQ(emitter.getCount(), 100);
    EXPECT_EQ(emitter.getParticle(-1), nullptr);
    EXPECT_EQ(emitter.getParticle(100), nullptr);
    EXPECT_EQ(emitter.getTexture().getTextureName(), 0u);
    std::set<int> ages;
    for (int i = 0; i < 100; ++i) {
        const SmokeParticle* p = emitter.getParticle(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->baseR, 0.2f);
        EXPECT_EQ(p->baseG, 0.2f);
        EXPECT_EQ(p->baseB, 0.2f);
        EXPECT_GE(p->age, 0);
        EXPECT_LT(p->age, p->lifetime);
        // A particle rises at most 0.02 a step for at most 100 steps.
        EXPECT_GE(p->y, 0.0);
        EXPECT_LE(p->y, 2.0);
        ages.insert(p->age);
    }
    // Spread over their life cycles rather than all starting together.
    EXPECT_GT(ages.size(), 20u);

    // update advances every particle by one step.
    int before[100];
    for (int i = 0; i < 100; ++i) before[i] = emitter.getParticle(i)->age;
    emitter.update();
    for (int i = 0; i < 100; ++i) {
        const int age = emitter.getParticle(i)->age;
        EXPECT_TRUE(age == before[i] + 1 || age == 0) << i;
    }
}

TEST(SmokeEmitter, NegativeCountMakesNoParticles) {
    SmokeEmitter emitter(-5, 0.2f, 0.2f, 0.2f);
    EXPECT_EQ(emitter.getCount(), 0);
    EXPECT_EQ(emitter.getParticle(0), nullptr);
    emitter.update();
}

TEST(SmokeModel, EmptyPointShapeAndHundredParticles) {
    SmokeModel model;
    ASSERT_NE(model.getShape(), nullptr);
    EXPECT_EQ(model.getShape()->getObjectType(), OV_POINT);
    // A point set draws points only, and it has none.
    EXPECT_EQ(model.getDrawFlags(), 1);
    ASSERT_NE(model.getEmitter(), nullptr);
    EXPECT_EQ(model.getEmitter()->getCount(), 100);
}
