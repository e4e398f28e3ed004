#include "fileio/ov_VRMLParser.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "appearance/ov_Material.h"
#include "base/ov_Error.h"
#include "fileio/ov_VertexCollector.h"

namespace {

const char* const kClass = "ov_VRMLParser";
const char kHeader[] = "#VRML V2.0";
constexpr size_t kNone = std::string_view::npos;

void report(int code, const std::string& message) {
    ov_ReportError(kClass, "readFile", code, message);
}

bool isWordBoundary(char c) {
    return c != '\0' && std::strchr(ov_ParserBase::kWordBoundaries, c) != nullptr;
}

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

bool isPointStart(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Position of the first whole-word occurrence of word that lies within
// [from, to) of text; the ends of text count as boundaries. The search never
// looks past to, so the searches of one Shape stay inside it.
size_t findWordIn(std::string_view text, std::string_view word, size_t from, size_t to) {
    while (from < to && to - from >= word.size()) {
        size_t at = text.substr(from, to - from).find(word);
        if (at == kNone) return kNone;
        at += from;
        size_t after = at + word.size();
        bool before = at == 0 || isWordBoundary(text[at - 1]);
        bool behind = after == text.size() || isWordBoundary(text[after]);
        if (before && behind) return at;
        from = at + 1;
    }
    return kNone;
}

// Position of c within [from, to), or kNone.
size_t findChar(std::string_view text, char c, size_t from, size_t to) {
    if (from >= to) return kNone;
    const void* p = std::memchr(text.data() + from, c, to - from);
    return p == nullptr ? kNone : static_cast<size_t>(static_cast<const char*>(p) - text.data());
}

// The next run of characters that are not separators within [p, end).
bool nextToken(const char*& p, const char* end, const char*& token, size_t& length) {
    while (p < end && isSeparator(*p)) ++p;
    if (p == end) return false;
    token = p;
    while (p < end && !isSeparator(*p)) ++p;
    length = static_cast<size_t>(p - token);
    return true;
}

// Appends the lines of the file that belong to Shapes to text, each with its
// comment removed. A line holding the word "Shape" opens a Shape, which
// stays open until its braces balance again. The line that meets the end of
// the file is not taken.
void collectShapeText(ov_LineReader& reader, std::string& text) {
    bool open = false, waiting = false;
    int64_t depth = 0;
    for (;;) {
        const size_t start = text.size();
        if (!reader.appendLine(text, SIZE_MAX)) {
            text.resize(start);
            return;
        }
        size_t hash = text.find('#', start);
        if (hash != std::string::npos) {
            bool lineFeed = text.back() == '\n';
            text.resize(hash);
            // The line end stays, so the comment still separates the lines
            // around it (a point list may end its points at line ends).
            if (lineFeed) text += '\n';
        }
        std::string_view line(text.data() + start, text.size() - start);
        if (findWordIn(line, "Shape", 0, line.size()) != kNone) {
            open = true;
            waiting = true;
            depth = 0;
        }
        if (!open) {
            text.resize(start);
            continue;
        }
        for (char c : line) {
            if (c == '{') {
                ++depth;
                waiting = false;
            } else if (c == '}') {
                --depth;
            }
        }
        if (!waiting && depth < 1) open = false;
    }
}

// End of the Shape whose word ends at from: the "}" that balances the first
// "{" after the word, or limit when there is none before limit.
size_t shapeEnd(std::string_view text, size_t from, size_t limit) {
    size_t i = findChar(text, '{', from, limit);
    if (i == kNone) return limit;
    int64_t depth = 0;
    for (; i < limit; ++i) {
        if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            return i;
        }
    }
    return limit;
}

// The first count numbers after a field name on its line; missing ones are 0.
void fieldValues(std::string_view text, size_t from, float* out, int count) {
    size_t lineEnd = text.find('\n', from);
    if (lineEnd == kNone) lineEnd = text.size();
    const char* p = text.data() + from;
    const char* end = text.data() + lineEnd;
    for (int k = 0; k < count; ++k) {
        const char* token = nullptr;
        size_t length = 0;
        out[k] = nextToken(p, end, token, length)
                     ? ov_ParserBase::toFloat(std::string(token, length))
                     : 0.0f;
    }
}

// The Material whose word ends at from, with the reader's defaults for the
// fields the Shape does not give before end.
ov_Material readMaterial(std::string_view text, size_t from, size_t end) {
    ov_Material m;
    m.setAmbient(0.2, 0.2, 0.2);
    m.setDiffuse(0.2, 0.2, 0.2);
    m.setSpecular(0.2, 0.2, 0.2);
    m.setEmission(0.0, 0.0, 0.0);
    m.setShininess(0.1);
    float v[3];
    size_t at = findWordIn(text, "ambientIntensity", from, end);
    if (at != kNone) {
        fieldValues(text, at + 16, v, 1);
        m.setAmbient(v[0], v[0], v[0]);
    }
    if ((at = findWordIn(text, "diffuseColor", from, end)) != kNone) {
        fieldValues(text, at + 12, v, 3);
        m.setDiffuse(v[0], v[1], v[2]);
    }
    if ((at = findWordIn(text, "specularColor", from, end)) != kNone) {
        fieldValues(text, at + 13, v, 3);
        m.setSpecular(v[0], v[1], v[2]);
    }
    if ((at = findWordIn(text, "emissiveColor", from, end)) != kNone) {
        fieldValues(text, at + 13, v, 3);
        m.setEmission(v[0], v[1], v[2]);
    }
    if ((at = findWordIn(text, "shininess", from, end)) != kNone) {
        fieldValues(text, at + 9, v, 1);
        m.setShininess(v[0]);
    }
    return m;
}

// The "[" after the word within [from, end) and the "]" after it; false
// when the word or either bracket is missing.
bool listRange(std::string_view text, std::string_view word, size_t from, size_t end, size_t& open,
               size_t& close) {
    size_t at = findWordIn(text, word, from, end);
    if (at == kNone) return false;
    open = findChar(text, '[', at + word.size(), end);
    if (open == kNone) return false;
    close = findChar(text, ']', open + 1, end);
    return close != kNone;
}

const char* firstPointChar(const char* p, const char* end) {
    while (p < end && !isPointStart(*p)) ++p;
    return p;
}

// The points of (open, close): each point three numbers, the points
// separated by commas when a comma stands on the line of the first point,
// otherwise one point per line. Each local point number maps to the number
// of its vertex in the model.
void readPoints(std::string_view text, size_t open, size_t close, ov_VertexCollector& vertices,
                std::vector<int>& local) {
    const char* end = text.data() + close;
    const char* p = firstPointChar(text.data() + open + 1, end);
    if (p == end) return;
    const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
    const char* lineEnd = lf ? static_cast<const char*>(lf) : end;
    const char separator =
        std::memchr(p, ',', static_cast<size_t>(lineEnd - p)) != nullptr ? ',' : '\n';
    while (p < end) {
        const void* sep = std::memchr(p, separator, static_cast<size_t>(end - p));
        const char* stop = sep ? static_cast<const char*>(sep) : end;
        double xyz[3] = {0.0, 0.0, 0.0};
        const char* q = p;
        for (double& c : xyz) {
            const char* token = nullptr;
            size_t length = 0;
            if (!nextToken(q, stop, token, length)) break;
            c = ov_ParserBase::toDouble(token, length);
        }
        local.push_back(vertices.add(ov_Vector(xyz[0], xyz[1], xyz[2])));
        p = firstPointChar(stop, end);
    }
}

// The faces of (open, close): local point numbers, each face ended by -1;
// a face without its -1 is dropped. False, with the offending entry in bad,
// when a finished face holds a number that names no point of the Shape.
bool readFaces(std::string_view text, size_t open, size_t close, const std::vector<int>& local,
               int paletteIndex, std::vector<std::vector<int>>& faces, std::vector<int>& ids,
               int& bad) {
    const char* p = text.data() + open + 1;
    const char* end = text.data() + close;
    const char* token = nullptr;
    size_t length = 0;
    std::vector<int> face;
    while (nextToken(p, end, token, length)) {
        int i = ov_ParserBase::toInt(token, length);
        if (i != -1) {
            face.push_back(i);
            continue;
        }
        faces.emplace_back(face.size());
        std::vector<int>& stored = faces.back();
        for (size_t k = 0; k < face.size(); ++k) {
            if (face[k] < 0 || static_cast<size_t>(face[k]) >= local.size()) {
                bad = face[k];
                return false;
            }
            stored[k] = local[static_cast<size_t>(face[k])];
        }
        ids.push_back(paletteIndex);
        face.clear();
    }
    return true;
}

}  // namespace

bool ov_VRMLParser::readFile(const std::string& fileName, bool perFaceMaterials, bool merge) {
    if (target == nullptr) {
        report(1, "No Target Error.");
        return false;
    }
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) {
        report(2, "File Open Error: " + fileName + ".");
        return false;
    }
    bool ok = readStream(file, perFaceMaterials, merge, fileName);
    std::fclose(file);
    return ok;
}

bool ov_VRMLParser::readStream(std::FILE* file, bool perFaceMaterials, bool merge,
                               const std::string& name) {
    if (target == nullptr) {
        report(1, "No Target Error.");
        return false;
    }
    ov_LineReader reader(file);
    std::string line;
    if (!reader.rewind()) {
        report(3, "Read Error: " + name + ".");
        return false;
    }
    if (!getLine(reader, line, kMaxHeaderBytes) ||
        line.compare(0, sizeof kHeader - 1, kHeader) != 0) {
        report(4, "Format Error: the first line of " + name + " does not start with \"" + kHeader +
                      "\".");
        return false;
    }
    if (!reader.rewind()) {
        report(3, "Read Error: " + name + ".");
        return false;
    }
    std::string collected;
    collectShapeText(reader, collected);
    const std::string_view text(collected);

    ov_VertexCollector vertices(merge);
    std::vector<std::vector<int>> faces;
    std::vector<int> ids;
    std::vector<ov_Material> materials;
    std::vector<int> local;
    int shapeNumber = 0;
    size_t shape = findWordIn(text, "Shape", 0, text.size());
    while (shape != kNone) {
        ++shapeNumber;
        const size_t body = shape + 5;
        // A Shape ends at the next Shape word at the latest: Shapes do not
        // nest, and an unbalanced one must not take in the Shapes after it.
        const size_t next = findWordIn(text, "Shape", body, text.size());
        const size_t end = shapeEnd(text, body, next == kNone ? text.size() : next);

        int paletteIndex = -1;
        size_t material = findWordIn(text, "Material", body, end);
        if (material != kNone) {
            paletteIndex = static_cast<int>(materials.size());
            materials.push_back(readMaterial(text, material + 8, end));
        }
        local.clear();
        size_t open = 0, close = 0;
        if (listRange(text, "Coordinate", body, end, open, close))
            readPoints(text, open, close, vertices, local);
        int bad = 0;
        if (listRange(text, "coordIndex", body, end, open, close) &&
            !readFaces(text, open, close, local, paletteIndex, faces, ids, bad)) {
            report(5, "Index Error: the coordIndex entry " + std::to_string(bad) + " of Shape " +
                          std::to_string(shapeNumber) + " in " + name + " names none of its " +
                          std::to_string(local.size()) + " points.");
            return false;
        }
        shape = next;
    }
    collected = std::string();

    // The merging index is no longer needed; free it before the build.
    vertices.releaseIndex();
    target->clearShapeData();
    if (!target->makeIFSet(&vertices.getVertices(), &faces, &ids, merge)) {
        report(6, "Build Error: the faces of " + name +
                      " are not all triangles or all quadrilaterals.");
        return false;
    }
    target->clearMaterial();
    for (const ov_Material& m : materials) target->pushPalette(m);
    target->setMaterialMode(perFaceMaterials && !materials.empty() ? MATERIAL_MODE_PER_ELEMENT
                                                                   : MATERIAL_MODE_SINGLE);
    return true;
}
