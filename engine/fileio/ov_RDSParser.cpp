/*
 * Reads vertices and polygons in two passes over one stream and builds the target from them. The
 * first pass fills the vertex list and vertexMap, which ties the file's vertex numbers to list
 * positions; the second translates each polygon through that map, so numbering survives merging.
 * All polygons are checked before readStream touches the target, though readFile has cleared it by
 * then through readFileWith.
 */
#include "fileio/ov_RDSParser.h"

#include <vector>

#include "base/ov_Error.h"
#include "math/ov_HeapBase.h"

namespace {

const char* const kClass = "ov_RDSParser";

void report(int code, const std::string& message) {
    ov_ReportError(kClass, "readFile", code, message);
}

bool contains(const std::string& line, const char* word) {
    return line.find(word) != std::string::npos;
}

}  // namespace

bool ov_RDSParser::readFile(const std::string& fileName, bool merge) {
    return readFileWith(kClass, fileName,
                        [&](std::FILE* file) { return readStream(file, merge, fileName); });
}

bool ov_RDSParser::readStream(std::FILE* file, bool merge, const std::string& name) {
    // readFileWith has made this check already; it is repeated for callers that pass their own
    // stream.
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
    if (!getLine(reader, line, kMaxFirstLineBytes) || line.compare(0, 3, "3DC") != 0) {
        report(4, "Format Error: " + name + " does not start with \"3DC\".");
        return false;
    }

    // Vertices: the map gives, for every vertex read, its 0-based number in
    // the vertex list.
    std::vector<ov_Vector> vertices;
    std::vector<int> vertexMap;
    ov_HeapBase<ov_Vector> index;
    size_t objectBase = 0;
    int depth = 0;
    while (getLine(reader, line)) {
        if (depth == 0) {
            if (contains(line, "Vrts")) {
                depth = 1;
            } else if (contains(line, "vmda")) {
                // The base and the index must change together: ids count within one object, and
                // objectBase turns them into positions in the common list.
                objectBase = vertices.size();
                index.clear();
            }
            continue;
        }
        // Depth changes by at most one per line for each kind of mark, however many braces the
        // line holds. The section ends when it is back at 0.
        if (contains(line, "VerS")) ++depth;
        if (contains(line, "Posn")) {
            size_t at = line.find_first_of("0123456789-.");
            std::string rest = at == std::string::npos ? std::string() : line.substr(at);
            double xyz[3];
            // A coordinate missing from the line comes out as 0, since an empty token converts to
            // 0.
            for (double& v : xyz) v = toDouble(popToken(rest));
            ov_Vector p(xyz[0], xyz[1], xyz[2]);
            if (merge) {
                size_t id = static_cast<size_t>(index.getID(p));
                // Ids are 1-based, so a new position lands just past the end of the list. With
                // objectBase 10 and 12 vertices held, id 3 is new and is stored at 12, while id 1
                // is a repeat and maps to 10.
                if (objectBase + id > vertices.size()) vertices.push_back(p);
                vertexMap.push_back(static_cast<int>(objectBase + id - 1));
            } else {
                vertices.push_back(p);
                vertexMap.push_back(static_cast<int>(vertices.size() - 1));
            }
        }
        if (contains(line, "}")) --depth;
    }
    index.clear();

    std::vector<std::vector<int>> polygons;
    // Starting again from the top lets polygon sections stand before the vertices they use.
    if (!reader.rewind()) {
        report(3, "Read Error: " + name + ".");
        return false;
    }
    bool inPolygons = false;
    int polygonSize = 0;
    long lineNumber = 0;
    while (getLine(reader, line)) {
        ++lineNumber;
        if (!inPolygons) {
            inPolygons = contains(line, "Pgns");
            continue;
        }
        size_t at = line.find("Pgon");
        if (at == std::string::npos) {
            if (contains(line, "PgSz")) {
                std::string rest = line.substr(line.find("PgSz") + 4);
                // The size holds for all following "Pgon" lines until another "PgSz" replaces it.
                polygonSize = toInt(popToken(rest));
            } else if (contains(line, "}")) {
                inPolygons = false;
            }
            continue;
        }
        // Skips the four letters and the one character after them.
        std::string rest = at + 5 < line.size() ? line.substr(at + 5) : std::string();
        std::vector<int> polygon;
        for (std::string token = popToken(rest); !token.empty(); token = popToken(rest)) {
            int number = toInt(token);
            if (number < 0 || static_cast<size_t>(number) >= vertexMap.size()) {
                report(5, "Index Error: vertex " + token + " at line " +
                              std::to_string(lineNumber) + " of " + name + " was not read.");
                return false;
            }
            // The map is 0-based and the face set 1-based: if file number 5 maps to 3, the polygon
            // receives 4.
            polygon.push_back(vertexMap[static_cast<size_t>(number)] + 1);
        }
        // The size starts at 0, so a polygon ahead of any "PgSz" passes only if it names no
        // vertex. A negative size is refused even for an empty polygon.
        if (polygon.size() != static_cast<size_t>(polygonSize < 0 ? 0 : polygonSize) ||
            polygonSize < 0) {
            report(6, "Size Error: the polygon at line " + std::to_string(lineNumber) + " of " +
                          name + " does not have " + std::to_string(polygonSize) + " vertices.");
            return false;
        }
        polygons.push_back(std::move(polygon));
    }

    target->clearShapeData();
    if (!target->makeIFSet(&vertices, &polygons, nullptr, merge)) {
        report(7, "Build Error: the polygons of " + name +
                      " are not all triangles or all quadrilaterals.");
        return false;
    }
    return true;
}
