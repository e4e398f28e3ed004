#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shape/ov_IndexFaceSet.h"
#include "solid/ov_DataBase.h"
#include "solid/ov_Half.h"
#include "solid/ov_Loop.h"
#include "solid/ov_Vertex.h"
#include "support/ov_TestSolid.h"

using ov_Corners = std::vector<std::vector<ov_Vector>>;

// Each loop of the solid (identifier order) as its corner positions along its halves.
inline ov_Corners ov_SolidCorners(const ov_test::TestSolid& solid) {
    ov_Corners out;
    for (ov_Loop* l = solid.db.getNextL(nullptr); l != nullptr; l = solid.db.getNextL(l)) {
        std::vector<ov_Half*> halves;
        EXPECT_TRUE(l->collectHalves(halves));
        out.emplace_back();
        for (const ov_Half* h : halves) out.back().push_back(h->getVertex()->getPosition());
    }
    return out;
}

// Each face of the set as its corner positions.
inline ov_Corners ov_FaceCorners(const ov_IndexFaceSet& set) {
    ov_Corners out;
    for (int f = 0; f < set.getFaceSize(); ++f) {
        out.emplace_back();
        for (int i : set.getFaceData(f)) out.back().push_back(set.getPosVec(i));
    }
    return out;
}

// Same faces in the same order with the same corners, to float precision.
inline void ov_ExpectSameCorners(const ov_Corners& a, const ov_Corners& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t f = 0; f < a.size(); ++f) {
        ASSERT_EQ(a[f].size(), b[f].size()) << "face " << f;
        for (size_t k = 0; k < a[f].size(); ++k) {
            SCOPED_TRACE("face " + std::to_string(f) + " corner " + std::to_string(k));
            EXPECT_FLOAT_EQ(static_cast<float>(a[f][k].x), static_cast<float>(b[f][k].x));
            EXPECT_FLOAT_EQ(static_cast<float>(a[f][k].y), static_cast<float>(b[f][k].y));
            EXPECT_FLOAT_EQ(static_cast<float>(a[f][k].z), static_cast<float>(b[f][k].z));
        }
    }
}
