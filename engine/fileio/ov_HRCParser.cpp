/*
 * Parses the mesh text in one forward pass: header line, vertex list, polygon list, each list
 * checked against the count announced before it. Lines are searched for keywords, and the same
 * line variable carries over between stages, so each keyword search starts with the line where the
 * previous stage stopped. The target is cleared only after everything has been read and checked,
 * so a malformed file leaves the old shape in place.
 */
#include "fileio/ov_HRCParser.h"

#include <climits>
#include <cstring>
#include <vector>

#include "base/ov_Error.h"

const char* const ov_HRCParser::kHeader = "HRCH: Softimage 4D Creative Environment";

namespace {

const char* const kClass = "ov_HRCParser";

void report(int code, const std::string& message) {
    ov_ReportError(kClass, "readFile", code, message);
}

bool contains(const std::string& line, const char* word) {
    return line.find(word) != std::string::npos;
}

// The text after word and one more character (empty when word is absent).
std::string after(const std::string& line, const char* word) {
    size_t at = line.find(word);
    if (at == std::string::npos) return std::string();
    // The extra character is the separator behind the word: for "vertices 8" from is 9 and the
    // result is "8".
    size_t from = at + std::strlen(word) + 1;
    return from < line.size() ? line.substr(from) : std::string();
}

}  // namespace

bool ov_HRCParser::readFile(const std::string& fileName) {
    return readFileWith(kClass, fileName,
                        [&](std::FILE* file) { return readStream(file, fileName); });
}

bool ov_HRCParser::readStream(std::FILE* file, const std::string& name) {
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
    if (!getLine(reader, line) || line.compare(0, std::strlen(kHeader), kHeader) != 0) {
        report(4, "Format Error: " + name + " does not start with the HRC header.");
        return false;
    }
    // Returns false so that a caller can report and leave in one statement.
    auto truncated = [&name]() {
        report(5, "Format Error: " + name + " ends inside the mesh.");
        return false;
    };

    // Vertices.
    while (!contains(line, "vertices")) {
        if (!getLine(reader, line)) return truncated();
    }
    std::string rest = after(line, "vertices");
    const int vertexCount = toInt(popToken(rest));
    // The line between the count and the first entry is skipped unexamined.
    if (!getLine(reader, line)) return truncated();
    std::vector<ov_Vector> vertices;
    for (;;) {
        if (!getLine(reader, line)) return truncated();
        if (contains(line, "}")) break;
        if (!contains(line, "position")) continue;
        rest = after(line, "position");
        double xyz[3];
        for (double& v : xyz) v = toDouble(popToken(rest));
        vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
    }
    // A negative count is compared as 0, which keeps the cast from wrapping to a huge size, and
    // the second test then refuses it: -1 with no vertices would otherwise pass as 0 == 0.
    if (vertices.size() != static_cast<size_t>(vertexCount < 0 ? 0 : vertexCount) ||
        vertexCount < 0) {
        report(6, "Count Error: " + name + " lists " + std::to_string(vertices.size()) +
                      " vertices of " + std::to_string(vertexCount) + ".");
        return false;
    }

    // Polygons.
    while (!contains(line, "polygons")) {
        if (!getLine(reader, line)) return truncated();
    }
    rest = after(line, "polygons");
    const int polygonCount = toInt(popToken(rest));
    if (!getLine(reader, line)) return truncated();
    std::vector<std::vector<int>> polygons;
    for (;;) {
        if (!getLine(reader, line)) return truncated();
        // The inner loop consumes each polygon's own closing brace, so a brace seen here ends the
        // whole list.
        if (!contains(line, "nodes")) {
            if (contains(line, "}")) break;
            continue;
        }
        rest = after(line, "nodes");
        const int nodeCount = toInt(popToken(rest));
        if (!getLine(reader, line)) return truncated();
        std::vector<int> polygon;
        bool closed = false;
        while (!closed) {
            if (!getLine(reader, line)) return truncated();
            // Only noted here, so that a vertex on the same line as the brace is still taken
            // before the loop ends.
            closed = contains(line, "}");
            if (!contains(line, "vertex")) continue;
            rest = after(line, "vertex");
            int number = toInt(popToken(rest));
            // The + 1 below would overflow for this value.
            if (number == INT_MAX) {
                report(7, "Index Error: a vertex number of " + name + " is out of range.");
                return false;
            }
            // Numbers are stored one higher than in the file: 0, 1, 2 become 1, 2, 3.
            polygon.push_back(number + 1);
        }
        if (polygon.size() != static_cast<size_t>(nodeCount < 0 ? 0 : nodeCount) || nodeCount < 0) {
            report(8, "Count Error: a polygon of " + name + " lists " +
                          std::to_string(polygon.size()) + " vertices of " +
                          std::to_string(nodeCount) + ".");
            return false;
        }
        polygons.push_back(std::move(polygon));
    }
    if (polygons.size() != static_cast<size_t>(polygonCount < 0 ? 0 : polygonCount) ||
        polygonCount < 0) {
        report(9, "Count Error: " + name + " lists " + std::to_string(polygons.size()) +
                      " polygons of " + std::to_string(polygonCount) + ".");
        return false;
    }

    // From here on the old shape is gone, even if the build is then refused.
    target->clearShapeData();
    if (!target->makeIFSet(&vertices, &polygons, nullptr, true)) {
        report(10, "Build Error: the polygons of " + name +
                       " are not all triangles or all quadrilaterals of existing vertices.");
        return false;
    }
    return true;
}
