#include "fileio/ov_STLParser.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/ov_Error.h"
#include "fileio/ov_FastNumber.h"
#include "fileio/ov_VertexCollector.h"

namespace {

const char* const kClass = "ov_STLParser";

constexpr int64_t kBinaryHeaderBytes = 84;
constexpr int64_t kBinaryFacetBytes = 50;

uint32_t littleEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float littleEndianFloat(const unsigned char* p) {
    uint32_t bits = littleEndian32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Membership in the token separators, one lookup per byte.
struct SeparatorTable {
    bool is[256] = {};
    SeparatorTable() {
        for (const char* c = ov_ParserBase::kTokenSeparators; *c; ++c)
            is[static_cast<unsigned char>(*c)] = true;
    }
};
const SeparatorTable kSeparators;

bool isSeparator(char c) {
    return kSeparators.is[static_cast<unsigned char>(c)];
}

// popToken without delimiters on a range: the next run of characters that
// are not token separators.
bool nextToken(const char*& p, const char* end, const char*& token, size_t& length) {
    while (p < end && isSeparator(*p)) ++p;
    if (p == end) return false;
    token = p;
    while (p < end && !isSeparator(*p)) ++p;
    length = static_cast<size_t>(p - token);
    return true;
}

void report(int code, const std::string& message) {
    ov_ReportError(kClass, "readFile", code, message);
}

// What a text line means to the reader: the keywords are found anywhere in
// the line, case-insensitively, "outer" before "endloop" before "vertex".
enum class LineKind { Other, Outer, Endloop, Vertex, Unknown };

// Character classes of the line scan: the blanks that separate words, the
// characters of decimal numbers (no keyword is made of them alone), and
// everything else.
enum CharClass : unsigned char { kOther, kBlank, kNumber };
struct CharClassTable {
    CharClass of[256] = {};
    CharClassTable() {
        for (const char* c = "0123456789.-+eE"; *c; ++c)
            of[static_cast<unsigned char>(*c)] = kNumber;
        for (const char* c = " \t\r\n"; *c; ++c) of[static_cast<unsigned char>(*c)] = kBlank;
    }
};
const CharClassTable kClasses;

CharClass classOf(char c) {
    return kClasses.of[static_cast<unsigned char>(c)];
}

bool allNumberChars(const char* p, const char* end) {
    for (; p < end; ++p) {
        if (classOf(*p) != kNumber) return false;
    }
    return true;
}

// Whether [p, p + n) is word, ignoring the case of ASCII letters.
bool sameWord(const char* p, size_t n, const char* word, size_t wordLength) {
    if (n != wordLength) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// Classifies the usual lines of a text file without copying them: a line
// made of blank-separated words that are keywords or numbers. A keyword can
// only occur inside a word (none holds a blank), and words of number
// characters hold none, so the line contains "outer", "endloop" or "vertex"
// exactly when one of its words is that keyword. A "vertex" line is taken
// only with "vertex" as its first word; its first three numbers go to xyz
// (missing ones stay 0), converted as toDouble converts the tokens. Any
// other line is Unknown and goes the general way.
LineKind classify(const char* p, size_t n, double xyz[3]) {
    const char* end = p + n;
    LineKind kind = LineKind::Other;
    bool outer = false, endloop = false;
    int words = 0, numbers = 0;
    while (p < end) {
        const CharClass first = classOf(*p);
        if (first == kBlank) {
            ++p;
            continue;
        }
        const char* word = p;
        ++words;
        if (first == kNumber) {
            if (kind == LineKind::Vertex && numbers < 3) {
                // A plain number that fills its word is converted in one pass.
                double v = 0;
                const char* stop = ov_FastNumberPrefix(word, end, v);
                if (stop != nullptr && (stop == end || classOf(*stop) == kBlank)) {
                    xyz[numbers++] = v;
                    p = stop;
                    continue;
                }
                while (p < end && classOf(*p) == kNumber) ++p;
                if (p < end && classOf(*p) != kBlank) return LineKind::Unknown;
                xyz[numbers++] = ov_ParserBase::toDouble(word, static_cast<size_t>(p - word));
                continue;
            }
            // Starting with e or E, the word may still be a keyword.
            if (*word != 'e' && *word != 'E') {
                while (p < end && classOf(*p) == kNumber) ++p;
                if (p < end && classOf(*p) != kBlank) return LineKind::Unknown;
                continue;
            }
        }
        while (p < end && classOf(*p) != kBlank) ++p;
        size_t length = static_cast<size_t>(p - word);
        bool keyword = true;
        switch (length) {
            case 4:
                keyword = sameWord(word, length, "loop", 4);
                break;
            case 5:
                if (sameWord(word, length, "outer", 5)) {
                    outer = true;
                } else {
                    keyword = sameWord(word, length, "facet", 5);
                }
                break;
            case 6:
                if (sameWord(word, length, "vertex", 6)) {
                    if (words != 1) return LineKind::Unknown;
                    kind = LineKind::Vertex;
                } else {
                    keyword = sameWord(word, length, "normal", 6);
                }
                break;
            case 7:
                if (sameWord(word, length, "endloop", 7)) {
                    endloop = true;
                } else {
                    keyword = false;
                }
                break;
            case 8:
                keyword = sameWord(word, length, "endfacet", 8);
                break;
            default:
                keyword = false;
                break;
        }
        if (keyword) continue;
        // Otherwise only a word of number characters keeps the line plain.
        if (kind == LineKind::Vertex && numbers < 3) {
            double v = 0;
            if (ov_FastNumberPrefix(word, p, v) != p) {
                if (!allNumberChars(word, p)) return LineKind::Unknown;
                v = ov_ParserBase::toDouble(word, length);
            }
            xyz[numbers++] = v;
        } else if (!allNumberChars(word, p)) {
            return LineKind::Unknown;
        }
    }
    if (outer) return LineKind::Outer;
    if (endloop) return LineKind::Endloop;
    return kind;
}

}  // namespace

bool ov_STLParser::readFile(const std::string& fileName, bool merge) {
    return readFileWith(kClass, fileName,
                        [&](std::FILE* file) { return readStream(file, merge, fileName); });
}

bool ov_STLParser::readStream(std::FILE* file, bool merge, const std::string& name) {
    if (target == nullptr) {
        report(1, "No Target Error.");
        return false;
    }
    ov_LineReader reader(file);
    if (!reader.rewind()) {
        report(3, "Read Error: " + name + ".");
        return false;
    }
    ov_VertexCollector corners(merge);
    ov_FaceCollector faces;

    int64_t size = reader.fileSize();
    unsigned char header[kBinaryHeaderBytes];
    bool binary = false;
    if (size >= kBinaryHeaderBytes && reader.readBytes(header, sizeof header)) {
        int64_t count = littleEndian32(header + 80);
        binary = size == kBinaryHeaderBytes + kBinaryFacetBytes * count;
        if (binary) {
            // The size check bounds the count by what the file holds.
            faces.reserve(static_cast<size_t>(count), 3);
            unsigned char facet[kBinaryFacetBytes];
            for (int64_t i = 0; i < count; ++i) {
                if (!reader.readBytes(facet, sizeof facet)) {
                    report(3, "Read Error: " + name + " ends in facet " + std::to_string(i) + ".");
                    return false;
                }
                ov_Vector p[3];
                for (int k = 0; k < 3; ++k) {
                    const unsigned char* c = facet + 12 + 12 * k;
                    p[k] = ov_Vector(littleEndianFloat(c), littleEndianFloat(c + 4),
                                     littleEndianFloat(c + 8));
                    corners.prefetch(p[k]);
                }
                int face[3];
                for (int k = 0; k < 3; ++k) face[k] = corners.add(p[k]);
                faces.add(face, 3);
            }
        }
    }

    if (!binary) {
        if (!reader.rewind()) {
            report(3, "Read Error: " + name + ".");
            return false;
        }
        std::string line;
        if (!getLine(reader, line, kMaxLineBytes)) {
            report(4, "Format Error: " + name + " has no first line.");
            return false;
        }
        toLower(line);
        if (line.find("solid") == std::string::npos) {
            report(4, "Format Error: no \"solid\" on the first line of " + name + ".");
            return false;
        }
        // A face's corners go to the index together at its end (in the same
        // order), so that their first loads overlap.
        std::vector<ov_Vector> loop;
        std::vector<int> face;
        bool open = false;
        long lineNumber = 1;
        const char* data;
        size_t length;
        while (reader.nextLine(data, length, kMaxLineBytes)) {
            ++lineNumber;
            double xyz[3] = {0, 0, 0};
            LineKind kind = classify(data, length, xyz);
            if (kind == LineKind::Unknown) {
                line.assign(data, length);
                toLower(line);
                if (line.find("outer") != std::string::npos) {
                    kind = LineKind::Outer;
                } else if (line.find("endloop") != std::string::npos) {
                    kind = LineKind::Endloop;
                } else if (!open) {
                    kind = LineKind::Other;
                } else {
                    size_t at = line.find("vertex");
                    if (at == std::string::npos) continue;
                    kind = LineKind::Vertex;
                    size_t from = at + 7;
                    const char* p = line.data() + (from < line.size() ? from : line.size());
                    const char* end = line.data() + line.size();
                    for (double& v : xyz) {
                        const char* token;
                        size_t tokenLength;
                        if (!nextToken(p, end, token, tokenLength)) break;
                        v = toDouble(token, tokenLength);
                    }
                }
            }
            if (kind == LineKind::Outer) {
                if (open) {
                    report(5, "Format Error: \"outer\" inside a face at line " +
                                  std::to_string(lineNumber) + " of " + name + ".");
                    return false;
                }
                open = true;
                loop.clear();
            } else if (kind == LineKind::Endloop) {
                if (!open) {
                    report(6, "Format Error: \"endloop\" without a face at line " +
                                  std::to_string(lineNumber) + " of " + name + ".");
                    return false;
                }
                open = false;
                for (const ov_Vector& p : loop) corners.prefetch(p);
                face.clear();
                for (const ov_Vector& p : loop) face.push_back(corners.add(p));
                faces.add(face.data(), face.size());
            } else if (open && kind == LineKind::Vertex) {
                loop.emplace_back(xyz[0], xyz[1], xyz[2]);
            }
        }
        if (open) {
            report(7, "Format Error: " + name + " ends inside a face.");
            return false;
        }
    }

    // The merging index is no longer needed; free it before the build.
    corners.releaseIndex();
    if (!faces.build(target, corners.getVertices(), merge)) {
        report(8, "Build Error: the faces of " + name +
                      " are not all triangles or all quadrilaterals.");
        return false;
    }
    return true;
}
