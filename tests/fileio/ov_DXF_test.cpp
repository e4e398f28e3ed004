/*
 * Reads DXF text into face sets and writes face sets and solids back out, checking both
 * directions. The read tests wrap 3DFACE records in a header and an end, store the text in a
 * temporary folder and check the position count, face count and face type. The write tests compare
 * the whole file with exact text. The round trips feed the writer's output to the reader, so both
 * must agree on how a triangle is told from a quadrilateral. Refused reads and writes are checked
 * by return value and, in places, by the captured error report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/ov_DXFOut.h"
#include "fileio/ov_DXFParser.h"
#include "fileio/ov_FileTestSupport.h"
#include "fileio/ov_SolidFileSupport.h"
#include "shape/ov_IndexFaceSet.h"
#include "support/ov_ErrorCapture.h"

namespace {

// One 3DFACE with the given corners; a fourth corner only when given.
std::string face(const std::vector<ov_Vector>& corners) {
    std::string out = "  0\n3DFACE\n  8\nlayer\n 62\n1\n";
    const char* axes = "123";
    for (size_t k = 0; k < corners.size(); ++k) {
        const double xyz[3] = {corners[k].x, corners[k].y, corners[k].z};
        for (int a = 0; a < 3; ++a) {
            // The code is the axis digit followed by the corner index, so y of the third corner
            // goes under code 22. std::to_string gives six decimals; finer digits of a corner do
            // not reach the text.
            out +=
                std::string(1, axes[a]) + std::to_string(k) + "\n" + std::to_string(xyz[a]) + "\n";
        }
    }
    return out;
}

std::string file(const std::string& entities) {
    // The entities must be whole pairs of code and value lines, each ended by a line feed, or the
    // closing ENDSEC and EOF would be read out of step. The leading 999 pair puts a comment before
    // the section.
    return "999\ncomment\n  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}

const ov_Vector A(0, 0, 0), B(1, 0, 0), C(1, 1, 0), D(0, 1, 0), E(0, 0, 1);

TEST(DXFRead, TriangleQuadRuleTable) {
    struct Case {
        const char* name;
        std::string text;
        // The faces ABC and ACD have six corners, with A and C used twice: merging leaves 4
        // positions, and without it all 6 stay.
        bool merge, ok;
        int vertices, faces, type;
    } cases[] = {
        {"fourth corner repeats the third", file(face({A, B, C, C})), false, true, 3, 1,
         FACE_TRIANGLES},
        {"distinct fourth corner", file(face({A, B, C, D})), false, true, 4, 1, FACE_QUADS},
        {"no fourth corner", file(face({A, B, C})), false, true, 3, 1, FACE_TRIANGLES},
        {"fourth within the equality tolerance", file(face({A, B, C, ov_Vector(1, 1, 5e-7)})),
         false, true, 3, 1, FACE_TRIANGLES},
        {"two triangles sharing an edge, merged", file(face({A, B, C, C}) + face({A, C, D, D})),
         true, true, 4, 2, FACE_TRIANGLES},
        {"two triangles sharing an edge, not merged", file(face({A, B, C, C}) + face({A, C, D, D})),
         false, true, 6, 2, FACE_TRIANGLES},
        {"triangle and quadrilateral mixed", file(face({A, B, C, C}) + face({A, B, C, D})), false,
         false, 0, 0, 0},
        {"other entities read past",
         file("  0\nLINE\n 10\n5\n 20\n5\n 30\n5\n" + face({A, B, E}) +
              "  0\nPOINT\n 10\n9\n 20\n9\n 30\n9\n"),
         false, true, 3, 1, FACE_TRIANGLES},
        {"no 3DFACE", file("  0\nPOINT\n 10\n1\n 20\n1\n 30\n1\n"), false, false, 0, 0, 0},
        {"3DFACE without corner codes", file("  0\n3DFACE\n  8\nx\n"), false, false, 0, 0, 0},
        {"code 20 missing after 10", file("  0\n3DFACE\n 10\n1\n 30\n1\n"), false, false, 0, 0, 0},
        {"empty file", "", false, false, 0, 0, 0},
        {"CRLF and padded codes",
         "  0\r\n3DFACE\r\n 10\r\n0.0\r\n 20\r\n0\r\n 30\r\n0\r\n 11\r\n1\r\n 21\r\n0\r\n "
         "31\r\n0\r\n"
         " 12\r\n0\r\n 22\r\n1\r\n 32\r\n0\r\n  0\r\nEOF\r\n",
         false, true, 3, 1, FACE_TRIANGLES},
    };
    ov_test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new set for each row: a refused read leaves the set as it was, so the zeros expected
        // there are those of an empty set.
        ov_IndexFaceSet set;
        EXPECT_EQ(set.readDXFFile(dir.write("c.dxf", c.text), c.merge), c.ok);
        EXPECT_EQ(set.getPosSize(), c.vertices);
        EXPECT_EQ(set.getFaceSize(), c.faces);
        EXPECT_EQ(set.getFaceType(), c.type);
    }
}

TEST(DXFRead, CornersInOrderAndOpenFaceDropped) {
    // The second face never closes: it is dropped.
    std::string text = face({A, B, C, D}) + "  0\n3DFACE\n 10\n7\n 20\n7\n 30\n7\n";
    ov_test::TempFolder dir;
    ov_IndexFaceSet set;
    // The text has no section header and no EOF pair, so the read must succeed on the bare
    // records, and the input ends with the second face still at its first corner.
    ASSERT_TRUE(set.readDXFFile(dir.write("o.dxf", text), false));
    ASSERT_EQ(set.getFaceSize(), 1);
    const ov_Vector expected[4] = {A, B, C, D};
    // The corners are fetched through the face's indices, so the order within the face is checked
    // and not just the stored positions.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(set.getPosVec(set.getFaceData(0, k)), expected[k]);
}

TEST(DXFRead, RefusalsReportAndKeepTheSet) {
    ov_test::TempFolder dir;
    std::string path = dir.write("p.dxf", file("  0\nPOINT\n 10\n1\n 20\n1\n 30\n1\n"));
    std::vector<ov_Vector> v = {A, B, C};
    // Face indices given to makeIFSet count from 1.
    std::vector<std::vector<int>> f = {{1, 2, 3}};
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.makeIFSet(&v, &f));
    // Set up after makeIFSet and read straight after the first refusal, so the text compared is
    // that of this one read.
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(set.readDXFFile(path, false));
    EXPECT_EQ(capture.text(), ov_test::ErrorCapture::report(
                                  "ov_DXFParser", "readFile", 4,
                                  "Format Error: no 3DFACE with corner codes in " + path + "."));
    // The triangle made above is still there: a refused read must not clear or partly fill the
    // set.
    EXPECT_EQ(set.getFaceSize(), 1);
    EXPECT_FALSE(set.readDXFFile(dir.file("missing.dxf"), false));
    ov_DXFParser parser;
    EXPECT_FALSE(parser.readFile(path, false));
}

TEST(DXFWrite, ExactTextOfATriangle) {
    std::vector<ov_Vector> v = {{0, 0, 0}, {1.5, 0, 0}, {0, -2, 0.25}};
    std::vector<std::vector<int>> f = {{1, 2, 3}};
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.makeIFSet(&v, &f));
    ov_test::TempFolder dir;
    const std::string head = " 0\nSECTION\n 2\nENTITIES\n 999\nCreated By Orvane ToolKit\n";
    const std::string corners =
        " 0\n3DFACE\n 8\nlayer1\n"
        " 10\n0.000000\n 20\n0.000000\n 30\n0.000000\n"
        " 11\n1.500000\n 21\n0.000000\n 31\n0.000000\n"
        " 12\n0.000000\n 22\n-2.000000\n 32\n0.250000\n";
    // With false as the second argument the writer repeats the third corner under codes 13, 23 and
    // 33; with true it leaves these six lines out.
    const std::string fourth = " 13\n0.000000\n 23\n-2.000000\n 33\n0.250000\n";
    const std::string tail = " 0\nENDSEC\n 0\nEOF\n";
    ASSERT_TRUE(set.writeDXFFile(dir.file("four.dxf"), false));
    EXPECT_EQ(ov_ReadWholeFile(dir.file("four.dxf")), head + corners + fourth + tail);
    ASSERT_TRUE(set.writeDXFFile(dir.file("three.dxf"), true));
    EXPECT_EQ(ov_ReadWholeFile(dir.file("three.dxf")), head + corners + tail);

    EXPECT_FALSE(set.writeDXFFile("/nonexistent/folder/x.dxf", false));
    // The cast chooses between the constructor for face sets and the one for solids, which a bare
    // nullptr could not do. A null source shows up as a false return from writeFile.
    ov_DXFOut none(static_cast<const ov_IndexFaceSet*>(nullptr));
    EXPECT_FALSE(none.writeFile(dir.file("n.dxf"), false));
}

TEST(DXFRoundTrip, TrianglesAndQuadrilaterals) {
    ov_IndexFaceSet sphere, box;
    ASSERT_TRUE(sphere.makeSphere(8, 2.5));
    ASSERT_TRUE(box.makeBlock(1, 2, 3));
    ov_test::TempFolder dir;
    struct Case {
        const char* name;
        ov_IndexFaceSet* source;
        bool threeCorners;
    } cases[] = {{"triangles with a fourth corner", &sphere, false},
                 {"three-corner triangles", &sphere, true},
                 {"quadrilaterals", &box, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("r.dxf");
        ASSERT_TRUE(c.source->writeDXFFile(path, c.threeCorners));
        ov_IndexFaceSet back;
        // The file spells out each corner of each face, so merging is needed to get back to the
        // source's position count.
        ASSERT_TRUE(back.readDXFFile(path, true));
        EXPECT_EQ(back.getFaceType(), c.source->getFaceType());
        EXPECT_EQ(back.getPosSize(), c.source->getPosSize());
        // ASSERT stops here on a mismatch, because the loops below use one face index for both
        // sets.
        ASSERT_EQ(back.getFaceSize(), c.source->getFaceSize());
        for (int f = 0; f < back.getFaceSize(); ++f) {
            for (int k = 0; k < c.source->getVerticesPerFace(); ++k) {
                // Points are compared and not indices, since the merging reader may number the
                // positions differently from the source.
                ov_Vector a = c.source->getPosVec(c.source->getFaceData(f, k));
                ov_Vector b = back.getPosVec(back.getFaceData(f, k));
                // "%f" keeps six decimals.
                EXPECT_NEAR(a.x, b.x, 1e-6);
                EXPECT_NEAR(a.y, b.y, 1e-6);
                EXPECT_NEAR(a.z, b.z, 1e-6);
            }
        }
    }
}

TEST(DXFCorpus, EveryFile) {
    struct Case {
        const char* file;
        bool ok;
        int faces, type;
    } cases[] = {
        {"PinkEggFromLW.dxf", true, 288, FACE_QUADS},
        {"rifle.dxf", true, 572, FACE_TRIANGLES},
        {"lineTest.dxf", false, 0, 0},  // a triangle and a quadrilateral
        {"netdxf_sample.dxf", true, 1, FACE_QUADS},
        {"wuson.dxf", false, 0, 0},
        {"points.dxf", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Result, face count and type must not depend on merging; just the number of positions
        // may.
        for (bool merge : {false, true}) {
            ov_IndexFaceSet set;
            EXPECT_EQ(set.readDXFFile(ov_CorpusFile(std::string("dxf/") + c.file), merge), c.ok);
            EXPECT_EQ(set.getFaceSize(), c.faces);
            EXPECT_EQ(set.getFaceType(), c.type);
            if (c.ok && !merge) {
                // Unmerged, each face brings its own corners: 288 quadrilaterals give 1152
                // positions, 572 triangles give 1716.
                EXPECT_EQ(set.getPosSize(), c.faces * (c.type == FACE_QUADS ? 4 : 3));
            }
        }
    }
}

}  // namespace

TEST(DXFWriteSolid, ExactTextOfATriangleLoop) {
    ov_test::TestSolid solid;
    ASSERT_NE(solid.makePolygon({{0, 0, 0}, {1.5, 0, 0}, {0, -2, 0.25}}, false, true), nullptr);
    ov_test::TempFolder dir;
    ov_DXFOut out(static_cast<const ov_SolidBase*>(&solid));
    // The corners run along the loop from its one half on.
    const std::string head = " 0\nSECTION\n 2\nENTITIES\n 999\nCreated By Orvane ToolKit\n";
    const std::string corners =
        " 0\n3DFACE\n 8\nlayer1\n"
        " 10\n1.500000\n 20\n0.000000\n 30\n0.000000\n"
        " 11\n0.000000\n 21\n-2.000000\n 31\n0.250000\n"
        " 12\n0.000000\n 22\n0.000000\n 32\n0.000000\n";
    // The repeated corner is the last one written, here the origin, although the polygon was given
    // starting from it.
    const std::string fourth = " 13\n0.000000\n 23\n0.000000\n 33\n0.000000\n";
    const std::string tail = " 0\nENDSEC\n 0\nEOF\n";
    ASSERT_TRUE(out.writeFile(dir.file("four.dxf"), false));
    EXPECT_EQ(ov_ReadWholeFile(dir.file("four.dxf")), head + corners + fourth + tail);
    ASSERT_TRUE(out.writeFile(dir.file("three.dxf"), true));
    EXPECT_EQ(ov_ReadWholeFile(dir.file("three.dxf")), head + corners + tail);
}

TEST(DXFWriteSolid, Failures) {
    ov_test::TempFolder dir;
    ov_DXFOut none(static_cast<const ov_SolidBase*>(nullptr));
    EXPECT_FALSE(none.writeFile(dir.file("n.dxf"), false));
    ov_test::TestSolid noDataBase;
    // This solid exists but has no data base, a different failure from the null pointer above.
    noDataBase.setDataBase(nullptr);
    ov_DXFOut empty(static_cast<const ov_SolidBase*>(&noDataBase));
    EXPECT_FALSE(empty.writeFile(dir.file("n.dxf"), false));

    // A pentagon loop has no 3DFACE form: nothing is written.
    ov_test::TestSolid pentagon;
    ASSERT_NE(
        pentagon.makePolygon({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}}, false, true),
        nullptr);
    ov_test::ErrorCapture errors;
    ov_DXFOut out(static_cast<const ov_SolidBase*>(&pentagon));
    EXPECT_FALSE(out.writeFile(dir.file("p.dxf"), true));
    // The refusal must leave no file behind, so an empty or half-written p.dxf also fails the
    // test.
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.dxf")));
    EXPECT_NE(errors.text().find("Loop Vertex Count Error: loop 1."), std::string::npos);
}

TEST(DXFRoundTripSolid, Block) {
    ov_test::TestSolid block;
    ASSERT_TRUE(block.makeBlock(1, 2, 3));
    ov_test::TempFolder dir;
    ov_DXFOut out(static_cast<const ov_SolidBase*>(&block));
    ASSERT_TRUE(out.writeFile(dir.file("b.dxf"), false));
    ov_IndexFaceSet back;
    ASSERT_TRUE(back.readDXFFile(dir.file("b.dxf"), true));
    EXPECT_EQ(back.getFaceType(), FACE_QUADS);
    // Six faces of four corners put 24 corners into the file; merging equal ones leaves the
    // block's 8.
    EXPECT_EQ(back.getPosSize(), 8);
    ov_ExpectSameCorners(ov_SolidCorners(block), ov_FaceCorners(back));
}
