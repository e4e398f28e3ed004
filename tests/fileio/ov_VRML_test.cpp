/*
 * Checks that VRML 2.0 files are read into face sets with their materials, and that face sets,
 * solids and animations are written as VRML. Small texts made in the tests go through a temporary
 * folder into the reader, whose vertices, faces, palette and error reports are compared with
 * expected values; a recording target shows what the parser hands over before a face set rounds or
 * refuses it. The writer is held to its exact text, and round trips join both sides, one of them
 * under a locale with a decimal comma.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appearance/ov_Material.h"
#include "fileio/ov_SolidFileSupport.h"
#include "fileio/ov_VRMLOut.h"
#include "fileio/ov_VRMLParser.h"
#include "math/ov_HeapBase.h"
#include "shape/ov_IndexFaceSet.h"
#include "support/ov_ErrorCapture.h"
#include "support/ov_RefusingFileSlots.h"
#include "support/ov_TempFolder.h"

namespace {

std::string writeText(const ov_test::TempFolder& folder, const std::string& name,
                      const std::string& text) {
    std::string path = folder.file(name);
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and closed before a test reads the path. Binary mode keeps the CRLF cases as they
    // are on systems that translate line ends.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string readText(const std::string& path) {
    // Binary mode again, so exact comparisons see the bytes as written. A file that cannot be
    // opened gives an empty string and so fails the comparison.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string corpus(const std::string& name) {
    return std::string(OV_CORPUS_DIR) + "/vrml/" + name;
}

// A face set with a recognisable previous geometry, to see that a refused
// read leaves it alone.
void makeMarker(ov_IndexFaceSet& set) {
    std::vector<ov_Vector> v = {{7, 7, 7}, {8, 7, 7}, {7, 8, 7}};
    // Vertex numbers passed to makeIFSet count from 1; those read back count from 0.
    std::vector<std::vector<int>> f = {{1, 2, 3}};
    ASSERT_TRUE(set.makeIFSet(&v, &f));
}

bool isMarker(const ov_IndexFaceSet& set) {
    // No case read over the marker has a first vertex at (7,7,7), so this position and the counts
    // identify it.
    return set.getPosSize() == 3 && set.getFaceSize() == 1 &&
           set.getPosVec(0) == ov_Vector(7, 7, 7);
}

std::vector<int> materialIDs(const ov_IndexFaceSet& set) {
    // One palette index for each face, in face order; -1 stands for a face without a material.
    std::vector<int> ids;
    for (int f = 0; f < set.getFaceSize(); ++f) ids.push_back(set.getElemMaterialID(f));
    return ids;
}

std::vector<std::vector<int>> allFaces(const ov_IndexFaceSet& set) {
    std::vector<std::vector<int>> faces;
    for (int f = 0; f < set.getFaceSize(); ++f) faces.push_back(set.getFaceData(f));
    return faces;
}

void expectColor(const ov_Color& c, float r, float g, float b) {
    EXPECT_FLOAT_EQ(c.getR(), r);
    EXPECT_FLOAT_EQ(c.getG(), g);
    EXPECT_FLOAT_EQ(c.getB(), b);
}

// Positions are stored as floats.
void expectPos(const ov_Vector& v, double x, double y, double z) {
    EXPECT_FLOAT_EQ(static_cast<float>(v.x), static_cast<float>(x));
    EXPECT_FLOAT_EQ(static_cast<float>(v.y), static_cast<float>(y));
    EXPECT_FLOAT_EQ(static_cast<float>(v.z), static_cast<float>(z));
}

// The reader accepts a file only if its first line starts with "#VRML V2.0", so each readable text
// begins with this.
const char* const kHead = "#VRML V2.0 utf8\n";

// Two triangles of one Shape with a Material, one triangle of a second
// Shape without; the Shapes share the corner (1, 0, 0).
const std::string kTwoShapes = std::string(kHead) +
                               "Transform { children [\n"
                               "  Shape {\n"
                               "    appearance Appearance {\n"
                               "      material Material {\n"
                               "        diffuseColor 1 0.5 0.25\n"
                               "        shininess 1.0\n"
                               "      }\n"
                               "    }\n"
                               "    geometry IndexedFaceSet {\n"
                               "      coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
                               "      coordIndex [ 0, 1, 2, -1, 0, 2, 3, -1 ]\n"
                               "    }\n"
                               "  }\n"
                               "  Shape {\n"
                               "    geometry IndexedFaceSet {\n"
                               "      coord Coordinate { point [ 1 0 0, 2 0 0, 2 1 0 ] }\n"
                               "      coordIndex [ 0, 1, 2, -1 ]\n"
                               "    }\n"
                               "  }\n"
                               "] }\n";

TEST(VRMLRead, TwoShapesWithAndWithoutMaterial) {
    ov_test::TempFolder folder;
    std::string path = writeText(folder, "two.wrl", kTwoShapes);
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.readVRMLFile(path, false, false));
    EXPECT_EQ(set.getPaletteSize(), 1);
    EXPECT_EQ(set.getFaceSize(), 3);
    EXPECT_EQ(set.getFaceType(), FACE_TRIANGLES);
    // The two faces of the first Shape use palette entry 0; the second Shape names no material and
    // its face gets -1.
    EXPECT_EQ(materialIDs(set), (std::vector<int>{0, 0, -1}));
    // The second argument of the read chooses the mode: false gives the single mode here, true the
    // per-element mode further down. The material of each face is recorded either way.
    EXPECT_EQ(set.getMaterialMode(), MATERIAL_MODE_SINGLE);
    // Local point numbers map to the model's vertices Shape by Shape.
    EXPECT_EQ(allFaces(set), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(set.getPosVec(6), ov_Vector(2, 1, 0));

    // Given fields are read, the others take the reader's defaults.
    const ov_Material& m = set.getMaterial(0);
    expectColor(m.getDiffuse(), 1.0f, 0.5f, 0.25f);
    expectColor(m.getAmbient(), 0.2f, 0.2f, 0.2f);
    expectColor(m.getSpecular(), 0.2f, 0.2f, 0.2f);
    expectColor(m.getEmission(), 0.0f, 0.0f, 0.0f);
    // The file's shininess is taken unscaled.
    EXPECT_FLOAT_EQ(m.getShininess(), 1.0f);

    ASSERT_TRUE(set.readVRMLFile(path, true, false));
    EXPECT_EQ(set.getMaterialMode(), MATERIAL_MODE_PER_ELEMENT);
    // Still 1 after a second read of the same file: a read replaces the palette and does not add
    // to it.
    EXPECT_EQ(set.getPaletteSize(), 1);
}

TEST(VRMLRead, MergeJoinsEqualPointsAcrossShapes) {
    ov_test::TempFolder folder;
    std::string path = writeText(folder, "two.wrl", kTwoShapes);
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.readVRMLFile(path, false, false));
    // Without merging the Shapes keep their own points, 4 + 3 = 7. With merging the corner (1,0,0)
    // is stored once, which leaves 6, and the last face changes from 4 5 6 to 1 4 5.
    EXPECT_EQ(set.getPosSize(), 7);
    ASSERT_TRUE(set.readVRMLFile(path, false, true));
    EXPECT_EQ(set.getPosSize(), 6);
    // The second Shape's first point is the first Shape's second vertex.
    EXPECT_EQ(allFaces(set), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}, {1, 4, 5}}));
}

TEST(VRMLRead, MergeGivesTheVertexIndexResult) {
    // Points close to others within the tolerance, signed zeros and
    // infinities: the merged vertices and faces are those of querying the
    // vertex index point by point.
    const std::vector<std::vector<ov_Vector>> lists = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {-0.0, 0, -0.0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 0}, {1e-13, 0, 0}, {2, 0, 0}, {1e-13, 0, 0}, {-1e-13, 0, 0}, {2, 1, 0}},
        {{1, 0, 0}, {3, 0, 0}, {5, 0, 0}, {1, 1e-13, 0}, {3, 0, 5e-13}, {5, 0, 0}},
        {{1e300, 0, 0},
         {1e300 * 1e10, 0, 0},
         {0, 0, 0},
         {1e300 * 1e10, 0, 0},
         {0, 0, 0},
         {1, 1, 1}},
        {{0.5, 0.25, 0},
         {0.5, 0.25, 1e-12},
         {0.5, 0.25, 2e-12},
         {0.5, 0.25, 0},
         {7, 7, 7},
         {8, 8, 8}},
    };
    ov_test::TempFolder folder;
    for (size_t c = 0; c < lists.size(); ++c) {
        SCOPED_TRACE("list " + std::to_string(c));
        const std::vector<ov_Vector>& list = lists[c];
        std::string text = std::string(kHead) + "Shape { coord Coordinate { point [\n";
        for (const ov_Vector& p : list) {
            char line[128];
            // 17 significant digits are enough to get the same double back, so the reader starts
            // from exactly the points given to the index. Such a number has at most 24 characters,
            // and three of them fit well into the buffer.
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g,\n", p.x, p.y, p.z);
            // printf would write infinity as a word. 1e999 is a plain number too large for a
            // double and becomes infinity when it is read.
            text += std::isinf(p.x) ? std::string("1e999 0 0,\n") : std::string(line);
        }
        // There is no geometry node around the lists; Coordinate and coordIndex inside the Shape
        // are enough for this reader.
        text += "] }\n coordIndex [ 0, 1, 2, -1, 3, 4, 5, -1 ] }\n";

        ov_HeapBase<ov_Vector> index;
        std::vector<ov_Vector> vertices;
        std::vector<int> number;
        for (const ov_Vector& p : list) {
            // getID returns the number of a matching point already in the index, or a new one,
            // counted from 1. The faces of the set count from 0, hence the - 1.
            number.push_back(index.getID(p) - 1);
            // A number not seen before means a new vertex, and the point that introduced it is the
            // one kept. Later points that match it do not change its position.
            if (static_cast<size_t>(number.back()) >= vertices.size()) vertices.push_back(p);
        }
        ov_IndexFaceSet set;
        ASSERT_TRUE(set.readVRMLFile(writeText(folder, "m.wrl", text), false, true));
        ASSERT_EQ(set.getPosSize(), static_cast<int>(vertices.size()));
        for (int v = 0; v < set.getPosSize(); ++v) {
            const ov_Vector& p = vertices[static_cast<size_t>(v)];
            // Infinity is tested by its kind, without a look at the other coordinates; finite
            // points are compared as floats.
            if (std::isinf(p.x)) {
                EXPECT_TRUE(std::isinf(set.getPosVec(v).x));
            } else {
                expectPos(set.getPosVec(v), p.x, p.y, p.z);
            }
        }
        EXPECT_EQ(allFaces(set),
                  (std::vector<std::vector<int>>{{number[0], number[1], number[2]},
                                                 {number[3], number[4], number[5]}}));
    }
}

TEST(VRMLRead, MaterialFields) {
    const std::string text = std::string(kHead) +
                             "Shape { appearance Appearance { material Material {\n"
                             "  ambientIntensity 0.5\n"
                             "  diffuseColor 0.1, 0.2, 0.3\n"
                             "  specularColor\t0.4 0.5 0.6\n"
                             "  emissiveColor 0.7 0.8 0.9\n"
                             "  shininess 0.25 } }\n"
                             "  geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, "
                             "0 1 0 ] } coordIndex [ 0 1 2 -1 ] }\n"
                             "}\n";
    ov_test::TempFolder folder;
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.readVRMLFile(writeText(folder, "m.wrl", text), true, false));
    ASSERT_EQ(set.getPaletteSize(), 1);
    const ov_Material& m = set.getMaterial(0);
    // ambientIntensity is one number and becomes the same grey in all three channels; it is not
    // multiplied by the diffuse colour, which would give 0.05, 0.1, 0.15.
    expectColor(m.getAmbient(), 0.5f, 0.5f, 0.5f);
    expectColor(m.getDiffuse(), 0.1f, 0.2f, 0.3f);
    expectColor(m.getSpecular(), 0.4f, 0.5f, 0.6f);
    expectColor(m.getEmission(), 0.7f, 0.8f, 0.9f);
    EXPECT_FLOAT_EQ(m.getShininess(), 0.25f);
    // No transparency is given in the text, so the material is opaque.
    EXPECT_FLOAT_EQ(m.getAlpha(), 1.0f);
    EXPECT_EQ(materialIDs(set), (std::vector<int>{0}));
}

struct ReadCase {
    const char* name;
    std::string text;
    // With ok true and no faces, the read succeeds but builds nothing, and the previous geometry
    // is expected to stay.
    bool ok;
    int vertices;  // with merge off
    std::vector<std::vector<int>> faces;
};

// One Shape around a geometry body.
std::string shape(const std::string& body) {
    // Closes both braces itself, so a body has to be balanced. Putting two results together still
    // makes a readable file: the second header line starts with # and is a comment there.
    return std::string(kHead) + "Shape {\n geometry IndexedFaceSet {\n" + body + " }\n}\n";
}

const std::string kSquare = "  coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n";

TEST(VRMLRead, CaseTable) {
    // The cases draw the line between refusing and ignoring. An index that names no point, such as
    // 4 or -2 with 4 points, refuses the whole file, but only in a face that a -1 has ended: "0,
    // 1, 99" without it is dropped and the read succeeds. A missing bracket or a last line without
    // a line feed makes the list count as absent, which is no error either.
    const ReadCase cases[] = {
        {"VRML 1.0 header refused",
         "#VRML V1.0 ascii\n" + shape(kSquare + "coordIndex [0,1,2,-1]"),
         false,
         0,
         {}},
        {"header not on the first line",
         "\n" + shape(kSquare + "coordIndex [0,1,2,-1]"),
         false,
         0,
         {}},
        {"empty file", "", false, 0, {}},
        {"only a header without line feed", "#VRML V2.0 utf8", false, 0, {}},
        {"face not ended by -1 is dropped",
         shape(kSquare + "  coordIndex [ 0, 1, 2, -1, 2, 3, 0 ]\n"),
         true,
         4,
         {{0, 1, 2}}},
        {"triangles and quadrilaterals mixed",
         shape(kSquare + "  coordIndex [ 0, 1, 2, -1, 0, 1, 2, 3, -1 ]\n"),
         false,
         0,
         {}},
        {"quadrilaterals",
         shape(kSquare + "  coordIndex [ 0, 1, 2, 3, -1 ]\n"),
         true,
         4,
         {{0, 1, 2, 3}}},
        {"Shape after a comment mark starts nothing",
         std::string(kHead) + "# Shape { coord Coordinate { point [ 5 5 5, 6 6 6, 7 7 7 ] }\n" +
             "Transform { children [ # Shape {\n" + "  Shape { geometry IndexedFaceSet {\n" +
             kSquare + "  coordIndex [ 0 1 2 -1 ] } }\n] }\n",
         true,
         4,
         {{0, 1, 2}}},
        {"comment inside a list",
         shape("  coord Coordinate { point [\n 0 0 0 # one\n 1 0 0 # two, three\n 0 1 0\n ] }\n"
               "  coordIndex [ 0 1 # 7 7 -1\n 2 -1 ]\n"),
         true,
         3,
         {{0, 1, 2}}},
        {"points one per line, indices blank-separated",
         shape("  coord Coordinate {\n   point [\n0 0 0\n 1 0 0\n\n 1 1 0\n]\n }\n"
               "  coordIndex [\n0 1 2 -1, \n2 1 0 -1, \n]\n"),
         true,
         3,
         {{0, 1, 2}, {2, 1, 0}}},
        {"points with commas across lines and a trailing comma",
         shape("  coord Coordinate { point [ 0 0 0, 1 0 0,\n 1 1 0,\n 0 1 0, ] }\n"
               "  coordIndex [ 3, 2, 1, 0, -1 ]\n"),
         true,
         4,
         {{3, 2, 1, 0}}},
        {"CRLF line ends",
         "#VRML V2.0 utf8\r\nShape {\r\n geometry IndexedFaceSet {\r\n  coord Coordinate {\r\n"
         "   point [\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n]\r\n  }\r\n  coordIndex [\r\n0\r\n1\r\n2\r\n-1"
         "\r\n]\r\n }\r\n}\r\n",
         true,
         3,
         {{0, 1, 2}}},
        {"no Shape at all", std::string(kHead) + "Transform { }\n", true, 0, {}},
        {"missing [ after Coordinate gives no points",
         shape("  coord Coordinate { point 0 0 0 }\n  coordIndex [ ]\n"),
         true,
         0,
         {}},
        {"missing ] after coordIndex gives no faces",
         shape(kSquare + "  coordIndex 0 1 2 -1\n"),
         true,
         0,
         {}},
        {"unended face with indices past the points is dropped",
         shape(kSquare + "  coordIndex [ 0, 1, 99 ]\n"),
         true,
         0,
         {}},
        {"index past the Shape's points",
         shape(kSquare + "  coordIndex [ 0, 1, 4, -1 ]\n"),
         false,
         0,
         {}},
        {"huge index",
         shape(kSquare + "  coordIndex [ 0, 1, 99999999999999999999, -1 ]\n"),
         false,
         0,
         {}},
        {"negative index other than -1",
         shape(kSquare + "  coordIndex [ 0, -2, 1, -1 ]\n"),
         false,
         0,
         {}},
        {"coordIndex without points of its own",
         std::string(kHead) + "Shape { geometry IndexedFaceSet { coord USE C\n"
                              "  coordIndex [ 0, 1, 2, -1 ] } }\n",
         false,
         0,
         {}},
        {"last line without line feed is not read",
         std::string(kHead) + "Shape { geometry IndexedFaceSet {\n" + kSquare +
             "  coordIndex [ 0, 1, 2, -1 ] } }",
         true,
         0,
         {}},
    };
    ov_test::TempFolder folder;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stands before the read, so the text checked for a refused case belongs to this read.
        ov_test::ErrorCapture capture;
        ov_IndexFaceSet set;
        makeMarker(set);
        std::string path = writeText(folder, "case.wrl", c.text);
        ASSERT_EQ(set.readVRMLFile(path, false, false), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(isMarker(set));
            // A refusal has to be reported, not just returned.
            EXPECT_FALSE(capture.text().empty());
        } else if (c.faces.empty()) {
            // Nothing to build: the previous geometry stays.
            EXPECT_TRUE(isMarker(set));
        } else {
            EXPECT_EQ(set.getPosSize(), c.vertices);
            EXPECT_EQ(allFaces(set), c.faces);
        }
    }
}

// A target other than a face set: records what reaches the general builder.
class RecordingTarget : public ov_test::RefusingFileSlots<ov_ParserData> {
  public:
    // Material data goes into a palette owned by this object. Members are built before the
    // constructor body runs, so the address already names a finished palette.
    RecordingTarget() { setPaletteData(&palette); }

    bool makeIFSet(const std::vector<ov_Vector>* v, const std::vector<std::vector<int>>* f,
                   const std::vector<int>* ids, bool option) override {
        // The lists are passed by pointer and belong to the caller, so they are copied here and
        // can be checked after the parser has finished.
        vertices = *v;
        faces = *f;
        // A missing list is recorded as a single -7, which cannot be mistaken for -1, the mark of
        // a face without a material.
        materialIDs = ids != nullptr ? *ids : std::vector<int>{-7};
        lastOption = option;
        return true;
    }
    // Does nothing, so clearing by the parser cannot wipe what was recorded.
    void clearShapeData() override {}

    ov_Palette palette;
    std::vector<ov_Vector> vertices;
    std::vector<std::vector<int>> faces;
    std::vector<int> materialIDs;
    bool lastOption = false;
};

TEST(VRMLRead, MergeOfPlainDecimalsGivesTheVertexIndexResult) {
    // Short decimals are joined by exact equality without checking the
    // tolerance; numbers near it, with many digits after the point or at
    // the edges of the double's binades must still give the vertex index's
    // vertices, exactly.
    const std::vector<std::vector<std::string>> lists = {
        {"0 0 0", "0.00000000001 0 0", "-0 0 0", "0.00000000001 0 0", "1 1 1", "0 -0 0"},
        {"0.000000000001 0 0", "0.000000000002 0 0", "0 0 0", "0.000000000001 0 0", "5 5 5",
         "0.0000000000015 0 0"},
        {"8191.99999999999 1 1", "8192 1 1", "8192.00000000001 1 1", "4095.99999999999 0 0",
         "4096 0 0", "8191.99999999999 1 1"},
        {"1.5 2.5 3.5", "1.5 2.5 3.50000000001", "1.5 2.5 3.5", "1.5 2.50000000001 3.5",
         "1.50000000001 2.5 3.5", "1.5 2.5 3.500000000001"},
        {"-0.5 .5 5.", "-0.5 0.5 5", "1e0 2 3", "1 2 3", "0.1 0.2 0.3", "0.1 0.2 0.3"},
    };
    ov_test::TempFolder folder;
    for (size_t c = 0; c < lists.size(); ++c) {
        SCOPED_TRACE("list " + std::to_string(c));
        std::string text = std::string(kHead) + "Shape { coord Coordinate { point [\n";
        ov_HeapBase<ov_Vector> index;
        std::vector<ov_Vector> expected;
        std::vector<int> number;
        for (const std::string& point : lists[c]) {
            text += point + ",\n";
            std::string rest = point;
            double xyz[3];
            // popToken takes the next token off the front of rest, so three calls yield x, y and
            // z. Using the parser's own conversion gives the index the same doubles that the file
            // read produces.
            for (double& v : xyz) v = ov_ParserBase::toDouble(ov_ParserBase::popToken(rest));
            const ov_Vector p(xyz[0], xyz[1], xyz[2]);
            number.push_back(index.getID(p));
            // The numbers stay counted from 1 here, so a new vertex is one whose number is larger
            // than the count so far.
            if (static_cast<size_t>(number.back()) > expected.size()) expected.push_back(p);
        }
        text += "] }\n coordIndex [ 0, 1, 2, -1, 3, 4, 5, -1 ] }\n";
        // A face set stores positions as floats and would hide differences this small; the
        // recording target keeps the doubles as the parser hands them over.
        RecordingTarget target;
        ov_VRMLParser parser;
        parser.setTarget(&target);
        ASSERT_TRUE(parser.readFile(writeText(folder, "p.wrl", text), false, true));
        ASSERT_EQ(target.vertices.size(), expected.size());
        for (size_t v = 0; v < expected.size(); ++v) {
            // Compared exactly, without a tolerance: of several points that are joined, the first
            // one has to be kept, not a close neighbour.
            EXPECT_EQ(target.vertices[v].x, expected[v].x);
            EXPECT_EQ(target.vertices[v].y, expected[v].y);
            EXPECT_EQ(target.vertices[v].z, expected[v].z);
            // -0.0 equals 0.0 in a comparison, so the sign is checked by itself. In the first list
            // "0 0 0" comes before "-0 0 0" and its positive zero has to stay.
            EXPECT_EQ(std::signbit(target.vertices[v].x), std::signbit(expected[v].x));
        }
        EXPECT_EQ(target.faces, (std::vector<std::vector<int>>{{number[0], number[1], number[2]},
                                                               {number[3], number[4], number[5]}}));
    }
}

TEST(VRMLRead, OtherTargetsReceiveTheFacesAsRead) {
    // Faces of different sizes go to the general builder as they are, with
    // the palette index of each face and the merge choice as the option.
    const std::string text = std::string(kHead) + "Shape { geometry IndexedFaceSet {\n" + kSquare +
                             "  coordIndex [ 0, 1, 2, -1, 0, 1, 2, 3, -1, 3, 2, 1, -1 ] } }\n" +
                             "Shape { appearance Appearance { material Material { } }\n" +
                             " geometry IndexedFaceSet {\n" + kSquare +
                             "  coordIndex [ 3, 2, 1, 0, -1, 2, 1, 0, -1, 0, 1 ] } }\n";
    ov_test::TempFolder folder;
    const std::string path = writeText(folder, "o.wrl", text);
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged" : "not merged");
        RecordingTarget target;
        ov_VRMLParser parser;
        parser.setTarget(&target);
        // A face set would refuse this file, because it mixes triangles and quadrilaterals; this
        // target takes any sizes.
        ASSERT_TRUE(parser.readFile(path, true, merge));
        // The number of the second Shape's first point. Unmerged it follows the first Shape's 4
        // points and is 5; merged it is 1 again, as both Shapes use the same square. Its face 3,
        // 2, 1, 0 becomes 8 7 6 5 or 4 3 2 1.
        const int second = merge ? 1 : 5;
        EXPECT_EQ(target.vertices.size(), merge ? 4u : 8u);
        EXPECT_EQ(target.faces,
                  (std::vector<std::vector<int>>{{1, 2, 3},
                                                 {1, 2, 3, 4},
                                                 {4, 3, 2},
                                                 {second + 3, second + 2, second + 1, second},
                                                 {second + 2, second + 1, second}}));
        // Five entries for five faces: the last list ends in "0, 1" without a -1, so no sixth face
        // arrives. An empty Material still makes a palette entry.
        EXPECT_EQ(target.materialIDs, (std::vector<int>{-1, -1, -1, 0, 0}));
        EXPECT_EQ(target.lastOption, merge);
        EXPECT_EQ(target.getPaletteSize(), 1);
        EXPECT_EQ(target.getMaterialMode(), MATERIAL_MODE_PER_ELEMENT);
    }
}

TEST(VRMLRead, UnbalancedShapeEndsAtTheNextShape) {
    // The first Shape never closes its braces; the second Shape's geometry
    // is read once, for the second Shape only.
    const std::string text = std::string(kHead) +
                             "Shape { appearance Appearance { material Material {\n"
                             "Shape { geometry IndexedFaceSet {\n" +
                             kSquare + "  coordIndex [ 0, 1, 2, -1 ] } }\n";
    ov_test::TempFolder folder;
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.readVRMLFile(writeText(folder, "u.wrl", text), false, false));
    // The Material of the first Shape counts although its braces are never closed.
    EXPECT_EQ(set.getPaletteSize(), 1);
    EXPECT_EQ(set.getPosSize(), 4);
    // One face and not two, and without a material: the first Shape's Material must not reach over
    // to the second Shape's geometry.
    EXPECT_EQ(materialIDs(set), (std::vector<int>{-1}));

    // Without a closing brace anywhere, a lone Shape runs to the end.
    const std::string open = std::string(kHead) + "Shape { geometry IndexedFaceSet {\n" + kSquare +
                             "  coordIndex [ 0, 1, 2, -1 ]\n";
    ASSERT_TRUE(set.readVRMLFile(writeText(folder, "o.wrl", open), false, false));
    // The face is complete because a -1 ends it; only the braces around it are missing.
    EXPECT_EQ(set.getFaceSize(), 1);
}

TEST(VRMLRead, ReportsNameTheFault) {
    ov_test::TempFolder folder;
    struct Case {
        // %s in the message stands for the path, which is known only once the case has been
        // written.
        std::string text;
        int code;
        std::string message;
    } cases[] = {
        {"#VRML V1.0 ascii\n", 4,
         "Format Error: the first line of %s does not start with \"#VRML V2.0\"."},
        {shape(kSquare) + shape(kSquare + "  coordIndex [ 0, 1, 7, -1 ]\n"), 6,
         "Index Error: the coordIndex entry 7 of Shape 2 in %s names none of its 4 points."},
        {shape(kSquare + "  coordIndex [ 0, 1, 2, -1, 0, 1, 2, 3, -1 ]\n"), 7,
         "Build Error: the faces of %s are not all triangles or all quadrilaterals."},
    };
    for (const Case& c : cases) {
        std::string path = writeText(folder, "bad.wrl", c.text);
        std::string message = c.message;
        // Puts the path in place of the two characters of %s. A message without the mark would
        // make replace throw.
        message.replace(message.find("%s"), 2, path);
        ov_IndexFaceSet set;
        ov_test::ErrorCapture capture;
        EXPECT_FALSE(set.readVRMLFile(path, false, false));
        // Shapes are counted from 1 through the whole file, and the entry is shown as it stands in
        // the list: 7, where 0 to 3 would be valid.
        EXPECT_EQ(capture.text(),
                  ov_test::ErrorCapture::report("ov_VRMLParser", "readFile", c.code, message));
    }
}

TEST(VRMLRead, NoTargetOrMissingFile) {
    ov_VRMLParser parser;
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(parser.readFile(corpus("Wuson.wrl"), false, false));
    // take empties the capture, so the comparison at the end sees the report of the missing file
    // alone.
    EXPECT_EQ(capture.take(),
              ov_test::ErrorCapture::report("ov_VRMLParser", "readFile", 1, "No Target Error."));
    ov_IndexFaceSet set;
    makeMarker(set);
    EXPECT_FALSE(set.readVRMLFile("/nonexistent/folder/x.wrl", false, true));
    EXPECT_TRUE(isMarker(set));
    EXPECT_EQ(capture.text(),
              ov_test::ErrorCapture::report("ov_VRMLParser", "readFile", 2,
                                            "File Open Error: /nonexistent/folder/x.wrl."));
}

TEST(VRMLRead, CorpusFiles) {
    struct Case {
        const char* file;
        bool ok;
        int palette;
        int faces;
        int verticesPerFace;
        // -1 leaves the vertex count unchecked; the Wuson counts are only compared with each
        // other, in the test after this one.
        int verticesNoMerge, verticesMerge;
    } cases[] = {
        // No IndexedFaceSet: nothing is built; the first Shape's Material
        // is the palette (the second one's is a USE).
        {"HelloWorld.wrl", true, 1, 0, 0, 0, 0},
        // Points one per line, blank-separated indices, no Material.
        {"Wuson.wrl", true, 0, 3732, 3, -1, -1},
        {"smoothing_independent_of_faces_order-min.wrl", true, 2, 16, 3, 12, 12},
        // Four cubes of quadrilaterals among spheres and a text, all at the
        // same coordinates; six Materials.
        {"backface_culling.wrl", true, 6, 24, 4, 32, 8},
        {"teapot.wrl", false, 0, 0, 0, 0, 0},
        // The coordIndex lists have no -1, so no face is finished.
        {"normals.wrl", true, 1, 0, 0, 0, 0},
        {"materials_vrml1.wrl", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Files that build faces are expected to have the same faces and palette with and without
        // merging; only the vertex count may change. The four cubes have 4 x 8 = 32 vertices, and
        // 8 once their equal corners are joined.
        for (bool merge : {false, true}) {
            SCOPED_TRACE(std::string(c.file) + (merge ? " merged" : ""));
            ov_test::ErrorCapture capture;
            ov_IndexFaceSet set;
            ASSERT_EQ(set.readVRMLFile(corpus(c.file), true, merge), c.ok);
            if (!c.ok) {
                EXPECT_FALSE(capture.text().empty());
                EXPECT_EQ(set.getFaceSize(), 0);
                continue;
            }
            // A read that succeeds must report nothing, also when it builds no faces.
            EXPECT_EQ(capture.text(), "");
            EXPECT_EQ(set.getPaletteSize(), c.palette);
            EXPECT_EQ(set.getFaceSize(), c.faces);
            // 0 for the files without a finished face, because their set is new and stays empty.
            EXPECT_EQ(set.getVerticesPerFace(), c.verticesPerFace);
            int vertices = merge ? c.verticesMerge : c.verticesNoMerge;
            if (vertices >= 0) {
                EXPECT_EQ(set.getPosSize(), vertices);
            }
        }
    }
}

TEST(VRMLRead, CorpusMaterialsAndIndices) {
    ov_IndexFaceSet set;
    ASSERT_TRUE(
        set.readVRMLFile(corpus("smoothing_independent_of_faces_order-min.wrl"), true, false));
    std::vector<int> expected(8, 0);
    // resize keeps the eight zeros and appends eight ones: 8 faces for each of the two Shapes.
    expected.resize(16, 1);
    EXPECT_EQ(materialIDs(set), expected);
    EXPECT_EQ(set.getMaterialMode(), MATERIAL_MODE_PER_ELEMENT);
    // The last face of the second Shape: 4, 3, 5 of its points; the comment
    // lines between the faces are not read.
    EXPECT_EQ(set.getFaceData(15), (std::vector<int>{10, 9, 11}));
    expectPos(set.getPosVec(11), 5.70, -3.78, 3.78);

    ASSERT_TRUE(set.readVRMLFile(corpus("backface_culling.wrl"), false, true));
    std::vector<int> cubes;
    // Builds 24 entries, six each of 2, 3, 4 and 5. Palette entries 0 and 1 belong to Shapes that
    // build no faces, so no face refers to them.
    for (int m = 2; m < 6; ++m) cubes.insert(cubes.end(), 6, m);
    EXPECT_EQ(materialIDs(set), cubes);
    expectColor(set.getMaterial(0).getDiffuse(), 0.0f, 0.0f, 1.0f);
    expectColor(set.getMaterial(1).getDiffuse(), 1.0f, 1.0f, 0.0f);
    expectColor(set.getMaterial(2).getDiffuse(), 0.2f, 0.2f, 0.2f);

    // Wuson: with merge the vertex count drops to the distinct positions and
    // the faces keep their corners.
    ov_IndexFaceSet plain, merged;
    ASSERT_TRUE(plain.readVRMLFile(corpus("Wuson.wrl"), false, false));
    ASSERT_TRUE(merged.readVRMLFile(corpus("Wuson.wrl"), false, true));
    EXPECT_LE(merged.getPosSize(), plain.getPosSize());
    expectPos(plain.getPosVec(1), 0.163313001394, -0.268687993288, -0.540615022182);
    EXPECT_EQ(plain.getFaceData(0), (std::vector<int>{1, 0, 2}));
    // Samples every 97th face, 39 of the 3732. The positions have to be equal exactly, because
    // merging may only renumber them.
    for (int f = 0; f < plain.getFaceSize(); f += 97) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(plain.getPosVec(plain.getFaceData(f, k)),
                      merged.getPosVec(merged.getFaceData(f, k)));
    }
}

// ---- Writing ---------------------------------------------------------------

const char* const kWriteHead =
    "#VRML V2.0 utf8\n"
    "\n"
    "Transform {\n"
    "\tchildren [\n"
    "\t\tDirectionalLight {\n"
    "\t\t\tambientIntensity 1.0\n"
    "\t\t\tdirection -1.0 -1.0 1.0\n"
    "\t\t}\n"
    "\n"
    "\t\tNavigationInfo {\n"
    "\t\t\tspeed 5.0\n"
    "\t\t\ttype \"EXAMINE\"\n"
    "\t\t}\n"
    "\n";

// The geometry text for the mesh of makeSquare. Numbers have six decimals, indices count from 0,
// and the last point and the last face have no comma after them.
const char* const kSquareGeometry =
    "\t\t\tgeometry IndexedFaceSet {\n"
    "\t\t\t\tcoord DEF C Coordinate {\n"
    "\t\t\t\t\tpoint [\n"
    "\t\t\t\t\t\t0.000000 0.000000 0.000000,\n"
    "\t\t\t\t\t\t2.500000 -0.125000 0.000000,\n"
    "\t\t\t\t\t\t1234.500000 1.000000 0.000000,\n"
    "\t\t\t\t\t\t-0.000000 1.000000 0.000000\n"
    "\t\t\t\t\t]\n"
    "\t\t\t\t}\n"
    "\t\t\t\tcoordIndex [\n"
    "\t\t\t\t\t\t0, 1, 2, -1,\n"
    "\t\t\t\t\t\t0, 2, 3, -1\n"
    "\t\t\t\t]\n"
    "\t\t\t\tcolorPerVertex TRUE\n"
    "\t\t\t\tconvex TRUE\n"
    "\t\t\t}\n"
    "\t\t}\n";

void makeSquare(ov_IndexFaceSet& set) {
    // The fourth point has x = -1e-9, which rounds to zero with six decimals but keeps its sign
    // and is written as -0.000000. The other coordinates can be written exactly with six decimals.
    std::vector<ov_Vector> v = {{0, 0, 0}, {2.5, -0.125, 0}, {1234.5, 1, 0}, {-1e-9, 1, 0}};
    std::vector<std::vector<int>> f = {{1, 2, 3}, {1, 3, 4}};
    ASSERT_TRUE(set.makeIFSet(&v, &f));
}

ov_Material sampleMaterial() {
    ov_Material m;
    // EXPECT and not ASSERT in this helper: the fatal macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(m.setAmbient(0.1, 0.2, 0.3));
    EXPECT_TRUE(m.setDiffuse(1.0, 0.5, 0.25));
    EXPECT_TRUE(m.setSpecular(0.75, 0.75, 0.75));
    EXPECT_TRUE(m.setEmission(0.0, 0.125, 0.0));
    // VRML's shininess runs from 0 to 1, so the writer divides by 128: 64 is written as 0.500000.
    EXPECT_TRUE(m.setShininess(64));
    return m;
}

TEST(VRMLWrite, ExactTextWithoutMaterial) {
    ov_test::TempFolder folder;
    ov_IndexFaceSet set;
    makeSquare(set);
    std::string path = folder.file("plain.wrl");
    ASSERT_TRUE(set.writeVRMLFile(path, nullptr, false));
    EXPECT_EQ(readText(path), std::string(kWriteHead) + "\t\tShape {\n" + kSquareGeometry +
                                  "\t]\n"
                                  "}\n");
}

TEST(VRMLWrite, ExactTextWithMaterial) {
    ov_test::TempFolder folder;
    ov_IndexFaceSet set;
    makeSquare(set);
    ov_Material m = sampleMaterial();
    std::string path = folder.file("material.wrl");
    ASSERT_TRUE(set.writeVRMLFile(path, &m, true));
    // VRML has a single ambient number, so the ambient colour is written as its mean: (0.1 + 0.2 +
    // 0.3) / 3 = 0.2. The geometry is the same text as without a material.
    EXPECT_EQ(readText(path), std::string(kWriteHead) +
                                  "\t\tShape {\n"
                                  "\t\t\tappearance Appearance {\n"
                                  "\t\t\t\tmaterial Material {\n"
                                  "\t\t\t\t\tambientIntensity\t0.200000\n"
                                  "\t\t\t\t\tdiffuseColor\t1.000000 0.500000 0.250000\n"
                                  "\t\t\t\t\tspecularColor\t0.750000 0.750000 0.750000\n"
                                  "\t\t\t\t\temissiveColor\t0.000000 0.125000 0.000000\n"
                                  "\t\t\t\t\tshininess\t0.500000\n"
                                  "\t\t\t\t}\n"
                                  "\t\t\t}\n" +
                                  kSquareGeometry +
                                  "\t]\n"
                                  "}\n");
}

TEST(VRMLWrite, AnimationFile) {
    ov_test::TempFolder folder;
    ov_IndexFaceSet set;
    makeSquare(set);
    std::vector<double> keys = {0.0, 0.5, 1.0};
    std::vector<ov_Vector> values;
    // The values go key by key, with all vertices of the set in order within each key: 3 x 4 = 12
    // positions. Key k lifts the square by k in z, so a wrong order would show in the text.
    for (size_t k = 0; k < keys.size(); ++k) {
        for (int v = 0; v < set.getPosSize(); ++v)
            values.push_back(set.getPosVec(v) + ov_Vector(0, 0, static_cast<double>(k)));
    }
    std::string path = folder.file("anim.wrl");
    ASSERT_TRUE(set.writeVRMLAnimationFile(path, keys, values, nullptr, false));
    std::string expected = std::string(kWriteHead) +
                           "\t\tDEF CI CoordinateInterpolator {\n"
                           "\t\t\tkey [\n"
                           "\t\t\t\t0.000000,\n"
                           "\t\t\t\t0.500000,\n"
                           "\t\t\t\t1.000000\n"
                           "\t\t\t]\n"
                           "\t\t\tkeyValue [\n";
    const char* const positions[] = {"0.000000 0.000000", "2.500000 -0.125000",
                                     "1234.500000 1.000000", "-0.000000 1.000000"};
    const char* const z[] = {" 0.000000", " 1.000000", " 2.000000"};
    for (int k = 0; k < 3; ++k) {
        for (int v = 0; v < 4; ++v) {
            expected += std::string("\t\t\t\t") + positions[v] + z[k];
            // The last of the 12 values ends the list and has no comma.
            expected += (k == 2 && v == 3) ? "\n" : ",\n";
        }
    }
    // The routes at the end refer to nodes by their DEF names: TS drives CI, and CI sets the
    // points of C, the Coordinate node inside the shared geometry text. The names have to agree or
    // the animation stands still.
    expected += std::string(
                    "\t\t\t]\n"
                    "\t\t}\n"
                    "\t\tShape {\n") +
                kSquareGeometry +
                "\t\tDEF TS TimeSensor {\n"
                "\t\t\tcycleInterval 5.0\n"
                "\t\t\tloop TRUE\n"
                "\t\t}\n"
                "\t]\n"
                "}\n"
                "ROUTE CI.value_changed TO C.point\n"
                "ROUTE TS.fraction_changed TO CI.set_fraction\n";
    EXPECT_EQ(readText(path), expected);

    // A key value list that is not keys x vertices long would make a broken
    // interpolator: refused before the file is made.
    values.pop_back();
    std::string bad = folder.file("bad.wrl");
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(set.writeVRMLAnimationFile(bad, keys, values, nullptr, false));
    // 3 keys of 4 vertices need 12 values, and one was removed.
    EXPECT_EQ(capture.text(),
              ov_test::ErrorCapture::report(
                  "ov_VRMLOut", "writeAnimationFile", 2,
                  "Key Value Count Error: 11 key values for 3 keys of 4 vertices."));
    EXPECT_FALSE(std::ifstream(bad).good());
}

TEST(VRMLWrite, Failures) {
    ov_test::TempFolder folder;
    ov_IndexFaceSet set;
    makeSquare(set);
    ov_test::ErrorCapture capture;
    EXPECT_FALSE(set.writeVRMLFile("/nonexistent/folder/x.wrl", nullptr, false));
    EXPECT_EQ(capture.take(),
              ov_test::ErrorCapture::report("ov_VRMLOut", "writeFile", 2,
                                            "File Open Error: /nonexistent/folder/x.wrl."));
    // Empty lists pass the count check, as 0 keys of 4 vertices need 0 values, so the call gets as
    // far as opening the file. Its code is 3 and not 2 as in writeFile, because 2 is the count
    // error here.
    EXPECT_FALSE(set.writeVRMLAnimationFile("/nonexistent/folder/x.wrl", {}, {}, nullptr, false));
    EXPECT_EQ(capture.take(),
              ov_test::ErrorCapture::report("ov_VRMLOut", "writeAnimationFile", 3,
                                            "File Open Error: /nonexistent/folder/x.wrl."));
    // The cast chooses between the face set and the solid constructor, which a bare nullptr would
    // leave open.
    ov_VRMLOut none(static_cast<const ov_IndexFaceSet*>(nullptr));
    EXPECT_FALSE(none.writeFile(folder.file("none.wrl"), nullptr, false));
    EXPECT_EQ(capture.take(),
              ov_test::ErrorCapture::report("ov_VRMLOut", "writeFile", 1, "No Source Error."));
    EXPECT_FALSE(none.writeAnimationFile(folder.file("none.wrl"), {}, {}, nullptr, false));
    EXPECT_EQ(capture.text(), ov_test::ErrorCapture::report("ov_VRMLOut", "writeAnimationFile", 1,
                                                            "No Source Error."));
#ifdef __linux__
    // A capture of its own for this report, as the first one still holds the text of the call
    // before. The device opens normally and fails on writing, which gives code 3 instead of 2.
    ov_test::ErrorCapture full;
    EXPECT_FALSE(set.writeVRMLFile("/dev/full", nullptr, false));
    EXPECT_EQ(full.text(), ov_test::ErrorCapture::report("ov_VRMLOut", "writeFile", 3,
                                                         "File Write Error: /dev/full."));
#endif
}

// ---- Round trips ------------------------------------------------------------

void expectSameGeometry(const ov_IndexFaceSet& a, const ov_IndexFaceSet& b) {
    ASSERT_EQ(a.getPosSize(), b.getPosSize());
    // Stricter than a comparison of corners: the vertex numbers have to agree too. The files are
    // indexed, so order and sharing should survive.
    ASSERT_EQ(allFaces(a), allFaces(b));
    for (int v = 0; v < a.getPosSize(); ++v) {
        SCOPED_TRACE("vertex " + std::to_string(v));
        ov_Vector pa = a.getPosVec(v), pb = b.getPosVec(v);
        // Six decimals are off by at most half a unit in the last place, 5e-7. 1/3 comes back as
        // 0.333333, about 3.3e-7 away.
        EXPECT_NEAR(pa.x, pb.x, 5e-7);
        EXPECT_NEAR(pa.y, pb.y, 5e-7);
        EXPECT_NEAR(pa.z, pb.z, 5e-7);
    }
}

TEST(VRMLRoundTrip, FaceSetAndMaterialComeBack) {
    ov_test::TempFolder folder;
    ov_Material m = sampleMaterial();
    // A grey ambient colour survives its mean.
    ASSERT_TRUE(m.setAmbient(0.25, 0.25, 0.25));

    ov_IndexFaceSet tetra;
    std::vector<ov_Vector> v = {{0.125, -1.5, 2}, {1.0 / 3, 0, 0}, {0, 12345.5, 0}, {-7, 0.1, 1}};
    std::vector<std::vector<int>> f = {{1, 2, 3}, {1, 3, 4}, {1, 4, 2}, {2, 4, 3}};
    ASSERT_TRUE(tetra.makeIFSet(&v, &f));
    ov_IndexFaceSet block;
    ASSERT_TRUE(block.makeBlock(2, 3, 4));

    for (ov_IndexFaceSet* source : {&tetra, &block}) {
        // Neither source has two vertices at the same place, so merging must not change the vertex
        // count or the numbering.
        for (bool merge : {false, true}) {
            std::string path = folder.file("trip.wrl");
            ASSERT_TRUE(source->writeVRMLFile(path, &m, false));
            ov_IndexFaceSet back;
            ASSERT_TRUE(back.readVRMLFile(path, true, merge));
            expectSameGeometry(*source, back);
            ASSERT_EQ(back.getPaletteSize(), 1);
            EXPECT_EQ(materialIDs(back), std::vector<int>(source->getFaceSize(), 0));
            const ov_Material& r = back.getMaterial(0);
            expectColor(r.getAmbient(), 0.25f, 0.25f, 0.25f);
            expectColor(r.getDiffuse(), 1.0f, 0.5f, 0.25f);
            expectColor(r.getSpecular(), 0.75f, 0.75f, 0.75f);
            expectColor(r.getEmission(), 0.0f, 0.125f, 0.0f);
            // Written as a fraction of 128, read back unscaled.
            EXPECT_FLOAT_EQ(r.getShininess(), 0.5f);

            // Without a material the faces have none.
            ASSERT_TRUE(source->writeVRMLFile(path, nullptr, false));
            ASSERT_TRUE(back.readVRMLFile(path, false, merge));
            expectSameGeometry(*source, back);
            // The set held one material from the read before; reading a file without any has to
            // empty the palette.
            EXPECT_EQ(back.getPaletteSize(), 0);
            EXPECT_EQ(materialIDs(back), std::vector<int>(source->getFaceSize(), -1));
        }
    }
}

TEST(VRMLRoundTrip, AnimationFileReadsAsItsModel) {
    // The interpolator's lists lie outside the Shape; the reader takes the
    // model alone.
    ov_test::TempFolder folder;
    ov_IndexFaceSet set;
    makeSquare(set);
    std::vector<double> keys = {0.0, 1.0};
    // 2 keys of 4 vertices make the 8 values the writer asks for. The point (9,9,9) is not in the
    // square, so a reader that took the key values for points would be noticed.
    std::vector<ov_Vector> values(8, ov_Vector(9, 9, 9));
    std::string path = folder.file("anim.wrl");
    ASSERT_TRUE(set.writeVRMLAnimationFile(path, keys, values, nullptr, false));
    ov_IndexFaceSet back;
    ASSERT_TRUE(back.readVRMLFile(path, false, false));
    expectSameGeometry(set, back);
}

// A locale whose decimal point is a comma: an installed one, or one
// generated into folder from the system's locale sources.
locale_t commaLocale(const ov_test::TempFolder& folder) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
        // newlocale returns a null locale for a name that is not installed, and the next name is
        // tried.
        if (l != static_cast<locale_t>(nullptr)) return l;
    }
    // The output name contains slashes, so localedef writes a folder there and leaves the system's
    // own locales alone. The output is dropped because a failure only means that the test is
    // skipped.
    std::string command =
        "localedef -i de_DE -f UTF-8 '" + folder.file("de_DE.UTF-8") + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return static_cast<locale_t>(nullptr);
    // LOCPATH tells the C library where to look for locales. It is needed only while newlocale
    // loads the data and is removed straight after, so later lookups are not affected.
    setenv("LOCPATH", folder.path().c_str(), 1);
    locale_t l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    unsetenv("LOCPATH");
    return l;
}

TEST(VRMLRoundTrip, NumbersIgnoreCommaDecimalLocale) {
    ov_test::TempFolder folder;
    locale_t comma = commaLocale(folder);
    if (comma == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "no comma-decimal locale";
    // uselocale changes the locale of this thread alone and returns the previous one, which is
    // needed to restore it.
    locale_t previous = uselocale(comma);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Proves that the comma is in force; without this the rest could pass under an ordinary
    // locale.
    EXPECT_STREQ(probe, "0,5");

    ov_IndexFaceSet set;
    makeSquare(set);
    ov_Material m = sampleMaterial();
    std::string path = folder.file("locale.wrl");
    // EXPECT is used while the comma locale is active: a failing ASSERT would leave the test here
    // and the locale would stay set for the tests that follow.
    EXPECT_TRUE(set.writeVRMLFile(path, &m, false));
    ov_IndexFaceSet back;
    EXPECT_TRUE(back.readVRMLFile(path, false, false));
    // The locale has to be put out of use before it is freed, since freeing the one in use is
    // undefined.
    uselocale(previous);
    freelocale(comma);

    // Reading back alone would not be enough: a writer and a reader that both used commas would
    // agree with each other. The file itself must have points.
    EXPECT_NE(readText(path).find("\t\t\t\t\t\t2.500000 -0.125000 0.000000,\n"), std::string::npos);
    EXPECT_NE(readText(path).find("\t\t\t\t\tshininess\t0.500000\n"), std::string::npos);
    expectSameGeometry(set, back);
    ASSERT_EQ(back.getPaletteSize(), 1);
    expectColor(back.getMaterial(0).getDiffuse(), 1.0f, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(back.getMaterial(0).getShininess(), 0.5f);
}

}  // namespace

// ---- Solid sources ----------------------------------------------------------

// A square loop over vertices 2 to 5; vertex 1 was freed, so the written
// numbers are not the identifiers.
void makeSquareSolid(ov_test::TestSolid& solid) {
    ASSERT_TRUE(solid.makePoint({{9, 9, 9}}));
    ASSERT_NE(solid.makePolygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}), nullptr);
    ASSERT_TRUE(solid.db.DeleteVertex(1));
    // The point at (9,9,9) took identifier 1, so after its deletion the square's corners 2 to 5
    // are the only vertices left.
    ASSERT_EQ(solid.db.getVNum(), 4);
}

TEST(VRMLWriteSolid, ExactText) {
    ov_test::TempFolder folder;
    ov_test::TestSolid solid;
    makeSquareSolid(solid);
    ov_VRMLOut out(static_cast<const ov_SolidBase*>(&solid));
    std::string path = folder.file("solid.wrl");
    const std::string points =
        "\t\t\tgeometry IndexedFaceSet {\n"
        "\t\t\t\tcoord DEF C Coordinate {\n"
        "\t\t\t\t\tpoint [\n"
        "\t\t\t\t\t\t0.000000 0.000000 0.000000,\n"
        "\t\t\t\t\t\t2.000000 0.000000 0.000000,\n"
        "\t\t\t\t\t\t2.000000 1.000000 0.000000,\n"
        "\t\t\t\t\t\t0.000000 1.000000 0.000000\n"
        "\t\t\t\t\t]\n"
        "\t\t\t\t}\n"
        "\t\t\t\tcoordIndex [\n";
    const std::string tail =
        "\t\t\t\t]\n"
        "\t\t\t\tcolorPerVertex TRUE\n"
        "\t\t\t\tconvex TRUE\n"
        "\t\t\t}\n"
        "\t\t}\n"
        "\t]\n"
        "}\n";
    const std::string head = std::string(kWriteHead) + "\t\tShape {\n" + points;
    // The loop runs from its one half on: vertices 4, 5, 2, 3.
    ASSERT_TRUE(out.writeFile(path, nullptr, false));
    // The writer numbers the vertices in use from 0, so identifiers 2 to 5 become 0 to 3 and the
    // loop 4, 5, 2, 3 is written as 2, 3, 0, 1.
    EXPECT_EQ(readText(path), head + "\t\t\t\t\t\t2, 3, 0, 1, -1\n" + tail);
    // With splitting, the corners a, b, c, d = 2, 3, 0, 1 give the triangles a b d = 2, 3, 1 and d
    // b c = 1, 3, 0. Both keep the direction of the loop.
    ASSERT_TRUE(out.writeFile(path, nullptr, true));
    EXPECT_EQ(readText(path), head + "\t\t\t\t\t\t2, 3, 1, -1,\n\t\t\t\t\t\t1, 3, 0, -1\n" + tail);
}

TEST(VRMLWriteSolid, NoSource) {
    ov_test::TempFolder folder;
    ov_test::ErrorCapture capture;
    ov_VRMLOut none(static_cast<const ov_SolidBase*>(nullptr));
    EXPECT_FALSE(none.writeFile(folder.file("none.wrl"), nullptr, false));
    ov_test::TestSolid noDataBase;
    // The solid exists but has no database to read from, which is reported in the same way as a
    // missing solid.
    noDataBase.setDataBase(nullptr);
    ov_VRMLOut empty(static_cast<const ov_SolidBase*>(&noDataBase));
    EXPECT_FALSE(empty.writeFile(folder.file("none.wrl"), nullptr, false));
    // One report for each of the two calls, in order.
    EXPECT_EQ(capture.text(),
              ov_test::ErrorCapture::report("ov_VRMLOut", "writeFile", 1, "No Source Error.") +
                  ov_test::ErrorCapture::report("ov_VRMLOut", "writeFile", 1, "No Source Error."));
}

TEST(VRMLRoundTripSolid, Block) {
    ov_test::TempFolder folder;
    ov_test::TestSolid block;
    ASSERT_TRUE(block.makeBlock(1, 2, 3));
    ov_VRMLOut out(static_cast<const ov_SolidBase*>(&block));
    ASSERT_TRUE(out.writeFile(folder.file("b.wrl"), nullptr, false));
    ov_IndexFaceSet back;
    ASSERT_TRUE(back.readVRMLFile(folder.file("b.wrl"), false, false));
    EXPECT_EQ(back.getFaceType(), FACE_QUADS);
    EXPECT_EQ(back.getPosSize(), 8);
    // Holds only if the faces are written in the order of the loops and each starts at its loop's
    // first half.
    ov_ExpectSameCorners(ov_SolidCorners(block), ov_FaceCorners(back));

    // Split: each square as the triangles (a, b, d) and (d, b, c).
    ASSERT_TRUE(out.writeFile(folder.file("s.wrl"), nullptr, true));
    ASSERT_TRUE(back.readVRMLFile(folder.file("s.wrl"), false, false));
    ASSERT_EQ(back.getFaceSize(), 12);
    ov_Corners split;
    // Cuts each square along the diagonal from b to d, in loop order, so the 6 squares give the 12
    // triangles in the order of the file.
    for (const std::vector<ov_Vector>& q : ov_SolidCorners(block)) {
        split.push_back({q[0], q[1], q[3]});
        split.push_back({q[3], q[1], q[2]});
    }
    ov_ExpectSameCorners(split, ov_FaceCorners(back));
}

TEST(VRMLWriteSolid, LoopReachingAFreedVertexIsLeftOut) {
    ov_test::TempFolder folder;
    ov_test::TestSolid solid;
    makeSquareSolid(solid);
    // The database frees the vertex object while a half still points at it.
    ASSERT_TRUE(solid.db.DeleteVertex(2));
    ov_VRMLOut out(static_cast<const ov_SolidBase*>(&solid));
    std::string path = folder.file("freed.wrl");
    // The write succeeds although a face is lost: the loop passes through the freed vertex, which
    // has no number in the point list any more.
    ASSERT_TRUE(out.writeFile(path, nullptr, false));
    const std::string text = readText(path);
    // The remaining corners are still listed as points, even though no face uses them.
    EXPECT_NE(text.find("\t\t\t\t\t\t2.000000 0.000000 0.000000,\n"), std::string::npos);
    // The index list is there but empty, so the text keeps its form.
    EXPECT_NE(text.find("\t\t\t\tcoordIndex [\n\t\t\t\t]\n"), std::string::npos) << text;
}
