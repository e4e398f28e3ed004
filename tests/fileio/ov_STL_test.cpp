/*
 * Checks that STL text and binary files are read into a face set and written back from face sets
 * and solids. Tables of file contents drive the read tests: a case is written to a temporary
 * folder and read into a set that already holds a marker triangle, so a refusal can be seen to
 * leave that set alone. The write tests compare text or byte counts, and the round trips read a
 * written file back with merging on and compare corner positions face by face.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fileio/ov_FileTestSupport.h"
#include "fileio/ov_STLOut.h"
#include "fileio/ov_STLParser.h"
#include "fileio/ov_SolidFileSupport.h"
#include "shape/ov_IndexFaceSet.h"
#include "support/ov_ErrorCapture.h"

namespace {

// Two triangles that share the edge from (1,0,0) to (0,1,0). Read as they stand they give 2 x 3 =
// 6 vertices; merging joins the two ends of the shared edge and leaves 4.
const std::string kTwoFacets =
    "solid two\n"
    " facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 1 0\n"
    "  endloop\n endfacet\n"
    " facet normal 0 0 1\n  outer loop\n   vertex 1 0 0\n   vertex 1 1 0\n   vertex 0 1 0\n"
    "  endloop\n endfacet\n"
    "endsolid two\n";

// A face set with a recognisable previous geometry, to see that a refused
// read leaves it alone.
void makeMarker(ov_IndexFaceSet& set) {
    std::vector<ov_Vector> v = {{7, 7, 7}, {8, 7, 7}, {7, 8, 7}};
    // makeIFSet takes vertex numbers counted from 1, while getFaceData returns them counted from
    // 0.
    std::vector<std::vector<int>> f = {{1, 2, 3}};
    // A failing ASSERT in a helper returns from the helper alone; the calling test goes on with
    // whatever the set then holds.
    ASSERT_TRUE(set.makeIFSet(&v, &f));
}

bool isMarker(const ov_IndexFaceSet& set) {
    // The tests that use the marker never read a file with a vertex at (7,7,7), so the two counts
    // and the first position are enough to tell it from a newly read geometry.
    return set.getPosSize() == 3 && set.getFaceSize() == 1 &&
           set.getPosVec(0) == ov_Vector(7, 7, 7);
}

// Every face of a as corner positions, compared with b face by face.
void expectSameGeometry(const ov_IndexFaceSet& a, const ov_IndexFaceSet& b) {
    // The sizes are asserted, not expected, because the loops below index b with a's face and
    // corner numbers and would run past its end if b were smaller.
    ASSERT_EQ(a.getFaceSize(), b.getFaceSize());
    ASSERT_EQ(a.getFaceType(), b.getFaceType());
    for (int f = 0; f < a.getFaceSize(); ++f) {
        std::vector<int> fa = a.getFaceData(f), fb = b.getFaceData(f);
        ASSERT_EQ(fa.size(), fb.size());
        for (size_t k = 0; k < fa.size(); ++k) {
            SCOPED_TRACE("face " + std::to_string(f) + " corner " + std::to_string(k));
            // Positions are looked up through each set's own vertex numbers. A merged and an
            // unmerged set number the same corners differently, so comparing the numbers
            // themselves would fail on equal geometry.
            ov_Vector pa = a.getPosVec(fa[k]), pb = b.getPosVec(fb[k]);
            // Binary STL holds 32-bit floats and the text has seven significant digits, so doubles
            // cannot come back bit for bit. EXPECT_FLOAT_EQ allows 4 units in the last place: 1/3
            // is written as 3.333333e-01 and still passes.
            EXPECT_FLOAT_EQ(static_cast<float>(pa.x), static_cast<float>(pb.x));
            EXPECT_FLOAT_EQ(static_cast<float>(pa.y), static_cast<float>(pb.y));
            EXPECT_FLOAT_EQ(static_cast<float>(pa.z), static_cast<float>(pb.z));
        }
    }
}

// A closed mesh with shared corners and coordinates that need all digits.
void makeTetra(ov_IndexFaceSet& set) {
    std::vector<ov_Vector> v = {
        {0.125, -1.5e-3, 2}, {1.0 / 3, 0, 0}, {0, 12345.5, 0}, {-7, 0.1, 1}};
    // Each of the 4 vertices lies on 3 of the 4 faces, so a file holds 12 corners and a merging
    // read has to bring them back to 4.
    std::vector<std::vector<int>> f = {{1, 2, 3}, {1, 3, 4}, {1, 4, 2}, {2, 4, 3}};
    ASSERT_TRUE(set.makeIFSet(&v, &f));
}

// Builds a binary STL image: 80 header bytes, a 4-byte count and 50 bytes for each triangle (12
// floats and 2 more bytes). The declared count is a parameter of its own, so a case can make it
// disagree with the triangles that follow.
std::string binarySTL(const std::string& header80, const std::vector<std::vector<float>>& tris,
                      uint32_t declared) {
    std::string out = header80;
    // Pads a short header with blanks and would cut a long one, since the count has to start at
    // byte 80 exactly.
    out.resize(80, ' ');
    // Writes the count with its low byte first whatever the machine's own byte order, so 2 becomes
    // the bytes 2, 0, 0, 0.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((declared >> (8 * i)) & 0xff);
    for (const std::vector<float>& t : tris) {
        // The first three floats are the facet normal, fixed at (0,0,1). Elements without an
        // initialiser are zero, so a triangle given with fewer than 9 numbers is filled up with
        // zeros.
        float rec[12] = {0, 0, 1};
        for (size_t k = 0; k < 9 && k < t.size(); ++k) rec[3 + k] = t[k];
        out.append(reinterpret_cast<const char*>(rec), sizeof rec);
        out += std::string(2, '\0');
    }
    return out;
}

TEST(STLRead, CaseAndCountTable) {
    struct Case {
        const char* name;
        // A std::string and not a char pointer, because one case holds a NUL byte and has to keep
        // its full length of 6.
        std::string text;
        bool merge;
        bool ok;
        // Looked at only when ok is true; a refused case is compared with the marker instead.
        int vertices, faces;
    } cases[] = {
        {"shared edge without merge", kTwoFacets, false, true, 6, 2},
        {"shared edge with merge", kTwoFacets, true, true, 4, 2},
        {"upper-case keywords",
         "SOLID cube\nFACET NORMAL 0 0 1\nOUTER LOOP\nVERTEX 0 0 0\nVERTEX 1 0 0\nVERTEX 0 1 0\n"
         "ENDLOOP\nENDFACET\nENDSOLID\n",
         true, true, 3, 1},
        {"solid anywhere on the first line",
         "  my Solid\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
         "vertex 0 1 0\nendloop\n",
         false, true, 3, 1},
        {"quadrilateral facet",
         "solid q\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\n",
         false, true, 4, 1},
        {"CRLF line ends",
         "solid c\r\nouter loop\r\nvertex 0 0 0\r\nvertex 1 0 0\r\nvertex 0 1 0\r\nendloop\r\n",
         false, true, 3, 1},
        {"no solid on the first line", "facet\nouter loop\n", false, false, 0, 0},
        {"outer twice before endloop",
         "solid s\nouter loop\nvertex 0 0 0\nouter loop\nvertex 1 0 0\nendloop\n", false, false, 0,
         0},
        {"endloop without a face", "solid s\nendloop\n", false, false, 0, 0},
        {"face still open at the end", "solid s\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n", false,
         false, 0, 0},
        {"unended last endloop is not read",
         "solid s\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop", false, false, 0,
         0},
        {"faces of 3 and 4 mixed",
         "solid m\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nouter loop\n"
         "vertex 0 0 1\nvertex 1 0 1\nvertex 1 1 1\nvertex 0 1 1\nendloop\n",
         false, false, 0, 0},
        {"empty file", "", false, false, 0, 0},
        {"binary data without the word", std::string("\x01\x02\x00\xff\n\x80", 6), false, false, 0,
         0},
        // One line holding everything: no face is read, which builds nothing
        // and succeeds, so the previous geometry (3 vertices, 1 face) stays.
        {"CR-only line ends are one long line",
         "solid s\router loop\rvertex 0 0 0\rvertex 1 0 0\rvertex 0 1 0\rendloop\r\n", false, true,
         3, 1},
    };
    ov_test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new set for each case keeps the result of one read from passing as the unchanged
        // marker of the next.
        ov_IndexFaceSet set;
        makeMarker(set);
        std::string path = dir.write("case.stl", c.text);
        EXPECT_EQ(set.readSTLFile(path, c.merge, 0.0), c.ok);
        if (c.ok) {
            EXPECT_EQ(set.getPosSize(), c.vertices);
            EXPECT_EQ(set.getFaceSize(), c.faces);
        } else {
            EXPECT_TRUE(isMarker(set));
        }
    }
}

TEST(STLRead, ReportsNameTheFault) {
    ov_test::TempFolder dir;
    std::string path = dir.write("bad.stl", "solid s\nouter loop\nouter loop\n");
    ov_IndexFaceSet set;
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(set.readSTLFile(path, false, 0.0));
    // The whole captured text is compared, so a second report from the same read would fail the
    // test too. Lines count from 1: the repeated "outer" is on the third.
    EXPECT_EQ(capture.text(),
              ov_test::ErrorCapture::report(
                  "ov_STLParser", "readFile", 5,
                  "Format Error: \"outer\" inside a face at line 3 of " + path + "."));
}

TEST(STLRead, NoTargetOrMissingFile) {
    ov_STLParser parser;
    // The corpus test below reads this same file with success, so the refusal here can only come
    // from the parser having no target.
    EXPECT_FALSE(parser.readFile(ov_CorpusFile("stl/triangle.stl"), false));
    ov_IndexFaceSet set;
    makeMarker(set);
    EXPECT_FALSE(set.readSTLFile("/nonexistent/folder/x.stl", true, 0.0));
    EXPECT_TRUE(isMarker(set));
    ov_test::TempFolder dir;
    // On some systems a folder can be opened like a file and fails only when it is read, so this
    // can reach a later step than the path that does not exist.
    EXPECT_FALSE(set.readSTLFile(dir.file(""), true, 0.0));  // a folder
    EXPECT_TRUE(isMarker(set));
}

TEST(STLRead, LongLinesArriveInPieces) {
    // A megabyte of blanks inside a vertex line: the coordinates sit in the
    // first 510-byte piece, the rest are pieces without keywords.
    std::string text = "solid s\nouter loop\nvertex 1 2 3" + std::string(1 << 20, ' ') +
                       "\nvertex 4 5 6\nvertex 7 8 9\nendloop\n";
    ov_test::TempFolder dir;
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.readSTLFile(dir.write("long.stl", text), false, 0.0));
    ASSERT_EQ(set.getPosSize(), 3);
    EXPECT_EQ(set.getPosVec(0), ov_Vector(1, 2, 3));
    EXPECT_EQ(set.getPosVec(2), ov_Vector(7, 8, 9));

    // A keyword cut at the 510-byte boundary is not seen, as the limit says.
    std::string cut = "solid s\nouter loop\n" + std::string(510 - 3, ' ') + "vertex 1 2 3\n" +
                      "vertex 4 5 6\nvertex 7 8 9\nvertex 10 11 12\nendloop\n";
    // The line has 507 blanks before the keyword, so its first 510 characters end in "ver" and the
    // next piece starts with "tex 1 2 3". Neither piece holds the whole word, the corner (1,2,3)
    // is lost, and the remaining three still make one triangle that starts at (4,5,6).
    ASSERT_TRUE(set.readSTLFile(dir.write("cut.stl", cut), false, 0.0));
    EXPECT_EQ(set.getPosSize(), 3);
    EXPECT_EQ(set.getPosVec(0), ov_Vector(4, 5, 6));
}

TEST(STLRead, BinaryBySize) {
    const std::vector<std::vector<float>> tris = {{0, 0, 0, 1, 0, 0, 0, 1, 0},
                                                  {1, 0, 0, 1, 1, 0, 0, 1, 0}};
    // A file is taken as binary when its size is 84 + 50 x count. Two triangles make 184 bytes, so
    // a count of 3 (234) or 1 (134) is refused, and the cut file has 154 bytes. The largest count
    // needs more than 32 bits for that product. A header that says "solid" does not change the
    // choice.
    struct Case {
        const char* name;
        std::string bytes;
        bool merge;
        bool ok;
        int vertices;
    } cases[] = {
        {"plain header", binarySTL("binary", tris, 2), false, true, 6},
        {"header saying solid", binarySTL("solid exported", tris, 2), true, true, 4},
        {"count larger than the file", binarySTL("solid x", tris, 3), false, false, 0},
        {"count smaller than the file", binarySTL("solid x", tris, 1), false, false, 0},
        {"huge count", binarySTL("bin", tris, 0xffffffffu), false, false, 0},
        {"truncated facet", binarySTL("bin", tris, 2).substr(0, 84 + 50 + 20), false, false, 0},
    };
    ov_test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_IndexFaceSet set;
        makeMarker(set);
        EXPECT_EQ(set.readSTLFile(dir.write("b.stl", c.bytes), c.merge, 0.0), c.ok);
        if (c.ok) {
            EXPECT_EQ(set.getPosSize(), c.vertices);
            EXPECT_EQ(set.getFaceSize(), 2);
            // The corner (1,1,0) is vertex 4 without merging, a number that does not exist among
            // the 4 merged vertices, so it is found through the second corner of the second face.
            EXPECT_EQ(set.getPosVec(set.getFaceData(1, 1)), ov_Vector(1, 1, 0));
        } else {
            EXPECT_TRUE(isMarker(set));
        }
    }
}

TEST(STLWrite, ExactText) {
    std::vector<ov_Vector> v = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    std::vector<std::vector<int>> f = {{1, 2, 3}};
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.makeIFSet(&v, &f));
    ov_test::TempFolder dir;
    std::string path = dir.file("t.stl");
    ASSERT_TRUE(set.writeSTLFile(path));
    // The normal is computed from the corners: (2,0,0) x (2,1,0) = (0,0,2), which has length 2 and
    // is scaled to (0,0,1).
    EXPECT_EQ(ov_ReadWholeFile(path),
              "solid design\n"
              " facet normal 0.000000e+00 0.000000e+00 1.000000e+00\n"
              "  outer loop\n"
              "   vertex 0.000000e+00 0.000000e+00 0.000000e+00\n"
              "   vertex 2.000000e+00 0.000000e+00 0.000000e+00\n"
              "   vertex 2.000000e+00 1.000000e+00 0.000000e+00\n"
              "  endloop\n"
              " endfacet\n"
              "endsolid design\n");
}

TEST(STLWrite, DegenerateNormalAndFailures) {
    // Three corners on a line: the normal cannot be normalised and stays zero.
    std::vector<ov_Vector> v = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    std::vector<std::vector<int>> f = {{1, 2, 3}};
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.makeIFSet(&v, &f));
    ov_test::TempFolder dir;
    ASSERT_TRUE(set.writeSTLFile(dir.file("d.stl")));
    EXPECT_NE(ov_ReadWholeFile(dir.file("d.stl"))
                  .find(" facet normal 0.000000e+00 0.000000e+00 0.000000e+00\n"),
              std::string::npos);

    EXPECT_FALSE(set.writeSTLFile("/nonexistent/folder/x.stl"));
    // ov_STLOut can be built from a face set or from a solid, so a bare nullptr would be
    // ambiguous; the cast picks the face set constructor.
    ov_STLOut none(static_cast<const ov_IndexFaceSet*>(nullptr));
    EXPECT_FALSE(none.writeFile(dir.file("n.stl")));
    // A full device: the write error is not success.
    if (std::FILE* full = std::fopen("/dev/full", "w")) {
        std::fclose(full);
        EXPECT_FALSE(set.writeSTLFile("/dev/full"));
    }
}

TEST(STLRoundTrip, TextAndBinary) {
    ov_test::TempFolder dir;
    ov_IndexFaceSet tetra;
    makeTetra(tetra);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        std::string path = dir.file(binary ? "b.stl" : "t.stl");
        ov_STLOut out(&tetra);
        ASSERT_TRUE(out.writeFile(path, binary));
        ov_IndexFaceSet back;
        // Merging is needed here: neither form of STL stores shared vertices, so without it the
        // set would come back with 12 positions instead of 4.
        ASSERT_TRUE(back.readSTLFile(path, true, 0.0));
        EXPECT_EQ(back.getPosSize(), 4);
        expectSameGeometry(tetra, back);
    }
}

TEST(STLRoundTrip, Quadrilaterals) {
    ov_IndexFaceSet box;
    ASSERT_TRUE(box.makeBlock(1, 2, 3));
    ov_test::TempFolder dir;
    ASSERT_TRUE(box.writeSTLFile(dir.file("q.stl")));
    std::string text = ov_ReadWholeFile(dir.file("q.stl"));
    size_t vertexLines = 0;
    // The search goes on one character after each hit. The three leading blanks and the trailing
    // one match the writer's vertex lines exactly.
    for (size_t at = text.find("   vertex "); at != std::string::npos;
         at = text.find("   vertex ", at + 1))
        ++vertexLines;
    // A block has 6 faces of 4 corners, and the text form keeps them as quadrilaterals: 6 x 4 = 24
    // lines.
    EXPECT_EQ(vertexLines, 24u);
    ov_IndexFaceSet back;
    ASSERT_TRUE(back.readSTLFile(dir.file("q.stl"), true, 0.0));
    EXPECT_EQ(back.getFaceType(), FACE_QUADS);
    EXPECT_EQ(back.getPosSize(), 8);
    expectSameGeometry(box, back);

    // Binary holds triangles only: each quadrilateral becomes two.
    ov_STLOut out(&box);
    ASSERT_TRUE(out.writeFile(dir.file("q.bin.stl"), true));
    // 6 quadrilaterals give 12 triangles, so the file has 84 + 600 = 684 bytes.
    EXPECT_EQ(ov_ReadWholeFile(dir.file("q.bin.stl")).size(), 84u + 50u * 12u);
    // The set still holds the quadrilaterals from the text file; a successful read has to replace
    // the face type as well as the faces.
    ASSERT_TRUE(back.readSTLFile(dir.file("q.bin.stl"), true, 0.0));
    EXPECT_EQ(back.getFaceType(), FACE_TRIANGLES);
    EXPECT_EQ(back.getFaceSize(), 12);
    EXPECT_EQ(back.getPosSize(), 8);
}

TEST(STLCorpus, EveryFile) {
    struct Case {
        const char* file;
        // Vertices is the count without merging, three times the faces because all these files
        // hold triangles: 285 faces give 855. The third number is the count left after equal
        // corners are joined.
        int faces, vertices, merged;
    } cases[] = {
        {"triangle.stl", 1, 3, 3},
        {"triangle_with_two_solids.stl", 2, 6, 6},
        {"triangle_with_empty_solid.stl", 1, 3, 3},
        {"sphereWithHole.stl", 285, 855, 146},
        {"Spider_ascii.stl", 1368, 4104, 722},
        {"Cube.stl", 12, 36, 8},
        {"Moon_Chinese.stl", 116, 348, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ov_IndexFaceSet plain, merged;
        ASSERT_TRUE(plain.readSTLFile(ov_CorpusFile(std::string("stl/") + c.file), false, 0.0));
        ASSERT_TRUE(merged.readSTLFile(ov_CorpusFile(std::string("stl/") + c.file), true, 0.0));
        EXPECT_EQ(plain.getFaceSize(), c.faces);
        EXPECT_EQ(plain.getPosSize(), c.vertices);
        EXPECT_EQ(merged.getFaceSize(), c.faces);
        EXPECT_EQ(merged.getPosSize(), c.merged);
        // Merging may renumber vertices but must not move a corner or change the order of the
        // faces.
        expectSameGeometry(plain, merged);
    }
}

}  // namespace

TEST(STLWriteSolid, SquareLoopExactText) {
    ov_test::TestSolid solid;
    ASSERT_NE(solid.makePolygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, false, true),
              nullptr);
    ov_test::TempFolder dir;
    std::string path = dir.file("s.stl");
    ov_STLOut out(static_cast<const ov_SolidBase*>(&solid));
    ASSERT_TRUE(out.writeFile(path));
    // The loop's own normal and its corners from its one half on.
    EXPECT_EQ(ov_ReadWholeFile(path),
              "solid design\n"
              " facet normal 0.000000e+00 0.000000e+00 1.000000e+00\n"
              "  outer loop\n"
              "   vertex 2.000000e+00 1.000000e+00 0.000000e+00\n"
              "   vertex 0.000000e+00 1.000000e+00 0.000000e+00\n"
              "   vertex 0.000000e+00 0.000000e+00 0.000000e+00\n"
              "   vertex 2.000000e+00 0.000000e+00 0.000000e+00\n"
              "  endloop\n"
              " endfacet\n"
              "endsolid design\n");
}

TEST(STLWriteSolid, Failures) {
    ov_test::TempFolder dir;
    ov_STLOut none(static_cast<const ov_SolidBase*>(nullptr));
    EXPECT_FALSE(none.writeFile(dir.file("n.stl")));

    // Collinear corners have no loop normal: nothing is written.
    ov_test::TestSolid line;
    // A face set with such corners is written with a zero normal, but a solid is refused because
    // its loop normal cannot be found.
    ASSERT_NE(line.makePolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, true), nullptr);
    ov_test::ErrorCapture errors;
    ov_STLOut out(static_cast<const ov_SolidBase*>(&line));
    for (bool binary : {false, true}) {
        EXPECT_FALSE(out.writeFile(dir.file("l.stl"), binary));
        // Not even an empty file may remain, in either format.
        EXPECT_FALSE(std::filesystem::exists(dir.file("l.stl")));
    }
    // Both failing writes report into the same capture, so the message is searched for and the
    // whole text is not compared.
    EXPECT_NE(errors.text().find("Loop Normal Error: loop 1."), std::string::npos);
}

TEST(STLRoundTripSolid, Block) {
    ov_test::TestSolid block;
    ASSERT_TRUE(block.makeBlock(1, 2, 3));
    ov_test::TempFolder dir;
    ov_STLOut out(static_cast<const ov_SolidBase*>(&block));
    ASSERT_TRUE(out.writeFile(dir.file("b.stl")));
    ov_IndexFaceSet back;
    ASSERT_TRUE(back.readSTLFile(dir.file("b.stl"), true, 0.0));
    EXPECT_EQ(back.getFaceType(), FACE_QUADS);
    EXPECT_EQ(back.getPosSize(), 8);
    // The faces have to come back in the order of the loops, each starting at the same corner,
    // because the comparison goes position by position and accepts no rotation.
    ov_ExpectSameCorners(ov_SolidCorners(block), ov_FaceCorners(back));

    // Binary: each square loop as its two triangles, 8 corners shared.
    ASSERT_TRUE(out.writeFile(dir.file("b.bin.stl"), true));
    EXPECT_EQ(ov_ReadWholeFile(dir.file("b.bin.stl")).size(), 84u + 50u * 12u);
    ASSERT_TRUE(back.readSTLFile(dir.file("b.bin.stl"), true, 0.0));
    EXPECT_EQ(back.getFaceSize(), 12);
    EXPECT_EQ(back.getPosSize(), 8);
}
