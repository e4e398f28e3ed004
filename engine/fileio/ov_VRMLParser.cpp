#include "fileio/ov_VRMLParser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "appearance/ov_Material.h"
#include "base/ov_Error.h"
#include "math/ov_HeapBase.h"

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

// Token separators of the lists: blanks, tabs, line ends and commas.
struct SeparatorTable {
    bool is[256] = {};
    constexpr SeparatorTable() {
        for (const char* c = " \t\n\r,"; *c != '\0'; ++c) is[static_cast<unsigned char>(*c)] = true;
    }
};
constexpr SeparatorTable kSeparators;

bool isSeparator(char c) {
    return kSeparators.is[static_cast<unsigned char>(c)];
}

// Number of times c occurs in [p, end).
size_t countChar(const char* p, const char* end, char c) {
    size_t n = 0;
    while (p < end) {
        const void* at = std::memchr(p, c, static_cast<size_t>(end - p));
        if (at == nullptr) break;
        ++n;
        p = static_cast<const char*>(at) + 1;
    }
    return n;
}

// toInt of the parser base on the next token of [p, end), which p passes;
// false at the end. The common forms (digits, or a minus sign and digits)
// are read in the same pass that finds the token.
bool nextInt(const char*& p, const char* end, int& value) {
    while (p < end && isSeparator(*p)) ++p;
    if (p == end) return false;
    const char* token = p;
    const bool negative = *p == '-';
    const char* q = negative ? p + 1 : p;
    if (q < end && *q >= '0' && *q <= '9') {
        const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
        int64_t v = 0;
        for (; q < end && *q >= '0' && *q <= '9'; ++q) {
            v = v * 10 + (*q - '0');
            if (v > limit) v = limit;
        }
        value = static_cast<int>(negative ? -v : v);
        p = q;
        while (p < end && !isSeparator(*p)) ++p;
        return true;
    }
    while (p < end && !isSeparator(*p)) ++p;
    value = ov_ParserBase::toInt(token, static_cast<size_t>(p - token));
    return true;
}

// toDouble of the parser base on a token. Plain decimals of at most 15
// digits are converted here: the digits and the power of ten are then both
// exact doubles, and one correctly rounded division gives the nearest
// double, as the general conversion does.
double tokenToDouble(const char* token, size_t length) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = token;
    const char* end = token + length;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (++count > 15) return ov_ParserBase::toDouble(token, length);
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            if (point) ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return ov_ParserBase::toDouble(token, length);
        }
    }
    if (count == 0) return ov_ParserBase::toDouble(token, length);
    const double value = static_cast<double>(digits) / kPowers[fraction];
    return negative ? -value : value;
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

// The bytes of a file, read whole.
struct FileText {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
};

// Reads the file from where the reader stands into text; false when the
// file cannot be read again from its start.
bool readAll(ov_LineReader& reader, FileText& text) {
    const int64_t size = reader.fileSize();
    if (size > 0 && static_cast<uint64_t>(size) < SIZE_MAX / 2) {
        // Not value-initialised: every byte is read over at once.
        text.bytes.reset(new char[static_cast<size_t>(size)]);
        text.size = static_cast<size_t>(size);
        if (reader.readBytes(text.bytes.get(), text.size)) return true;
        // The file is not as long as it was said to be.
        if (!reader.rewind()) return false;
    }
    // Streams of unknown size: line by line into a growing buffer.
    std::string all;
    while (reader.appendLine(all, SIZE_MAX)) {
    }
    text.bytes.reset(new char[all.size() + 1]);
    text.size = all.size();
    std::memcpy(text.bytes.get(), all.data(), all.size());
    return true;
}

// The next position at or after from of c in text, or its size; kept in
// next and searched again only once the scan has passed it.
size_t nextOf(std::string_view text, char c, size_t from, size_t& next) {
    if (next < from) {
        const void* at = std::memchr(text.data() + from, c, text.size() - from);
        next = at ? static_cast<size_t>(static_cast<const char*>(at) - text.data()) : text.size();
    }
    return next;
}

// Blanks, in place, what does not belong to a Shape: lines outside Shapes
// and comments become blanks (their line feeds stay, so a comment still
// separates the lines around it). A line holding the word "Shape" opens a
// Shape, which stays open until its braces balance again. The last line is
// taken only when it ends in a line feed. Runs of lines without "#", braces
// or an "S" change nothing and are passed over whole.
void keepShapeLines(char* base, size_t n) {
    const std::string_view text(base, n);
    size_t hash = 0, letter = 0, opening = 0, closing = 0;
    size_t r = 0;
    bool open = false, waiting = false;
    int64_t depth = 0;
    auto blank = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (base[i] != '\n') base[i] = ' ';
        }
    };
    while (r < n) {
        const size_t special =
            std::min(std::min(nextOf(text, '#', r, hash), nextOf(text, 'S', r, letter)),
                     std::min(nextOf(text, '{', r, opening), nextOf(text, '}', r, closing)));
        // The whole lines before the special character.
        const void* lastLf = special > r ? memrchr(base + r, '\n', special - r) : nullptr;
        if (lastLf != nullptr) {
            const size_t plainEnd =
                static_cast<size_t>(static_cast<const char*>(lastLf) - base) + 1;
            if (!open) blank(r, plainEnd);
            r = plainEnd;
        }
        const void* lf = special < n ? std::memchr(base + special, '\n', n - special) : nullptr;
        if (lf == nullptr) {
            // The last line, not ended by a line feed, is not taken.
            blank(r, n);
            break;
        }
        // The line holding the special character.
        const size_t lineEnd = static_cast<size_t>(static_cast<const char*>(lf) - base) + 1;
        const size_t cut = hash < lineEnd ? hash : lineEnd - 1;
        blank(cut, lineEnd);
        std::string_view line(base + r, cut - r);
        if (findWordIn(line, "Shape", 0, line.size()) != kNone) {
            open = true;
            waiting = true;
            depth = 0;
        }
        if (open) {
            const size_t opens = countChar(base + r, base + cut, '{');
            if (opens > 0) waiting = false;
            depth += static_cast<int64_t>(opens) -
                     static_cast<int64_t>(countChar(base + r, base + cut, '}'));
            if (!waiting && depth < 1) open = false;
        } else {
            blank(r, cut);
        }
        r = lineEnd;
    }
}

// End of the Shape whose word ends at from: the "}" that balances the first
// "{" after the word, or limit when there is none before limit.
size_t shapeEnd(std::string_view text, size_t from, size_t limit) {
    size_t open = findChar(text, '{', from, limit);
    if (open == kNone) return limit;
    int64_t depth = 1;
    size_t close = findChar(text, '}', open + 1, limit);
    open = findChar(text, '{', open + 1, limit);
    while (close != kNone) {
        if (open != kNone && open < close) {
            ++depth;
            open = findChar(text, '{', open + 1, limit);
        } else {
            if (--depth == 0) return close;
            close = findChar(text, '}', close + 1, limit);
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
// otherwise one point per line. Each local point number maps to the 1-based
// number of the point among all points of the file. False when the file
// holds more points than vertex numbers can count.
bool readPoints(std::string_view text, size_t open, size_t close, std::vector<ov_Vector>& points,
                std::vector<int>& local) {
    const char* end = text.data() + close;
    const char* p = firstPointChar(text.data() + open + 1, end);
    if (p == end) return true;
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
            c = tokenToDouble(token, length);
        }
        if (points.size() >= static_cast<size_t>(INT_MAX)) return false;
        points.emplace_back(xyz[0], xyz[1], xyz[2]);
        local.push_back(static_cast<int>(points.size()));
        p = firstPointChar(stop, end);
    }
    return true;
}

// The faces of (open, close): local point numbers, each face ended by -1;
// a face without its -1 is dropped. False, with the offending entry in bad,
// when a finished face holds a number that names no point of the Shape.
bool readFaces(std::string_view text, size_t open, size_t close, const std::vector<int>& local,
               int paletteIndex, std::vector<std::vector<int>>& faces, std::vector<int>& ids,
               int& bad) {
    const char* p = text.data() + open + 1;
    const char* end = text.data() + close;
    std::vector<int> face;
    int i = 0;
    while (nextInt(p, end, i)) {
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

// The 1-based vertex number of every point when equal points are merged,
// and the vertex list: each point is compared with the vertex index of the
// vector type, in file order. When every two points are exactly equal or
// differ by at least the tolerance in the first component in which they
// differ (sorted, each component after equal leading ones), the index only
// ever finds exactly equal points; one sort then gives the same numbers
// without a query per point.
void mergePoints(const std::vector<ov_Vector>& points, std::vector<ov_Vector>& vertices,
                 std::vector<int>& number) {
    const size_t n = points.size();
    number.assign(n, 0);
    vertices.clear();
    struct Key {
        double x, y, z;
        size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(n);
    bool exact = true;
    for (size_t i = 0; i < n && exact; ++i) {
        const ov_Vector& p = points[i];
        exact = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        keys.push_back(Key{p.x, p.y, p.z, i});
    }
    if (exact) {
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.x != b.x) return a.x < b.x;
            if (a.y != b.y) return a.y < b.y;
            if (a.z != b.z) return a.z < b.z;
            return a.index < b.index;
        });
        // first[i]: the first point of the file exactly equal to point i.
        std::vector<size_t> first(n);
        for (size_t k = 0; k < n && exact; ++k) {
            const Key& b = keys[k];
            first[b.index] = b.index;
            if (k == 0) continue;
            const Key& a = keys[k - 1];
            if (a.x != b.x) {
                exact = std::fabs(a.x - b.x) >= OV_VECTOR_EPSILON;
            } else if (a.y != b.y) {
                exact = std::fabs(a.y - b.y) >= OV_VECTOR_EPSILON;
            } else if (a.z != b.z) {
                exact = std::fabs(a.z - b.z) >= OV_VECTOR_EPSILON;
            } else {
                first[b.index] = first[a.index];
            }
        }
        if (exact) {
            for (size_t i = 0; i < n; ++i) {
                if (first[i] == i) {
                    vertices.push_back(points[i]);
                    number[i] = static_cast<int>(vertices.size());
                } else {
                    number[i] = number[first[i]];
                }
            }
            return;
        }
    }
    keys = std::vector<Key>();
    ov_HeapBase<ov_Vector> index;
    for (size_t i = 0; i < n; ++i) {
        number[i] = index.getID(points[i]);
        if (static_cast<size_t>(number[i]) > vertices.size()) vertices.push_back(points[i]);
    }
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
    // Most of a model file is its Shapes: the file is read whole and what
    // lies outside them is blanked in place.
    FileText content;
    if (!readAll(reader, content)) {
        report(3, "Read Error: " + name + ".");
        return false;
    }
    keepShapeLines(content.bytes.get(), content.size);
    const std::string_view text(content.bytes.get(), content.size);

    std::vector<ov_Vector> points;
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
        if (listRange(text, "Coordinate", body, end, open, close) &&
            !readPoints(text, open, close, points, local)) {
            report(5, "Count Error: " + name + " holds more points than can be numbered.");
            return false;
        }
        int bad = 0;
        if (listRange(text, "coordIndex", body, end, open, close) &&
            !readFaces(text, open, close, local, paletteIndex, faces, ids, bad)) {
            report(6, "Index Error: the coordIndex entry " + std::to_string(bad) + " of Shape " +
                          std::to_string(shapeNumber) + " in " + name + " names none of its " +
                          std::to_string(local.size()) + " points.");
            return false;
        }
        shape = next;
    }
    content = FileText();

    if (merge) {
        // A point equal to an earlier one of the file reuses its vertex.
        std::vector<ov_Vector> vertices;
        std::vector<int> number;
        mergePoints(points, vertices, number);
        for (std::vector<int>& face : faces) {
            for (int& i : face) i = number[static_cast<size_t>(i - 1)];
        }
        points.swap(vertices);
    }
    target->clearShapeData();
    if (!target->makeIFSet(&points, &faces, &ids, merge)) {
        report(7, "Build Error: the faces of " + name +
                      " are not all triangles or all quadrilaterals.");
        return false;
    }
    target->clearMaterial();
    for (const ov_Material& m : materials) target->pushPalette(m);
    target->setMaterialMode(perFaceMaterials && !materials.empty() ? MATERIAL_MODE_PER_ELEMENT
                                                                   : MATERIAL_MODE_SINGLE);
    return true;
}
