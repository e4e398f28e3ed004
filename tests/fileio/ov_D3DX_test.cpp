/*
 * Checks the reader of text .x files and the animation built from them, from header line to posed
 * vertices. Small string builders assemble a file around one square mesh, and readText writes it
 * to a temporary folder, parses it into a face set and an optional animation, and returns the
 * outcome with the captured error text. The tests then compare geometry, tracks, skin weights or
 * exact error reports, and set a time on the animation or the face set before they look at posed
 * positions. Later tests hold the short number conversions against the general one and read whole
 * sample files from the corpus. The builders depend on each other's exact text, since several
 * tests cut or replace parts of it by length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fileio/ov_BVHMotion.h"
#include "fileio/ov_D3DXAnimation.h"
#include "fileio/ov_D3DXParser.h"
#include "fileio/ov_FastNumber.h"
#include "fileio/ov_FileTestSupport.h"
#include "image/ov_IFSTexture.h"
#include "image/ov_Image.h"
#include "shape/ov_IndexFaceSet.h"
#include "support/ov_ErrorCapture.h"

namespace {

// Seventeen characters with the newline. HeaderVariants cuts exactly that many off a rig to put
// another header in front.
const std::string kHeader = "xof 0303txt 0032\n";

// The translation fills the last row of the file's matrix. The tests find it in the last column
// after reading: Bone's 2.0 shows up as globalMatrix[0][3].
std::string identityMatrix(const std::string& translation = "0.0,0.0,0.0") {
    return "  FrameTransformMatrix {\n"
           "    1.0,0.0,0.0,0.0,\n"
           "    0.0,1.0,0.0,0.0,\n"
           "    0.0,0.0,1.0,0.0,\n"
           "    " +
           translation + ",1.0;;\n  }\n";
}

// A unit square of one quadrilateral over vertices 0..3 plus an unused
// fifth vertex, inside the frame Root; Root holds the frame Bone at (2, 0, 0).
std::string squareMesh(const std::string& inside, const std::string& faces = "1;\n4;0,1,2,3;;\n") {
    // The text must begin with the eleven characters "Mesh Square", which one test replaces to
    // rename the mesh. Whatever is passed as inside lands after the faces and before the closing
    // brace, so it is nested in the mesh.
    return "Mesh Square {\n"
           "5;\n"
           "0.0;0.0;0.0;,\n"
           "1.0;0.0;0.0;,\n"
           "1.0;1.0;0.0;,\n"
           "0.0;1.0;0.0;,\n"
           "9.0;9.0;9.0;;\n" +
           faces + inside + "}\n";
}

// Entries and weights are passed as ready text next to a separate count, so a test can make them
// disagree or put in a value that is no valid weight. The offset matrix is the identity, so a
// skinned vertex is moved by its frame's global matrix alone.
std::string skinWeights(const std::string& frame, const std::string& entries,
                        const std::string& weights, int count) {
    return " SkinWeights {\n  \"" + frame + "\";\n  " + std::to_string(count) + ";\n  " + entries +
           ";\n  " + weights +
           ";\n"
           "  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n }\n";
}

// Bone is closed before the mesh begins, so the mesh belongs to Root and is only bound to Bone by
// skin weights. The animation text follows at the top level, after Root has closed.
std::string rig(const std::string& meshInside, const std::string& animation = "",
                const std::string& faces = "1;\n4;0,1,2,3;;\n") {
    return kHeader + "Frame Root {\n" + identityMatrix() + " Frame Bone {\n" +
           identityMatrix("2.0,0.0,0.0") + " }\n" + squareMesh(meshInside, faces) + "}\n" +
           animation;
}

// Keys for Bone in the layout the exporters write.
std::string boneKeys(const std::string& keys) {
    // The set's closing brace and its newline must stay the last two characters, because one test
    // cuts them off to leave the set open.
    return "AnimationSet Walk {\n Animation {\n  { Bone }\n" + keys + " }\n}\n";
}

// The errors are kept as text, so a test can compare both the codes and the order in which they
// were reported.
struct ReadResult {
    bool ok = false;
    bool animated = false;
    std::string errors;
};

// Writes the text to a file and reads it with a parser of its own, so no parser state passes from
// one read to the next. A null animation asks for the geometry only. The face set belongs to the
// caller and may already hold a mesh, which the failure test uses.
ReadResult readText(ov_IndexFaceSet& set, ov_D3DXAnimation* animation, const std::string& text,
                    const std::string& objectName = "", int material = -1) {
    ov_test::TempFolder dir;
    const std::string path = dir.write("model.x", text);
    ReadResult r;
    // The capture has to exist before the read starts and be asked for its text before it goes out
    // of scope, or the reports would not reach the result.
    ov_test::ErrorCapture capture;
    ov_D3DXParser parser;
    parser.setTarget(&set);
    parser.setAnimation(animation);
    r.ok = parser.readFile(path, objectName, material, false, r.animated);
    r.errors = capture.text();
    return r;
}

// The whole report expected for a ReadData code. Being complete, it lets a test join several
// reports and compare for equality, which also rules out additional ones.
std::string readDataCode(int code) {
    return ov_test::ErrorCapture::report("ov_D3DXParser", "ReadData", code, "");
}

// The default tolerance leaves room for positions that went through single precision; tests on the
// animation's own results pass a tighter one.
void expectNear(const ov_Vector& actual, const ov_Vector& expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Tries each first line twice: on the header check alone, and in front of an otherwise good file,
// so that the reader and the check cannot drift apart. Letter case does not matter and a carriage
// return left by a two-character line end is accepted, while a binary or compressed format, a
// float size of 16 or a version with a letter in it is refused.
TEST(D3DXRead, HeaderVariants) {
    struct Case {
        const char* line;
        bool accepted;
    };
    const Case cases[] = {
        {"xof 0302txt 0032", true},
        {"xof 0303txt 0064", true},
        {"XOF 0303TXT 0032", true},
        {"xof 0303txt 0032\r", true},
        {"xof 0303bin 0032", false},
        {"xof 0303tzip0032", false},
        {"xof 0303txt 0016", false},
        {"xof 03a3txt 0032", false},
        {"xof 0303txt", false},
        {"xoff 0303txt 0032", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ov_D3DXParser::isTextHeader(c.line), c.accepted);
        ov_IndexFaceSet set;
        // Drops the seventeen characters of kHeader from the rig, so the line under test is the
        // only header in the file.
        ReadResult r = readText(set, nullptr, std::string(c.line) + "\n" + rig("").substr(17));
        EXPECT_EQ(r.ok, c.accepted) << r.errors;
        if (!c.accepted) {
            // Finding the text at position 0 makes this a prefix test; what follows the code in
            // the report is left open.
            EXPECT_EQ(r.errors.rfind("ov_D3DXParser::readFile -- ErrorCode 3", 0), 0u);
        }
    }
}

// The quadrilateral 0,1,2,3 is cut into a fan around its first corner, and both triangles keep the
// winding of the file. Root's matrix is the identity, so positions come out as written.
TEST(D3DXRead, QuadSplitDroppedVertexAndFrameMatrix) {
    ov_IndexFaceSet set;
    ReadResult r = readText(set, nullptr, rig(""));
    ASSERT_TRUE(r.ok) << r.errors;
    EXPECT_FALSE(r.animated);
    // (1, 2, 3) and (1, 3, 4); the fifth vertex is used by no face.
    ASSERT_EQ(set.getFaceSize(), 2);
    ASSERT_EQ(set.getPosSize(), 4);
    EXPECT_EQ(set.getFaceData(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(set.getFaceData(1), (std::vector<int>{0, 2, 3}));
    expectNear(set.getPosVec(2), ov_Vector(1, 1, 0));
}

// An empty name takes the first mesh. Any other name may be that of the mesh or of the frame
// around it, and a name that matches neither is refused with code 8 instead of falling back to the
// first mesh.
TEST(D3DXRead, MeshSelectionByOwnAndEnclosingName) {
    // The eleven characters replaced are "Mesh Square", so the second mesh differs from the first
    // in its name and its one face.
    const std::string text = kHeader + "Frame First {\n" + squareMesh("") + "}\n" +
                             "Frame Second {\n" +
                             squareMesh("", "1;\n3;4,0,1;;\n").replace(0, 11, "Mesh Other") + "}\n";
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {{"", true},      {"Square", true}, {"First", true},
                          {"Other", true}, {"Second", true}, {"Third", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_IndexFaceSet set;
        ReadResult r = readText(set, nullptr, text, c.name);
        EXPECT_EQ(r.ok, c.ok) << r.errors;
        if (!c.ok) {
            EXPECT_EQ(r.errors, readDataCode(8));
            continue;
        }
        const bool other = std::string(c.name) == "Other" || std::string(c.name) == "Second";
        // The other mesh is the triangle (4, 0, 1), which keeps (9, 9, 9).
        EXPECT_EQ(set.getFaceSize(), other ? 1 : 2);
        EXPECT_EQ(set.getPosSize(), other ? 3 : 4);
        // Kept vertices stay in file order, not in the order the face names them: of 4, 0, 1 the
        // vertex 4 comes last and gets index 2.
        if (other) expectNear(set.getPosVec(2), ov_Vector(9, 9, 9));
    }
}

// Each text has one fault, and the expected string is the full sequence of reports. A fault inside
// the mesh data is reported first by the shape parser and then by the reader around it, so such
// cases join two reports in that order.
TEST(D3DXRead, FailureCodes) {
    struct Case {
        const char* name;
        std::string text;
        std::string errors;
    };
    // Used for faults in the face list: a face with five corners, or a count that the data does
    // not bear out.
    const std::string shapeCode3 =
        ov_test::ErrorCapture::report("ov_D3DXShapeParser", "ReadMeshData", 3, "");
    // Used for faults in the vertex list. Both a huge count followed by one vertex and a malformed
    // number such as x or +1 end here, though 1E+00 may carry its plus sign.
    const std::string shapeCode2 =
        ov_test::ErrorCapture::report("ov_D3DXShapeParser", "ReadMeshData", 2, "");
    // The counts that lie are far larger than the data, so the reader has to notice the end of the
    // numbers and cannot rely on the count. The index faults are just as plain: face corner 7 with
    // vertices 0 to 4, and material index 1 in a list of one material, where only 0 exists.
    const Case cases[] = {
        {"five-vertex face", rig("", "", "1;\n5;0,1,2,3,4;;\n"), shapeCode3 + readDataCode(2)},
        {"extra closing brace", rig("") + "}\n", readDataCode(7)},
        {"short matrix",
         kHeader + "Frame A {\n FrameTransformMatrix {\n 1.0,0.0;;\n }\n}\n" + squareMesh(""),
         readDataCode(1)},
        {"vertex count that lies",
         kHeader + "Frame A {\nMesh M {\n1000000000;\n0.0;0.0;0.0;;\n1;\n3;0,0,0;;\n}\n}\n",
         shapeCode2 + readDataCode(2)},
        {"vertex that is not a number",
         kHeader + "Frame A {\nMesh M {\n3;\n0;0;0;,1;0;0;,1;x;0;;\n1;\n3;0,1,2;;\n}\n}\n",
         shapeCode2 + readDataCode(2)},
        {"plus sign outside an exponent",
         kHeader + "Frame A {\nMesh M {\n3;\n0;0;0;,1;+1;0;,1E+00;1;0;;\n1;\n3;0,1,2;;\n}\n}\n",
         shapeCode2 + readDataCode(2)},
        {"face count that lies",
         kHeader + "Frame A {\n" + squareMesh("", "999999999;\n3;0,1,2;;\n"),
         shapeCode3 + readDataCode(2)},
        {"face index past the vertices", rig("", "", "1;\n3;0,1,7;;\n"),
         ov_test::ErrorCapture::report("ov_D3DXShapeParser", "BuildMesh", 1,
                                       "Vertex Index Error: face 0 names a vertex that was not "
                                       "read.") +
             readDataCode(2)},
        {"texture coordinates cut short", rig(" MeshTextureCoords {\n 5;\n 0.0;0.0;,\n 1.0;\n }\n"),
         readDataCode(3)},
        {"material index past the materials", rig(" MeshMaterialList {\n 1;\n 1;\n 1;;\n }\n"),
         readDataCode(4)},
        {"no mesh", kHeader + "Frame A {\n}\n", readDataCode(8)},
        {"nesting deeper than the limit",
         [] {
             std::string t = kHeader;
             // Opens one block more than the limit and closes none, so the depth check has to
             // answer before the end of the text is reached.
             for (int i = 0; i < ov_D3DXParser::kMaxBlockDepth + 1; ++i) t += "Frame f {\n";
             return t;
         }(),
         readDataCode(9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_IndexFaceSet set;
        std::vector<ov_Vector> v = {{7, 7, 7}, {8, 7, 7}, {7, 8, 7}};
        // Faces given to makeIFSet count vertices from 1, unlike getFaceData, which counts from 0.
        std::vector<std::vector<int>> f = {{1, 2, 3}};
        ASSERT_TRUE(set.makeIFSet(&v, &f));
        ReadResult r = readText(set, nullptr, c.text);
        EXPECT_FALSE(r.ok);
        // Equality, not a search: an additional report or another order fails the case.
        EXPECT_EQ(r.errors, c.errors);
        // The face set keeps what it had.
        EXPECT_EQ(set.getPosSize(), 3);
        expectNear(set.getPosVec(0), ov_Vector(7, 7, 7));
    }
}

// The same text is read twice, with and without an animation. With one, a fault in the skin gives
// code 5 and a fault in the keys gives code 6; without one, the read succeeds because those blocks
// are passed over.
TEST(D3DXRead, SkinAndKeyFailuresOnlyWithAnAnimation) {
    struct Case {
        const char* name;
        std::string text;
        int code;
    };
    // Key type 4 holds sixteen numbers per key. The values are well formed here, so it is the type
    // itself that is refused.
    const std::string matrixKeys =
        boneKeys("  AnimationKey {\n  4;\n  1;\n  0;16;1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;;\n  }\n");
    // The mesh has vertices 0 to 4, which makes skin entry 5 the first one out of range. The text
    // 1e999 is beyond the range of a double and so stands for an infinite weight. A rotation key
    // needs four values, and the one here announces three.
    const Case cases[] = {
        {"skin entry past the vertex list", rig(skinWeights("Bone", "0,5", "0.5,0.5", 2)), 5},
        {"NaN weight", rig(skinWeights("Bone", "0,1", "nan,0.5", 2)), 5},
        {"infinite weight", rig(skinWeights("Bone", "0,1", "1e999,0.5", 2)), 5},
        {"weights cut short", rig(" SkinWeights {\n \"Bone\";\n 2;\n 0,1;\n 0.5;\n }\n"), 5},
        {"matrix keys", rig("", matrixKeys), 6},
        {"rotation key with three values",
         rig("", boneKeys("  AnimationKey {\n  0;\n  1;\n  0;3;1,0,0;;;\n  }\n")), 6},
        {"key count that lies",
         rig("", boneKeys("  AnimationKey {\n  2;\n  2000000000;\n  0;3;1,0,0;;;\n  }\n")), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_IndexFaceSet withAnimation;
        ov_D3DXAnimation animation;
        ReadResult r = readText(withAnimation, &animation, c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errors, readDataCode(c.code));
        // The texts contain Root and Bone ahead of the fault, so a count of zero shows that a
        // refused read leaves no half-filled animation behind.
        EXPECT_EQ(animation.getFrameCount(), 0);
        // Without an animation skin weights and keys are not read at all.
        ov_IndexFaceSet plain;
        EXPECT_TRUE(readText(plain, nullptr, c.text).ok);
    }
}

// The first of the four rotation values changes its sign on reading and the other three stay:
// 0.5,0.5,0.5,0.5 becomes -0.5,0.5,0.5,0.5. Times are kept as written in the file.
TEST(D3DXRead, RotationKeySignAndAnimationFlag) {
    const std::string keys =
        "  AnimationKey {\n  0;\n  2;\n  0;4;1.0,0.0,0.0,0.0;;,\n  10;4;0.5,0.5,0.5,0.5;;;\n  }\n"
        "  AnimationKey {\n  2;\n  1;\n  0;3;5.0,0.0,0.0;;;\n  }\n";
    ov_IndexFaceSet set;
    ov_D3DXAnimation animation;
    ReadResult r = readText(set, &animation, rig("", boneKeys(keys)));
    ASSERT_TRUE(r.ok) << r.errors;
    // The AnimationSet closed: the flag is down again.
    EXPECT_FALSE(r.animated);
    // Two AnimationKey blocks inside one Animation fill a single track, with separate time lists
    // for rotation and position.
    ASSERT_EQ(animation.getFrameAnimationCount(), 1);
    ov_D3DXFrameAnimation* track = animation.getFrameAnimation(0);
    EXPECT_EQ(track->frameName, "Bone");
    ASSERT_EQ(track->rotationKeys.size(), 2u);
    EXPECT_EQ(track->rotationKeys[0], ov_Quaternion(-1, 0, 0, 0));
    EXPECT_EQ(track->rotationKeys[1], ov_Quaternion(-0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(track->rotationTimes, (std::vector<double>{0, 10}));
    EXPECT_EQ(track->positionTimes, (std::vector<double>{0}));
    EXPECT_EQ(animation.findFrame("Bone")->frameAnimation, track);

    // An AnimationSet left open raises the flag, and the face set is posed
    // at time -1 by its own reader.
    std::string open = rig("", boneKeys(keys));
    open.resize(open.size() - 2);  // drop the set's closing brace
    ov_IndexFaceSet unclosed;
    ov_D3DXAnimation other;
    r = readText(unclosed, &other, open);
    // A brace left open at the end of the file is no error; only the flag tells the caller that
    // the set did not close.
    ASSERT_TRUE(r.ok) << r.errors;
    EXPECT_TRUE(r.animated);
}

// A track for a frame the file does not have is read and moves nothing.
TEST(D3DXAnimation, TrackForAFrameThatDoesNotExist) {
    const std::string keys = "  AnimationKey {\n  2;\n  1;\n  0;3;5.0,0.0,0.0;;;\n  }\n";
    std::string text = rig(skinWeights("Bone", "0,1,2,3", "1,1,1,1", 4), boneKeys(keys));
    // Eight characters are replaced, the length of "{ Bone }". The first match is the reference
    // inside the Animation, since the frame's own declaration has its brace after the name and the
    // skin quotes it.
    text.replace(text.find("{ Bone }"), 8, "{ Ghost }");
    ov_IndexFaceSet set;
    ov_D3DXAnimation animation;
    ReadResult r = readText(set, &animation, text);
    ASSERT_TRUE(r.ok) << r.errors;
    ASSERT_EQ(animation.getFrameAnimationCount(), 1);
    EXPECT_EQ(animation.getFrameAnimation(0)->frameName, "Ghost");
    for (int i = 0; i < animation.getFrameCount(); ++i)
        EXPECT_EQ(animation.getFrame(i)->frameAnimation, nullptr);
    animation.setTime(0);
    // Bone keeps its rest offset of 2, so vertex 1 goes from x = 1 to 3. Had the key of 5 reached
    // Bone, x would be 6.
    expectNear(animation.getPosition(1, ov_Vector(1, 0, 0)), ov_Vector(3, 0, 0), 1e-12);
}

// The three key lists start at time 10. Before that Bone stands at its rest offset, x = 2; from 10
// on the key's 5 replaces that offset and is not added to it, which would give 7. After the last
// key its value is held, as time 50 shows.
TEST(D3DXAnimation, RestPoseBeforeTheTrackStarts) {
    const std::string keys =
        "  AnimationKey {\n  0;\n  1;\n  10;4;1.0,0.0,0.0,0.0;;;\n  }\n"
        "  AnimationKey {\n  1;\n  1;\n  10;3;1.0,1.0,1.0;;;\n  }\n"
        "  AnimationKey {\n  2;\n  1;\n  10;3;5.0,0.0,0.0;;;\n  }\n";
    ov_IndexFaceSet set;
    ov_D3DXAnimation animation;
    ASSERT_TRUE(readText(set, &animation, rig("", boneKeys(keys))).ok);
    ov_D3DXFrame* bone = animation.findFrame("Bone");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->parent, animation.findFrame("Root"));
    struct Case {
        double t;
        double x;
    };
    for (const Case& c : {Case{5, 2}, Case{9.9, 2}, Case{10, 5}, Case{50, 5}}) {
        SCOPED_TRACE(c.t);
        animation.setTime(c.t);
        EXPECT_NEAR(bone->globalMatrix[0][3], c.x, 1e-12);
        // Nothing here gives Bone an offset matrix, so its skinning matrix carries the same
        // translation as its global one.
        EXPECT_NEAR(bone->skinningMatrix[0][3], c.x, 1e-12);
    }

    // Tracks whose first times differ are not played.
    const std::string uneven =
        "  AnimationKey {\n  0;\n  1;\n  10;4;1.0,0.0,0.0,0.0;;;\n  }\n"
        "  AnimationKey {\n  2;\n  1;\n  20;3;5.0,0.0,0.0;;;\n  }\n";
    ov_D3DXAnimation second;
    ASSERT_TRUE(readText(set, &second, rig("", boneKeys(uneven))).ok);
    // Time 30 lies after both first keys, 10 and 20, so the rest offset of 2 can only come from
    // the track not being played.
    second.setTime(30);
    EXPECT_NEAR(second.findFrame("Bone")->globalMatrix[0][3], 2, 1e-12);
}

// Each track has keys at 0 and 100 and is read at 25, a quarter of the way. Scale goes from 1 to 3
// and gives 1 + 0.25 * 2 = 1.5; the turn of 90 degrees has come to 22.5 degrees, which is pi / 8.
TEST(D3DXAnimation, KeysInterpolate) {
    // Position 0 -> 10 over times 0..100, rotation a quarter turn about y.
    const double h = std::sqrt(0.5);
    // std::to_string writes six decimals, so the file holds 0.707107 and not the exact root. That
    // is why the angle is compared less strictly than position and scale.
    const std::string keys =
        "  AnimationKey {\n  0;\n  2;\n  0;4;1.0,0.0,0.0,0.0;;,\n  100;4;" + std::to_string(h) +
        ",0.0," + std::to_string(h) +
        ",0.0;;;\n  }\n"
        "  AnimationKey {\n  1;\n  2;\n  0;3;1,1,1;;,\n  100;3;3,3,3;;;\n  }\n"
        "  AnimationKey {\n  2;\n  2;\n  0;3;0,0,0;;,\n  100;3;10,0,0;;;\n  }\n";
    ov_IndexFaceSet set;
    ov_D3DXAnimation animation;
    ASSERT_TRUE(readText(set, &animation, rig("", boneKeys(keys))).ok);
    animation.setTime(25);
    const ov_D3DXFrame* bone = animation.findFrame("Bone");
    // translation x rotation x scale: position 2.5, scale 1.5.
    EXPECT_NEAR(bone->localMatrix[0][3], 2, 1e-12);  // the rest transform stays
    const ov_Matrix& m = animation.getFrameAnimation(0)->matrix;
    EXPECT_NEAR(m[0][3], 2.5, 1e-9);
    // A rotation keeps lengths, so the length of the first column is the scale alone. Dividing by
    // it below leaves the sine of the angle, and the absolute value makes the check independent of
    // the sense of the turn.
    const double column = std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0] + m[2][0] * m[2][0]);
    EXPECT_NEAR(column, 1.5, 1e-9);
    // An eighth of the quarter turn's way is 45 / 4 degrees about y.
    EXPECT_NEAR(std::fabs(m[0][2]) / column, std::sin(M_PI / 8), 1e-6);
}

TEST(D3DXAnimation, WeightedVertexAndDroppedSkinEntries) {
    // Vertex 0 belongs a quarter to Root and three quarters to Bone; the
    // unused vertex 4 has entries that must be skipped.
    const std::string skin = skinWeights("Root", "0,1,2,3,4", "0.25,1.0,1.0,1.0,1.0", 5) +
                             skinWeights("Bone", "0,4", "0.75,1.0", 2);
    ov_IndexFaceSet set;
    ov_D3DXAnimation animation;
    ReadResult r = readText(set, &animation, rig(skin));
    ASSERT_TRUE(r.ok) << r.errors;
    // Four and not five: skin entries follow the vertices that the mesh keeps, and vertex 4 is
    // dropped because no face uses it.
    ASSERT_EQ(animation.getSkinMapVertexCount(), 4);
    const std::vector<ov_D3DXSkinMap> map = animation.getSkinMap(0);
    // The entries of one vertex come in the order of the SkinWeights blocks, Root before Bone.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0].frame, animation.findFrame("Root"));
    EXPECT_DOUBLE_EQ(map[0].weight, 0.25);
    EXPECT_EQ(map[1].frame, animation.findFrame("Bone"));
    EXPECT_EQ(animation.getSkinMap(4).size(), 0u);
    EXPECT_EQ(animation.getSkinMap(3).size(), 1u);

    // P1 = (1, 0, 0) under Root, P2 = (3, 0, 0) under Bone: 0.25 P1 + 0.75 P2.
    animation.setTime(0);
    const ov_Vector rest(1, 0, 0);
    expectNear(animation.getPosition(0, rest), ov_Vector(2.5, 0, 0), 1e-12);
    // A vertex without skin entries has no weighted sum to add up and comes out as the zero
    // vector, not as its rest position.
    expectNear(animation.getPosition(7, rest), ov_Vector(0, 0, 0), 1e-12);
}

// Follows one face set from the read to its poses, then checks who owns the animation once clones
// come in. Poses are set in the order 50, 100, 0, so a pose built on the one before it would not
// return to the rest position at the end.
TEST(D3DXAnimation, FaceSetPosesThroughItsAnimation) {
    const std::string skin = skinWeights("Bone", "0,1,2,3", "1.0,1.0,1.0,1.0", 4);
    // All three tracks start together, so they play.
    const std::string keys =
        "  AnimationKey {\n  0;\n  1;\n  0;4;1,0,0,0;;;\n  }\n"
        "  AnimationKey {\n  1;\n  1;\n  0;3;1,1,1;;;\n  }\n"
        "  AnimationKey {\n  2;\n  2;\n  0;3;0,0,0;;,\n  100;3;0,10,0;;;\n  }\n";
    ov_test::TempFolder dir;
    const std::string path = dir.write("rig.x", rig(skin, boneKeys(keys)));
    ov_IndexFaceSet set;
    EXPECT_EQ(set.getAnimationPointer(), nullptr);
    set.setAnimationTime(50);  // nothing to play: nothing moves
    ASSERT_TRUE(set.readD3DXFile(path, ""));
    ov_D3DXAnimation* animation = set.getAnimationPointer();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(set.getAnimation(), animation);
    // The rest positions were not touched by the read (its set closed).
    expectNear(set.getPosVec(1), ov_Vector(1, 0, 0));
    set.setAnimationTime(50);
    // Bone's track moves it to (0, 5, 0); its rest offset (2, 0, 0) is
    // replaced by the key.
    expectNear(set.getPosVec(1), ov_Vector(1, 5, 0));
    set.setAnimationTime(100);
    expectNear(set.getPosVec(1), ov_Vector(1, 10, 0));
    // Posing always starts from the rest positions.
    set.setAnimationTime(0);
    expectNear(set.getPosVec(1), ov_Vector(1, 0, 0));

    // A clone shares the animation until it is driven on its own.
    ov_IndexFaceSet clone;
    clone.cloneShape(&set);
    EXPECT_EQ(clone.getAnimation(), animation);
    ov_BVHMotion motion;
    clone.setBVHMotion(&motion);
    // Giving a clone a motion of its own ends the sharing on both sides: the clone gets another
    // animation, and the source no longer lists it. Otherwise the motion would also move the
    // source.
    EXPECT_FALSE(clone.isClone());
    EXPECT_NE(clone.getAnimationPointer(), animation);
    EXPECT_TRUE(set.getClones().empty());

    // Reading again into a clone gives it its own animation as well.
    ov_IndexFaceSet second;
    second.cloneShape(&set);
    ASSERT_TRUE(second.readD3DXFile(path, "", -1, false));
    EXPECT_FALSE(second.isClone());
    EXPECT_NE(second.getAnimationPointer(), animation);
}

// A chain of two clones: leaf copies middle, which copies source. When middle gets its own
// animation, leaf has to move over with it, since a pointer left on the source's animation would
// no longer match the shape it was cloned from.
TEST(D3DXAnimation, ClonesOfASetThatStopsSharingFollowIt) {
    ov_IndexFaceSet source, middle, leaf;
    std::vector<ov_Vector> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<std::vector<int>> f = {{1, 2, 3}};
    ASSERT_TRUE(source.makeIFSet(&v, &f));
    ov_D3DXAnimation* shared = source.getAnimation();
    middle.cloneShape(&source);
    leaf.cloneShape(&middle);
    EXPECT_EQ(leaf.getAnimationPointer(), shared);
    ov_BVHMotion motion;
    middle.setBVHMotion(&motion);
    EXPECT_EQ(leaf.getAnimationPointer(), middle.getAnimationPointer());
    EXPECT_NE(leaf.getAnimationPointer(), shared);
}

// The motion and the model are joined by name, Root to Root and Bone to Bone. The file has no
// AnimationSet, so the tracks checked here come from the motion.
TEST(D3DXAnimation, BVHMotionDrivesTheFrames) {
    // In a motion line the first three numbers are Root's position and the fourth is Bone's turn
    // about z. The second line thus lifts Root by 3 and turns Bone by 90 degrees.
    const std::string bvh =
        "HIERARCHY\nROOT Root\n{\n OFFSET 0 0 0\n CHANNELS 3 Xposition Yposition Zposition\n"
        " JOINT Bone\n {\n  OFFSET 2 0 0\n  CHANNELS 1 Zrotation\n  End Site\n  {\n"
        "   OFFSET 1 0 0\n  }\n }\n}\nMOTION\nFrames: 2\nFrame Time: 0.0333\n"
        "0 0 0 0\n0 3 0 90\n";
    ov_test::TempFolder dir;
    ov_BVHMotion motion;
    ASSERT_TRUE(motion.readFile(dir.write("m.bvh", bvh)));

    const std::string skin = skinWeights("Bone", "0,1,2,3", "1.0,1.0,1.0,1.0", 4);
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.readD3DXFile(dir.write("rig.x", rig(skin)), ""));
    set.setBVHMotion(&motion);
    ov_D3DXAnimation* animation = set.getAnimationPointer();
    // One track per named joint; keys one frame time (33 ms) apart from 33.
    ASSERT_EQ(animation->getFrameAnimationCount(), 2);
    const ov_D3DXFrameAnimation* bone = animation->getFrameAnimation(1);
    EXPECT_EQ(bone->frameName, "Bone");
    EXPECT_EQ(bone->rotationTimes, (std::vector<double>{33, 66}));
    // The motion has no scale channel, yet there is one scale key for each of its two frames.
    EXPECT_EQ(bone->scaleKeys.size(), 2u);
    EXPECT_EQ(animation->findFrame("Bone")->frameAnimation, bone);

    // At 66 ms Root stands at (0, 3, 0) and Bone at (2, 0, 0) from it, turned
    // 90 degrees about z: vertex (1, 0, 0) goes to (0, 1, 0) + (2, 3, 0).
    set.setAnimationTime(66);
    expectNear(set.getPosVec(1), ov_Vector(2, 4, 0));
    set.setAnimationTime(33);
    // The first motion line is all zeros, so only Bone's offset is left: (1, 0, 0) + (2, 0, 0).
    expectNear(set.getPosVec(1), ov_Vector(3, 0, 0));
}

TEST(D3DXRead, MaterialSelectionAndTextureCoordinates) {
    // The list gives face 0 material 1 and face 1 material 0, so a mix-up of face and material
    // index would pick the wrong triangle. Texture coordinates are given for all five vertices,
    // the unused one included.
    const std::string inside =
        " MeshMaterialList {\n 2;\n 2;\n 1,\n 0;;\n Material Red {\n 1.0;0.0;0.0;1.0;;\n"
        " 0.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n }\n }\n"
        " MeshTextureCoords {\n 5;\n 0.0;0.0;,\n 1.0;0.0;,\n 1.0;1.0;,\n 0.0;1.0;,\n 0.5;0.5;;\n"
        " }\n";
    const std::string text =
        kHeader + "Frame Root {\n" + squareMesh(inside, "2;\n3;0,1,2;,\n3;0,2,3;;\n") + "}\n";
    struct Case {
        int material;
        int faces;
        int vertices;
    };
    // Material -1 takes both faces. A single material takes one triangle and with it only three of
    // the four corners. Material 5 matches no face, which is a successful read of an empty mesh
    // and not an error.
    for (const Case& c : {Case{-1, 2, 4}, Case{0, 1, 3}, Case{1, 1, 3}, Case{5, 0, 0}}) {
        SCOPED_TRACE(c.material);
        ov_IndexFaceSet set;
        ReadResult r = readText(set, nullptr, text, "", c.material);
        ASSERT_TRUE(r.ok) << r.errors;
        EXPECT_EQ(set.getFaceSize(), c.faces);
        EXPECT_EQ(set.getPosSize(), c.vertices);
    }

    ov_Image image(64, 64);
    ov_IFSTexture texture(&image);
    ov_test::TempFolder dir;
    ASSERT_TRUE(texture.readD3DXFile(dir.write("t.x", text), "Square"));
    ASSERT_EQ(texture.getIndexFaceSet()->getFaceSize(), 2);
    // v is flipped: (1, 0) in the file is (1, 1) on the texture.
    const ov_UVCoord uv = texture.getTextureCoord(0, 1);
    EXPECT_FLOAT_EQ(uv.s, 1.0f);
    EXPECT_FLOAT_EQ(uv.t, 1.0f);
}

// The short cut for plain decimals must give exactly what the general
// conversion gives, and leave everything else to it.
TEST(D3DXRead, PlainDecimalsConvertLikeTheGeneralConversion) {
    struct Case {
        const char* text;
        bool plain;
    };
    // Fifteen digits are the limit, counted on both sides of the point: 0.30000000000000 has
    // exactly fifteen and 1234567890123456 has one too many. An integer of fifteen digits is exact
    // in a double, which does not hold for each one of sixteen.
    const Case cases[] = {{"0.1", true},
                          {"-0.0", true},
                          {"7", true},
                          {"-12.375", true},
                          {"123456789012345", true},
                          {"0.30000000000000", true},
                          {"1234567890123456", false},
                          {"5.", false},
                          {".5", false},
                          {"1e5", false},
                          {"1E+00", false},
                          {"-", false},
                          {"1.2.3", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double v = 42.0;
        const std::string text = c.text;
        EXPECT_EQ(ov_FastDecimal(text.data(), text.size(), v), c.plain);
        if (c.plain) {
            const double general = ov_ParserBase::toDouble(text);
            EXPECT_EQ(v, general);
            // Zero and minus zero compare equal, so the sign of -0.0 needs a check of its own.
            EXPECT_EQ(std::signbit(v), std::signbit(general));
        } else {
            // A refusal must leave the output as it was, so that the caller can go on to the
            // general conversion.
            EXPECT_EQ(v, 42.0);
        }
    }
    // Many printed values, as exporters write them.
    unsigned seed = 7;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps around by definition, so the fixed seed gives the same values
        // on each run.
        seed = seed * 1103515245u + 12345u;
        // The values stay within about 1024 either way, so with up to eight decimals they have at
        // most twelve digits and must be accepted by the short cut.
        const double x = (static_cast<double>(seed % 2000000) - 1000000.0) / 977.0;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(seed % 9), x);
        double v = 0.0;
        ASSERT_TRUE(ov_FastDecimal(buffer, std::strlen(buffer), v)) << buffer;
        ASSERT_EQ(v, ov_ParserBase::toDouble(buffer)) << buffer;
    }
    int n = 0;
    EXPECT_TRUE(ov_FastInteger("-123456789", 10, n));
    EXPECT_EQ(n, -123456789);
    // The limit is nine digits, which fit an int whatever they are. 1234567890 would fit too, but
    // is refused for its length.
    EXPECT_FALSE(ov_FastInteger("1234567890", 10, n));
    EXPECT_FALSE(ov_FastInteger("-", 1, n));
}

// Every .X file of the corpus, by path, with the outcome its notes give.
TEST(D3DXRead, CorpusFiles) {
    struct Case {
        const char* file;
        bool ok;
        int code;   // ReadData code of a refusal
        int faces;  // triangles built, -1: not checked
    };
    // For a file that is read, the code column is not used. Faces are counted after quadrilaterals
    // have been split.
    const Case cases[] = {
        {"test_cube_text.x", true, 0, 12},
        {"kwxport_test_cubewithvcolors.x", true, 0, 12},
        {"BCN_Epileptic.X", true, 0, -1},
        {"anim_test.x", true, 0, -1},
        {"supplies.x", true, 0, -1},
        {"ladders.X", true, 0, -1},
        {"ship.x", true, 0, 84 + 2 * 72},
        {"pistol.x", false, 6, -1},
        {"malformed_skinweights_oob.x", false, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ov_IndexFaceSet set;
        ov_test::ErrorCapture capture;
        EXPECT_EQ(set.readD3DXFile(ov_CorpusFile(std::string("x/") + c.file), ""), c.ok);
        if (c.ok) {
            // A successful read has to be silent as well, so a file that merely reports something
            // fails here.
            EXPECT_EQ(capture.text(), "");
            EXPECT_GT(set.getFaceSize(), 0);
            if (c.faces >= 0) {
                EXPECT_EQ(set.getFaceSize(), c.faces);
            }
            ASSERT_NE(set.getAnimationPointer(), nullptr);
            EXPECT_GT(set.getAnimationPointer()->getFrameCount(), 0);
            // Posing at any time keeps every vertex finite.
            set.setAnimationTime(100);
            for (int i = 0; i < set.getPosSize(); ++i) {
                const ov_Vector p = set.getPosVec(i);
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            }
        } else {
            // Other reports may come before this one, so the code is searched for and not compared
            // with the whole text.
            EXPECT_NE(capture.text().find(readDataCode(c.code)), std::string::npos)
                << capture.text();
            EXPECT_EQ(set.getFaceSize(), 0);
        }
    }
}

// The meshes of BCN_Epileptic.X are chosen by name; the skin binds them to
// frames that its AnimationSet moves.
TEST(D3DXRead, CorpusMeshSelectionAndSkin) {
    const std::string path = ov_CorpusFile("x/BCN_Epileptic.X");
    ov_IndexFaceSet first;
    ASSERT_TRUE(first.readD3DXFile(path, ""));
    ov_D3DXAnimation* animation = first.getAnimationPointer();
    // 57 Frame blocks (the template Frame declares no frame).
    EXPECT_EQ(animation->getFrameCount(), 57);
    EXPECT_GT(animation->getFrameAnimationCount(), 0);
    EXPECT_GT(animation->getSkinDataCount(), 1);

    // mesh_Head is chosen by its own name and by that of its frame.
    ov_IndexFaceSet byMesh, byFrame;
    ASSERT_TRUE(byMesh.readD3DXFile(path, "mesh_Head"));
    ASSERT_TRUE(byFrame.readD3DXFile(path, "Head"));
    EXPECT_EQ(byMesh.getFaceSize(), byFrame.getFaceSize());
    // Guards against a name that is ignored: both named reads would then give the first mesh and
    // still agree with each other.
    EXPECT_NE(byMesh.getFaceSize(), first.getFaceSize());
    EXPECT_LE(byMesh.getPosSize(), 1196);
}

// Numbers told and converted eight digits at a time give what the general
// conversion gives, and every token that is not such a plain number is left
// alone for the token lists' general path.
TEST(D3DXRead, WordScanOfNumbersMatchesTheGeneralConversion) {
    // The caller decides what ends a number. A token counts as plain only if one of these
    // characters follows it directly, which is why 4x is refused.
    auto separator = [](char c) { return c == ';' || c == ',' || c == ' ' || c == '\n'; };
    struct Case {
        const char* text;
        bool plain;
        bool integer;
    };
    // Seven digits in a row are accepted on either side of the point and eight are refused. The
    // bytes above 127 must not pass for digits; \xb9 is the character 9 with its top bit set. The
    // literal \x80 is split from the 1 because a hex escape would otherwise take the 1 as another
    // digit.
    const Case cases[] = {{"0.1", true, false},
                          {"-0.0", true, false},
                          {"7", true, true},
                          {"-12.375", true, false},
                          {"1234567.1234567", true, false},
                          {"-0", true, true},
                          {"12345678", false, false},
                          {"1.12345678", false, false},
                          {"5.", false, false},
                          {".5", false, false},
                          {"1e5", false, false},
                          {"1E+00", false, false},
                          {"-", false, false},
                          {"1.2.3", false, false},
                          {"+4", false, false},
                          {"4x", false, false},
                          {"\x80"
                           "1",
                           false, false},
                          {"1\xb9", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The scan may look 24 bytes ahead.
        const std::string text = std::string(c.text) + ";" + std::string(32, ' ');
        const char* p = text.data();
        double v = 42.0;
        EXPECT_EQ(ov_ScanPlainDecimal(p, separator, v), c.plain);
        if (c.plain) {
            const double general = ov_ParserBase::toDouble(c.text);
            EXPECT_EQ(v, general);
            EXPECT_EQ(std::signbit(v), std::signbit(general));
            // On success the pointer stands on the separator, not behind it; on a refusal it has
            // not moved, so the general path can read the same token from its start.
            EXPECT_EQ(p, text.data() + std::strlen(c.text));
        } else {
            EXPECT_EQ(v, 42.0);
            EXPECT_EQ(p, text.data());
        }
        int n = 42;
        p = text.data();
        EXPECT_EQ(ov_ScanPlainInteger(p, separator, n), c.integer);
        if (c.integer) {
            EXPECT_EQ(n, ov_ParserBase::toInt(c.text));
        }
    }
    unsigned seed = 5;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double x = (static_cast<double>(seed % 2000000) - 1000000.0) / 977.0;
        char buffer[64];
        // At most seven decimals, since a run of eight is refused. The empty string padded to 24
        // characters supplies the bytes that the scan may look ahead, and the result still fits
        // the buffer.
        std::snprintf(buffer, sizeof buffer, "%.*f;%24s", static_cast<int>(seed % 8), x, "");
        const char* p = buffer;
        double v = 0.0;
        ASSERT_TRUE(ov_ScanPlainDecimal(p, separator, v)) << buffer;
        ASSERT_EQ(v, ov_ParserBase::toDouble(buffer)) << buffer;
    }
}

// A mapped file and a stream that must be read give the same mesh, numbers
// in every form and a list line longer than a line piece included.
TEST(D3DXRead, StreamAndFileReadTheSame) {
    // Some forms are plain decimals and others have exponents or up to seventeen digits, so one
    // list makes the reader switch between the short cut and the general conversion.
    const char* const forms[] = {"%.7f", "%.17g", "%E", "%.3e", "%.0f", "%.1f"};
    std::string vertices;
    std::vector<double> expected;
    const int count = 3000;
    unsigned seed = 3;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            const double x = (static_cast<double>(seed % 200000) - 100000.0) / 777.0;
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, forms[(seed >> 8) % 6], x);
            expected.push_back(ov_ParserBase::toDouble(buffer));
            vertices += buffer;
            vertices += ";";
        }
        // One line longer than a piece: its numbers still arrive whole,
        // the piece ending between two of them.
        vertices += i == count - 1 ? ";\n" : (i == 1000 ? std::string(70000, ' ') + ",\n" : ",\n");
    }
    std::string faces = std::to_string(count / 3) + ";\n";
    // Face f uses vertices 3f to 3f + 2, so each vertex belongs to exactly one face. None is
    // dropped, and position i can be compared with expected values 3i and 3i + 2.
    for (int f = 0; f < count / 3; ++f) {
        faces += "3;" + std::to_string(3 * f) + "," + std::to_string(3 * f + 1) + "," +
                 std::to_string(3 * f + 2) + (f == count / 3 - 1 ? ";;\n" : ";,\n");
    }
    const std::string text = kHeader + "Frame Root {\nMesh M {\n" + std::to_string(count) + ";\n" +
                             vertices + faces + "}\n}\n";
    ov_IndexFaceSet fromFile, fromStream;
    ReadResult r = readText(fromFile, nullptr, text);
    ASSERT_TRUE(r.ok) << r.errors;
    // The stream is opened for reading only, so casting away const changes nothing in the text.
    // The length leaves out the terminating null.
    std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    ASSERT_NE(stream, nullptr);
    ov_D3DXParser parser;
    parser.setTarget(&fromStream);
    bool animated = false;
    ASSERT_TRUE(parser.readStream(stream, "memory", "", -1, false, animated));
    std::fclose(stream);
    ASSERT_EQ(fromFile.getPosSize(), count);
    ASSERT_EQ(fromStream.getPosSize(), count);
    EXPECT_EQ(fromFile.getFaceIndices(), fromStream.getFaceIndices());
    for (int i = 0; i < count; ++i) {
        const ov_FVector& a = fromFile.getPositions()[static_cast<size_t>(i)];
        const ov_FVector& b = fromStream.getPositions()[static_cast<size_t>(i)];
        ASSERT_EQ(a.x, b.x);
        ASSERT_EQ(a.y, b.y);
        ASSERT_EQ(a.z, b.z);
        // Positions are stored in single precision, so the expected double is narrowed in the same
        // way before an exact comparison.
        ASSERT_EQ(a.x, static_cast<float>(expected[3 * static_cast<size_t>(i)])) << i;
        ASSERT_EQ(a.z, static_cast<float>(expected[3 * static_cast<size_t>(i) + 2])) << i;
    }
}

}  // namespace
