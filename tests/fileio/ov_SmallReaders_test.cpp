// The SMF, RDS and HRC readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/ov_FileTestSupport.h"
#include "fileio/ov_HRCParser.h"
#include "fileio/ov_RDSParser.h"
#include "fileio/ov_SMFParser.h"
#include "support/ov_ErrorCapture.h"
#include "shape/ov_IndexFaceSet.h"

namespace {

// The test data folder and the corpus are different places and both have a cube.smf: the one found
// here is read with success, the corpus one is refused.
std::string fixture(const std::string& name) {
    return std::string(OV_TEST_DATA_DIR) + "/data/" + name;
}

// The stored faces as 1-based vertex numbers.
std::vector<std::vector<int>> faces(const ov_IndexFaceSet& set) {
    std::vector<std::vector<int>> out;
    for (int f = 0; f < set.getFaceSize(); ++f) {
        std::vector<int> face = set.getFaceData(f);
        // Changes a local copy of the face, so the set keeps its numbers counted from 0.
        for (int& i : face) ++i;
        out.push_back(face);
    }
    return out;
}

// The counts sit in comment-like header lines and are binding: the reader needs 4 vertices and 2
// faces before it accepts a file.
const std::string kSMFHead = "#$SMF 1.0\n#$vertices 4\n#$faces 2\n";
const std::string kSMFVertices = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

TEST(SMFRead, IndexOrderShiftAndCountsTable) {
    using Faces = std::vector<std::vector<int>>;
    // Two rules shape the expected faces. A 0 among the indices shifts all faces of the file by
    // one, so "0 1 2" and "1 2 3" become 1 2 3 and 2 3 4; then each face is reversed, giving 3 2 1
    // and 4 3 2. A comma ends the index list of its line, so "1 2 3,4" is a triangle and "1,3 4"
    // has one index and is refused. Face lines past the declared count are ignored.
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        Faces expected;
    } cases[] = {
        {"0-based faces are reversed and shifted",
         kSMFHead + kSMFVertices + "f 0 1 2\nf 1 2 3\n",
         true,
         {{3, 2, 1}, {4, 3, 2}}},
        {"1-based faces stay",
         kSMFHead + kSMFVertices + "f 1 2 3\nf 1 3 4\n",
         true,
         {{3, 2, 1}, {4, 3, 1}}},
        {"only the declared number of faces is read",
         kSMFHead + kSMFVertices + "f 1 2 3\nf 1 3 4\nf 2 3 4\n",
         true,
         {{3, 2, 1}, {4, 3, 1}}},
        {"indented face lines and a comma ending the list",
         kSMFHead + kSMFVertices + " \tf 1 2 3, 9 9\nf\t1,3 4\n",
         false,
         {}},
        {"comma after the last index",
         kSMFHead + kSMFVertices + "f 1 2 3,4\nf 2 3 4,\n",
         true,
         {{3, 2, 1}, {4, 3, 2}}},
        {"headers after the data",
         kSMFVertices + "f 1 2 3\nf 1 3 4\n" + "#$vertices 4\n#$faces 2\n",
         true,
         {{3, 2, 1}, {4, 3, 1}}},
        {"fewer faces than declared", kSMFHead + kSMFVertices + "f 1 2 3\n", false, {}},
        {"last face line without a line feed",
         kSMFHead + kSMFVertices + "f 1 2 3\nf 1 3 4",
         false,
         {}},
        {"fewer vertices than declared",
         "#$vertices 5\n#$faces 1\n" + kSMFVertices + "f 1 2 3\n",
         false,
         {}},
        {"missing faces header", "#$vertices 4\n" + kSMFVertices + "f 1 2 3\n", false, {}},
        {"zero face count", "#$vertices 4\n#$faces 0\n" + kSMFVertices + "f 1 2 3\n", false, {}},
        {"huge counts", "#$vertices 2000000000\n#$faces 2000000000\n" + kSMFVertices, false, {}},
        {"index beyond the vertices", kSMFHead + kSMFVertices + "f 1 2 3\nf 1 2 7\n", false, {}},
        {"huge index", kSMFHead + kSMFVertices + "f 0 1 2\nf 1 2 99999999999\n", false, {}},
        {"faces of 3 and 4", kSMFHead + kSMFVertices + "f 1 2 3\nf 1 2 3 4\n", false, {}},
    };
    ov_test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_IndexFaceSet set;
        ASSERT_EQ(set.readSMFFile(dir.write("c.smf", c.text)), c.ok);
        if (c.ok) {
            EXPECT_EQ(faces(set), c.expected);
            // Each accepted case declares and holds the same 4 vertices.
            EXPECT_EQ(set.getPosSize(), 4);
        } else {
            EXPECT_EQ(set.getFaceSize(), 0);
        }
    }
}

TEST(SMFRead, VerticesAndReports) {
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.readSMFFile(fixture("smf/cube.smf")));
    EXPECT_EQ(set.getPosVec(2), ov_Vector(1, 1, 0));

    ov_test::TempFolder dir;
    std::string path = dir.write("short.smf", kSMFHead + kSMFVertices + "f 1 2 3\n");
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(set.readSMFFile(path));
    // Code 7 stands for too few faces: the header declares 2 and the data holds 1.
    EXPECT_EQ(capture.text(),
              ov_test::ErrorCapture::report("ov_SMFParser", "readFile", 7,
                                      "Count Error: " + path + " holds 1 faces of 2."));
    EXPECT_EQ(set.getPosVec(2), ov_Vector(1, 1, 0));
    // A parser used directly has no target set, so it refuses even the file that was read above.
    ov_SMFParser parser;
    EXPECT_FALSE(parser.readFile(fixture("smf/cube.smf")));
}

TEST(SMFCorpus, EveryFile) {
    struct Case {
        const char* file;
        bool ok;
        int vertices, faces;
    } cases[] = {
        {"cow.smf", true, 2904, 5804},
        // The copy holds NUL bytes and garbled lines from line 66 on: far
        // fewer "v" lines than its header declares, so it is refused.
        {"bunny.smf", false, 0, 0},
        {"bones.smf", false, 0, 0},
        {"cube.smf", false, 0, 0},
        {"cube_transform.smf", false, 0, 0},
        {"nice8.smf", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ov_IndexFaceSet set;
        EXPECT_EQ(set.readSMFFile(ov_CorpusFile(std::string("smf/") + c.file)), c.ok);
        // The set is new, so a refused file must leave it with no vertices and no faces.
        EXPECT_EQ(set.getPosSize(), c.vertices);
        EXPECT_EQ(set.getFaceSize(), c.faces);
    }
    // Why each refusal happens.
    struct Refusal {
        const char* file;
        int code;
    } refusals[] = {
        {"bunny.smf", 6},  // fewer vertices than declared
        {"bones.smf", 7},  // "t" lines, no "f" lines: fewer faces than declared
        {"cube.smf", 4},   // no count headers
        {"cube_transform.smf", 4}, {"nice8.smf", 4},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.file);
        ov_IndexFaceSet set;
        // The capture has to exist before the read to collect its report.
        ov_test::ErrorCapture capture;
        EXPECT_FALSE(set.readSMFFile(ov_CorpusFile(std::string("smf/") + r.file)));
        // rfind with position 0 matches only at the very start, which makes it a test for a
        // prefix. The line feed after the number keeps code 4 from matching 40.
        EXPECT_EQ(capture.text().rfind(
                      "ov_SMFParser::readFile -- ErrorCode " + std::to_string(r.code) + "\n", 0),
                  0u);
    }
}

TEST(RDSRead, CubeAndMergePerObject) {
    ov_IndexFaceSet cube;
    ASSERT_TRUE(cube.readRDSFile(fixture("rds/cube.rds"), false));
    EXPECT_EQ(cube.getPosSize(), 8);
    EXPECT_EQ(cube.getFaceSize(), 6);
    EXPECT_EQ(cube.getFaceType(), FACE_QUADS);
    EXPECT_EQ(cube.getPosVec(0), ov_Vector(-0.5, -0.5, -0.5));
    EXPECT_EQ(cube.getPosVec(7), ov_Vector(-0.5, 0.5, 0.5));
    // The order is that of the file's "Pgon 0,3,2,1"; unlike SMF faces, these are neither reversed
    // nor shifted.
    EXPECT_EQ(cube.getFaceData(0), (std::vector<int>{0, 3, 2, 1}));

    // The faces are written counted from 1. The file's fourth vertex repeats its first, so merging
    // turns 4 2 3 into 1 2 3, drops one vertex and moves the second object's numbers down from 5 6
    // 7 to 4 5 6.
    struct Case {
        bool merge;
        int vertices;
        std::vector<std::vector<int>> expected;
    } cases[] = {
        // Within the first object the repeated corner (vertex 3) is the first.
        {true, 6, {{1, 2, 3}, {4, 5, 6}}},
        {false, 7, {{4, 2, 3}, {5, 6, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.merge ? "merge" : "no merge");
        ov_IndexFaceSet set;
        ASSERT_TRUE(set.readRDSFile(fixture("rds/two_objects.rds"), c.merge));
        EXPECT_EQ(set.getPosSize(), c.vertices);
        EXPECT_EQ(faces(set), c.expected);
    }
}

TEST(RDSRead, RefusalsTable) {
    const std::string cube = ov_ReadWholeFile(fixture("rds/cube.rds"));
    // Replaces the first match in a copy of the good file, so each case differs from it in one
    // place. If the fixture no longer held the searched text, replace would throw and the case
    // could not pass unnoticed.
    auto replaced = [&cube](const std::string& from, const std::string& to) {
        std::string text = cube;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        // The code tells which check refused the file. The cube has vertices 0 to 7, so 8 and -3
        // are both index errors (5), while 3 indices under a size of 4 are a count error (6).
        int code;
    } cases[] = {
        {"first line not 3DC", "3DX\n" + cube.substr(cube.find('\n') + 1), 4},
        {"three indices under size 4", replaced("Pgon 0,3,2,1", "Pgon 0,3,2"), 6},
        {"index beyond the vertices", replaced("Pgon 0,3,2,1", "Pgon 0,3,2,8"), 5},
        {"negative index", replaced("Pgon 0,3,2,1", "Pgon 0,-3,2,1"), 5},
        {"mixed polygon sizes", replaced("PgSz 4\n  Pgon 0,3,2,1", "PgSz 3\n  Pgon 0,3,2"), 7},
        {"empty file", "", 4},
    };
    ov_test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_IndexFaceSet set;
        // The good cube is loaded first, so that the last check of the loop can show its 6 faces
        // surviving the refusal.
        ASSERT_TRUE(set.readRDSFile(fixture("rds/cube.rds"), true));
        std::string path = dir.write("bad.rds", c.text);
        // Made after the good read, so the text starts with the report of the bad one.
        ov_test::ErrorCapture capture;
        EXPECT_FALSE(set.readRDSFile(path, true));
        std::string reported = capture.text();
        EXPECT_EQ(reported.rfind(
                      "ov_RDSParser::readFile -- ErrorCode " + std::to_string(c.code) + "\n", 0),
                  0u)
            << reported;
        EXPECT_EQ(set.getFaceSize(), 6);
    }
}

TEST(HRCRead, CubeAndRefusals) {
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.readHRCFile(fixture("hrc/cube.hrc")));
    EXPECT_EQ(set.getPosSize(), 8);
    EXPECT_EQ(set.getFaceSize(), 6);
    EXPECT_EQ(set.getPosVec(6), ov_Vector(5, 5, 5));
    // Taken in the file's order, counted from 0.
    EXPECT_EQ(set.getFaceData(0), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(set.getFaceData(5), (std::vector<int>{3, 0, 4, 7}));

    const std::string cube = ov_ReadWholeFile(fixture("hrc/cube.hrc"));
    auto replaced = [&cube](const std::string& from, const std::string& to) {
        std::string text = cube;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        // Both wrong vertex counts, 9 and 2000000000, end in the same code 6: a huge number is
        // refused as a disagreement like any other.
        int code;
    } cases[] = {
        {"another program's header", "HRCH: Some Other Modeller\n" + cube.substr(cube.find('\n')),
         4},
        {"vertex count disagrees", replaced("vertices   8", "vertices   9"), 6},
        {"huge vertex count", replaced("vertices   8", "vertices   2000000000"), 6},
        {"polygon with 3 of 4 vertices",
         replaced("        [3] vertex  7\n      }\n    }", "      }\n    }"), 8},
        {"polygon count disagrees", replaced("polygons   6", "polygons   7"), 9},
        {"vertex number beyond the vertices", replaced("[3] vertex  7", "[3] vertex  8"), 10},
        {"ends inside the polygons", cube.substr(0, cube.find("[4] nodes")), 5},
    };
    ov_test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.write("bad.hrc", c.text);
        ov_test::ErrorCapture capture;
        // All cases share the set filled from the good cube above, so its 8 vertices have to
        // survive the whole row of refusals.
        EXPECT_FALSE(set.readHRCFile(path));
        std::string reported = capture.text();
        EXPECT_EQ(reported.rfind(
                      "ov_HRCParser::readFile -- ErrorCode " + std::to_string(c.code) + "\n", 0),
                  0u)
            << reported;
        EXPECT_EQ(set.getPosSize(), 8);
    }
    // No target was set, so even the good file is refused.
    ov_HRCParser parser;
    EXPECT_FALSE(parser.readFile(fixture("hrc/cube.hrc")));
}

}  // namespace
