#include "fileio/ov_DXFParser.h"

#include <vector>

#include "base/ov_Error.h"
#include "fileio/ov_VertexCollector.h"

namespace {

const char* const kClass = "ov_DXFParser";

void report(int code, const std::string& message) {
    ov_ReportError(kClass, "readFile", code, message);
}

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

// The group code of a code line: its integer when the line holds nothing
// else, -1 otherwise.
int groupCode(const std::string& line) {
    size_t first = line.find_first_not_of(ov_ParserBase::kWhitespace);
    if (first == std::string::npos) return -1;
    size_t last = line.find_last_not_of(ov_ParserBase::kWhitespace);
    int code = 0;
    for (size_t i = first; i <= last; ++i) {
        char c = line[i];
        if (c < '0' || c > '9' || i - first > 6) return -1;
        code = code * 10 + (c - '0');
    }
    return code;
}

}  // namespace

bool ov_DXFParser::readFile(const std::string& fileName, bool merge) {
    return readFileWith(kClass, fileName,
                        [&](std::FILE* file) { return readStream(file, merge, fileName); });
}

bool ov_DXFParser::readStream(std::FILE* file, bool merge, const std::string& name) {
    if (target == nullptr) {
        report(1, "No Target Error.");
        return false;
    }
    ov_LineReader reader(file);
    if (!reader.rewind()) {
        report(3, "Read Error: " + name + ".");
        return false;
    }
    std::string line;

    // Format check: a 3DFACE, then a corner code 10 whose value is followed
    // by the codes 20 and 30.
    bool accepted = false;
    bool seenFace = false;
    while (!accepted && getLine(reader, line)) {
        toLower(line);
        if (!seenFace) {
            seenFace = findWord(line, "3dface") >= 0;
            continue;
        }
        if (findWord(line, "10") < 0) continue;
        if (!getLine(reader, line) || !getLine(reader, line)) break;
        if (findWord(line, "20") < 0) break;
        if (!getLine(reader, line) || !getLine(reader, line)) break;
        accepted = findWord(line, "30") >= 0;
        break;
    }
    if (!accepted) {
        report(4, "Format Error: no 3DFACE with corner codes in " + name + ".");
        return false;
    }
    if (!reader.rewind()) {
        report(3, "Read Error: " + name + ".");
        return false;
    }

    ov_VertexCollector corners(merge);
    std::vector<std::vector<int>> faces;
    bool inFace = false;
    bool fourth = false;
    ov_Vector corner[4];
    std::string value;
    while (getLine(reader, line)) {
        if (!inFace) {
            toLower(line);
            if (findWord(line, "3dface") >= 0) {
                inFace = true;
                fourth = false;
                for (ov_Vector& c : corner) c.init();
            }
            continue;
        }
        if (findWord(line, "0") >= 0) {
            inFace = false;
            int n = fourth && corner[3] != corner[2] ? 4 : 3;
            std::vector<int> face(static_cast<size_t>(n));
            for (int k = 0; k < n; ++k) face[static_cast<size_t>(k)] = corners.add(corner[k]);
            faces.push_back(std::move(face));
            continue;
        }
        int code = groupCode(line);
        if (!getLine(reader, value)) break;
        if (code >= 10 && code <= 33 && code % 10 <= 3) {
            // The first token's number: conversion stops at the separator
            // that ends the token anyway.
            size_t at = 0;
            while (at < value.size() && isSeparator(value[at])) ++at;
            double v = toDouble(value.data() + at, value.size() - at);
            ov_Vector& c = corner[code % 10];
            switch (code / 10) {
                case 1:
                    c.x = v;
                    break;
                case 2:
                    c.y = v;
                    break;
                default:
                    c.z = v;
                    break;
            }
            if (code % 10 == 3) fourth = true;
        }
    }

    corners.releaseIndex();
    if (!target->makeIFSet(&corners.getVertices(), &faces, nullptr, merge)) {
        report(5, "Build Error: the faces of " + name +
                      " are not all triangles or all quadrilaterals.");
        return false;
    }
    return true;
}
