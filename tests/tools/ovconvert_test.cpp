// The converter used as a person would: conversions between the formats,
// what --info says, batches with a failing file, and no half-written output.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/ov_TempFolder.h"
#include "tools/ov_ToolsTestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kConvert = OV_OVCONVERT_PATH;

// The "key: value" lines of --info.
std::map<std::string, std::string> info(const std::string& file, const std::string& dir) {
    ov_test::RunResult r = ov_test::runProgram(kConvert, {"--info", file}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> fields;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        size_t colon = line.find(": ");
        if (colon != std::string::npos) fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return fields;
}

}  // namespace

// Every corpus model through every writable format and back: the faces stay,
// and so do the vertices where both sides can carry them. STL and DXF repeat
// each corner per face (they are read with --merge, and --info counts their
// corners at equal positions once); VRML keeps every vertex; MQO keeps the
// vertices that faces use.
TEST(OvConvert, RoundTripsKeepVertexAndFaceCounts) {
    ov_test::TempFolder dir("ovconvert");
    const char* inputs[] = {"stl/Cube.stl", "dxf/rifle.dxf", "vrml/Wuson.wrl", "mqo/cube.mqo",
                            "smf/cow.smf"};
    for (const char* input : inputs) {
        const std::string in(input);
        const bool cornerListIn = in.rfind("stl/", 0) == 0 || in.rfind("dxf/", 0) == 0;
        const auto original = info(ov_test::corpus(input), dir.path());
        ASSERT_FALSE(original.at("faces").empty()) << input;
        for (const std::string ext : {"stl", "dxf", "wrl", "mqo"}) {
            SCOPED_TRACE(in + " -> " + ext);
            const std::string out = dir.file("out." + ext);
            std::vector<std::string> args{ov_test::corpus(input), out};
            if (cornerListIn) args.push_back("--merge");
            ov_test::RunResult r = ov_test::runProgram(kConvert, args, dir.path());
            ASSERT_EQ(r.status, 0) << r.err;
            const auto back = info(out, dir.path());
            EXPECT_EQ(back.at("faces"), original.at("faces"));
            // cow.smf holds one vertex no face uses, which MQO leaves out.
            const bool sameVertices =
                cornerListIn || ext == "wrl" || (ext == "mqo" && in != "smf/cow.smf");
            if (sameVertices) {
                EXPECT_EQ(back.at("vertices"), original.at("vertices"));
                EXPECT_EQ(back.at("closed 2-manifold"), original.at("closed 2-manifold"));
            }
        }
    }
}

TEST(OvConvert, BinaryStlAndTrianglesOption) {
    ov_test::TempFolder dir("ovconvert");
    // A quadrilateral mesh: binary STL holds triangles, twice as many faces.
    const std::string in = ov_test::corpus("dxf/PinkEggFromLW.dxf");
    const auto quads = info(in, dir.path());
    ASSERT_EQ(quads.at("faces"), "288 quadrilaterals");
    ov_test::RunResult r =
        ov_test::runProgram(kConvert, {in, dir.file("egg.stl"), "--binary"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(info(dir.file("egg.stl"), dir.path()).at("faces"), "576 triangles");
    EXPECT_EQ(fs::file_size(dir.file("egg.stl")), 84u + 50u * 576u);
    r = ov_test::runProgram(kConvert, {in, dir.file("egg.wrl"), "--triangles"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(info(dir.file("egg.wrl"), dir.path()).at("faces"), "576 triangles");
}

TEST(OvConvert, InfoOfABoxAndAnOpenMesh) {
    ov_test::TempFolder dir("ovconvert");
    const auto box = info(ov_test::corpus("stl/Cube.stl"), dir.path());
    EXPECT_EQ(box.at("format"), "STL");
    EXPECT_EQ(box.at("vertices"), "8");
    EXPECT_EQ(box.at("faces"), "12 triangles");
    EXPECT_EQ(box.at("bounds"), "(0, 0, 0) to (2, 2, 2)");
    EXPECT_EQ(box.at("size"), "2 x 2 x 2");
    EXPECT_EQ(box.at("edges"),
              "18 (0 on one face, 0 on more than two, 0 between faces that disagree in "
              "orientation)");
    EXPECT_EQ(box.at("closed 2-manifold"), "yes");
    EXPECT_EQ(box.at("materials"), "0");

    const auto open = info(ov_test::corpus("stl/sphereWithHole.stl"), dir.path());
    EXPECT_EQ(open.at("closed 2-manifold").rfind("no (", 0), 0u) << open.at("closed 2-manifold");
    EXPECT_EQ(open.at("edges").rfind("432 (9 on one face,", 0), 0u) << open.at("edges");
    // A mesh the half-edge builder accepts, with a hole: a grid of 2 x 2 quads.
    const std::string grid = dir.write(
        "grid.smf",
        "#$vertices 9\n#$faces 8\n"
        "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\nv 0 2 0\nv 1 2 0\nv 2 2 0\n"
        "f 1 2 5\nf 1 5 4\nf 2 3 6\nf 2 6 5\nf 4 5 8\nf 4 8 7\nf 5 6 9\nf 5 9 8\n");
    const auto open2 = info(grid, dir.path());
    EXPECT_EQ(open2.at("faces"), "8 triangles");
    EXPECT_EQ(open2.at("closed 2-manifold"), "no (open: 8 edges on one face only)");

    EXPECT_EQ(info(ov_test::corpus("mqo/dice.mqo"), dir.path()).at("materials"), "1");

    const auto skinned = info(ov_test::corpus("x/BCN_Epileptic.X"), dir.path());
    EXPECT_EQ(skinned.at("format"), "DirectX");
    EXPECT_EQ(skinned.at("animation"), "57 animated frames of 57");
    const auto walk = info(ov_test::corpus("bvh/cmu_12_01_walk.bvh"), dir.path());
    EXPECT_EQ(walk.at("joints"), "38");
    EXPECT_EQ(walk.at("animation"), "524 frames of 0.0083333 s");
    EXPECT_EQ(walk.at("mesh"), "none");
}

TEST(OvConvert, BatchGoesOnPastAFailureAndReportsIt) {
    ov_test::TempFolder dir("ovconvert");
    const std::string out = dir.file("out");
    ov_test::RunResult r =
        ov_test::runProgram(kConvert,
                            {ov_test::corpus("stl/Cube.stl"), ov_test::corpus("dxf/points.dxf"),
                             ov_test::corpus("stl/triangle.stl"), "-o", out, "--to", "dxf"},
                            dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(fs::exists(out + "/Cube.dxf"));
    EXPECT_TRUE(fs::exists(out + "/triangle.dxf"));
    EXPECT_FALSE(fs::exists(out + "/points.dxf"));
    EXPECT_NE(r.err.find("points.dxf: cannot read as DXF: ov_DXFParser::readFile code"),
              std::string::npos)
        << r.err;
    // Nothing but the two results: no temporary files left behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(out)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);
}

TEST(OvConvert, AFailedWriteLeavesNoOutputAndKeepsAnOldOne) {
    ov_test::TempFolder dir("ovconvert");
    // A target folder that does not exist: nothing can be written.
    ov_test::RunResult r = ov_test::runProgram(
        kConvert, {ov_test::corpus("stl/Cube.stl"), dir.file("missing/cube.stl")}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write as STL"), std::string::npos) << r.err;
    // A broken input leaves the existing target as it was.
    const std::string target = dir.write("keep.stl", "old contents");
    r = ov_test::runProgram(kConvert, {ov_test::corpus("vrml/materials_vrml1.wrl"), target},
                            dir.path());
    EXPECT_EQ(r.status, 1);
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "old contents");
}

TEST(OvConvert, CommandLineErrors) {
    ov_test::TempFolder dir("ovconvert");
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--help"}, 0},
        {{}, 2},
        {{"--bogus", "a.stl"}, 2},
        {{"a.stl"}, 2},                                                // no output
        {{"a.stl", "b.stl", "c.stl"}, 2},                              // several inputs without -o
        {{"a.stl", "-o", dir.file("x")}, 2},                           // -o without --to
        {{"a.stl", "-o", "x", "--to", "bvh"}, 2},                      // not a written format
        {{ov_test::corpus("stl/Cube.stl"), dir.file("cube.obj")}, 1},  // unknown output
        {{dir.file("none.stl"), dir.file("out.stl")}, 1},              // no such file
    };
    for (const Case& c : cases) {
        ov_test::RunResult r = ov_test::runProgram(kConvert, c.args, dir.path());
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(r.status, c.status) << joined << "\n" << r.err;
        if (c.status == 0) {
            EXPECT_NE(r.out.find("usage: ovconvert"), std::string::npos);
        }
    }
}
