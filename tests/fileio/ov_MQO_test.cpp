/*
 * Checks the reading and writing of MQO text, from the header to the finished shape. Small texts
 * are built in memory, parsed into a face set or a texture, and compared with exact faces,
 * materials, coordinates and error reports. A file face a, b, c, d is stored as c, b, a and c, a,
 * d with t flipped to 1 - t; faces are then filtered by material, unused vertices dropped and seam
 * vertices split. The writer reverses faces in its turn, so a round trip keeps the winding. An
 * ErrorCapture has to exist before the call whose reports it collects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "appearance/ov_Material.h"
#include "fileio/ov_FileTestSupport.h"
#include "fileio/ov_MQOOut.h"
#include "fileio/ov_MQOParser.h"
#include "fileio/ov_SolidFileSupport.h"
#include "image/ov_IFSTexture.h"
#include "image/ov_Image.h"
#include "image/ov_MeshTexture.h"
#include "shape/ov_IndexFaceSet.h"
#include "support/ov_ErrorCapture.h"

namespace {

using ov_test::ErrorCapture;

const std::string kHeader = "Metasequoia Document\nFormat Text Ver 1.0\n\n";

// An MQO text with one object "obj" of the given vertex and face lines.
std::string objectText(const std::vector<std::string>& vertexLines,
                       const std::vector<std::string>& faceLines,
                       const std::string& before = std::string()) {
    std::string t = kHeader + before + "Object \"obj\" {\n\tvertex " +
                    std::to_string(vertexLines.size()) + " {\n";
    for (const std::string& v : vertexLines) t += "\t\t" + v + "\n";
    t += "\t}\n\tface " + std::to_string(faceLines.size()) + " {\n";
    for (const std::string& f : faceLines) t += "\t\t" + f + "\n";
    return t + "\t}\n}\nEof\n";
}

const std::vector<std::string> kSquare = {"0 0 0", "1 0 0", "1 1 0", "0 1 0"};

// Lists the faces with the face set's own 0-based indices, whereas the parser's getFaces() and the
// lists given to makeIFSet count from 1: the file's 3 V(0 1 2) is 2, 1, 0 here and 3, 2, 1 there.
std::vector<std::vector<int>> facesOf(const ov_IndexFaceSet& set) {
    std::vector<std::vector<int>> out;
    for (int f = 0; f < set.getFaceSize(); ++f) out.push_back(set.getFaceData(f));
    return out;
}

void expectUV(const std::vector<ov_UVCoord>& got, const std::vector<ov_UVCoord>& want) {
    // A fatal assertion in a helper returns from the helper only. That stops the loop from reading
    // past the shorter list, but the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].s, want[i].s) << "pair " << i;
        EXPECT_FLOAT_EQ(got[i].t, want[i].t) << "pair " << i;
    }
}

// A cube of 8 corners whose six quadrilaterals each take their own sixth of
// the picture, so that every corner meets three different pairs.
std::string atlasCube() {
    // Corners 0 to 3 lie at z = -1 and 4 to 7 at z = 1. Each index occurs in three of the six
    // quads, and each quad has its own strip of u, so there are 8 x 3 = 24 distinct combinations
    // of corner and pair.
    const std::vector<std::string> corners = {"-1 -1 -1", "1 -1 -1", "1 1 -1", "-1 1 -1",
                                              "-1 -1 1",  "1 -1 1",  "1 1 1",  "-1 1 1"};
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::vector<std::string> faces;
    for (int f = 0; f < 6; ++f) {
        // A gap between the sixths keeps the faces' pairs apart.
        const double u0 = f / 6.0 + 0.01, u1 = (f + 1) / 6.0 - 0.01;
        // For f = 1 the strip runs from 1/6 + 0.01 to 2/6 - 0.01, written by std::to_string with
        // six decimals as 0.176667 and 0.323333. Without the gap one strip would end where the
        // next begins, and a corner shared by both could get equal pairs and stay unsplit.
        std::string line = "4 V(";
        for (int k = 0; k < 4; ++k) line += std::to_string(quads[f][k]) + (k < 3 ? " " : ")");
        line += " M(0) UV(" + std::to_string(u0) + " 0 " + std::to_string(u1) + " 0 " +
                std::to_string(u1) + " 1 " + std::to_string(u0) + " 1)";
        faces.push_back(line);
    }
    return objectText(corners, faces);
}

}  // namespace

// ---- Header and chunks -----------------------------------------------------

TEST(MQOHeader, SixTokensOverTheFirstTwoLines) {
    // The geometry is valid, so the header alone decides each row. An empty first line is refused
    // although the right words follow, because it uses up one of the two lines in which the six
    // tokens must stand.
    const std::string body =
        "Object \"obj\" {\n\tvertex 3 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n"
        "\t}\n\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\nEof\n";
    struct Case {
        const char* name;
        std::string header;
        bool ok;
    } cases[] = {
        {"the writer's header", kHeader, true},
        {"CRLF", "Metasequoia Document\r\nFormat Text Ver 1.0\r\n\r\n", true},
        {"tokens after the version are not looked at",
         "Metasequoia Document\nFormat Text Ver 1.0 whatever\n", true},
        {"all six on the first line", "Metasequoia Document Format Text Ver 1.0\n\n", true},
        {"version 1.1", "Metasequoia Document\nFormat Text Ver 1.1\n", false},
        {"case matters", "metasequoia document\nformat text ver 1.0\n", false},
        {"binary format", "Metasequoia Document\nFormat Binary Ver 1.0\n", false},
        {"empty first line", "\nMetasequoia Document\nFormat Text Ver 1.0\n", false},
    };
    ov_test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_IndexFaceSet set;
        ErrorCapture errors;
        const std::string path = dir.write("h.mqo", c.header + body);
        EXPECT_EQ(set.readMQOFile(path, "obj", true, true, false), c.ok);
        EXPECT_EQ(set.getFaceSize(), c.ok ? 1 : 0);
        if (!c.ok) {
            EXPECT_EQ(errors.text(),
                      ErrorCapture::report("ov_MQOParser", "readFile", 3,
                                           "Header Error: " + path +
                                               " is not an MQO \"Format Text Ver 1.0\" file."));
        }
    }
}

TEST(MQOHeader, MissingFileNoTargetAndTextWithoutHeader) {
    ov_test::TempFolder dir;
    ov_IndexFaceSet set;
    ErrorCapture errors;
    const std::string missing = dir.file("missing.mqo");
    EXPECT_FALSE(set.readMQOFile(missing, "obj", true, true, false));
    EXPECT_EQ(errors.take(), ErrorCapture::report("ov_MQOParser", "readFile", 2,
                                                  "File Open Error: " + missing + "."));

    ov_MQOParser parser;
    const std::string text = objectText(kSquare, {"3 V(0 1 2)"});
    // The text is valid and the file exists, so the absent target alone stops both calls, with
    // code 1 under the name of the called method. take() hands over the reports and empties the
    // capture, so the last check can expect an empty text.
    EXPECT_FALSE(parser.readText(text, "obj"));
    EXPECT_FALSE(parser.readFile(dir.write("a.mqo", text), "obj"));
    EXPECT_EQ(errors.take(),
              ErrorCapture::report("ov_MQOParser", "readText", 1, "No Target Error.") +
                  ErrorCapture::report("ov_MQOParser", "readFile", 1, "No Target Error."));

    // Text in memory is not checked for the header.
    parser.setTarget(&set);
    EXPECT_TRUE(parser.readText(text.substr(kHeader.size()), "obj"));
    EXPECT_EQ(set.getFaceSize(), 1);
    EXPECT_EQ(errors.text(), "");
}

TEST(MQOChunks, StructureTable) {
    const std::string good =
        "\tvertex 3 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t}\n"
        "\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n";
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        // Index reports carry no line number and compare with the vertices actually read: 3 is
        // outside 0 to 2, and an object without a vertex chunk has 0 vertices. An index too large
        // for 32 bits gets the same report instead of wrapping into range.
        std::string error;  // readText's report, when it fails
    } cases[] = {
        {"unknown chunks and their lines are skipped",
         "TrialNoise {\n}\nScene {\n\tdirlights 1 {\n\t\tlight {\n\t\t\tdir 0 0 1\n\t\t}\n\t}\n}\n"
         "Object \"obj\" {\n\tvertexattr {\n\t\tuid {\n\t\t\t1\n\t\t}\n\t}\n" +
             good + "}\nEof\n",
         true, ""},
        {"an empty chunk on one line", "Empty { }\nObject \"obj\" {\n" + good + "}\n", true, ""},
        {"other objects are skipped, also with the same vertex chunks",
         "Object \"other\" {\n\tvertex 1 {\n\t\tx\n\t}\n\tface 1 {\n\t\t9 V(0)\n\t}\n}\n"
         "Object \"obj\" {\n" +
             good + "}\n",
         true, ""},
        {"text after the last line break is not read", "Object \"obj\" {\n" + good + "}\nEof", true,
         ""},
        {"the object is missing", "Object \"obj2\" {\n" + good + "}\n", false,
         ErrorCapture::report("ov_MQOParser", "readText", 8,
                              "Object Error: line 10: no object \"obj\".")},
        {"the name differs in case", "Object \"OBJ\" {\n" + good + "}\n", false,
         ErrorCapture::report("ov_MQOParser", "readText", 8,
                              "Object Error: line 10: no object \"obj\".")},
        {"the input ends inside the object", "Object \"obj\" {\n" + good, false,
         ErrorCapture::report("ov_MQOParser", "readText", 2,
                              "Chunk Error: line 9: the input ends inside the chunk \"Object\".")},
        {"a closing brace too many", "Object \"obj\" {\n" + good + "}\n}\n", false,
         ErrorCapture::report("ov_MQOParser", "readText", 2,
                              "Chunk Error: line 11: a closing brace without an open chunk.")},
        {"a negative face count", "Object \"obj\" {\n\tvertex 0 {\n\t}\n\tface -1 {\n\t}\n}\n",
         false,
         ErrorCapture::report("ov_MQOParser", "readText", 3,
                              "Face Count Error: line 4: negative face count \"-1\".")},
        {"a vertex chunk of 8 holding 7",
         "Object \"obj\" {\n\tvertex 8 {\n"
         "\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t\t1 1 0\n\t\t0 0 1\n\t\t1 0 1\n\t\t0 1 1\n\t}\n"
         "\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\n",
         false,
         ErrorCapture::report("ov_MQOParser", "readText", 4,
                              "Vertex Count Error: line 10: 8 vertices declared, 7 read.")},
        {"a vertex chunk declaring 10^9",
         "Object \"obj\" {\n\tvertex 1000000000 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t}\n}\n",
         false,
         ErrorCapture::report("ov_MQOParser", "readText", 4,
                              "Vertex Count Error: line 6: 1000000000 vertices declared, 3 read.")},
        {"a vertex chunk that never closes before the faces",
         "Object \"obj\" {\n\tvertex 1000000000 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n", false,
         ErrorCapture::report("ov_MQOParser", "readText", 2,
                              "Chunk Error: line 5: the input ends inside the chunk \"vertex\".")},
        {"faces past the vertex count",
         "Object \"obj\" {\n\tvertex 3 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t}\n"
         "\tface 1 {\n\t\t3 V(0 1 3)\n\t}\n}\n",
         false,
         ErrorCapture::report(
             "ov_MQOParser", "readText", 9,
             "Index Error: a face names a vertex outside the 3 vertices of the object.")},
        {"faces without a vertex chunk", "Object \"obj\" {\n\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\n",
         false,
         ErrorCapture::report(
             "ov_MQOParser", "readText", 9,
             "Index Error: a face names a vertex outside the 0 vertices of the object.")},
        {"a huge index",
         "Object \"obj\" {\n" + good.substr(0, good.find("\tface")) +
             "\tface 1 {\n\t\t3 V(0 1 99999999999999)\n\t}\n}\n",
         false,
         ErrorCapture::report(
             "ov_MQOParser", "readText", 9,
             "Index Error: a face names a vertex outside the 3 vertices of the object.")},
        {"a negative index",
         "Object \"obj\" {\n" + good.substr(0, good.find("\tface")) +
             "\tface 1 {\n\t\t3 V(0 -1 2)\n\t}\n}\n",
         false,
         ErrorCapture::report(
             "ov_MQOParser", "readText", 9,
             "Index Error: a face names a vertex outside the 3 vertices of the object.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_IndexFaceSet set;
        ov_MQOParser parser;
        parser.setTarget(&set);
        ErrorCapture errors;
        EXPECT_EQ(parser.readText(c.text, "obj"), c.ok);
        EXPECT_EQ(errors.text(), c.error);
        EXPECT_EQ(set.getFaceSize(), c.ok ? 1 : 0);
    }
}

TEST(MQOChunks, NestingDepthIsBounded) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "a {\n";
    ov_IndexFaceSet set;
    ov_MQOParser parser;
    parser.setTarget(&set);
    ErrorCapture errors;
    EXPECT_FALSE(parser.readText(deep, "obj"));
    EXPECT_EQ(errors.text(), ErrorCapture::report("ov_MQOParser", "readText", 2,
                                                  "Chunk Error: line 65: chunks nested deeper "
                                                  "than 64."));
    // 64 levels are fine.
    std::string ok;
    // 62 outer levels plus Object plus vertex or face make exactly 64, the deepest nesting
    // accepted. The same parser has just failed with 64 levels open, so this also requires each
    // read to start from depth zero.
    for (int i = 0; i < 62; ++i) ok += "a {\n";
    ok += objectText(kSquare, {"3 V(0 1 2)"}).substr(kHeader.size());
    for (int i = 0; i < 62; ++i) ok += "}\n";
    EXPECT_TRUE(parser.readText(ok, "obj"));
}

// ---- Lines -----------------------------------------------------------------

TEST(MQOLines, FaceLineTable) {
    // The winding is turned round and a quadrilateral is cut along a-c; the pairs move with their
    // corners. For UV(0 0 1 0 1 1 0 1) corner c has (1, 1) and is stored first as (1, 0); then b,
    // (1, 0) in the file, gives (1, 1), a gives (0, 1) and d gives (0, 0).
    struct Case {
        const char* name;
        std::string line;
        bool ok;
        // In the row with V(1 2 3) file vertex 0 is unused. Counted from 1 and reversed, the face
        // is 4, 3, 2, and dropping the unused vertex makes it 3, 2, 1.
        std::vector<std::vector<int>> faces;  // 1-based, before compaction (all used)
        std::vector<int> materials;
        // One list for each stored triangle, empty when the face has no usable pairs. Three pairs
        // on a quadrilateral are dropped without failing the read, while an odd count of numbers
        // or a word among them refuses it.
        std::vector<std::vector<ov_UVCoord>> uv;
    } cases[] = {
        {"triangle", "3 V(0 1 2)", true, {{3, 2, 1}}, {-1}, {{}}},
        {"quadrilateral with material and pairs",
         "4 V(0 1 2 3) M(1) UV(0 0 1 0 1 1 0 1)",
         true,
         {{3, 2, 1}, {3, 1, 4}},
         {1, 1},
         {{{1, 0}, {1, 1}, {0, 1}}, {{1, 0}, {0, 1}, {0, 0}}}},
        {"triangle pairs are exchanged like the indices",
         "3 V(1 2 3) UV(0.25 0 0.5 0.5 1 1)",
         true,
         {{3, 2, 1}},
         {-1},
         {{{1, 0}, {0.5, 0.5}, {0.25, 1}}}},
        {"items in any order, others skipped",
         "3 COL(7 7 7) UV(0 0 0 0 0 0) M(2) V(0 1 2) x",
         true,
         {{3, 2, 1}},
         {2},
         {{{0, 1}, {0, 1}, {0, 1}}}},
        {"quadrilateral with three pairs gets none",
         "4 V(0 1 2 3) UV(0 0 1 0 1 1)",
         true,
         {{3, 2, 1}, {3, 1, 4}},
         {-1, -1},
         {{}, {}}},
        {"two vertices", "2 V(0 1)", false, {}, {}, {}},
        {"five vertices", "5 V(0 1 2 3 0)", false, {}, {}, {}},
        {"fewer indices than the count", "3 V(0 1)", false, {}, {}, {}},
        {"no V item", "3 M(0)", false, {}, {}, {}},
        {"count not an integer", "three V(0 1 2)", false, {}, {}, {}},
        {"V without closing parenthesis", "3 V(0 1 2", false, {}, {}, {}},
        {"index not an integer", "3 V(0 1.5 2)", false, {}, {}, {}},
        {"M with two numbers", "3 V(0 1 2) M(1 2)", false, {}, {}, {}},
        {"odd UV count", "3 V(0 1 2) UV(0 0 1 0 1)", false, {}, {}, {}},
        {"UV not a number", "3 V(0 1 2) UV(0 0 1 0 a 1)", false, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_IndexFaceSet set;
        ov_MQOParser parser;
        parser.setTarget(&set);
        parser.setSplitSeams(false);
        ErrorCapture errors;
        EXPECT_EQ(parser.readText(objectText(kSquare, {c.line}), "obj"), c.ok);
        if (!c.ok) {
            // Only the start of the report is compared here; TwoVertexFaceMessage checks one full
            // wording. The line is 12 because the tested face is the first one after four
            // vertices.
            EXPECT_NE(errors.text().find("ov_MQOParser::readText -- ErrorCode 6\nFace Error: "
                                         "line 12: "),
                      std::string::npos)
                << errors.text();
            continue;
        }
        EXPECT_EQ(errors.text(), "");
        EXPECT_EQ(parser.getFaces(), c.faces);
        EXPECT_EQ(parser.getFaceMaterials(), c.materials);
        ASSERT_EQ(parser.getFaceUVs().size(), c.uv.size());
        for (size_t i = 0; i < c.uv.size(); ++i) expectUV(parser.getFaceUVs()[i], c.uv[i]);
    }
}

TEST(MQOLines, TwoVertexFaceMessage) {
    ov_IndexFaceSet set;
    ov_MQOParser parser;
    parser.setTarget(&set);
    ErrorCapture errors;
    EXPECT_FALSE(parser.readText(objectText(kSquare, {"3 V(0 1 2)", "2 V(0 1)"}), "obj"));
    EXPECT_EQ(errors.text(), ErrorCapture::report("ov_MQOParser", "readText", 6,
                                                  "Face Error: line 13: a face of 2 vertices (3 "
                                                  "or 4 are read)."));
}

TEST(MQOLines, VertexLineTable) {
    struct Case {
        const char* line;
        bool ok;
        ov_Vector v;
    } cases[] = {
        {"1.5 -2 3e2", true, {1.5, -2, 300}},
        {"1,2,3", true, {1, 2, 3}},
        {"1 2", false, {}},
        {"1 2 3 4", false, {}},
        {"1 2 x", false, {}},
        {"+1 2 3", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ov_IndexFaceSet set;
        ov_MQOParser parser;
        parser.setTarget(&set);
        ErrorCapture errors;
        const std::vector<std::string> vertices = {c.line, "0 0 0", "0 1 0"};
        EXPECT_EQ(parser.readText(objectText(vertices, {"3 V(0 1 2)"}), "obj"), c.ok);
        if (c.ok) {
            EXPECT_EQ(parser.getVertices()[0], c.v);
        } else {
            EXPECT_EQ(errors.text(), ErrorCapture::report(
                                         "ov_MQOParser", "readText", 5,
                                         "Vertex Error: line 6: \"" + std::string(c.line) + "\"."));
        }
    }
}

TEST(MQOLines, MaterialLinesBecomeThePalette) {
    // Material a shows the rule: each colour is col times its factor, so amb(0.6) with col(0.5 1
    // 0.25 0.5) gives (0.3, 0.6, 0.15). The fourth col value becomes alpha and power the
    // shininess. Items may come in any order, with commas or blanks between the numbers.
    const std::string materials =
        "Material 3 {\n"
        "\t\"a\" shader(3) col(0.5 1 0.25 0.5) dif(0.8) amb(0.6) emi(0.1) spc(0.2) power(5) "
        "tex(\"a.png\")\n"
        "\t\"b\" power(30.5) col(1, 0, 0, 1) dif(1)\n"
        "\t\"c\"\n"
        "}\n";
    ov_IndexFaceSet set;
    ov_MQOParser parser;
    parser.setTarget(&set);
    ASSERT_TRUE(parser.readText(objectText(kSquare, {"3 V(0 1 2) M(1)"}, materials), "obj"));
    ASSERT_EQ(set.getPaletteSize(), 3);
    EXPECT_EQ(set.getMaterialMode(), MATERIAL_MODE_SINGLE);
    EXPECT_EQ(set.getElemMaterialID(0), 1);

    ov_Material a;
    a.setAlpha(0.5);
    a.setAmbient(0.3, 0.6, 0.15);
    a.setDiffuse(0.4, 0.8, 0.2);
    a.setEmission(0.05, 0.1, 0.025);
    a.setSpecular(0.1, 0.2, 0.05);
    a.setShininess(5);
    ov_Material b;
    b.setAlpha(1);
    b.setAmbient(0, 0, 0);
    b.setDiffuse(1, 0, 0);
    b.setEmission(0, 0, 0);
    b.setSpecular(0, 0, 0);
    b.setShininess(30.5);
    // Absent items: col (0.2, 0.2, 0.2, 1), every factor 0.
    ov_Material c;
    c.setAlpha(1);
    c.setAmbient(0, 0, 0);
    c.setDiffuse(0, 0, 0);
    c.setEmission(0, 0, 0);
    c.setSpecular(0, 0, 0);
    c.setShininess(0);
    EXPECT_EQ(set.getMaterial(0), a);
    EXPECT_EQ(set.getMaterial(1), b);
    EXPECT_EQ(set.getMaterial(2), c);

    // Per-face mode on request, when there is a palette.
    ov_MQOParser perFace;
    perFace.setTarget(&set);
    // Asking for per-face mode is not enough on its own. The second read below has no Material
    // chunk, so it empties the palette and falls back to single mode.
    perFace.setPerFaceMaterials(true);
    ASSERT_TRUE(perFace.readText(objectText(kSquare, {"3 V(0 1 2) M(1)"}, materials), "obj"));
    EXPECT_EQ(set.getMaterialMode(), MATERIAL_MODE_PER_ELEMENT);
    ASSERT_TRUE(perFace.readText(objectText(kSquare, {"3 V(0 1 2) M(1)"}), "obj"));
    EXPECT_EQ(set.getMaterialMode(), MATERIAL_MODE_SINGLE);
    EXPECT_EQ(set.getPaletteSize(), 0);

    struct Bad {
        const char* line;
    } bad[] = {{"\"x\" col(1 1 1)"}, {"\"x\" dif(a)"}, {"\"x\" power(1 2"}};
    for (const Bad& b2 : bad) {
        SCOPED_TRACE(b2.line);
        ErrorCapture errors;
        EXPECT_FALSE(parser.readText(
            objectText(kSquare, {"3 V(0 1 2)"}, "Material 1 {\n" + std::string(b2.line) + "\n}\n"),
            "obj"));
        EXPECT_EQ(errors.text(), ErrorCapture::report(
                                     "ov_MQOParser", "readText", 7,
                                     "Material Error: line 5: \"" + std::string(b2.line) + "\"."));
    }
    // A value out of range is reported by the material and leaves its default.
    ErrorCapture errors;
    // The syntax is right here, so the read goes on: alpha 2 and power 200 are turned down by the
    // setters of ov_Material, and their two reports arrive in the order alpha, shininess.
    EXPECT_TRUE(parser.readText(
        objectText(kSquare, {"3 V(0 1 2)"}, "Material 1 {\n\"x\" col(1 1 1 2) power(200)\n}\n"),
        "obj"));
    EXPECT_EQ(errors.text(),
              ErrorCapture::report("ov_Material", "setAlpha", 1, "Alpha Value Error.") +
                  ErrorCapture::report("ov_Material", "setShininess", 1, "Shininess Value Error."));
}

// ---- Compaction, filtering, seams ------------------------------------------

TEST(MQOBuild, UnusedVerticesAreDropped) {
    ov_IndexFaceSet set;
    // Vertices 1, 2 and 4 are kept in file order and renumbered 0, 1, 2; reversed, the face
    // becomes 2, 1, 0. From (1, 1, 0) over (1, 0, 0) to (0, 0, 0) is clockwise seen from +z, hence
    // the normal (0, 0, -1).
    ASSERT_TRUE(
        set.readMQOData(objectText({"9 9 9", "0 0 0", "1 0 0", "8 8 8", "1 1 0"}, {"3 V(1 2 4)"}),
                        "obj", -1, true, true, false));
    ASSERT_EQ(set.getPosSize(), 3);
    EXPECT_EQ(set.getPosVec(0), ov_Vector(0, 0, 0));
    EXPECT_EQ(set.getPosVec(1), ov_Vector(1, 0, 0));
    EXPECT_EQ(set.getPosVec(2), ov_Vector(1, 1, 0));
    EXPECT_EQ(facesOf(set), (std::vector<std::vector<int>>{{2, 1, 0}}));
    EXPECT_EQ(set.getFaceNormal(0), ov_Vector(0, 0, -1));
}

TEST(MQOBuild, MaterialSelectionKeepsOnlyItsFaces) {
    const std::vector<std::string> vertices = {"0 0 0", "1 0 0", "1 1 0", "0 1 0",
                                               "5 5 5", "6 5 5", "6 6 5"};
    // The quadrilateral counts as two triangles, so material 2 gives 1 + 2 = 3 triangles over the
    // four square corners. Minus one takes all faces, also the last one without an M item: 1 + 1 +
    // 2 + 1 = 5. Material 1 occurs nowhere, and the read still succeeds.
    const std::vector<std::string> faces = {"3 V(0 1 2) M(2)", "3 V(4 5 6) M(0)",
                                            "4 V(0 1 2 3) M(2)", "3 V(4 5 6)"};
    struct Case {
        int material;
        int triangles;
        int vertices;
    } cases[] = {{-1, 5, 7}, {2, 3, 4}, {0, 1, 3}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        ov_IndexFaceSet set;
        ov_MQOParser parser;
        parser.setTarget(&set);
        ASSERT_TRUE(parser.readText(objectText(vertices, faces), "obj", c.material));
        EXPECT_EQ(static_cast<int>(parser.getFaces().size()), c.triangles);
        // Unused vertices are dropped after the faces are chosen; otherwise material 0 would keep
        // all seven vertices and not just its three.
        EXPECT_EQ(static_cast<int>(parser.getVertices().size()), c.vertices);
        if (c.material >= 0) {
            for (int m : parser.getFaceMaterials()) EXPECT_EQ(m, c.material);
        }
        // No face left: the face set keeps what it had (nothing here).
        EXPECT_EQ(set.getFaceSize(), c.triangles);
    }
}

TEST(MQOBuild, CubeSeamsSplitInto24Vertices) {
    const std::string cube = atlasCube();
    for (bool split : {true, false}) {
        SCOPED_TRACE(split);
        ov_IndexFaceSet set;
        // The two triangles of one quad agree on the pairs of the corners they share, so splitting
        // gives 6 x 4 = 24 vertices, not 36. It changes vertices only, and the number of triangles
        // is 12 both times.
        ASSERT_TRUE(set.readMQOData(cube, "obj", -1, true, split, false));
        EXPECT_EQ(set.getPosSize(), split ? 24 : 8);
        EXPECT_EQ(set.getFaceSize(), 12);
    }
    // Each corner of the texture's face set has two copies; the copies sit
    // where their corner is, and every corner of one face has that face's
    // coordinates.
    ov_Image image(64, 64);
    // A 64 x 64 picture needs no larger storage, so the coordinates keep their file values and can
    // be compared with sixths below.
    ov_IFSTexture texture(&image);
    ASSERT_TRUE(texture.readMQOData(reinterpret_cast<const unsigned char*>(cube.data()),
                                    cube.size(), "obj"));
    const ov_IndexFaceSet* set = texture.getIndexFaceSet();
    ASSERT_EQ(set->getPosSize(), 24);
    const std::vector<std::vector<int>>& same = texture.getSameVertices();
    ASSERT_EQ(same.size(), 8u);
    // The original corners keep the numbers 0 to 7 and the copies follow from 8 on: 8 + 8 x 2 =
    // 24. Each list names a corner's copies and not the corner itself.
    for (int v = 0; v < 8; ++v) {
        ASSERT_EQ(same[static_cast<size_t>(v)].size(), 2u);
        for (int copy : same[static_cast<size_t>(v)]) {
            EXPECT_GE(copy, 8);
            EXPECT_EQ(set->getPosVec(copy), set->getPosVec(v));
            // Joined normals: the corner and its copies share one normal.
            EXPECT_EQ(set->getVertexNormal(copy), set->getVertexNormal(v));
        }
    }
    ASSERT_EQ(texture.getTextureCoords().size(), 24u);
    // Triangles 2i and 2i + 1 come from quad i. For f = 5 that is quad 2, whose strip lies between
    // 2/6 and 3/6. The small margin allows for float rounding.
    for (int f = 0; f < 12; ++f) {
        const float u = static_cast<float>((f / 2) / 6.0);
        for (int k = 0; k < 3; ++k) {
            const ov_UVCoord c = texture.getTextureCoord(f, k);
            EXPECT_GE(c.s, u - 1e-5f) << f;
            EXPECT_LE(c.s, u + 1 / 6.0f + 1e-5f) << f;
        }
    }
    // Moving a corner moves its copies too.
    EXPECT_TRUE(texture.moveVPosition(0, ov_Vector(-2, -2, -2), 0));
    // Without this link, moving one corner of a split mesh would tear it open along the seam.
    for (int copy : same[0]) EXPECT_EQ(set->getPosVec(copy), ov_Vector(-2, -2, -2));
}

TEST(MQOBuild, TargetsOfAFailedReadStayAsTheyWere) {
    ov_IndexFaceSet set;
    ov_Material red;
    red.setDiffuse(1, 0, 0);
    ASSERT_TRUE(
        set.readMQOData(objectText(kSquare, {"4 V(0 1 2 3)"}), "obj", -1, true, true, false));
    set.pushPalette(red);
    set.setMaterialMode(MATERIAL_MODE_PER_ELEMENT);
    const std::vector<std::string> bad[] = {
        {"3 V(0 1 2)", "2 V(0 1)"},  // fails while reading
        {"3 V(0 0 0)"},              // one vertex: the face set refuses it
    };
    // Both texts hold a good Material chunk ahead of the bad object, so the new palette has been
    // read by the time the failure shows. It must not reach the target before the geometry is
    // accepted, or red would be replaced while the old faces stay.
    for (const std::vector<std::string>& faces : bad) {
        ErrorCapture errors;
        EXPECT_FALSE(set.readMQOData(
            objectText(kSquare, faces, "Material 1 {\n\"m\" col(0 0 1 1) dif(1)\n}\n"), "obj", -1,
            true, true, false));
        EXPECT_EQ(set.getFaceSize(), 2);
        EXPECT_EQ(set.getPosSize(), 4);
        ASSERT_EQ(set.getPaletteSize(), 1);
        EXPECT_EQ(set.getMaterial(0), red);
        EXPECT_EQ(set.getMaterialMode(), MATERIAL_MODE_PER_ELEMENT);
    }
    ErrorCapture errors;
    // The face 0, 0, 0 is correct as text, but dropping unused vertices leaves it a single vertex,
    // which the face set refuses. That is error 10, raised after reading, and it gives the counts
    // after this reduction: 1 vertex, not 4.
    EXPECT_FALSE(
        set.readMQOData(objectText(kSquare, {"3 V(0 0 0)"}), "obj", -1, true, true, false));
    EXPECT_EQ(errors.text(),
              ErrorCapture::report("ov_MQOParser", "readText", 10,
                                   "Build Error: the shape refused 1 vertices and 1 triangles."));

    ov_MeshTexture mesh;
    ASSERT_TRUE(mesh.setTriNum(1));
    ov_test::TempFolder dir;
    EXPECT_FALSE(mesh.readMQOFile(dir.write("m.mqo", objectText(kSquare, {"2 V(0 1)"})), "obj"));
    EXPECT_EQ(mesh.getTriNum(), 1);
}

// ---- Texture targets -------------------------------------------------------

TEST(MQOTextures, MeshTargetGetsTrianglesWithTheirPairs) {
    ov_test::TempFolder dir;
    const std::string path =
        dir.write("q.mqo", objectText({"0 0 0", "2 0 0", "2 1 0", "0 1 0", "7 7 7"},
                                      {"4 V(0 1 2 3) M(0) UV(0 0 1 0 1 1 0 1)", "3 V(0 2 4)"}));
    ov_MeshTexture mesh;
    ASSERT_TRUE(mesh.setTriNum(5));
    ASSERT_TRUE(mesh.readMQOFile(path, "obj"));
    ASSERT_EQ(mesh.getTriNum(), 3);
    // Stored order c, b, a, d: triangles (c, b, a) and (c, a, d).
    const ov_Vector a(0, 0, 0), b(2, 0, 0), c(2, 1, 0), d(0, 1, 0), e(7, 7, 7);
    const ov_Vector want[3][3] = {{c, b, a}, {c, a, d}, {e, c, a}};
    // A mesh stores a pair for each corner of each triangle, so it needs no seam vertices. The
    // file's c is (1, 1), which becomes (1, 0). The empty third row is all zeros, as expected for
    // the face without a UV item.
    const ov_UVCoord uv[3][3] = {{{1, 0}, {1, 1}, {0, 1}}, {{1, 0}, {0, 1}, {0, 0}}, {}};
    for (int t = 0; t < 3; ++t) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << t << ", " << k);
            EXPECT_EQ(mesh.getVertexPos(t, k), want[t][k]);
            EXPECT_EQ(mesh.getTextureCoord(t, k), uv[t][k]);  // none for the last: (0, 0)
        }
    }
    // The mesh takes faces of every material and needs no image.
    EXPECT_EQ(mesh.getImage(), nullptr);
}

TEST(MQOTextures, FaceSetTextureCoordinatesNeedTheImage) {
    const std::string text = objectText(kSquare, {"4 V(0 1 2 3) UV(0 0 1 0 1 1 0 1)"});
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());

    ov_IFSTexture bare;
    ASSERT_TRUE(bare.readMQOData(bytes, text.size(), "obj"));
    EXPECT_EQ(bare.getIndexFaceSet()->getFaceSize(), 2);
    EXPECT_TRUE(bare.getTextureCoords().empty());

    // A 100 x 30 picture in 128 x 64 storage: (1, 1) becomes (100/128, 30/64).
    ov_Image image(100, 30);
    // The height 30 lies in 64 rows here although 32 would hold it, so the divisor cannot be
    // worked out simply as the next power of two.
    ov_IFSTexture texture(&image);
    ASSERT_TRUE(texture.readMQOData(bytes, text.size(), "obj"));
    // Stored corner 0 of face 0 is file vertex 2, (1, 1) in the file's
    // coordinates, (1, 0) after the flip.
    const ov_UVCoord c = texture.getTextureCoord(0, 0);
    // The flip comes before the scaling. File t = 1 becomes 0 and stays 0 when scaled; scaled
    // first, it would be 30/64 and the flip would give 34/64, a row outside the picture.
    EXPECT_FLOAT_EQ(c.s, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(c.t, 0.0f);
    const ov_UVCoord d = texture.getTextureCoord(1, 2);  // file vertex 3, (0, 1) -> (0, 0)
    EXPECT_FLOAT_EQ(d.s, 0.0f);
    EXPECT_FLOAT_EQ(d.t, 0.0f);
    const ov_UVCoord b = texture.getTextureCoord(0, 1);  // file vertex 1, (1, 0) -> (1, 1)
    EXPECT_FLOAT_EQ(b.s, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(b.t, 30.0f / 64.0f);

    // A new read forgets the old coordinates; a failed one keeps them.
    const std::string plain = objectText(kSquare, {"3 V(0 1 2)"});
    ASSERT_TRUE(texture.readMQOData(reinterpret_cast<const unsigned char*>(plain.data()),
                                    plain.size(), "obj"));
    EXPECT_TRUE(texture.getTextureCoords().empty());
    ASSERT_TRUE(texture.readMQOData(bytes, text.size(), "obj"));
    const std::string broken = objectText(kSquare, {"1 V(0)"});
    ErrorCapture errors;
    EXPECT_FALSE(texture.readMQOData(reinterpret_cast<const unsigned char*>(broken.data()),
                                     broken.size(), "obj"));
    // Four, one for each vertex: the two triangles agree at the corners they share, so nothing was
    // split.
    EXPECT_EQ(texture.getTextureCoords().size(), 4u);
    EXPECT_FALSE(texture.readMQOData(nullptr, 0, "obj"));
}

// ---- Writer ----------------------------------------------------------------

TEST(MQOWrite, ExactTextWithMaterial) {
    std::vector<ov_Vector> v = {{0, 0, 0}, {1.5, 0, 0}, {0, -2, 0.25}, {1, 1, 1}};
    std::vector<std::vector<int>> quad = {{1, 2, 3, 4}};
    ov_IndexFaceSet set;
    // makeIFSet takes indices counted from 1. The writer counts from 0 and reverses the order, so
    // 1, 2, 3, 4 is written as 3 2 1 0, to be turned back by the reader.
    ASSERT_TRUE(set.makeIFSet(&v, &quad));
    ov_Material m;
    m.setAlpha(0.5);
    // Written as dif = 0.4, the largest component, and col = colour / dif = (1, 0.5, 0). The other
    // colours are reduced to their largest component as well, here 0.3, 0 and 0.95. That loses
    // their own hue: reading multiplies by col and would give the ambient colour (0.3, 0.15, 0)
    // for this material.
    m.setDiffuse(0.4, 0.2, 0.0);
    m.setAmbient(0.1, 0.3, 0.2);
    m.setEmission(0, 0, 0);
    m.setSpecular(0.9, 0.9, 0.95);
    m.setShininess(12.345);
    set.pushPalette(m);
    set.setElemMaterialID(0, 0);
    ov_test::TempFolder dir;
    const std::string path = dir.file("w.mqo");
    ASSERT_TRUE(set.writeMQOFile(path));
    EXPECT_EQ(ov_ReadWholeFile(path),
              "Metasequoia Document\n"
              "Format Text Ver 1.0\n"
              "\n"
              "Material 1 {\n"
              "\t\"mate0\" col(1.000 0.500 0.000 0.500) dif(0.400) amb(0.300) emi(0.000) "
              "spc(0.950) power(12.35)\n"
              "}\n"
              "Object \"obj1\" {\n"
              "\tvertex 4 {\n"
              "\t\t0.0000 0.0000 0.0000\n"
              "\t\t1.5000 0.0000 0.0000\n"
              "\t\t0.0000 -2.0000 0.2500\n"
              "\t\t1.0000 1.0000 1.0000\n"
              "\t}\n"
              "\tface 1 {\n"
              "\t\t4 V(3 2 1 0) M(0)\n"
              "\t}\n"
              "}\n"
              "Eof\n");
}

TEST(MQOWrite, WithoutPaletteAndMaterialLineCases) {
    std::vector<ov_Vector> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<std::vector<int>> tri = {{1, 2, 3}};
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.makeIFSet(&v, &tri));
    set.setElemMaterialID(0, 3);  // ignored without a palette
    std::string text;
    // The writer keeps looking at the set and does not copy it: the material pushed further down
    // appears in the second makeText of the same object.
    ov_MQOOut out(&set);
    ASSERT_TRUE(out.makeText(text));
    EXPECT_EQ(text.find("Material"), std::string::npos);
    EXPECT_NE(text.find("\t\t3 V(2 1 0) M(-1)\n"), std::string::npos);

    // Black diffuse writes col 1, 1, 1; components above dif are capped.
    ov_Material black;
    // Dividing the colour by dif would be 0 / 0 here. White with dif 0 reads back as black, since
    // the factor 0 cancels the colour.
    black.setDiffuse(0, 0, 0);
    black.setAlpha(1);
    set.pushPalette(black);
    ASSERT_TRUE(out.makeText(text));
    EXPECT_NE(text.find("\t\"mate0\" col(1.000 1.000 1.000 1.000) dif(0.000)"), std::string::npos)
        << text;

    // The cast picks the constructor: a plain nullptr would fit the face set form and the solid
    // form equally well. A missing source is reported with code 1, a file that cannot be opened
    // with code 2; folders on the way are not created.
    ov_MQOOut none(static_cast<const ov_IndexFaceSet*>(nullptr));
    ov_test::TempFolder dir;
    ErrorCapture errors;
    EXPECT_FALSE(none.writeFile(dir.file("n.mqo")));
    EXPECT_FALSE(set.writeMQOFile(dir.file("no/such/folder.mqo")));
    EXPECT_EQ(errors.text(),
              ErrorCapture::report("ov_MQOOut", "writeFile", 1, "No Source Error.") +
                  ErrorCapture::report("ov_MQOOut", "writeFile", 2,
                                       "File Open Error: " + dir.file("no/such/folder.mqo") + "."));
}

TEST(MQOWrite, RoundTrips) {
    // Triangles: the same vertices and triangles, the same winding.
    std::vector<ov_Vector> v = {{0, 0, 0}, {1.25, 0, 0}, {1, 2.5, 0}, {0, 1, -0.5}, {3, 3, 3}};
    // Each vertex is used, so none is dropped and the numbers can be compared directly. The two
    // reversals cancel out: 1, 2, 3 is written 2 1 0 and read back as 0, 1, 2, counted from zero.
    // The coordinates need at most two decimals and are exact in binary, so the four written
    // decimals lose nothing.
    std::vector<std::vector<int>> tris = {{1, 2, 3}, {1, 3, 4}, {2, 5, 3}};
    std::vector<int> ids = {0, 1, 0};
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.makeIFSet(&v, &tris, &ids));
    ov_Material m0, m1;
    m0.setDiffuse(0.5, 0.25, 1);
    m1.setDiffuse(0, 1, 0);
    set.pushPalette(m0);
    set.pushPalette(m1);
    ov_test::TempFolder dir;
    const std::string path = dir.file("t.mqo");
    ASSERT_TRUE(set.writeMQOFile(path));
    ov_IndexFaceSet back;
    ASSERT_TRUE(back.readMQOFile(path, "obj1", true, true, true));
    ASSERT_EQ(back.getPosSize(), set.getPosSize());
    for (int i = 0; i < set.getPosSize(); ++i) EXPECT_EQ(back.getPosVec(i), set.getPosVec(i));
    EXPECT_EQ(facesOf(back), facesOf(set));
    for (int f = 0; f < set.getFaceSize(); ++f) {
        EXPECT_EQ(back.getFaceNormal(f), set.getFaceNormal(f));
        EXPECT_EQ(back.getElemMaterialID(f), ids[static_cast<size_t>(f)]);
    }
    ASSERT_EQ(back.getPaletteSize(), 2);
    // Only the diffuse colour is compared. The other colours go out as one number each and come
    // back multiplied by col, so they need not return unchanged.
    EXPECT_EQ(back.getMaterial(1).getDiffuse(), m1.getDiffuse());

    // Quadrilaterals come back as two triangles each, with the same winding.
    std::vector<ov_Vector> qv = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    std::vector<std::vector<int>> quads = {{1, 2, 3, 4}, {2, 5, 6, 3}};
    ov_IndexFaceSet qset;
    ASSERT_TRUE(qset.makeIFSet(&qv, &quads));
    ASSERT_TRUE(qset.writeMQOFile(path));
    ASSERT_TRUE(back.readMQOFile(path, "obj1", true, true, false));
    EXPECT_EQ(back.getFaceType(), FACE_TRIANGLES);
    EXPECT_EQ(back.getPosSize(), 6);
    // Written as 4 V(3 2 1 0) and 4 V(2 5 4 1), read back in the order c, b, a, d.
    EXPECT_EQ(facesOf(back),
              (std::vector<std::vector<int>>{{1, 2, 3}, {1, 3, 0}, {4, 5, 2}, {4, 2, 1}}));
    // The quad 0, 1, 2, 3 comes back as 1, 2, 3 and 1, 3, 0: the start moves to the second corner,
    // while the direction, and so the normal, stays.
    EXPECT_EQ(back.getFaceNormal(0), ov_Vector(0, 0, 1));
}

// ---- Entry points ----------------------------------------------------------

TEST(MQOEntryPoints, SlotNineAndTheMaterialForm) {
    ov_test::TempFolder dir;
    const std::string path =
        dir.write("e.mqo", objectText(kSquare, {"3 V(0 1 2) M(0)", "3 V(0 2 3) M(1)"},
                                      "Material 2 {\n\"a\" dif(1)\n\"b\" dif(0.5)\n}\n"));
    ov_IndexFaceSet set;
    ov_ParserData* shape = &set;
    ASSERT_TRUE(shape->readMQOFile(path, "obj", true, true, true));
    EXPECT_EQ(set.getFaceSize(), 2);
    EXPECT_EQ(set.getMaterialMode(), MATERIAL_MODE_PER_ELEMENT);
    // The sixth argument makes this the form with a material number. Only 3 V(0 2 3) M(1) is read,
    // in single mode as the last argument asks, and its id stays 1 and is not renumbered to 0.
    ASSERT_TRUE(set.readMQOFile(path, "obj", 1, true, true, false));
    EXPECT_EQ(set.getFaceSize(), 1);
    EXPECT_EQ(set.getElemMaterialID(0), 1);
    EXPECT_EQ(set.getMaterialMode(), MATERIAL_MODE_SINGLE);

    ov_Image image(8, 8);
    ov_IFSTexture texture(&image);
    // Choosing material 0 limits the faces but not the palette: both materials stay, so the ids of
    // the faces still point to their own entries.
    ASSERT_TRUE(texture.readMQOFile(path, "obj", 0));
    EXPECT_EQ(texture.getIndexFaceSet()->getFaceSize(), 1);
    EXPECT_EQ(texture.getIndexFaceSet()->getPaletteSize(), 2);
}

// ---- Sample files ----------------------------------------------------------

TEST(MQOCorpus, EveryObjectOfEveryFile) {
    // The two vertex counts differ by the copies made at seams. The cube gains 12 and reaches 20,
    // four short of the 24 of atlasCube(), where no two faces share a pair. The objects of isu.mqo
    // gain none. Refused rows hold zeros, which fits because each read starts with a new target.
    struct Case {
        const char* file;
        std::string object;
        bool ok;
        int triangles;   // faces of 3 and 4 vertices, the latter split in two
        int vertices;    // used vertices, without seam splitting
        int splitCount;  // with seam splitting
    } cases[] = {
        {"cube.mqo", "obj1", true, 12, 8, 20},
        {"dice.mqo", "obj1", true, 12, 8, 22},
        {"trialnoise.mqo", "obj1", true, 12, 8, 20},
        // Shift_JIS names, given as their bytes.
        {"isu.mqo", "\x83\x43\x83\x58", true, 112, 82, 82},
        {"isu.mqo", "\x90\xda\x91\xb1", true, 90, 68, 68},
        {"isu.mqo", "\x83\x4e\x83\x62\x83\x56\x83\x87\x83\x93", true, 34, 24, 24},
        // The same names in UTF-8 select nothing.
        {"isu.mqo", "\xe3\x82\xa4\xe3\x82\xb9", false, 0, 0, 0},
        {"heisi.mqo", "hear-head", true, 26, 31, 62},
        {"heisi.mqo", "hat-head", true, 48, 31, 34},
        {"heisi.mqo", "head-body", true, 56, 38, 57},
        {"heisi.mqo", "sdef:body", true, 296, 177, 280},
        {"heisi.mqo", "mant-body", true, 66, 29, 41},
        {"heisi.mqo", "bone:body", false, 0, 0, 0},  // faces of 2 vertices
        {"heisi.mqo", "anchor|body", true, 184, 120, 144},
        {"medaka.mqo", "obj1", true, 58, 51, 51},
        {"medaka.mqo", "obj2", true, 200, 102, 102},
        {"medaka.mqo", "obj3", true, 200, 102, 102},
        {"miku01.mqo", "miku", true, 2103, 1214, 1767},
        {"miku01.mqo", "negi", true, 96, 52, 52},
        {"miku01.mqo", "R_arm", true, 172, 98, 142},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " " << c.object);
        const std::string path = ov_CorpusFile(std::string("mqo/") + c.file);
        for (bool split : {false, true}) {
            ov_IndexFaceSet set;
            EXPECT_EQ(set.readMQOFile(path, c.object, true, split, false), c.ok);
            EXPECT_EQ(set.getFaceSize(), c.triangles);
            EXPECT_EQ(set.getPosSize(), split ? c.splitCount : c.vertices);
        }
        ov_MeshTexture mesh;
        EXPECT_EQ(mesh.readMQOFile(path, c.object), c.ok);
        EXPECT_EQ(mesh.getTriNum(), c.triangles);
    }
}

TEST(MQOCorpus, VersionOneOneFileIsRefusedForEveryObject) {
    const std::string path = ov_CorpusFile("mqo/autocsg_sample.mqo");
    // The header is refused before names are looked up, so each object gives the same report with
    // code 3 and not the missing-object report with code 8.
    for (const char* object : {"mugcup:SUB", "cup_base:SUB", "obj1:UNION", "out:CYLINDER", "mug",
                               "in:CYLINDER", "mug_hole:CYLINDER", "cutout:SUB", "hole:AND",
                               "sub1:SPHERE", "clampbox:BOX", "sub3:CYLINDER"}) {
        SCOPED_TRACE(object);
        ov_IndexFaceSet set;
        ErrorCapture errors;
        EXPECT_FALSE(set.readMQOFile(path, object, true, true, false));
        EXPECT_EQ(errors.text(),
                  ErrorCapture::report(
                      "ov_MQOParser", "readFile", 3,
                      "Header Error: " + path + " is not an MQO \"Format Text Ver 1.0\" file."));
    }
}

TEST(MQOCorpus, DiceMaterialAndCoordinates) {
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.readMQOFile(ov_CorpusFile("mqo/dice.mqo"), "obj1", true, true, false));
    ASSERT_EQ(set.getPaletteSize(), 1);
    // col(1 1 1 1) dif(0.800) amb(0.600) emi(0.100) spc(0.000) power(5.00)
    const ov_Material& m = set.getMaterial(0);
    EXPECT_FLOAT_EQ(m.getDiffuse().getR(), 0.8f);
    EXPECT_FLOAT_EQ(m.getAmbient().getG(), 0.6f);
    EXPECT_FLOAT_EQ(m.getEmission().getB(), 0.1f);
    EXPECT_FLOAT_EQ(m.getShininess(), 5.0f);
    for (int f = 0; f < set.getFaceSize(); ++f) EXPECT_EQ(set.getElemMaterialID(f), 0);
    // The first face, 4 V(0 2 3 1): stored 3, 2, 0, 1 -> triangles (3, 2, 0)
    // and (3, 0, 1) before renumbering; no vertex is unused, so the numbers
    // stay (the first corners have not been split yet).
    EXPECT_EQ(set.getFaceData(0), (std::vector<int>{3, 2, 0}));
    // The decimals are rounded to float before the comparison, since 74.9999 has no exact binary
    // form; 75 has one and needs no cast.
    EXPECT_EQ(set.getPosVec(3),
              ov_Vector(static_cast<float>(74.9999), static_cast<float>(-74.9999), 75.0));
}

TEST(MQOChunks, ObjectNamesAreComparedByteForByte) {
    // Shift_JIS names whose second bytes are a backslash (0x5C) and "|"
    // (0x7C): nothing is decoded, escaped or converted.
    const std::string names[] = {"\x83\x5c", "\x95\x5c\x8e\xa6", "\x83\x7c\x83\x8a"};
    std::string text = kHeader;
    for (size_t i = 0; i < 3; ++i) {
        // The three objects differ in the z of their first vertex, 0, 1 and 2, so the position
        // read back tells which name was matched.
        text += "Object \"" + names[i] + "\" {\n\tvertex 3 {\n\t\t0 0 " + std::to_string(i) +
                "\n\t\t1 0 0\n\t\t0 1 0\n\t}\n\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\n";
    }
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ov_IndexFaceSet set;
        ASSERT_TRUE(set.readMQOData(text, names[i], -1, true, true, false));
        EXPECT_EQ(set.getPosVec(0), ov_Vector(0, 0, static_cast<double>(i)));
    }
    ov_IndexFaceSet set;
    // A name has to match in full. The first try is only the lead byte of two of the names, the
    // second doubles the backslash as an escape would, and neither finds an object.
    EXPECT_FALSE(set.readMQOData(text, "\x83", -1, true, true, false));
    EXPECT_FALSE(set.readMQOData(text, "\x83\x5c\x5c", -1, true, true, false));
    EXPECT_FALSE(set.readMQOData(text, "\xe3\x82\xbd", -1, true, true, false));  // UTF-8
}

TEST(MQOLines, FileLinesAreCutAfter510Bytes) {
    // Two tabs, 507 bytes of vertex and the line feed are one piece of 510
    // bytes; a longer vertex line arrives as two lines, neither of them a
    // vertex.
    for (size_t length : {507u, 520u}) {
        SCOPED_TRACE(length);
        std::string line = "1 2 3";
        // The blanks go in after the 1, so the line holds the same three numbers at any length.
        // With 520 bytes, two tabs and the line feed there are 523: the first piece of 510 holds
        // only the 1, the remaining 13 hold the 2 and the 3.
        line.insert(2, length - line.size(), ' ');
        ASSERT_EQ(line.size(), length);
        const std::string text = objectText({line, "0 0 0", "0 1 0"}, {"3 V(0 1 2)"});
        ov_test::TempFolder dir;
        ov_IndexFaceSet set;
        ErrorCapture errors;
        EXPECT_EQ(set.readMQOFile(dir.write("l.mqo", text), "obj", true, true, false),
                  length == 507);
        // Text in memory is not cut.
        EXPECT_TRUE(set.readMQOData(text, "obj", -1, true, true, false));
    }
}

// ---- Writer, solid sources ---------------------------------------------------

// An L-shaped loop of six corners (area 3) in the z = 0 plane, facing +z.
const std::vector<ov_Vector> kLShape = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0},
                                        {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};

TEST(MQOWriteSolid, ExactTextOfAnLShapedLoop) {
    ov_test::TestSolid solid;
    ov_Loop* loop = solid.makePolygon(kLShape, false, true);
    ASSERT_NE(loop, nullptr);
    ov_Material m;
    // Only the diffuse colour is set; amb, spc and power in the expected text are the material's
    // defaults.
    m.setDiffuse(0.5, 0.5, 0.5);
    solid.pushPalette(m);
    // The loop's id is passed on to each of its triangles. Six corners make 6 - 2 = 4 of them, and
    // all four meet at vertex 3, the inner corner (1, 1, 0).
    loop->setElemMaterialID(0);
    std::string text;
    ov_MQOOut out(static_cast<const ov_SolidBase*>(&solid));
    ASSERT_TRUE(out.makeText(text));
    // The loop's triangles, each reversed like any written face.
    EXPECT_EQ(text,
              "Metasequoia Document\n"
              "Format Text Ver 1.0\n"
              "\n"
              "Material 1 {\n"
              "\t\"mate0\" col(1.000 1.000 1.000 1.000) dif(0.500) amb(0.300) emi(0.000) "
              "spc(0.200) power(17.00)\n"
              "}\n"
              "Object \"obj1\" {\n"
              "\tvertex 6 {\n"
              "\t\t0.0000 0.0000 0.0000\n"
              "\t\t2.0000 0.0000 0.0000\n"
              "\t\t2.0000 1.0000 0.0000\n"
              "\t\t1.0000 1.0000 0.0000\n"
              "\t\t1.0000 2.0000 0.0000\n"
              "\t\t0.0000 2.0000 0.0000\n"
              "\t}\n"
              "\tface 4 {\n"
              "\t\t3 V(5 4 3) M(0)\n"
              "\t\t3 V(0 5 3) M(0)\n"
              "\t\t3 V(1 0 3) M(0)\n"
              "\t\t3 V(2 1 3) M(0)\n"
              "\t}\n"
              "}\n"
              "Eof\n");
}

TEST(MQOWriteSolid, Failures) {
    ov_test::TempFolder dir;
    ErrorCapture errors;
    ov_MQOOut none(static_cast<const ov_SolidBase*>(nullptr));
    EXPECT_FALSE(none.writeFile(dir.file("n.mqo")));
    EXPECT_EQ(errors.take(), ErrorCapture::report("ov_MQOOut", "writeFile", 1, "No Source Error."));

    // A loop whose one half belongs to another loop: the solid fails its
    // check, nothing is written and no file is made.
    ov_test::TestSolid block;
    ASSERT_TRUE(block.makeBlock(1, 1, 1));
    ov_Loop* first = block.db.getLData(1);
    // Kept so that the loop can be repaired at the end; the half put in its place belongs to loop
    // 2.
    ov_Half* own = first->getOneHalf();
    first->setOneHalf(block.db.getLData(2)->getOneHalf());
    ov_MQOOut out(static_cast<const ov_SolidBase*>(&block));
    // Starts with something in it to show that a failed makeText empties the string and leaves no
    // old or partial text behind.
    std::string text = "old";
    EXPECT_FALSE(out.makeText(text));
    EXPECT_TRUE(text.empty());
    // The check has to come before the file is opened; opening first would leave an empty bad.mqo
    // behind.
    EXPECT_FALSE(out.writeFile(dir.file("bad.mqo")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.mqo")));
    EXPECT_NE(
        errors.text().find(ErrorCapture::report("ov_MQOOut", "writeFile", 4, "Solid Check Error.")),
        std::string::npos);
    first->setOneHalf(own);
    // With the half restored the same writer succeeds, so a refusal leaves no lasting state in it.
    EXPECT_TRUE(out.makeText(text));
}

TEST(MQORoundTripSolid, Block) {
    ov_test::TestSolid block;
    ASSERT_TRUE(block.makeBlock(1, 2, 3));
    ov_test::TempFolder dir;
    ov_MQOOut out(static_cast<const ov_SolidBase*>(&block));
    ASSERT_TRUE(out.writeFile(dir.file("b.mqo")));
    ov_IndexFaceSet back;
    ASSERT_TRUE(back.readMQOFile(dir.file("b.mqo"), "obj1", true, true, false));
    EXPECT_EQ(back.getPosSize(), 8);
    // Each square a, b, c, d comes back as the triangles (b, c, d) and (b, d, a).
    ov_Corners expected;
    // A square a, b, c, d is written reversed as d, c, b, a. Read in the order third, second,
    // first and third, first, fourth, that gives b, c, d and b, d, a. The block has no UV items,
    // so it has no seams and its eight corners stay eight vertices.
    for (const std::vector<ov_Vector>& q : ov_SolidCorners(block)) {
        expected.push_back({q[1], q[2], q[3]});
        expected.push_back({q[1], q[3], q[0]});
    }
    ov_ExpectSameCorners(expected, ov_FaceCorners(back));
}

TEST(MQORoundTripSolid, LShapedLoopAsItsTriangles) {
    ov_test::TestSolid solid;
    ASSERT_NE(solid.makePolygon(kLShape, false, true), nullptr);
    ov_test::TempFolder dir;
    ov_MQOOut out(static_cast<const ov_SolidBase*>(&solid));
    ASSERT_TRUE(out.writeFile(dir.file("l.mqo")));
    ov_IndexFaceSet back;
    ASSERT_TRUE(back.readMQOFile(dir.file("l.mqo"), "obj1", true, true, false));
    ASSERT_EQ(back.getPosSize(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back.getPosVec(i), kLShape[static_cast<size_t>(i)]);
    // Four triangles that keep the loop's winding and cover exactly its area.
    ASSERT_EQ(back.getFaceSize(), 4);
    double area = 0;
    for (const std::vector<ov_Vector>& t : ov_FaceCorners(back)) {
        // The cross product of two edges points along the normal and is twice the triangle's area
        // long, hence the division by 2. The four areas are 0.5, 1, 1 and 0.5. The sign is tested
        // for each triangle as well, since a reversed one would count negative and could hide an
        // overlap in the sum.
        ov_Vector n = (t[1] - t[0]) ^ (t[2] - t[0]);
        EXPECT_DOUBLE_EQ(n.x, 0);
        EXPECT_DOUBLE_EQ(n.y, 0);
        EXPECT_GT(n.z, 0);
        area += n.z / 2;
    }
    EXPECT_DOUBLE_EQ(area, 3.0);
}
