#include "fileio/ov_DXFParser.h"

#include <algorithm>
#include <vector>

#include "base/ov_Error.h"
#include "fileio/ov_FastNumber.h"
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

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// [p, end) without the blanks around it.
void trimBlanks(const char*& p, const char*& end) {
    while (p < end && isBlank(*p)) ++p;
    while (end > p && isBlank(end[-1])) --end;
}

// A code line as it usually is, a short digit run between blanks: sets code
// (what groupCode gives) and whether the line holds the word "0". False for
// any other line, which goes the general way.
bool plainCode(const char* p, size_t n, int& code, bool& zero) {
    const char* end = p + n;
    while (p < end && isBlank(*p)) ++p;
    const char* digits = p;
    int c = 0;
    while (p < end && static_cast<unsigned>(*p - '0') <= 9) {
        if (p - digits == 7) return false;  // more digits than a code has
        c = c * 10 + (*p++ - '0');
    }
    const size_t count = static_cast<size_t>(p - digits);
    if (count == 0) return false;
    while (p < end && isBlank(*p)) ++p;
    if (p != end) return false;
    code = c;
    zero = count == 1 && *digits == '0';
    return true;
}

// The usual code line straight from the reader's buffer, when it lies there
// whole within the piece limit: blanks, at most seven digits, blanks, a
// line feed. Consumes it and gives what plainCode gives; false (nothing
// consumed) otherwise.
bool codeInPlace(ov_LineReader& reader, int& code, bool& zero) {
    const char* begin = reader.bufferedBegin();
    const char* end = reader.bufferedEnd();
    if (static_cast<size_t>(end - begin) > ov_ParserBase::kMaxLineBytes)
        end = begin + ov_ParserBase::kMaxLineBytes;
    const char* p = begin;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    const char* digits = p;
    int c = 0;
    while (p < end && static_cast<unsigned>(*p - '0') <= 9) {
        if (p - digits == 7) return false;
        c = c * 10 + (*p++ - '0');
    }
    if (p == digits) return false;
    const char* last = p;
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    if (p == end || *p != '\n') return false;
    code = c;
    zero = last - digits == 1 && *digits == '0';
    reader.skip(static_cast<size_t>(p + 1 - begin));
    return true;
}

// The usual value line straight from the reader's buffer: a plain number
// right at its start, then the line feed (after a carriage return or not),
// within the piece limit. Consumes it and gives what the general
// conversion gives; false (nothing consumed) otherwise.
bool valueInPlace(ov_LineReader& reader, double& value) {
    const char* begin = reader.bufferedBegin();
    const char* end = reader.bufferedEnd();
    if (static_cast<size_t>(end - begin) > ov_ParserBase::kMaxLineBytes)
        end = begin + ov_ParserBase::kMaxLineBytes;
    double v = 0;
    const char* stop = ov_FastNumberPrefix(begin, end, v);
    if (stop == nullptr || stop == end) return false;
    if (*stop == '\r' && stop + 1 < end) ++stop;
    if (*stop != '\n') return false;
    value = v;
    reader.skip(static_cast<size_t>(stop + 1 - begin));
    return true;
}

// Whether the line, blanks aside, is "3dface" in any case.
bool plainFaceLine(const char* p, size_t n) {
    const char* end = p + n;
    trimBlanks(p, end);
    if (end - p != 6) return false;
    static const char kWord[] = "3dface";
    for (int i = 0; i < 6; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kWord[i]) return false;
    }
    return true;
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
    // A corner takes some 40 bytes of text or more: room for what a file of
    // this size likely holds spares the copies of a growing list (memory
    // that is reserved but never written costs nothing).
    int64_t size = reader.fileSize();
    if (size > 0)
        corners.reserveUnmerged(static_cast<size_t>(std::min<int64_t>(size / 32, 1 << 24)));
    ov_FaceCollector faces;
    bool inFace = false;
    bool fourth = false;
    ov_Vector corner[4];
    const char* data;
    size_t length;
    for (;;) {
        int code;
        bool zero;
        if (!inFace || !codeInPlace(reader, code, zero)) {
            if (!reader.nextLine(data, length, kMaxLineBytes)) break;
            if (!inFace) {
                bool found = plainFaceLine(data, length);
                if (!found) {
                    line.assign(data, length);
                    toLower(line);
                    found = findWord(line, "3dface") >= 0;
                }
                if (found) {
                    inFace = true;
                    fourth = false;
                    for (ov_Vector& c : corner) c.init();
                }
                continue;
            }
            if (!plainCode(data, length, code, zero)) {
                line.assign(data, length);
                zero = findWord(line, "0") >= 0;
                code = groupCode(line);
            }
        }
        if (zero) {
            inFace = false;
            int n = fourth && corner[3] != corner[2] ? 4 : 3;
            int face[4];
            for (int k = 0; k < n; ++k) corners.prefetch(corner[k]);
            for (int k = 0; k < n; ++k) face[k] = corners.add(corner[k]);
            faces.add(face, static_cast<size_t>(n));
            continue;
        }
        const bool cornerCode = code >= 10 && code <= 33 && code % 10 <= 3;
        double v = 0;
        if (!cornerCode || !valueInPlace(reader, v)) {
            if (!reader.nextLine(data, length, kMaxLineBytes)) break;
            if (!cornerCode) continue;
            // The first token's number: conversion stops at the separator
            // that ends the token anyway.
            const char* p = data;
            const char* end = data + length;
            while (p < end && isSeparator(*p)) ++p;
            if (ov_FastNumberPrefix(p, end, v) == nullptr)
                v = toDouble(p, static_cast<size_t>(end - p));
        }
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

    corners.releaseIndex();
    if (!faces.build(target, corners.getVertices(), merge)) {
        report(5, "Build Error: the faces of " + name +
                      " are not all triangles or all quadrilaterals.");
        return false;
    }
    return true;
}
