/*
 * Builds a face set from a text model in four passes over one stream: header presence, counts,
 * vertices, faces. Each pass rewinds first, so the sections may come in any order, and a failed
 * pass ends the read with its own report code. Faces are reversed and renumbered to start at 1
 * before the single build call at the end hands everything to the target.
 */
#include "fileio/ov_SMFParser.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "base/ov_Error.h"

namespace {

const char* const kClass = "ov_SMFParser";

void report(int code, const std::string& message) {
    ov_ReportError(kClass, "readFile", code, message);
}

// The indices of a face line: digit runs after the "f", each ended by a
// blank, a comma or the line end; a comma ends the list.
std::vector<int> faceIndices(const std::string& line, size_t after) {
    std::vector<int> indices;
    std::string digits;
    // Runs one step past the end with a line feed standing in, so a digit run that reaches the end
    // is stored too. " 3 1 2, 7" gives 3, 1, 2: the comma first closes the run before it, then
    // stops the loop.
    for (size_t i = after; i <= line.size(); ++i) {
        char c = i < line.size() ? line[i] : '\n';
        if (c >= '0' && c <= '9') {
            digits += c;
            continue;
        }
        bool ends = c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
        if (ends && !digits.empty()) {
            indices.push_back(ov_ParserBase::toInt(digits));
            digits.clear();
        }
        if (c == ',') break;
    }
    return indices;
}

}  // namespace

bool ov_SMFParser::readFile(const std::string& fileName) {
    return readFileWith(kClass, fileName,
                        [&](std::FILE* file) { return readStream(file, fileName); });
}

bool ov_SMFParser::readStream(std::FILE* file, const std::string& name) {
    // Needed for callers that come here directly with an open stream, without the check in
    // readFileWith.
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

    bool hasVertices = false, hasFaces = false;
    while ((!hasVertices || !hasFaces) && getLine(reader, line, kMaxLineBytes)) {
        // The flags hold once set, so the two headers may appear in either order and anywhere in a
        // line.
        hasVertices = hasVertices || line.find("#$vertices") != std::string::npos;
        hasFaces = hasFaces || line.find("#$faces") != std::string::npos;
    }
    if (!hasVertices || !hasFaces) {
        report(4, "Format Error: " + name + " lacks the \"#$vertices\" or \"#$faces\" header.");
        return false;
    }

    int vertexCount = 0, faceCount = 0;
    if (!reader.rewind()) {
        report(3, "Read Error: " + name + ".");
        return false;
    }
    // Here the header must be the line's first token, unlike in the pass before. A count that is
    // not positive keeps the loop going, so a later header line can still replace it.
    while ((vertexCount <= 0 || faceCount <= 0) && getLine(reader, line, kMaxLineBytes)) {
        std::string first = popToken(line);
        if (first == "#$vertices") vertexCount = toInt(popToken(line));
        if (first == "#$faces") faceCount = toInt(popToken(line));
    }
    // A count of none would make an empty read look like success.
    if (vertexCount <= 0 || faceCount <= 0) {
        report(5, "Count Error: the vertex or face count of " + name + " is not positive.");
        return false;
    }

    std::vector<ov_Vector> vertices;
    if (!reader.rewind()) {
        report(3, "Read Error: " + name + ".");
        return false;
    }
    while (getLine(reader, line, kMaxLineBytes)) {
        // The whole token must be "v", so lines such as "vn" are passed over. Absent coordinates
        // become 0.
        if (popToken(line) != "v") continue;
        double xyz[3];
        for (double& v : xyz) v = toDouble(popToken(line));
        vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
    }
    // Only a shortage is an error; vertices beyond the stated count are kept and handed to the
    // build.
    if (vertices.size() < static_cast<size_t>(vertexCount)) {
        report(6, "Count Error: " + name + " holds " + std::to_string(vertices.size()) +
                      " vertices of " + std::to_string(vertexCount) + ".");
        return false;
    }

    std::vector<std::vector<int>> faces;
    if (!reader.rewind()) {
        report(3, "Read Error: " + name + ".");
        return false;
    }
    int smallest = INT_MAX;
    // Stops at the stated count, so further face lines are not read.
    while (faces.size() < static_cast<size_t>(faceCount)) {
        if (!getLine(reader, line, kMaxFaceLineBytes)) {
            report(7, "Count Error: " + name + " holds " + std::to_string(faces.size()) +
                          " faces of " + std::to_string(faceCount) + ".");
            return false;
        }
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] != 'f') continue;
        std::vector<int> face = faceIndices(line, first + 1);
        // Reversal flips the winding: 1 2 3 becomes 3 2 1.
        std::reverse(face.begin(), face.end());
        for (int i : face) smallest = std::min(smallest, i);
        faces.push_back(std::move(face));
    }
    // Shifts all indices so that the smallest becomes 1: a file counting from 0 gets a shift of 1.
    // INT_MAX remains when no index was read, and then there is nothing to shift.
    if (smallest != INT_MAX && smallest != 1) {
        const int64_t shift = 1 - static_cast<int64_t>(smallest);
        for (std::vector<int>& face : faces) {
            for (int& i : face) {
                // The sum needs 64 bits: toInt saturates at INT_MAX, and adding 1 to that would
                // overflow an int. No lower check is needed because the smallest index lands
                // exactly on 1.
                int64_t shifted = i + shift;
                if (shifted > INT_MAX) {
                    report(8, "Index Error: an index of " + name + " is out of range.");
                    return false;
                }
                i = static_cast<int>(shifted);
            }
        }
    }

    if (!target->makeIFSet(&vertices, &faces, nullptr, true)) {
        report(9, "Build Error: the faces of " + name +
                      " are not all triangles or all quadrilaterals of existing vertices.");
        return false;
    }
    return true;
}
