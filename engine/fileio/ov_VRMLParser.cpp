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
#include "shape/ov_IndexFaceSet.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first of the characters a, b, c and d within [p, end), or end. One
// pass for several characters, where a search per character would read a
// large file once for each.
const char* findAnyOf(const char* p, const char* end, char a, char b, char c, char d) {
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c), vd = _mm_set1_epi8(d);
    auto hits = [&](const char* at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)),
                                       _mm_or_si128(_mm_cmpeq_epi8(x, vc), _mm_cmpeq_epi8(x, vd)));
        return static_cast<unsigned>(_mm_movemask_epi8(m));
    };
    while (end - p >= 32) {
        const unsigned low = hits(p), high = hits(p + 16);
        if ((low | high) != 0) {
            return low != 0 ? p + __builtin_ctz(low) : p + 16 + __builtin_ctz(high);
        }
        p += 32;
    }
#endif
    for (; p < end; ++p) {
        if (*p == a || *p == b || *p == c || *p == d) return p;
    }
    return end;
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

// Reads the whole file into text; false when the file cannot be read again
// from its start.
bool readAll(std::FILE* file, ov_LineReader& reader, FileText& text) {
    const int64_t size = reader.fileSize();
    if (size > 0 && static_cast<uint64_t>(size) < SIZE_MAX / 2) {
        // Not value-initialised: every byte is read over at once, straight
        // into place rather than through the reader's buffer.
        text.bytes.reset(new char[static_cast<size_t>(size)]);
        text.size = static_cast<size_t>(size);
        if (std::fseek(file, 0, SEEK_SET) == 0 &&
            std::fread(text.bytes.get(), 1, text.size, file) == text.size) {
            return true;
        }
        // The file is not as long as it was said to be.
    }
    if (!reader.rewind()) return false;
    // Streams of unknown size: line by line into a growing buffer.
    std::string all;
    while (reader.appendLine(all, SIZE_MAX)) {
    }
    text.bytes.reset(new char[all.size() + 1]);
    text.size = all.size();
    std::memcpy(text.bytes.get(), all.data(), all.size());
    return true;
}

// Blanks, in place, what does not belong to a Shape: lines outside Shapes
// and comments become blanks (their line feeds stay, so a comment still
// separates the lines around it). A line holding the word "Shape" opens a
// Shape, which stays open until its braces balance again. The last line is
// taken only when it ends in a line feed. Runs of lines without "#", braces
// or an "S" change nothing and are passed over whole.
void keepShapeLines(char* base, size_t n) {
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
            static_cast<size_t>(findAnyOf(base + r, base + n, '#', 'S', '{', '}') - base);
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
        const void* hash = std::memchr(base + special, '#', lineEnd - special);
        const size_t cut = hash != nullptr
                               ? static_cast<size_t>(static_cast<const char*>(hash) - base)
                               : lineEnd - 1;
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

// Whether the whole word "Shape" starts at at.
bool isShapeWord(std::string_view text, size_t at) {
    const size_t after = at + 5;
    return after <= text.size() && text.compare(at, 5, "Shape") == 0 &&
           (at == 0 || isWordBoundary(text[at - 1])) &&
           (after == text.size() || isWordBoundary(text[after]));
}

// The first Shape word after body (next, kNone when there is none) and the
// end of the Shape whose word ends at body: the "}" that balances the first
// "{" after the word, or the next Shape word (the end of the text) when that
// comes first. Both are found in one pass.
void shapeBounds(std::string_view text, size_t body, size_t& next, size_t& end) {
    const char* const start = text.data();
    const char* const stop = start + text.size();
    int64_t depth = 0;
    bool opened = false;
    for (const char* p = start + body; (p = findAnyOf(p, stop, '{', '}', 'S', 'S')) < stop; ++p) {
        const size_t at = static_cast<size_t>(p - start);
        if (*p == 'S') {
            if (isShapeWord(text, at)) {
                next = end = at;
                return;
            }
        } else if (*p == '{') {
            opened = true;
            ++depth;
        } else if (opened && --depth == 0) {
            end = at;
            next = findWordIn(text, "Shape", at, text.size());
            return;
        }
    }
    next = kNone;
    end = text.size();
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

// Plain decimals with at most this many digits after the point: two that
// differ convert to doubles at least the vector tolerance apart. The
// decimals then differ by 1e-11 or more, and two conversions below 16384
// are each off by less than 2^-40; two values at or above 8192 that differ
// lie at least 2^-39 apart anyway.
constexpr int kPlainFraction = 11;

// What the Shapes of a file give: the points of all Shapes in file order
// (three coordinates each) and the finished faces as 1-based point numbers
// of the file, one face after the other.
struct Geometry {
    std::vector<double> coords;
    std::vector<int> indices;
    std::vector<int> ids;  // palette index of each face
    size_t faceCount = 0;
    size_t firstSize = 0;  // entries of the first face
    // End of each face in indices; kept only once two faces differ in size.
    std::vector<size_t> faceEnds;
    // Every coordinate was a plain decimal of at most kPlainFraction
    // digits after the point.
    bool plainDecimals = true;

    size_t pointCount() const { return coords.size() / 3; }
    bool uniform() const { return faceEnds.empty(); }
    // Closes the face made of the last size entries of indices.
    void finishFace(size_t size) {
        if (faceCount == 0) {
            firstSize = size;
        } else if (faceEnds.empty() && size != firstSize) {
            faceEnds.reserve(faceCount + 1);
            for (size_t k = 1; k <= faceCount; ++k) faceEnds.push_back(k * firstSize);
        }
        if (!faceEnds.empty()) faceEnds.push_back(indices.size());
        ++faceCount;
    }
};

// The coordinate token at p, which is no separator, within [p, end); p is
// left behind it. The value is tokenToDouble's, converted in the pass that
// finds the end of the token. plain is cleared unless the token is a plain
// decimal of at most kPlainFraction digits after the point.
double nextCoordinate(const char*& p, const char* end, bool& plain) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* token = p;
    const bool negative = *p == '-';
    const char* q = negative ? p + 1 : p;
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    bool point = false, simple = true;
    for (; q < end; ++q) {
        const char c = *q;
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
        if (digit < 10) {
            // Past 15 digits the general conversion is taken; the wrap of
            // longer runs does not matter.
            digits = digits * 10 + digit;
            ++count;
            if (point) ++fraction;
        } else if (c == '.' && !point) {
            point = true;
        } else if (isSeparator(c)) {
            break;
        } else {
            simple = false;
        }
    }
    p = q;
    if (simple && count > 0 && count <= 15) {
        if (fraction > kPlainFraction) plain = false;
        const double value = static_cast<double>(digits) / kPowers[fraction];
        return negative ? -value : value;
    }
    plain = false;
    return tokenToDouble(token, static_cast<size_t>(q - token));
}

// The points of (open, close): each point three numbers, the points
// separated by commas when a comma stands on the line of the first point,
// otherwise one point per line; missing numbers are 0 and numbers past the
// third are ignored. False when the file holds more points than vertex
// numbers can count.
bool readPoints(std::string_view text, size_t open, size_t close, Geometry& g) {
    const char* end = text.data() + close;
    const char* p = firstPointChar(text.data() + open + 1, end);
    if (p == end) return true;
    const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
    const char* lineEnd = lf ? static_cast<const char*>(lf) : end;
    const char separator =
        std::memchr(p, ',', static_cast<size_t>(lineEnd - p)) != nullptr ? ',' : '\n';
    while (p < end) {
        double xyz[3] = {0.0, 0.0, 0.0};
        for (double& c : xyz) {
            // The separator of the points ends the point.
            while (p < end && isSeparator(*p) && *p != separator) ++p;
            if (p == end || *p == separator) break;
            c = nextCoordinate(p, end, g.plainDecimals);
        }
        if (g.pointCount() >= static_cast<size_t>(INT_MAX)) return false;
        g.coords.insert(g.coords.end(), {xyz[0], xyz[1], xyz[2]});
        // No separator lies between the start of the point and p.
        if (p < end && *p != separator) {
            const void* sep = std::memchr(p, separator, static_cast<size_t>(end - p));
            p = sep ? static_cast<const char*>(sep) : end;
        }
        p = firstPointChar(p, end);
    }
    return true;
}

// The faces of (open, close): numbers of the count points of the Shape that
// start at point base of the file, each face ended by -1; a face without
// its -1 is dropped. False, with the offending entry in bad, when a
// finished face holds a number that names no point of the Shape.
bool readFaces(std::string_view text, size_t open, size_t close, size_t base, size_t count,
               int paletteIndex, Geometry& g, int& bad) {
    const char* p = text.data() + open + 1;
    const char* end = text.data() + close;
    size_t begin = g.indices.size();
    int i = 0;
    while (nextInt(p, end, i)) {
        if (i != -1) {
            g.indices.push_back(i);
            continue;
        }
        for (size_t k = begin; k < g.indices.size(); ++k) {
            const int v = g.indices[k];
            if (v < 0 || static_cast<size_t>(v) >= count) {
                bad = v;
                return false;
            }
            // The file's points are fewer than INT_MAX.
            g.indices[k] = static_cast<int>(base + static_cast<size_t>(v)) + 1;
        }
        g.finishFace(g.indices.size() - begin);
        g.ids.push_back(paletteIndex);
        begin = g.indices.size();
    }
    g.indices.resize(begin);
    return true;
}

// The bits of a coordinate for exact comparison; -0 and 0 are one value.
uint64_t exactBits(double v) {
    if (v == 0.0) return 0;
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The hash of a point's exact bits.
uint64_t pointHash(const double* p) {
    uint64_t h = exactBits(p[0]) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 32) ^ exactBits(p[1])) * 0xC2B2AE3D27D4EB4Full;
    h = (h ^ (h >> 29) ^ exactBits(p[2])) * 0x165667B19E3779F9ull;
    return h ^ (h >> 32);
}

// Equal points joined: each point takes the 1-based number of the first
// point of the file exactly equal to it, and the vertices are those first
// points in file order. One hash table lookup per point; the slots of the
// points a little ahead are fetched early, as they lie anywhere in memory.
void mergeExact(const std::vector<double>& c, std::vector<ov_Vector>& vertices,
                std::vector<int>& number) {
    const size_t n = c.size() / 3;
    number.assign(n, 0);
    size_t capacity = 16;
    while (capacity < 2 * n) capacity *= 2;
    const size_t mask = capacity - 1;
    // A slot holds the upper 32 bits of the hash above the vertex number;
    // 0 is empty.
    std::vector<uint64_t> slots(capacity, 0);
    std::vector<uint32_t> first;  // point of each vertex
    constexpr size_t kAhead = 8;
    uint64_t hashes[kAhead];
    for (size_t i = 0; i < kAhead && i < n; ++i) {
        hashes[i] = pointHash(&c[3 * i]);
        __builtin_prefetch(&slots[static_cast<size_t>(hashes[i]) & mask]);
    }
    for (size_t i = 0; i < n; ++i) {
        const uint64_t h = hashes[i % kAhead];
        if (i + kAhead < n) {
            const uint64_t ahead = pointHash(&c[3 * (i + kAhead)]);
            hashes[i % kAhead] = ahead;
            __builtin_prefetch(&slots[static_cast<size_t>(ahead) & mask]);
        }
        const double* p = &c[3 * i];
        const uint64_t tag = h & 0xFFFFFFFF00000000ull;
        for (size_t s = static_cast<size_t>(h) & mask;; s = (s + 1) & mask) {
            const uint64_t slot = slots[s];
            if (slot == 0) {
                first.push_back(static_cast<uint32_t>(i));
                slots[s] = tag | first.size();
                number[i] = static_cast<int>(first.size());
                break;
            }
            if ((slot & 0xFFFFFFFF00000000ull) == tag) {
                const uint32_t v = static_cast<uint32_t>(slot);
                const double* q = &c[3 * static_cast<size_t>(first[v - 1])];
                if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) {
                    number[i] = static_cast<int>(v);
                    break;
                }
            }
        }
    }
    slots = std::vector<uint64_t>();
    vertices.clear();
    vertices.reserve(first.size());
    for (const uint32_t i : first) {
        const double* p = &c[3 * static_cast<size_t>(i)];
        vertices.emplace_back(p[0], p[1], p[2]);
    }
}

// The 1-based vertex number of every point when equal points are merged,
// and the vertex list: each point is compared with the vertex index of the
// vector type, in file order. When every two points are exactly equal or
// differ by at least the tolerance in the first component in which they
// differ, the index only ever finds exactly equal points, and an exact
// merge gives the same numbers without a query per point. Plain decimals
// (see kPlainFraction) always are so; otherwise one sort (each component
// after equal leading ones) tells.
void mergePoints(const std::vector<double>& c, bool plainDecimals, std::vector<ov_Vector>& vertices,
                 std::vector<int>& number) {
    if (plainDecimals) {
        mergeExact(c, vertices, number);
        return;
    }
    const size_t n = c.size() / 3;
    struct Key {
        double x, y, z;
        size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(n);
    bool exact = true;
    for (size_t i = 0; i < n && exact; ++i) {
        const double* p = &c[3 * i];
        exact = std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
        keys.push_back(Key{p[0], p[1], p[2], i});
    }
    if (exact) {
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.x != b.x) return a.x < b.x;
            if (a.y != b.y) return a.y < b.y;
            if (a.z != b.z) return a.z < b.z;
            return a.index < b.index;
        });
        for (size_t k = 1; k < n && exact; ++k) {
            const Key& a = keys[k - 1];
            const Key& b = keys[k];
            if (a.x != b.x) {
                exact = std::fabs(a.x - b.x) >= OV_VECTOR_EPSILON;
            } else if (a.y != b.y) {
                exact = std::fabs(a.y - b.y) >= OV_VECTOR_EPSILON;
            } else if (a.z != b.z) {
                exact = std::fabs(a.z - b.z) >= OV_VECTOR_EPSILON;
            }
        }
        if (exact) {
            mergeExact(c, vertices, number);
            return;
        }
    }
    keys = std::vector<Key>();
    number.assign(n, 0);
    vertices.clear();
    ov_HeapBase<ov_Vector> index;
    for (size_t i = 0; i < n; ++i) {
        const ov_Vector p(c[3 * i], c[3 * i + 1], c[3 * i + 2]);
        number[i] = index.getID(p);
        if (static_cast<size_t>(number[i]) > vertices.size()) vertices.push_back(p);
    }
}

// Builds the target from the vertices and the faces of g; false when the
// build is refused. A face set is built through its flat entry point,
// followed by what the general one does besides (normals, face materials).
bool build(ov_ParserData* target, const std::vector<ov_Vector>& vertices, const Geometry& g,
           bool merge) {
    if (ov_IndexFaceSet* set = dynamic_cast<ov_IndexFaceSet*>(target)) {
        if (g.faceCount == 0) return true;
        if (!g.uniform() || g.faceCount > static_cast<size_t>(INT_MAX) ||
            vertices.size() > static_cast<size_t>(INT_MAX)) {
            return false;
        }
        if (!set->makeIFSet(static_cast<int>(g.faceCount), static_cast<int>(g.firstSize),
                            g.indices.data(), static_cast<int>(vertices.size()), vertices.data(),
                            1)) {
            return false;
        }
        set->makeFaceNormals();
        set->makeVertexNormals();
        for (size_t f = 0; f < g.faceCount; ++f)
            set->setElemMaterialID(static_cast<int>(f), g.ids[f]);
        return true;
    }
    std::vector<std::vector<int>> faces;
    faces.reserve(g.faceCount);
    size_t at = 0;
    for (size_t f = 0; f < g.faceCount; ++f) {
        const size_t stop = g.uniform() ? at + g.firstSize : g.faceEnds[f];
        faces.emplace_back(g.indices.begin() + static_cast<ptrdiff_t>(at),
                           g.indices.begin() + static_cast<ptrdiff_t>(stop));
        at = stop;
    }
    return target->makeIFSet(&vertices, &faces, &g.ids, merge);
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
    if (!readAll(file, reader, content)) {
        report(3, "Read Error: " + name + ".");
        return false;
    }
    keepShapeLines(content.bytes.get(), content.size);
    const std::string_view text(content.bytes.get(), content.size);

    Geometry g;
    std::vector<ov_Material> materials;
    int shapeNumber = 0;
    size_t shape = findWordIn(text, "Shape", 0, text.size());
    while (shape != kNone) {
        ++shapeNumber;
        const size_t body = shape + 5;
        // A Shape ends at the next Shape word at the latest: Shapes do not
        // nest, and an unbalanced one must not take in the Shapes after it.
        size_t next = kNone, end = text.size();
        shapeBounds(text, body, next, end);

        int paletteIndex = -1;
        size_t material = findWordIn(text, "Material", body, end);
        if (material != kNone) {
            paletteIndex = static_cast<int>(materials.size());
            materials.push_back(readMaterial(text, material + 8, end));
        }
        const size_t base = g.pointCount();
        size_t open = 0, close = 0;
        if (listRange(text, "Coordinate", body, end, open, close) &&
            !readPoints(text, open, close, g)) {
            report(5, "Count Error: " + name + " holds more points than can be numbered.");
            return false;
        }
        const size_t count = g.pointCount() - base;
        int bad = 0;
        if (listRange(text, "coordIndex", body, end, open, close) &&
            !readFaces(text, open, close, base, count, paletteIndex, g, bad)) {
            report(6, "Index Error: the coordIndex entry " + std::to_string(bad) + " of Shape " +
                          std::to_string(shapeNumber) + " in " + name + " names none of its " +
                          std::to_string(count) + " points.");
            return false;
        }
        shape = next;
    }
    content = FileText();

    std::vector<ov_Vector> vertices;
    if (merge) {
        // A point equal to an earlier one of the file reuses its vertex.
        std::vector<int> number;
        mergePoints(g.coords, g.plainDecimals, vertices, number);
        for (int& i : g.indices) i = number[static_cast<size_t>(i - 1)];
    } else {
        vertices.reserve(g.pointCount());
        for (size_t i = 0; i < g.coords.size(); i += 3) {
            vertices.emplace_back(g.coords[i], g.coords[i + 1], g.coords[i + 2]);
        }
    }
    g.coords = std::vector<double>();
    target->clearShapeData();
    if (!build(target, vertices, g, merge)) {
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
