/*
 * Exercises the solid model's vertices, halves, edges and loops: how normals and triangulations
 * are computed and cached, what the consistency checks report, and what printing, segment crossing
 * and re-initialising give. The tests mostly build a small polygon, strip or box in a local
 * database, fetch elements by ID, change a link or a position, and compare the result. IDs count
 * from 1 in creation order, so many expected values depend on how the fixture numbers its
 * elements. Error reports and printed text are compared as exact strings through a capture object,
 * which has to be alive while the tested call runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ov_SolidFixtures.h"
#include "solid/ov_DataBase.h"

namespace {

// Compares by component with an absolute tolerance of 1e-12. EXPECT rather than ASSERT lets one
// failure show all three components.
void expectVector(const ov_Vector& v, double x, double y, double z) {
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
    EXPECT_NEAR(v.z, z, 1e-12);
}

// One polygon with its expected triangulation. The triangles are a flat list of corner triples,
// zero-based into the loop's tesselation vertices, so index 0 stands for the vertex with ID 1.
struct TessCase {
    const char* name;
    std::vector<ov_Vector> points;
    std::vector<int> triangles;
};

TEST(Elements, LoopTesselationTable) {
    // The order of the triples is part of the expectation. For the square, 3 0 1 cuts the ear at
    // corner 0 and 3 1 2 is what remains; each ear is written from its predecessor. For the
    // hexagon the diagonal from (0, 2) to (2, 0) passes through (1, 1), so the first ear is the
    // one at corner 1, written 0 1 2.
    const TessCase cases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {3, 0, 1, 3, 1, 2}},
        // The ear at 0 is refused: its diagonal 5-1 runs through the reflex vertex 3.
        {"L-hexagon",
         {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
         {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}},
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {2, 0, 1}},
    };
    for (const TessCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database per case makes vertex IDs start at 1 again, which the ID comparison
        // below relies on.
        ov_DataBase db;
        ov_Loop* loop = buildPolygon(db, c.points);
        const ov_Vector* n = loop->getNormal();
        // Must be fatal, because the pointer is dereferenced on the next line.
        ASSERT_NE(n, nullptr);
        expectVector(*n, 0, 0, 1);
        EXPECT_TRUE(loop->isTesselated());
        EXPECT_EQ(loop->getTesselateIndices(), c.triangles);
        // Fatal as well: the loop below indexes the vertex list up to the number of input points.
        ASSERT_EQ(loop->getTesselateVertices().size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(loop->getTesselateVertices()[i]->getID(), static_cast<int>(i) + 1);
        EXPECT_EQ(loop->getVertexCount(), static_cast<int>(c.points.size()));
    }
}

// Moving vertices does not tell the loop anything. Its normal stays cached until invalidate() is
// called, so code that edits positions has to invalidate the loops concerned.
TEST(Elements, InvalidateRetesselatesAndKeepsTheLoopNormalUpToDate) {
    ov_DataBase db;
    ov_Loop* loop = buildPolygon(db, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    ASSERT_TRUE(loop->isTesselated());
    // Turning the square over (mirror in z = 0 does nothing; swap x and y).
    for (ov_Vertex* v = db.getNextV(nullptr); v; v = db.getNextV(v)) {
        // Swapping x and y turns the order (0,0), (1,0), (1,1), (0,1) into (0,0), (0,1), (1,1),
        // (1,0), which runs clockwise seen from +z, hence the expected normal of -z.
        ov_Vector p = v->getPosition();
        v->setPosition(ov_Vector(p.y, p.x, 0));
    }
    expectVector(*loop->getNormal(), 0, 0, 1);  // still the cached one
    loop->invalidate();
    expectVector(*loop->getNormal(), 0, 0, -1);
    EXPECT_TRUE(loop->isTesselated());
    // Six indices are two triangles, as for any simple quadrilateral.
    EXPECT_EQ(loop->getTesselateIndices().size(), 6u);
}

// Three points on a line span no plane. The first request for the normal reports the failure
// twice, innermost function first, and the loop then remembers it, so later requests return null
// without a report.
TEST(Elements, CollinearLoopFailsItsNormalOnceThenQuietly) {
    ov_DataBase db;
    ov_Loop* loop = buildPolygon(db, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    {
        // Starts after the polygon is built, so the text holds just what getNormal() reports. The
        // enclosing block ends this capture before the next one begins.
        ov_test::ErrorCapture capture;
        EXPECT_EQ(loop->getNormal(), nullptr);
        EXPECT_EQ(
            capture.text(),
            ov_test::ErrorCapture::report("ov_Loop", "SetNormal", 1, "Normal Undefined Error") +
                ov_test::ErrorCapture::report("ov_Loop", "getNormal", 1, "Normal Vector Error."));
    }
    // Stays open across all the calls below to show that a remembered failure is silent
    // everywhere, including in the tesselation query and the vertex count.
    ov_test::ErrorCapture capture;
    EXPECT_EQ(loop->getNormal(), nullptr);
    EXPECT_FALSE(loop->isTesselated());
    loop->invalidate();  // does not clear a failed normal
    EXPECT_EQ(loop->getNormal(), nullptr);
    // With a failed normal the count is -1, not 3, so callers must not use it as a size unchecked.
    EXPECT_EQ(loop->getVertexCount(), -1);
    EXPECT_EQ(capture.text(), "");
    EXPECT_TRUE(loop->isNormalFailed());
}

TEST(Elements, ConcaveLoopNormalFollowsTheMajorityTurn) {
    // Clockwise seen from +z, with one reflex corner.
    ov_DataBase db;
    // Four corners turn clockwise; the one at (1, 1) turns the other way. A normal taken from that
    // corner alone would point to +z, while the loop as a whole gives -z.
    ov_Loop* loop = buildPolygon(db, {{0, 0, 0}, {0, 2, 0}, {1, 1, 0}, {2, 2, 0}, {2, 0, 0}});
    expectVector(*loop->getNormal(), 0, 0, -1);
    EXPECT_TRUE(loop->isTesselated());
    // Five corners give 5 - 2 = 3 triangles, so nine indices.
    EXPECT_EQ(loop->getTesselateIndices().size(), 9u);
}

TEST(Elements, VertexNormals) {
    // Component of a unit vector along a cube diagonal, about 0.57735.
    const double s = 1.0 / std::sqrt(3.0);
    {
        SCOPED_TRACE("box corner: the three face normals");
        ov_DataBase db;
        buildBox(db);
        ov_Vertex* v1 = db.getVData(1);
        // The outward normals -x, -y and -z of the faces meeting here add up to (-1, -1, -1);
        // dividing by its length, the root of 3, leaves -s in each component.
        expectVector(v1->getNormal(), -s, -s, -s);
        EXPECT_TRUE(v1->isNormalValid());
        expectVector(db.getVData(7)->getNormal(), s, s, s);
    }
    {
        SCOPED_TRACE("strip with boundary cycle");
        ov_DataBase db;
        buildStrip(db);
        expectVector(db.getVData(2)->getNormal(), 0, 0, 1);
        EXPECT_TRUE(db.getVData(2)->isNormalValid());
    }
    {
        SCOPED_TRACE("open fan: the rim halves have no links");
        ov_DataBase db;
        // The second argument false leaves the rim halves unlinked, so a walk around vertex 2
        // cannot be completed. The vertex still returns a usable unit vector but is marked as
        // failed, so callers who care must ask isNormalValid().
        buildStrip(db, false);
        ov_Vertex* v2 = db.getVData(2);
        expectVector(v2->getNormal(), 0, 0, 1);
        EXPECT_TRUE(v2->isNormalFailed());
        EXPECT_FALSE(v2->isNormalValid());
        // A stored normal stays as it was; the failure stays until refreshed.
        v2->setNormal(ov_Vector(0, 3, 0));
        v2->refreshNormal();
        // The stored (0, 3, 0) was normalised when it was set, and the failed refresh did not
        // replace it.
        expectVector(v2->getNormal(), 0, 1, 0);
        EXPECT_TRUE(v2->isNormalFailed());
    }
    {
        SCOPED_TRACE("isolated vertex");
        ov_DataBase db;
        ov_Vertex* v = db.GetNewVertex();
        // Reading the stored normal computes nothing, so it is null here. The getNormal() call
        // that follows falls back to (0, 0, 1) and stores it, which is why the pointer is set at
        // the end of the block.
        EXPECT_EQ(v->getStoredNormal(), nullptr);
        expectVector(v->getNormal(), 0, 0, 1);
        EXPECT_TRUE(v->isNormalFailed());
        ASSERT_NE(v->getStoredNormal(), nullptr);
    }
    {
        SCOPED_TRACE("wire only: no loop around");
        ov_DataBase db;
        buildStrip(db);
        // Takes the loops away but leaves the links between the halves, so the vertex can still be
        // circled and yet finds no face normal.
        for (ov_Half* h = db.getNextH(nullptr); h; h = db.getNextH(h)) h->setLoop(nullptr);
        ov_Vertex* v = db.getVData(1);
        v->setNormal(ov_Vector(1, 0, 0));
        v->refreshNormal();
        // Unlike in the open fan above, the stored (1, 0, 0) is not kept: with no loop around the
        // vertex, a refresh puts the default (0, 0, 1) in its place.
        expectVector(v->getNormal(), 0, 0, 1);
        EXPECT_TRUE(v->isNormalFailed());
    }
}

TEST(Elements, SetNormalNormalisesOrFails) {
    ov_Vertex v;
    v.setNormal(ov_Vector(0, 0, 5));
    EXPECT_TRUE(v.isNormalValid());
    expectVector(*v.getStoredNormal(), 0, 0, 1);
    // A default vector cannot be normalised. The vertex goes from valid to failed, so an earlier
    // success does not survive a bad assignment.
    v.setNormal(ov_Vector());
    EXPECT_FALSE(v.isNormalValid());
    EXPECT_TRUE(v.isNormalFailed());
}

// One way to damage a sound box. corrupt breaks links, check runs the check of a single element,
// and expected holds its reports in the order they are written.
struct CheckCase {
    const char* name;
    std::function<void(ov_DataBase&)> corrupt;
    std::function<bool(ov_DataBase&)> check;
    std::string expected;
};

TEST(Elements, CheckFailureTable) {
    // Box numbering: loop 1 is the cycle h1 (1->4), h3 (4->3), h5 (3->2),
    // h7 (2->1); edge k has halves 2k - 1 (left) and 2k (right).
    const std::string r = "";
    // Captured by reference in the last row, so it has to outlive the table. That row also changes
    // it; a row added later would see the changed box.
    ov_DataBase other;
    buildBox(other);
    // For loops the code tells where the walk went wrong: 1 for the loop's own half, 2 for the
    // back link of the half after it, 3 for a half that names another loop, 4 for a bad link
    // further round. In loop 1 the walk is 1, 3, 5, 7, so a wrong back link in half 3 gives code 2
    // and one in half 7 gives code 4.
    const CheckCase cases[] = {
        {"vertex: one half starts elsewhere",
         [](ov_DataBase& db) { db.getVData(1)->setOneHalf(db.getHData(3)); },
         [](ov_DataBase& db) { return db.VCheck(1); },
         ov_test::ErrorCapture::report("ov_Vertex", "Check", 1, "Vertex[1] ... Half[3] ERROR")},
        {"half: next's previous link",
         [](ov_DataBase& db) { db.getHData(3)->setPrev(db.getHData(5)); },
         [](ov_DataBase& db) { return db.HCheck(1); },
         ov_test::ErrorCapture::report("ov_Half", "Check", 1, "Half[1] ... next[3] ERROR!!")},
        {"half: both links, both reported",
         [](ov_DataBase& db) {
             // Halves 3 and 7 are the neighbours of half 1. Breaking both shows that the check
             // goes on after its first finding and reports codes 1 and 2.
             db.getHData(3)->setPrev(db.getHData(5));
             db.getHData(7)->setNext(db.getHData(5));
         },
         [](ov_DataBase& db) { return db.HCheck(1); },
         ov_test::ErrorCapture::report("ov_Half", "Check", 1, "Half[1] ... next[3] ERROR!!") +
             ov_test::ErrorCapture::report("ov_Half", "Check", 2, "Half[1] ... prev[7] ERROR!!")},
        {"edge: left and right halves of another edge",
         [](ov_DataBase& db) {
             // Both halves stay in edge 1 but name edge 2, so the edge's two tests fail
             // independently.
             db.getHData(1)->setEdge(db.getEData(2));
             db.getHData(2)->setEdge(db.getEData(2));
         },
         [](ov_DataBase& db) { return db.ECheck(1); },
         ov_test::ErrorCapture::report("ov_Edge", "Check", 1, "Edge[1] ... leftH[1] ERROR!!") +
             ov_test::ErrorCapture::report("ov_Edge", "Check", 2, "Edge[1] ... rightH[2] ERROR!!")},
        {"loop 1: one half on another loop",
         [](ov_DataBase& db) { db.getLData(1)->setOneHalf(db.getHData(9)); },
         [](ov_DataBase& db) { return db.LCheck(1); },
         ov_test::ErrorCapture::report("ov_Loop", "Check", 1, "Loop[1] ... Half[9] ERROR")},
        {"loop 2: successor's previous link",
         [](ov_DataBase& db) { db.getHData(3)->setPrev(db.getHData(5)); },
         [](ov_DataBase& db) { return db.LCheck(1); },
         ov_test::ErrorCapture::report("ov_Loop", "Check", 2, "Loop[1] ... Half[3] ERROR")},
        {"loop 3: a half of the cycle on another loop",
         [](ov_DataBase& db) { db.getHData(5)->setLoop(db.getLData(2)); },
         [](ov_DataBase& db) { return db.LCheck(1); },
         ov_test::ErrorCapture::report("ov_Loop", "Check", 3, "Loop[1] ... Half[5] ERROR")},
        {"loop 4: a previous link further on",
         [](ov_DataBase& db) { db.getHData(7)->setPrev(db.getHData(1)); },
         [](ov_DataBase& db) { return db.LCheck(1); },
         ov_test::ErrorCapture::report("ov_Loop", "Check", 4, "Loop[1] ... Half[7] ERROR")},
        {"loop 4: the cycle breaks off", [](ov_DataBase& db) { db.getHData(5)->setNext(nullptr); },
         [](ov_DataBase& db) { return db.LCheck(1); },
         ov_test::ErrorCapture::report("ov_Loop", "Check", 4, "Loop[1] ... Half[5] ERROR")},
        {"edge: its left half belongs to an edge of another database that names it",
         [&other](ov_DataBase& db) {
             // The foreign edge also has ID 1, and the next line makes it name the half in return.
             // Comparing IDs, or asking whether the half's edge points back to the half, would
             // find nothing wrong; the check has to compare the edge itself. The right half is
             // untouched, so there is one report.
             db.getHData(1)->setEdge(other.getEData(1));
             other.getEData(1)->setLeftHalf(db.getHData(1));
         },
         [](ov_DataBase& db) { return db.ECheck(1); },
         ov_test::ErrorCapture::report("ov_Edge", "Check", 1, "Edge[1] ... leftH[1] ERROR!!")},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        ov_DataBase db;
        buildBox(db);
        // Proves the box sound before the damage, so the failures below come from the corruption
        // alone.
        EXPECT_TRUE(db.checkDB());
        c.corrupt(db);
        // Opened after the damage is done, so the text contains nothing but reports of the checks.
        ov_test::ErrorCapture capture;
        EXPECT_FALSE(c.check(db));
        // take() hands over the text and starts afresh, which keeps the reports of the three
        // rounds of checks in this loop apart.
        EXPECT_EQ(capture.take(), c.expected);
        // The whole-database check gives what the four kind checks give.
        const bool kinds = db.VCheck(-1) & db.HCheck(-1) & db.ECheck(-1) & db.LCheck(-1);
        // The four results are joined with & rather than &&, because a short circuit would skip
        // the remaining checks and lose their reports.
        const std::string kindReports = capture.take();
        EXPECT_FALSE(kinds);
        EXPECT_EQ(db.checkDB(), kinds);
        EXPECT_EQ(capture.take(), kindReports);
    }
}

TEST(Elements, WholeCheckAcceptsWhatTheKindChecksAccept) {
    // Deleting a half keeps its object and its links, so the walk of loop 1
    // still closes through it and no check of a live element fails.
    ov_DataBase db;
    buildBox(db);
    // Half 5 lies in the middle of the cycle of loop 1, so the walk must pass through the deleted
    // object.
    ASSERT_TRUE(db.DeleteHalf(5));
    ov_test::ErrorCapture capture;
    EXPECT_TRUE(db.VCheck(-1) && db.HCheck(-1) && db.ECheck(-1) && db.LCheck(-1));
    EXPECT_TRUE(db.checkDB());
    EXPECT_EQ(capture.text(), "");
}

TEST(Elements, ConsistentElementsPassTheirChecks) {
    ov_DataBase db;
    buildStrip(db);
    // A vertex without a half and a loop without a half are legal states; the checks must not
    // treat the null link as damage.
    db.GetNewVertex();  // isolated
    db.GetNewLoop();    // empty
    ov_test::ErrorCapture capture;
    EXPECT_TRUE(db.checkDB());
    EXPECT_EQ(capture.text(), "");
}

// The rows share one database and run in order. The box takes vertices 1 to 8, halves 1 to 24 and
// loops 1 to 6, so the extra vertex is 9, the bare half 25, and the loop created while the last
// row prints is 7.
TEST(Elements, PrintTable) {
    ov_DataBase db;
    buildBox(db);
    ov_Vertex* lone = db.GetNewVertex();
    lone->setPosition(ov_Vector(0.5, 2, -3));
    ov_Half* bare = db.GetNewHalf();
    struct Row {
        const char* name;
        std::function<void()> print;
        std::string text;
    };
    const Row rows[] = {
        {"vertex", [&] { db.getVData(1)->Print(); },
         "Vertex[1] = {\n\tpos = (-1, -1, -1)\n\tnorm = (NULL)\n\tpH = 1\n}\n"},
        {"vertex with normal",
         [&] {
             // Printing does not compute a normal: vertex 1 above shows NULL. Asking for it first
             // stores it, and it then prints with six significant digits.
             db.getVData(7)->getNormal();
             db.getVData(7)->Print();
         },
         "Vertex[7] = {\n\tpos = (1, 1, 1)\n\tnorm = (0.57735, 0.57735, 0.57735)\n\tpH = 12\n}\n"},
        {"isolated vertex", [&] { lone->Print(); },
         "Vertex[9] = {\n\tpos = (0.5, 2, -3)\n\tnorm = (NULL)\n\toneH = NULL\n}\n"},
        {"half", [&] { db.getHData(1)->Print(); },
         "Half[1] = {\n\tv = 1\n\tnH = 3\n\tpH = 7\n\tpE = 1\n\tpL = 1\n}\n"},
        {"bare half", [&] { bare->Print(); },
         "Half[25] = {\n\tv = -1\n\tnH = NULL\n\tpH = NULL\n\tpE = -1\n\tpL = NULL\n}\n"},
        {"edge", [&] { db.getEData(1)->Print(); }, "Edge[1] = {\n\tlH = 1\n\trH = 2\n}\n"},
        {"loop", [&] { db.getLData(3)->Print(); }, "Loop[3] = {\n\t1H = 8\n}\n"},
        {"empty loop", [&] { db.GetNewLoop()->Print(); }, "Loop[7] = {\n\t1H = NULL\n}\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Printed text arrives through the same capture as error reports, so a report raised while
        // printing would also fail the comparison.
        ov_test::ErrorCapture capture;
        row.print();
        EXPECT_EQ(capture.text(), row.text);
    }
}

TEST(Elements, SegmentAgainstTriangleTable) {
    struct Row {
        const char* name;
        ov_Vector s, e;
        int result;
    };
    // The triangle faces +z, so a segment going down gives CROSS_BACK and one going up
    // CROSS_FRONT. Limits are excluded: (0.5, 0) lies on a side and counts as outside, and a
    // segment ending exactly on the plane counts as not reaching it. At (0.8, 0.8) the coordinates
    // add up to 1.6, beyond the slanted side where they add up to 1.
    const Row rows[] = {
        {"down through the inside", {0.2, 0.2, 1}, {0.2, 0.2, -1}, ov_Loop::CROSS_BACK},
        {"up through the inside", {0.2, 0.2, -1}, {0.2, 0.2, 1}, ov_Loop::CROSS_FRONT},
        {"beside the triangle", {0.8, 0.8, 1}, {0.8, 0.8, -1}, ov_Loop::CROSS_OUTSIDE},
        {"through a side", {0.5, 0.0, 1}, {0.5, 0.0, -1}, ov_Loop::CROSS_OUTSIDE},
        {"stops short of the plane", {0.2, 0.2, 1}, {0.2, 0.2, 0.5}, ov_Loop::CROSS_BEYOND_ENDS},
        {"ends on the plane", {0.2, 0.2, 1}, {0.2, 0.2, 0}, ov_Loop::CROSS_BEYOND_ENDS},
        {"parallel", {0, 0, 1}, {1, 0, 1}, ov_Loop::CROSS_PARALLEL},
    };
    ov_DataBase db;
    ov_Loop* tri = buildPolygon(db, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(tri->crossSegment(row.s, row.e), row.result);
    }
    ov_Vector uvt;
    EXPECT_EQ(tri->crossSegment(ov_Vector(0.2, 0.2, 1), ov_Vector(0.2, 0.2, -1), &uvt), 0);
    // The first two components place the hit at 0.2 along each side from the corner at the origin.
    // The third is the position along the segment: from z = 1 to z = -1 the plane is met halfway,
    // at 0.5.
    expectVector(uvt, 0.2, 0.2, 0.5);

    ov_DataBase squareDb;
    // The segment would pierce the square, but the test handles loops of three vertices and does
    // not fall back on the tesselation.
    ov_Loop* square = buildPolygon(squareDb, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_EQ(square->crossSegment(ov_Vector(0.2, 0.2, 1), ov_Vector(0.2, 0.2, -1)),
              ov_Loop::CROSS_NO_TRIANGLE);
    ov_Loop empty;
    EXPECT_EQ(empty.crossSegment(ov_Vector(0.2, 0.2, 1), ov_Vector(0.2, 0.2, -1)),
              ov_Loop::CROSS_NO_TRIANGLE);
    ov_DataBase lineDb;
    // Three vertices but no normal, so it is refused with the same result as a loop of the wrong
    // size. The capture takes up the text of the failing normal, which is not compared here.
    ov_Loop* line = buildPolygon(lineDb, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ov_test::ErrorCapture capture;
    EXPECT_EQ(line->crossSegment(ov_Vector(0.2, 0.2, 1), ov_Vector(0.2, 0.2, -1)),
              ov_Loop::CROSS_NO_TRIANGLE);
    capture.text();
}

TEST(Elements, InitialisationByKind) {
    ov_DataBase db;
    buildBox(db);
    ov_Vertex* v = db.getVData(1);
    // Moves the vertex, the loop and the edge away from their defaults first; otherwise the checks
    // after initialize() could not tell a reset from a value that was never set.
    v->setElemMaterialID(3);
    v->setElemMaterialMode(0);
    v->setDrawSize(4);
    v->getNormal();
    v->setAttrII(1, 2);
    ov_Loop* l = db.getLData(1);
    l->setHidden(1);
    l->setTesselateEnabled(false);
    l->setElemMaterialID(5);
    ov_Edge* e = db.getEData(1);
    e->setDrawWidth(-7);
    // A negative width is stored as -1, whatever its size. The width 2 set next makes the later
    // reset visible.
    EXPECT_EQ(e->getDrawWidth(), -1.0);
    e->setDrawWidth(2);

    // Drops links, normal, draw size and attributes but keeps position and material. The
    // neighbouring halves are not examined afterwards, so the box should not be expected to pass
    // checkDB() from here on.
    v->initialize(1);
    EXPECT_EQ(v->getOneHalf(), nullptr);
    EXPECT_EQ(v->getStoredNormal(), nullptr);
    EXPECT_FALSE(v->isNormalValid());
    EXPECT_EQ(v->getDrawSize(), -1.0);
    expectVector(v->getPosition(), -1, -1, -1);  // kept
    EXPECT_EQ(v->getElemMaterialID(), 3);        // the material stays
    EXPECT_EQ(v->getElemMaterialMode(), 0);
    EXPECT_FALSE(v->hasAttrII(1));
    EXPECT_EQ(v->getType(), TOPO_VERTEX);

    l->initialize(1);
    EXPECT_EQ(l->getOneHalf(), nullptr);
    EXPECT_EQ(l->getHidden(), 0);
    // Tesselation goes back to enabled, while the material ID, as with the vertex, survives.
    EXPECT_TRUE(l->isTesselateEnabled());
    EXPECT_EQ(l->getElemMaterialID(), 5);
    EXPECT_EQ(l->getType(), TOPO_LOOP);

    e->initialize(1);
    EXPECT_EQ(e->getLeftHalf(), nullptr);
    EXPECT_EQ(e->getDrawWidth(), -1.0);
    EXPECT_EQ(e->getType(), TOPO_EDGE);

    v->initialize(0);
    // Initialising with 0 takes the ID away as well, leaving -1.
    EXPECT_EQ(v->getID(), -1);
    v->setDrawSize(-0.5);
    EXPECT_EQ(v->getDrawSize(), -1.0);
}

TEST(Elements, EdgeHalvesAndStatus) {
    ov_DataBase db;
    buildStrip(db);
    // Edge 1 is on the rim (loop on one side), edge 2 between the squares.
    ov_Edge* rim = db.getEData(1);
    ov_Edge* middle = db.getEData(2);
    // The status follows from how many sides have a loop: one on the rim, two between the squares,
    // and undefined for the edge without halves at the end.
    EXPECT_EQ(rim->getStatus(), HALFDEF_EDGE);
    EXPECT_EQ(middle->getStatus(), BOTHDEF_EDGE);
    ov_Half* left = rim->getLeftHalf();
    ov_Half* right = rim->getRightHalf();
    EXPECT_TRUE(rim->isLeftHalf(left));
    EXPECT_FALSE(rim->isLeftHalf(right));
    EXPECT_TRUE(rim->isRightHalf(right));
    EXPECT_EQ(left->getMate(), right);
    rim->swapHalves();
    EXPECT_EQ(rim->getLeftHalf(), right);
    // The setter returns the half it replaces. After the swap the right slot holds the former left
    // half, so that is what comes back.
    EXPECT_EQ(rim->setRightHalf(nullptr), left);
    // The mate is whatever sits in the opposite slot, which has just been emptied.
    EXPECT_EQ(rim->getMate(right), nullptr);
    ov_Edge wire;
    EXPECT_EQ(wire.getStatus(), UNDEF_EDGE);
}

}  // namespace
