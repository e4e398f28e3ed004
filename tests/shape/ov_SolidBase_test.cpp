#include "shape/ov_SolidBase.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/ov_Model.h"
#include "shape/ov_IndexFaceSet.h"
#include "support/ov_ErrorCapture.h"
#include "support/ov_TestSolid.h"

namespace {

using ov_test::TestSolid;

const std::vector<ov_Vector> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(SolidBase, BuildsThroughTheBuilderSlot) {
    TestSolid s;
    EXPECT_EQ(s.getObjectType(), OV_PARSER_DATA);
    const std::vector<std::vector<int>> faces = {{1, 2, 3}, {1, 3, 4}};
    s.pushPalette(ov_Material());
    s.pushPalette(ov_Material());
    const std::vector<int> materials = {1, 0, 7};
    ASSERT_TRUE(s.makeIFSet(&kSquare, &faces, &materials, true));
    EXPECT_EQ(s.db.getENum(), 5);
    EXPECT_EQ(s.getVertexList().size(), 4u);
    EXPECT_EQ(s.getEdgeList().size(), 5u);
    EXPECT_EQ(s.getLoopList().size(), 2u);
    EXPECT_EQ(s.db.getLData(1)->getElemMaterialID(), 1);
    EXPECT_EQ(s.db.getLData(2)->getElemMaterialID(), 0);
    // A second call adds to the first; its faces name the first call's vertices.
    const std::vector<std::vector<int>> more = {{2, 5, 3}};
    const std::vector<ov_Vector> one = {{2, 0, 0}};
    ASSERT_TRUE(s.makeIFSet(&one, &more, nullptr, true));
    EXPECT_EQ(s.db.getVNum(), 5);
    EXPECT_EQ(s.db.getLNum(), 3);
    EXPECT_EQ(s.getLoopList().size(), 3u);
    EXPECT_TRUE(s.db.checkDB());
    s.clearShapeData();
    EXPECT_EQ(s.db.getVNum(), 0);
    EXPECT_TRUE(s.getVertexList().empty());
}

// The build leaves the drawing lists to be rebuilt on first use; whatever
// comes first (a read, a new element, a deletion), the lists must be the
// ones an immediate rebuild would have given.
TEST(SolidBase, DrawingListsAfterABuildAreTheRebuiltOnes) {
    const std::vector<std::vector<int>> faces = {{1, 2, 3}, {1, 3, 4}};
    auto ids = [](const auto& list) {
        std::vector<int> out;
        for (const auto* e : list) out.push_back(e ? e->getID() : 0);
        return out;
    };
    {
        TestSolid s;
        ASSERT_TRUE(s.makeIFSet(&kSquare, &faces, nullptr, true));
        EXPECT_TRUE(s.isVertexListValid());
        EXPECT_TRUE(s.isEdgeListValid());
        EXPECT_TRUE(s.isLoopListValid());
        ASSERT_EQ(s.getVertexPositions().size(), 4u);
        EXPECT_EQ(s.getVertexPositions()[2].x, 1.0);
        EXPECT_EQ(ids(s.getLoopList()), (std::vector<int>{1, 2}));
    }
    {
        // New elements go after the built ones, in creation order.
        TestSolid s;
        ASSERT_TRUE(s.makeIFSet(&kSquare, &faces, nullptr, true));
        ASSERT_TRUE(s.createVertex(ov_Vector(5, 0, 0)));
        ASSERT_TRUE(s.createEdge());
        ASSERT_TRUE(s.createLoop());
        EXPECT_EQ(ids(s.getVertexList()), (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(ids(s.getEdgeList()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(ids(s.getLoopList()), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(s.getVertexPositions()[4].x, 5.0);
    }
    {
        // A deleted element leaves the list; its identifier, handed out
        // again, comes back at the end.
        TestSolid s;
        ASSERT_TRUE(s.makeIFSet(&kSquare, &faces, nullptr, true));
        ASSERT_TRUE(s.eraseLoop(s.db.getLData(1)));
        ASSERT_TRUE(s.eraseEdge(s.db.getEData(2)));
        ASSERT_TRUE(s.createEdge());
        EXPECT_EQ(ids(s.getLoopList()), (std::vector<int>{2}));
        EXPECT_EQ(ids(s.getEdgeList()), (std::vector<int>{1, 3, 4, 5, 2}));
    }
}

TEST(SolidBase, AttachedToAModelDrawsNothingByDefault) {
    // A bare solid shape is no solid-model shape of a drawable kind.
    TestSolid solid;
    ov_Model fresh(&solid);
    EXPECT_EQ(fresh.getDrawFlags(), 0);
    ov_IndexFaceSet set;
    ov_Model m(&set);
    ASSERT_EQ(m.getDrawFlags(), 4);
    m.setShape(&solid);
    EXPECT_EQ(m.getDrawFlags(), 0);
}

TEST(SolidBase, Wrappers) {
    TestSolid s;
    ASSERT_TRUE(s.makeIFSet({{0, 1, 2}, {0, 2, 3}}, kSquare, 0));
    EXPECT_EQ(s.db.getLNum(), 2);
    s.clearShapeData();
    const int flat[] = {5, 6, 7, 5, 7, 8};
    ASSERT_TRUE(s.makeIFSet(2, 3, flat, 4, kSquare.data(), 5));
    EXPECT_EQ(s.db.getENum(), 5);
    s.clearShapeData();
    ASSERT_TRUE(s.makeIFSet(0, 3, nullptr, 4, kSquare.data(), 0));
    EXPECT_EQ(s.db.getVNum(), 4);
    EXPECT_EQ(s.db.getENum(), 0);
    s.clearShapeData();
    // An index below the order names no vertex.
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(s.makeIFSet(1, 3, flat, 4, kSquare.data(), 6));
    EXPECT_EQ(s.db.getVNum(), 0);
    EXPECT_TRUE(s.getVertexList().empty());
    EXPECT_FALSE(s.makeIFSet(1, 3, flat, -1, kSquare.data(), 0));
}

TEST(SolidBase, WithoutADatabaseTheBuildFails) {
    struct Bare : TestSolid {
        Bare() { setDataBase(nullptr); }
    } s;
    const std::vector<std::vector<int>> faces = {{1, 2, 3}};
    EXPECT_FALSE(s.makeIFSet(&kSquare, &faces, nullptr, true));
    EXPECT_FALSE(s.makeIFSet(nullptr, &faces, nullptr, true));
    s.clearShapeData();
}

TEST(SolidBase, FaceSetPutsItselfIntoASolid) {
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.makeBlock(2, 2, 2));
    TestSolid s;
    set.putSolid(&s);
    EXPECT_EQ(s.db.getVNum(), 8);
    EXPECT_EQ(s.db.getENum(), 12);
    EXPECT_EQ(s.db.getLNum(), 6);
    EXPECT_TRUE(s.db.checkDB());
    set.putSolid(nullptr);
    ov_IndexFaceSet empty;
    TestSolid t;
    empty.putSolid(&t);
    EXPECT_EQ(t.db.getVNum(), 0);
}

}  // namespace
