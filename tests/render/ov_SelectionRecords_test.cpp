// Reading selection records into pick data, on hand-made buffers: complete
// and partial records after an overflow, records of another shape, unknown
// model indices, and the element-name decoding. No display needed.

#include "render/ov_SelectionRecords.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/ov_Model.h"
#include "render/ov_PickData.h"
#include "render/ov_PickNames.h"

namespace {

constexpr unsigned int kMax = 4294967295u;

std::vector<unsigned int> record(unsigned int model, unsigned int name, unsigned int minZ = 0,
                                 unsigned int maxZ = kMax) {
    return {2u, minZ, maxZ, model, name};
}

void append(std::vector<unsigned int>& buffer, const std::vector<unsigned int>& words) {
    buffer.insert(buffer.end(), words.begin(), words.end());
}

}  // namespace

TEST(SelectionRecords, NamesDecodeToKindAndIdentifier) {
    EXPECT_EQ(ov_FacePickName(7), 21u);
    EXPECT_EQ(ov_EdgePickName(7), 22u);
    EXPECT_EQ(ov_VertexPickName(7), 23u);
    for (int id : {0, 1, 1000}) {
        EXPECT_EQ(ov_PickNameID(ov_FacePickName(id)), id);
        EXPECT_EQ(ov_PickNameKind(ov_FacePickName(id)), OV_PICKED_FACE);
        EXPECT_EQ(ov_PickNameID(ov_EdgePickName(id)), id);
        EXPECT_EQ(ov_PickNameKind(ov_EdgePickName(id)), OV_PICKED_EDGE);
        EXPECT_EQ(ov_PickNameID(ov_VertexPickName(id)), id);
        EXPECT_EQ(ov_PickNameKind(ov_VertexPickName(id)), OV_PICKED_VERTEX);
    }
}

TEST(SelectionRecords, CountedRecordsInOrderWithDepths) {
    ov_Model a, b;
    const std::vector<ov_Model*> list = {&a, &b};
    std::vector<unsigned int> buffer;
    append(buffer, record(1, ov_EdgePickName(4), 0, kMax / 2));
    append(buffer, record(0, ov_FacePickName(2), kMax, kMax));
    append(buffer, record(0, ov_FacePickName(9)));  // beyond the hit count
    ov_PickData d;
    ov_DecodeSelection(buffer.data(), buffer.size(), 2, list, d);
    ASSERT_EQ(d.getSize(), 2);
    EXPECT_EQ(d.getModel(0), &b);
    EXPECT_EQ(d.getType(0), OV_PICKED_EDGE);
    EXPECT_EQ(d.getID(0), 4);
    EXPECT_DOUBLE_EQ(d.getMinDepth(0), 0.0);
    EXPECT_NEAR(d.getMaxDepth(0), 0.5, 1e-9);
    EXPECT_EQ(d.getModel(1), &a);
    EXPECT_EQ(d.getID(1), 2);
    EXPECT_DOUBLE_EQ(d.getMinDepth(1), 1.0);
}

TEST(SelectionRecords, OverflowKeepsCompleteRecordsOnly) {
    ov_Model a;
    const std::vector<ov_Model*> list = {&a};
    // Two complete records and the first four words of a third: the
    // buffer is 14 words long and nothing beyond it may be read.
    std::vector<unsigned int> buffer;
    append(buffer, record(0, 0));
    append(buffer, record(0, 3));
    append(buffer, {2u, 0u, 0u, 0u});
    ov_PickData d;
    ov_DecodeSelection(buffer.data(), buffer.size(), -1, list, d);
    ASSERT_EQ(d.getSize(), 2);
    EXPECT_EQ(d.getID(1), 1);

    // A name count that claims more words than remain ends the walk.
    buffer = record(0, 0);
    append(buffer, {4000000000u, 0u, 0u});
    d.clear();
    ov_DecodeSelection(buffer.data(), buffer.size(), -1, list, d);
    EXPECT_EQ(d.getSize(), 1);

    // Even a count that promises more records than the buffer holds.
    d.clear();
    ov_DecodeSelection(buffer.data(), 5, 1000, list, d);
    EXPECT_EQ(d.getSize(), 1);
    d.clear();
    ov_DecodeSelection(buffer.data(), 2, -1, list, d);
    EXPECT_EQ(d.getSize(), 0);
}

TEST(SelectionRecords, RecordsOfAnotherShapeOrModelAreSkipped) {
    ov_Model a;
    const std::vector<ov_Model*> list = {&a};
    std::vector<unsigned int> buffer;
    append(buffer, {1u, 0u, 0u, 0u});          // model index only
    append(buffer, {3u, 0u, 0u, 0u, 5u, 6u});  // one name too many
    append(buffer, record(7, 0));              // not in the pick list
    append(buffer, record(0, ov_VertexPickName(5)));
    ov_PickData d;
    ov_DecodeSelection(buffer.data(), buffer.size(), 4, list, d);
    ASSERT_EQ(d.getSize(), 1);
    EXPECT_EQ(d.getType(0), OV_PICKED_VERTEX);
    EXPECT_EQ(d.getID(0), 5);
}
