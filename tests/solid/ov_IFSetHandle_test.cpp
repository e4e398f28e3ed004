/*
 * Tests building a linked solid from a list of positions and a list of faces given as one-based
 * vertex IDs. Faces become loops, neighbouring faces share an edge when sharing is asked for, and
 * the halves left without a face are then linked into boundary cycles. Refused input must leave
 * the database empty. The expected counts and IDs follow from the order in which faces are
 * processed.
 */
#include "solid/ov_IFSetHandle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ov_ErrorCapture.h"

namespace {

using ov_test::ErrorCapture;

// Corner i of the list becomes vertex i + 1, the numbering used by the faces below.
const std::vector<ov_Vector> kBoxPositions = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// The faces run counterclockwise seen from outside, so two neighbours pass their common edge in
// opposite directions: the first goes from 2 to 1, the third from 1 to 2. Keep this when editing,
// since the build refuses a face turned over.
const std::vector<std::vector<int>> kBoxFaces = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                                 {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};

// Every half continues where the one before it ends.
bool linksContinue(const ov_DataBase& db) {
    for (ov_Half* h = db.getNextH(nullptr); h; h = db.getNextH(h)) {
        // The null test comes first because the lines after it follow the next link.
        if (!h->getNext() || h->getNext()->getPrev() != h) return false;
        // A half stores its start, so its end is the start of its mate, and the next half must
        // begin there. This expects every half to have a mate.
        if (h->getNext()->getVertex() != h->getMate()->getVertex()) return false;
        if (h->getNext()->getLoop() != h->getLoop()) return false;
    }
    return true;
}

// Counts the halves that belong to no loop, which are the free sides of edges with a single face.
int boundaryHalves(const ov_DataBase& db) {
    int n = 0;
    for (ov_Half* h = db.getNextH(nullptr); h; h = db.getNextH(h)) n += h->getLoop() ? 0 : 1;
    return n;
}

TEST(IFSetHandle, BuildsSharedStructures) {
    struct Case {
        const char* name;
        std::vector<ov_Vector> positions;
        std::vector<std::vector<int>> faces;
        int vertices, edges, halves, loops, boundary;
    };
    const std::vector<ov_Vector> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Every edge has two halves, and each face uses one per corner. Two triangles have 5 edges and
    // 10 halves, of which 6 are used, leaving 4 on the boundary; the box uses all 6 x 4 = 24. An
    // empty face list is valid and creates vertices alone.
    const std::vector<Case> cases = {
        {"two triangles", square, {{1, 2, 3}, {1, 3, 4}}, 4, 5, 10, 2, 4},
        {"closed box", kBoxPositions, kBoxFaces, 8, 12, 24, 6, 0},
        {"one quadrilateral", square, {{1, 2, 3, 4}}, 4, 4, 8, 1, 4},
        {"no faces", square, {}, 4, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_DataBase db;
        ov_IFSetHandle handle(&db);
        ErrorCapture capture;
        ASSERT_TRUE(handle.makeIFSet(c.positions, c.faces, true));
        EXPECT_EQ(capture.text(), "");
        EXPECT_EQ(db.getVNum(), c.vertices);
        EXPECT_EQ(db.getENum(), c.edges);
        EXPECT_EQ(db.getHNum(), c.halves);
        EXPECT_EQ(db.getLNum(), c.loops);
        EXPECT_EQ(boundaryHalves(db), c.boundary);
        EXPECT_TRUE(db.checkDB());
        EXPECT_TRUE(linksContinue(db));
        for (size_t i = 0; i < c.positions.size(); ++i)
            EXPECT_EQ(db.getVData(static_cast<int>(i) + 1)->getPosition().x, c.positions[i].x);
    }
}

TEST(IFSetHandle, TwoTrianglesHaveTheProcedureIDsAndOneBoundaryCycle) {
    ov_DataBase db;
    ov_IFSetHandle handle(&db);
    ASSERT_TRUE(handle.makeIFSet({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                 {{1, 2, 3}, {1, 3, 4}}, true));
    // Edge k is made with its right half 2k - 1 (the face's) and left half 2k.
    ov_Edge* diagonal = db.getEData(3);  // (3, 1) of the first face
    ASSERT_NE(diagonal, nullptr);
    EXPECT_EQ(diagonal->getRightHalf()->getID(), 5);
    EXPECT_EQ(diagonal->getRightHalf()->getVertex()->getID(), 3);
    EXPECT_EQ(diagonal->getLeftHalf()->getLoop(), db.getLData(2));
    EXPECT_EQ(handle.getUseCount(diagonal), 2);
    EXPECT_EQ(db.getLData(2)->getOneHalf(), diagonal->getLeftHalf());
    // The four free halves form a single cycle.
    ov_Half* start = db.getEData(1)->getLeftHalf();
    ASSERT_EQ(start->getLoop(), nullptr);
    int length = 0;
    ov_Half* h = start;
    do {
        h = h->getNext();
        // The bound stops the walk if the links circle without returning to the start; the length
        // check then fails instead of the test hanging.
        ++length;
    } while (h != start && length < 10);
    EXPECT_EQ(length, 4);
}

TEST(IFSetHandle, WithoutSharingEachFaceHasItsOwnEdges) {
    ov_DataBase db;
    ov_IFSetHandle handle(&db);
    ASSERT_TRUE(handle.makeIFSet({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                 {{1, 2, 3}, {1, 3, 4}}, false));
    // Three edges per triangle, the diagonal existing twice. Of the 12 halves, 6 have no face.
    EXPECT_EQ(db.getENum(), 6);
    EXPECT_EQ(db.getLNum(), 2);
    EXPECT_EQ(boundaryHalves(db), 6);
    EXPECT_TRUE(db.checkDB());
    EXPECT_TRUE(linksContinue(db));
}

TEST(IFSetHandle, RefusedInputLeavesAnEmptyDatabase) {
    struct Case {
        const char* name;
        std::vector<ov_Vector> positions;
        std::vector<std::vector<int>> faces;
        std::string report;
    };
    const std::vector<ov_Vector> five = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, -1, 0}};
    std::vector<std::vector<int>> flipped = kBoxFaces;
    // Reversed, this face creates edge 7 from 6 to 5. The third face passes from 6 to 5 as well
    // and finds that direction taken, which gives the edge and vertices in the expected report.
    flipped[1] = {8, 7, 6, 5};
    // In the single-vertex case both faces are accepted, and the failure comes later: two free
    // halves leave vertex 1, so the boundary has no unique continuation. The empty face is refused
    // without a report.
    const std::vector<Case> cases = {
        {"third face on one edge",
         five,
         {{1, 2, 3}, {2, 1, 4}, {1, 2, 5}},
         ErrorCapture::report("ov_IFSetHandle", "DefineNewEH", 2,
                              "Edge ID ... 1\nVID ... 1, 2\nRPosition ... (0, 0, 0), "
                              "LPosition ... (1, 0, 0), ")},
        {"missing vertex",
         kBoxPositions,
         {{1, 2, 9}},
         ErrorCapture::report("ov_IFSetHandle", "DefineNewEH", 1, "No Exist Vertex Error.")},
        {"faces meeting at a single vertex",
         five,
         {{1, 2, 3}, {1, 4, 5}},
         ErrorCapture::report("ov_IFSetHandle", "SearchUndefLoop", 1, "Half Edge Count Error.")},
        {"a face turned over in a closed box", kBoxPositions, flipped,
         ErrorCapture::report("ov_IFSetHandle", "DefineNewEH", 3,
                              "Face Orientation Error.\nEdge ID ... 7\nVID ... 6, 5\n"
                              "RPosition ... (1, -1, 1), LPosition ... (-1, -1, 1), ")},
        {"an empty face", five, {{1, 2, 3}, {}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_DataBase db;
        ov_IFSetHandle handle(&db);
        ErrorCapture capture;
        EXPECT_FALSE(handle.makeIFSet(c.positions, c.faces, true));
        EXPECT_EQ(capture.text(), c.report);
        // Vertices are included, so those created before the failing face have to be removed as
        // well.
        EXPECT_EQ(db.getVNum() + db.getHNum() + db.getENum() + db.getLNum(), 0);
    }
    // A handle without a database refuses work by returning false.
    ov_IFSetHandle none;
    EXPECT_FALSE(none.makeIFSet(kBoxPositions, kBoxFaces, true));
    EXPECT_FALSE(none.SearchUndefLoop());
}

TEST(IFSetHandle, SingleHalfBoundarySearchClosesOnlyItsCycle) {
    // Two separate triangles: closing one boundary leaves the other open.
    ov_DataBase db;
    ov_IFSetHandle handle(&db);
    for (int i = 0; i < 6; ++i) db.GetNewVertex()->setPosition(ov_Vector(i, i % 2, 0));
    // Makes edges 1 to 3, and the next call 4 to 6. makeFace() leaves the outer halves unlinked,
    // so a boundary search has to follow.
    ASSERT_TRUE(handle.makeFace({1, 2, 3}, true));
    ASSERT_TRUE(handle.makeFace({4, 5, 6}, true));
    ov_Half* free1 = db.getEData(1)->getLeftHalf();
    ASSERT_TRUE(handle.SearchUndefLoop(free1));
    EXPECT_NE(free1->getNext(), nullptr);
    EXPECT_EQ(db.getEData(4)->getLeftHalf()->getNext(), nullptr);
    // Without an argument the search closes the cycles still open and must leave the finished one
    // intact.
    ASSERT_TRUE(handle.SearchUndefLoop());
    EXPECT_TRUE(linksContinue(db));
}

TEST(IFSetHandle, BuildAndFullBoundarySearchAgree) {
    // An open 6 x 4 grid with a hole: the build visits only the halves it
    // left untaken; face by face with the full search must give the same.
    std::vector<ov_Vector> positions;
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 4; ++j) positions.emplace_back(i, j, 0);
    std::vector<std::vector<int>> faces;
    // Five vertices per column, numbered from 1 in the order they were added: id(1, 0) is 6.
    auto id = [](int i, int j) { return i * 5 + j + 1; };
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 4; ++j)
            if (!(i == 3 && j == 2))
                faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
    ov_DataBase built;
    ov_IFSetHandle a(&built);
    ASSERT_TRUE(a.makeIFSet(positions, faces, true));
    ov_DataBase stepwise;
    ov_IFSetHandle b(&stepwise);
    // The vertices go in first and in the same order, because makeFace() refers to them by ID and
    // the comparison below needs equal numbering.
    for (const ov_Vector& p : positions) stepwise.GetNewVertex()->setPosition(p);
    for (const std::vector<int>& f : faces) ASSERT_TRUE(b.makeFace(f, true));
    ASSERT_TRUE(b.SearchUndefLoop());
    EXPECT_TRUE(built.compare(stepwise));
    EXPECT_TRUE(linksContinue(built));
    // The outer rim has 20 sides and the missing cell (3, 2) adds 4. That cell touches no rim
    // vertex, so the two cycles stay separate.
    EXPECT_EQ(boundaryHalves(built), 2 * (6 + 4) + 4);
}

}  // namespace
