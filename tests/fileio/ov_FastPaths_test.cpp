// The readers' copy-free paths (lines read in place, plain numbers converted
// directly, usual STL and DXF lines classified by their words) must give
// exactly what the general helpers give. Each table holds inputs on both
// sides of the border between the two paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fileio/ov_FastNumber.h"
#include "fileio/ov_LineReader.h"
#include "fileio/ov_ParserBase.h"
#include "shape/ov_IndexFaceSet.h"
#include "support/ov_TempFolder.h"

namespace {

bool sameBits(double a, double b) {
    // Comparing bytes tells -0 from 0, which == does not, and lets a NaN match itself.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FastNumber, AgreesWithGeneralConversionWhereverItAnswers) {
    // Some entries lie round the limits of exact conversion: 9007199254740993 is 2^53 + 1, which a
    // double cannot hold, and 1e22 is the largest power of ten a double holds exactly, with 1e23
    // just past it. Others are cut off or malformed, such as "1.5e+".
    const char* table[] = {"0",
                           "-0",
                           "+7",
                           "1.300000e+00",
                           "8.168087e-03",
                           "-3.5E2",
                           "123456789012345",
                           "1234567890123456",
                           "0.1",
                           "5.",
                           ".5",
                           "1e22",
                           "1e23",
                           "1e-22",
                           "1e-23",
                           "9007199254740993",
                           "1.5e",
                           "1.5e+",
                           "2e0001",
                           "1.2.3",
                           "1e5x",
                           "--1",
                           "-",
                           "0x1p3",
                           "000000000000001.5",
                           "4.35",
                           "0.30000000000000004"};
    for (const char* text : table) {
        SCOPED_TRACE(text);
        // A null result means that the fast path leaves the number to the general one. It must
        // then not have touched the output, which the marker 12345 shows.
        double fast = 12345;
        const char* end = text + std::strlen(text);
        if (ov_FastNumberPrefix(text, end, fast) != nullptr) {
            EXPECT_TRUE(sameBits(fast, ov_ParserBase::toDouble(text)));
        } else {
            EXPECT_EQ(fast, 12345);
        }
    }
    // Random strings over the number characters and well-formed numbers.
    std::mt19937_64 rng(5);
    // The array has 15 characters before its closing NUL, so rng() % 15 picks just from those.
    const char alphabet[] = "0123456789.-+eE";
    int answered = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string s;
        // Even rounds give 1 to 12 arbitrary characters; odd rounds give a well-formed number with
        // 1 to 9 digits before the point and 0 to 8 after it.
        if (i % 2 == 0) {
            for (int n = 1 + static_cast<int>(rng() % 12); n > 0; --n) s += alphabet[rng() % 15];
        } else {
            if (rng() % 2) s += '-';
            for (int n = 1 + static_cast<int>(rng() % 9); n > 0; --n) s += char('0' + rng() % 10);
            s += '.';
            for (int n = static_cast<int>(rng() % 9); n > 0; --n) s += char('0' + rng() % 10);
            // rng() % 61 is 0 to 60, so the exponent runs from -30 to 30.
            if (rng() % 2) s += "e" + std::to_string(static_cast<int>(rng() % 61) - 30);
        }
        double fast = 0;
        if (ov_FastNumberPrefix(s.data(), s.data() + s.size(), fast) == nullptr) continue;
        ++answered;
        ASSERT_TRUE(sameBits(fast, ov_ParserBase::toDouble(s))) << s;
    }
    // Without this floor a fast path that declined everything would pass, as no comparison would
    // be made.
    EXPECT_GT(answered, 50000);
}

// Every piece nextLine delivers, with its result, as appendLine delivers it.
std::vector<std::string> pieces(const std::string& path, size_t maxBytes, bool inPlace) {
    // Binary mode keeps CR and NUL bytes as they stand in the file.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    std::vector<std::string> out;
    if (f == nullptr) return out;
    ov_LineReader reader(f);
    for (;;) {
        std::string piece;
        bool ok;
        if (inPlace) {
            const char* data = nullptr;
            size_t size = 0;
            ok = reader.nextLine(data, size, maxBytes);
            piece.assign(data, size);
        } else {
            ok = reader.appendLine(piece, maxBytes);
        }
        // The result goes into the string as + or -, and the piece of the last, failing call is
        // kept as well, so both ways of reading must agree on where they stop and on what they
        // hand over there.
        out.push_back((ok ? "+" : "-") + piece);
        if (!ok) break;
    }
    std::fclose(f);
    return out;
}

TEST(FastLineReader, PiecesAsTheCopyingRead) {
    std::string big(70000, 'x');
    // The line feed ends a first line of 65530 bytes; 4469 more x follow and run on into "tail".
    big[65530] = '\n';
    std::string across;
    for (int i = 0; i < 9000; ++i) across += "line " + std::to_string(i) + "\n";
    // The text with NUL bytes is given its length of 6, as a string built from the bare literal
    // would end at the first NUL.
    const std::pair<const char*, std::string> contents[] = {
        {"empty", ""},
        {"one line", "abc\n"},
        {"last line without line feed", "abc\ndef"},
        {"empty lines", "\n\n\n"},
        {"CR only", "a\rb\rc\r"},
        {"NUL bytes", std::string("a\0b\n\0\n", 6)},
        {"long line across the buffer", big + "tail\n"},
        {"many lines across refills", across},
        {"exactly the limit", std::string(510, 'y') + "\n" + std::string(509, 'z') + "\n"},
    };
    ov_test::TempFolder dir;
    for (const auto& c : contents) {
        std::string path = dir.write("lines.txt", c.second);
        // Limits of 1 and 5 cut even short lines into several pieces, while 510 meets lines of 510
        // and 509 bytes before the line feed.
        for (size_t maxBytes :
             {size_t(1), size_t(5), size_t(24), size_t(25), size_t(510), size_t(65534)}) {
            SCOPED_TRACE(std::string(c.first) + ", limit " + std::to_string(maxBytes));
            EXPECT_EQ(pieces(path, maxBytes, true), pieces(path, maxBytes, false));
        }
    }
}

// The corner an STL vertex line gives, read through the reader.
TEST(FastSTLLines, VertexLinesAsTheGeneralRules) {
    // The first word that contains "vertex" is passed over whole, then three words are converted.
    // So "vertex1 2 3 4" gives 2 3 4, and in "vertex vertex 1 2 3" the second vertex converts to
    // 0, giving 0 1 2. A missing word counts as 0, a comma separates like a blank, and text after
    // a number is dropped.
    struct Case {
        const char* line;
        double x, y, z;
    } cases[] = {
        {"vertex 1 2 3", 1, 2, 3},
        {"   VERTEX 1.5e1 -2 +3", 15, -2, 3},
        {"\tVerTex\t0.1\t0.2\t0.30000000000000004", 0.1, 0.2, 0.30000000000000004},
        {"vertex 1,2,3", 1, 2, 3},
        {"vertex 1x 2 3", 1, 2, 3},
        {"vertex 1", 1, 0, 0},
        {"vertex", 0, 0, 0},
        {"vertex .5 5. -0", 0.5, 5, -0.0},
        {"vertex 1e400 1e-400 e5", HUGE_VAL, 0, 0},
        {"xvertex 1 2 3", 1, 2, 3},
        {"vertex1 2 3 4", 2, 3, 4},
        {"vertex 1 2 3 4", 1, 2, 3},
        {"vertex 1 2 3 normal", 1, 2, 3},
        {"facet vertex 1 2 3", 1, 2, 3},
        {"vertex vertex 1 2 3", 0, 1, 2},
        {"vertex 1 2 3 \r", 1, 2, 3},
    };
    ov_test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = std::string("solid t\nfacet normal 0 0 1\nouter loop\n") + c.line +
                           "\nvertex 9 9 9\nvertex 8 8 8\nendloop\nendfacet\nendsolid t\n";
        ov_IndexFaceSet set;
        ASSERT_TRUE(set.readSTLFile(dir.write("v.stl", text), false, 0.0));
        ASSERT_EQ(set.getPosSize(), 3);
        ov_Vector p = set.getPosVec(0);
        // The set gives coordinates back in float precision, so 0.1 is expected as the float
        // nearest to it, widened to double.
        EXPECT_EQ(p.x, static_cast<double>(static_cast<float>(c.x)));
        EXPECT_EQ(p.y, static_cast<double>(static_cast<float>(c.y)));
        EXPECT_EQ(p.z, static_cast<double>(static_cast<float>(c.z)));
    }
}

// Keywords inside other words still count: the line contains the text.
TEST(FastSTLLines, KeywordsFoundInsideWords) {
    // Matching ignores case and word borders: Router opens a face and xENDLOOPx closes one. A
    // keyword on a vertex line still acts as a keyword: with endloop on the third vertex line the
    // face has just two corners when it ends, and the read fails.
    struct Case {
        const char* name;
        const char* body;
        bool ok;
        int faces;
    } cases[] = {
        {"plain", "outer loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n", true, 1},
        {"outer inside a word", "Router\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n", true,
         1},
        {"endloop inside a word",
         "outer loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nxENDLOOPx\n", true, 1},
        {"outer on a vertex line",
         "outer loop\nvertex 0 0 0\nvertex 1 0 0 outer\nvertex 0 1 0\nendloop\n", false, 0},
        {"endloop on a vertex line ends the face before that corner",
         "outer loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0 endloop\n", false, 0},
        {"vertex words outside a face are ignored",
         "vertex 5 5 5\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n", true, 1},
        {"comma-joined keyword", "outer,loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n",
         true, 1},
    };
    ov_test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ov_IndexFaceSet set;
        bool ok =
            set.readSTLFile(dir.write("k.stl", std::string("solid k\n") + c.body), false, 0.0);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(set.getFaceSize(), c.faces);
        }
    }
}

// Code lines: a short digit run is taken directly; anything else goes the
// general way with the same meaning.
TEST(FastDXFLines, CodeAndValueLines) {
    // In three rows a second code line for x follows the corner: 010 is read as code 10 and its
    // value 4 replaces 9, while 00000010 and +10 are passed over and leave 6 and 7.
    struct Case {
        const char* name;
        const char* firstCorner;  // the lines for the first corner
        double x;
    } cases[] = {
        {"plain", "10\n1.5\n20\n0\n30\n0\n", 1.5},
        {"blanks around codes", "  10 \r\n1.5\n20\n0\n30\n0\n", 1.5},
        {"leading separators and exponent", "10\n , 2.5e1\n20\n0\n30\n0\n", 25},
        {"value with trailing text", "10\n3.25xyz\n20\n0\n30\n0\n", 3.25},
        {"code with leading zeros", "10\n9\n20\n0\n30\n0\n010\n4\n", 4},
        {"eight-digit code is not a code", "10\n6\n20\n0\n30\n0\n00000010\n4\n", 6},
        {"code with a sign is not a corner code", "10\n7\n20\n0\n30\n0\n+10\n4\n", 7},
        {"value beyond the range", "10\n1e999\n20\n0\n30\n0\n", HUGE_VAL},
        {"CR LF line ends", "10\r\n1.75\r\n20\r\n0\r\n30\r\n0\r\n", 1.75},
        {"value after a blank", "10\n 2.25\n20\n0\n30\n0\n", 2.25},
        {"value with a plus sign", "10\n+8.5\n20\n0\n30\n0\n", 8.5},
        {"value with a blank before the line feed", "10\n9.5 \n20\n0\n30\n0\n", 9.5},
    };
    ov_test::TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed codes 12, 22, 32 and 13, 23, 33 give the same point 0 1 0, so each row makes
        // one triangle in which just the first corner varies.
        std::string text = std::string("0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\nl\n") +
                           c.firstCorner +
                           "11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n0\n"
                           "ENDSEC\n0\nEOF\n";
        ov_IndexFaceSet set;
        ASSERT_TRUE(set.readDXFFile(dir.write("c.dxf", text), false));
        ASSERT_EQ(set.getFaceSize(), 1);
        // With merging off the first corner stays at position 0. 1e999 is too large for a double
        // and is expected as infinity.
        EXPECT_EQ(set.getPosVec(0).x, static_cast<double>(static_cast<float>(c.x)));
    }
}

// Many faces, so that lines cross the reader's buffer ends, in varied
// spellings: every corner as written.
TEST(FastDXFLines, EveryCornerAcrossBufferEnds) {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    const char* ends[] = {"\n", "\r\n", " \n"};
    std::vector<double> xs;
    // Line end, number form and blank before the code change with periods 3, 5 and 7, so each
    // combination of them comes round within 105 faces.
    for (int f = 0; f < 3000; ++f) {
        const char* e = ends[f % 3];
        text += std::string("0") + e + "3DFACE" + e + "8" + e + "layer" + e;
        for (int k = 0; k < 3; ++k) {
            double x = f * 0.001 + k * 0.25;
            xs.push_back(x);
            char value[64];
            std::snprintf(value, sizeof value, f % 5 == 0 ? "%.6e" : "%.6f", x);
            text += (f % 7 == 0 ? " 1" : "1") + std::to_string(k) + e + value + e;
            text += "2" + std::to_string(k) + e + "0" + e + "3" + std::to_string(k) + e + "1" + e;
        }
        // The fourth corner has x = -1, while each third corner has x of at least 0.5. They never
        // coincide, so each face stays a quadrilateral and the file does not mix types, which the
        // reader would refuse.
        text += std::string("13") + e + "-1" + e + "23" + e + "0" + e + "33" + e + "1" + e;
    }
    text += "0\nENDSEC\n0\nEOF\n";
    ov_test::TempFolder dir;
    ov_IndexFaceSet set;
    ASSERT_TRUE(set.readDXFFile(dir.write("many.dxf", text), false));
    ASSERT_EQ(set.getFaceSize(), 3000);
    ASSERT_EQ(set.getVerticesPerFace(), 4);
    for (int f = 0; f < 3000; ++f) {
        for (int k = 0; k < 3; ++k) {
            // xs holds three values per face and the index list four, hence 3 * f here and 4 * f
            // below; the fourth corner is not compared.
            double x = xs[static_cast<size_t>(3 * f + k)];
            char value[64];
            // The expected value is taken from the printed text, as the file holds that and not
            // the exact x.
            std::snprintf(value, sizeof value, f % 5 == 0 ? "%.6e" : "%.6f", x);
            int index = set.getFaceIndices()[static_cast<size_t>(4 * f + k)];
            ASSERT_EQ(set.getPosVec(index).x,
                      static_cast<double>(static_cast<float>(ov_ParserBase::toDouble(value))))
                << "face " << f << " corner " << k;
        }
    }
}

}  // namespace
