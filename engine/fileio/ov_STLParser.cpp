#include "fileio/ov_STLParser.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/ov_Error.h"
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
    std::vector<std::vector<int>> faces;

    int64_t size = reader.fileSize();
    unsigned char header[kBinaryHeaderBytes];
    bool binary = false;
    if (size >= kBinaryHeaderBytes && reader.readBytes(header, sizeof header)) {
        int64_t count = littleEndian32(header + 80);
        binary = size == kBinaryHeaderBytes + kBinaryFacetBytes * count;
        if (binary) {
            // The size check bounds the count by what the file holds.
            faces.reserve(static_cast<size_t>(count));
            unsigned char facet[kBinaryFacetBytes];
            for (int64_t i = 0; i < count; ++i) {
                if (!reader.readBytes(facet, sizeof facet)) {
                    report(3, "Read Error: " + name + " ends in facet " + std::to_string(i) + ".");
                    return false;
                }
                std::vector<int> face(3);
                for (int k = 0; k < 3; ++k) {
                    const unsigned char* c = facet + 12 + 12 * k;
                    face[static_cast<size_t>(k)] = corners.add(ov_Vector(
                        littleEndianFloat(c), littleEndianFloat(c + 4), littleEndianFloat(c + 8)));
                }
                faces.push_back(std::move(face));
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
        std::vector<int> face;
        bool open = false;
        long lineNumber = 1;
        while (getLine(reader, line, kMaxLineBytes)) {
            ++lineNumber;
            toLower(line);
            if (line.find("outer") != std::string::npos) {
                if (open) {
                    report(5, "Format Error: \"outer\" inside a face at line " +
                                  std::to_string(lineNumber) + " of " + name + ".");
                    return false;
                }
                open = true;
                face.clear();
            } else if (line.find("endloop") != std::string::npos) {
                if (!open) {
                    report(6, "Format Error: \"endloop\" without a face at line " +
                                  std::to_string(lineNumber) + " of " + name + ".");
                    return false;
                }
                open = false;
                faces.push_back(face);
            } else if (open) {
                size_t at = line.find("vertex");
                if (at == std::string::npos) continue;
                size_t from = at + 7;
                const char* p = line.data() + (from < line.size() ? from : line.size());
                const char* end = line.data() + line.size();
                double xyz[3] = {0, 0, 0};
                for (double& v : xyz) {
                    const char* token;
                    size_t length;
                    if (!nextToken(p, end, token, length)) break;
                    v = toDouble(token, length);
                }
                face.push_back(corners.add(ov_Vector(xyz[0], xyz[1], xyz[2])));
            }
        }
        if (open) {
            report(7, "Format Error: " + name + " ends inside a face.");
            return false;
        }
    }

    // The merging index is no longer needed; free it before the build.
    corners.releaseIndex();
    if (!target->makeIFSet(&corners.getVertices(), &faces, nullptr, merge)) {
        report(8, "Build Error: the faces of " + name +
                      " are not all triangles or all quadrilaterals.");
        return false;
    }
    return true;
}
