/*
 * Reads one named object and the materials of an MQO text and delivers them as triangles to a face
 * set, to a texture's face set together with its coordinates, or to a mesh. A target is set first;
 * readFile and readText then wrap their input in a line source and meet in read. parse keeps the
 * open chunks as a tree, whose current node decides how a line is understood, and gathers raw
 * vertices and triangles. finish checks and renumbers them and splits seams, and deliver fills the
 * target. A failed read reports an error code and leaves the parser's result lists empty.
 */
#include "fileio/ov_MQOParser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "appearance/ov_Palette.h"
#include "base/ov_Error.h"
#include "fileio/ov_MQOPropertyList.h"
#include "image/ov_IFSTexture.h"
#include "image/ov_MeshTexture.h"
#include "shape/ov_IndexFaceSet.h"

namespace {

const char* const kClass = "ov_MQOParser";
// Longest piece of a file line, its line feed included; the rest of a longer
// line arrives as further lines.
constexpr size_t kMaxFileLine = 510;
// Real files nest chunks three deep. Every open chunk costs work along its
// ancestors, so a hostile nesting is refused long before that matters.
constexpr int kMaxChunkDepth = 64;
// Item punctuation of face and material lines: each forms a token of its own.
const std::string kItemDelimiters = "()[]{}";

// Failures of the shared reading steps, in the order of their checks; the
// reported code is the function's first parse code plus this number.
enum ParseFailure {
    // readFile starts these codes at 5 and readText at 2, so a missing object is 11 from the one
    // and 8 from the other. A new entry shifts the codes after it and needs its name at the same
    // place in kFailureNames.
    CHUNK_ERROR = 0,
    FACE_COUNT_ERROR,
    VERTEX_COUNT_ERROR,
    VERTEX_LINE_ERROR,
    FACE_LINE_ERROR,
    MATERIAL_LINE_ERROR,
    OBJECT_ERROR,
    INDEX_ERROR,
    BUILD_ERROR,
};

const char* const kFailureNames[] = {
    "Chunk Error",    "Face Count Error", "Vertex Count Error", "Vertex Error", "Face Error",
    "Material Error", "Object Error",     "Index Error",        "Build Error",
};

// A line of the file for a report: quoted, and cut after 80 bytes.
std::string quoted(const std::string& line) {
    return "\"" + (line.size() > 80 ? line.substr(0, 80) + "..." : line) + "\"";
}

bool isIntegerToken(const std::string& t) {
    return !t.empty() && ov_ParserBase::isIntegerText(t);
}

// The test for an empty token catches lines that end early, since popToken returns an empty token
// once nothing is left.
bool isNumberToken(const std::string& t) {
    return !t.empty() && ov_ParserBase::isNumberText(t);
}

// The line is taken by value because popToken eats it from the front. "3 V(0 1 2)" becomes the
// seven tokens 3, V, (, 0, 1, 2 and ).
void tokenize(std::string line, std::vector<std::string>& tokens, const std::string& delimiters) {
    tokens.clear();
    for (;;) {
        std::string t = ov_ParserBase::popToken(line, delimiters);
        if (t.empty()) return;
        tokens.push_back(std::move(t));
    }
}

// The tokens of an item's parentheses: tokens[open + 1] up to the ")".
// False when the line ends before the ")".
bool itemContents(const std::vector<std::string>& tokens, size_t open, size_t& close) {
    // On success close is the position of the ")", so the item holds close - open - 1 values; an
    // empty "()" gives none.
    for (close = open + 1; close < tokens.size(); ++close) {
        if (tokens[close] == ")") return true;
    }
    return false;
}

// A 0-based index of the file as a 1-based vertex number; 0 (never valid)
// when it does not fit.
int oneBased(const std::string& token) {
    // Widened before the addition, since 2147483647 + 1 would overflow int. That value and
    // negative indices end as 0, which finish refuses as being below 1.
    const long long n = static_cast<long long>(ov_ParserBase::toInt(token)) + 1;
    return n >= 1 && n <= INT_MAX ? static_cast<int>(n) : 0;
}

}  // namespace

// ---- Line sources ----------------------------------------------------------

class ov_MQOParser::LineSource {
  public:
    virtual ~LineSource() = default;
    virtual bool next(std::string& line) = 0;
    // Number of the line last handed out, counted from 1, so that a report made while parsing
    // names the line at fault.
    int lineNumber = 0;
};

class ov_MQOParser::FileLines : public ov_MQOParser::LineSource {
  public:
    explicit FileLines(std::FILE* file) : reader(file) {}
    bool rewind() {
        // The count restarts with the file; otherwise the lines read for the header check would be
        // counted twice in reports.
        lineNumber = 0;
        return reader.rewind();
    }
    bool next(std::string& line) override {
        if (!getLine(reader, line, kMaxFileLine)) return false;
        // Counts pieces rather than lines: a file line longer than kMaxFileLine raises the number
        // once for each piece.
        ++lineNumber;
        return true;
    }

  private:
    ov_LineReader reader;
};

class ov_MQOParser::TextLines : public ov_MQOParser::LineSource {
  public:
    explicit TextLines(const std::string& bytes) : text(bytes) {}
    bool next(std::string& line) override {
        const size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) return false;
        line.assign(text, pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        return true;
    }

  private:
    // Only a reference, so the caller's string has to outlive the line source.
    const std::string& text;
    size_t pos = 0;
};

struct ov_MQOParser::Triangle {
    // Numbers into verticesRead until finish renumbers them for the compacted list, vertices.
    int v[3];  // 1-based
    // The number from the face's M( item, or -1 when it has none.
    int material;
    bool hasUV;
    ov_UVCoord uv[3];
};

// ---- Targets ---------------------------------------------------------------

ov_MQOParser::ov_MQOParser() : chunks("default") {}

ov_MQOParser::~ov_MQOParser() = default;

void ov_MQOParser::setTarget(ov_ParserData* shape) {
    ov_ParserBase::setTarget(shape);
    meshTarget = nullptr;
    textureTarget = nullptr;
}

// Each setter drops the targets of the other two, so deliver finds a single destination, whichever
// setter was called last.
void ov_MQOParser::setMeshTarget(ov_MeshTexture* mesh) {
    ov_ParserBase::setTarget(nullptr);
    textureTarget = nullptr;
    meshTarget = mesh;
}

void ov_MQOParser::setTextureTarget(ov_IFSTexture* texture) {
    meshTarget = nullptr;
    textureTarget = texture;
    // The face set is fetched here and not again at reading time, so it must already be in place.
    // A texture without one leaves no target, and the read ends with a No Target Error.
    ov_ParserBase::setTarget(texture != nullptr ? texture->getIndexFaceSet() : nullptr);
}

// ---- Entry points ----------------------------------------------------------

bool ov_MQOParser::readFile(const std::string& fileName, const std::string& objectName,
                            int material, bool option) {
    if (target == nullptr && meshTarget == nullptr) {
        ov_ReportError(kClass, "readFile", 1, "No Target Error.");
        return false;
    }
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) {
        ov_ReportError(kClass, "readFile", 2, "File Open Error: " + fileName + ".");
        return false;
    }
    FileLines lines(file);
    // The first two lines together must begin with the six header tokens.
    std::string first, second;
    bool header = lines.next(first) && lines.next(second);
    if (header) {
        // Joined with a space so that the last word of the first line and the first of the second
        // stay separate tokens. Whatever follows the sixth token is ignored.
        std::string text = first + " " + second;
        for (const char* word : {"Metasequoia", "Document", "Format", "Text", "Ver", "1.0"}) {
            if (popToken(text) != word) {
                header = false;
                break;
            }
        }
    }
    if (!header) {
        std::fclose(file);
        ov_ReportError(
            kClass, "readFile", 3,
            "Header Error: " + fileName + " is not an MQO \"Format Text Ver 1.0\" file.");
        return false;
    }
    bool ok = false;
    // Parsing starts again at the first line, which keeps the reported line numbers true. The
    // header lines come round once more but lie outside the chunks, so parse passes over them.
    if (lines.rewind()) {
        ok = read(lines, objectName, material, option, "readFile", 5);
    } else {
        ov_ReportError(kClass, "readFile", 4, "Read Error: " + fileName + " cannot be read again.");
    }
    std::fclose(file);
    return ok;
}

bool ov_MQOParser::readText(const std::string& text, const std::string& objectName, int material,
                            bool option) {
    if (target == nullptr && meshTarget == nullptr) {
        ov_ReportError(kClass, "readText", 1, "No Target Error.");
        return false;
    }
    TextLines lines(text);
    return read(lines, objectName, material, option, "readText", 2);
}

bool ov_MQOParser::read(LineSource& lines, const std::string& objectName, int material, bool option,
                        const char* function, int firstCode) {
    clearResults();
    bool ok = parse(lines, objectName, material, function, firstCode);
    // The tree has served its purpose once the lines are read. Clearing it removes the nodes, also
    // those left open by a failed parse, so current must not keep pointing at one.
    chunks.clear("default");
    current = nullptr;
    if (ok) {
        std::string error;
        // finish works only on the parser's own lists and deliver is the first to touch the
        // target, so a face with a bad index is refused before the shape changes.
        if (!finish(error)) {
            ov_ReportError(kClass, function, firstCode + INDEX_ERROR, error);
            ok = false;
        } else if (!deliver(option, error)) {
            ov_ReportError(kClass, function, firstCode + BUILD_ERROR, error);
            ok = false;
        }
    }
    if (!ok) clearResults();
    return ok;
}

void ov_MQOParser::clearResults() {
    verticesRead.clear();
    triangles.clear();
    vertices.clear();
    faces.clear();
    faceUVs.clear();
    faceMaterials.clear();
    materials.clear();
    copies.clear();
}

// ---- Reading the lines -----------------------------------------------------

bool ov_MQOParser::parse(LineSource& lines, const std::string& objectName, int material,
                         const char* function, int firstCode) {
    chunks.clear("default");
    current = chunks.getRoot();
    current->setObject(new _ov_MQOPropertyList("_MQOParser_root", std::string()), true);
    // Pointers left from an earlier read refer to a tree that has been cleared, so they must be
    // reset before the comparisons with current below.
    objectNode = vertexNode = faceNode = materialNode = nullptr;
    objectFound = false;
    declaredVertices = 0;
    vertexChunkStart = 0;

    // Reports with the current line number and returns false, so that a check can fail in a single
    // return statement.
    auto fail = [&](ParseFailure kind, const std::string& detail) {
        ov_ReportError(kClass, function, firstCode + kind,
                       std::string(kFailureNames[kind]) + ": line " +
                           std::to_string(lines.lineNumber) + ": " + detail + ".");
        return false;
    };

    std::string line, error;
    while (lines.next(line)) {
        trim(line);
        if (line.empty()) continue;
        const size_t open = line.find('{');
        const size_t close = line.find('}');
        // A line with an opening brace is used up by openChunk: apart from a closing brace, text
        // behind the brace is not read, so data has to start on the next line.
        if (open != std::string::npos) {
            if (current->getDepth() >= kMaxChunkDepth) {
                return fail(CHUNK_ERROR,
                            "chunks nested deeper than " + std::to_string(kMaxChunkDepth));
            }
            // The one thing openChunk refuses is a negative face count, and the one thing
            // closeChunk refuses is a wrong vertex count; that is why their failures map to these
            // two codes.
            if (!openChunk(line, open, objectName, error)) return fail(FACE_COUNT_ERROR, error);
            // "name {}" on one line is an empty chunk.
            if (close != std::string::npos && close > open && !closeChunk(error))
                return fail(VERTEX_COUNT_ERROR, error);
            continue;
        }
        if (close != std::string::npos) {
            // The root has no chunk around it, so closeChunk must not be called on it.
            if (current == chunks.getRoot())
                return fail(CHUNK_ERROR, "a closing brace without an open chunk");
            if (!closeChunk(error)) return fail(VERTEX_COUNT_ERROR, error);
            continue;
        }
        // Only lines directly inside the three known chunks are read. Lines elsewhere, such as the
        // header, "Eof" or the contents of a chunk nested in one of these, match no branch and are
        // skipped.
        if (current == vertexNode) {
            if (!readVertexLine(line)) return fail(VERTEX_LINE_ERROR, quoted(line));
        } else if (current == faceNode) {
            if (!readFaceLine(line, material, error)) return fail(FACE_LINE_ERROR, error);
        } else if (current == materialNode) {
            if (!readMaterialLine(line)) return fail(MATERIAL_LINE_ERROR, quoted(line));
        }
    }
    // Some chunk is still open, so the input was cut short and its data may be incomplete.
    if (current != chunks.getRoot()) {
        const auto* open = static_cast<const _ov_MQOPropertyList*>(current->getObject());
        return fail(CHUNK_ERROR, "the input ends inside the chunk " + quoted(open->getName()));
    }
    // objectNode cannot be asked here, as closeChunk resets it when the object ends; objectFound
    // stays set. An object without vertices or faces still counts as found.
    if (!objectFound) return fail(OBJECT_ERROR, "no object \"" + objectName + "\"");
    return true;
}

bool ov_MQOParser::openChunk(const std::string& line, size_t brace, const std::string& objectName,
                             std::string& error) {
    // "vertex 8 {" gives the name vertex and the argument 8. For an Object the argument is its
    // name, whose quotes are removed below so that it compares with the plain objectName.
    std::string head = line.substr(0, brace);
    trim(head);
    const std::string name = popToken(head);
    std::string argument = popToken(head);
    argument.erase(std::remove(argument.begin(), argument.end(), '"'), argument.end());

    ov_TreeData* parent = current;
    current = chunks.makeChild(parent, name);
    current->setObject(new _ov_MQOPropertyList(name, argument), true);

    if (name == "Object") {
        // Only the first object of that name is read.
        if (objectNode == nullptr && !objectFound && argument == objectName) {
            objectNode = current;
            objectFound = true;
        }
    } else if (objectNode != nullptr && parent == objectNode && name == "vertex") {
        // The parent test limits this to chunks directly below the chosen object; the vertex
        // chunks of other objects are walked through without being read.
        vertexNode = current;
        declaredVertices = toInt(argument);
        // Marks where this chunk's vertices begin, so that closeChunk counts only its own lines
        // even if the object holds an earlier vertex chunk.
        vertexChunkStart = verticesRead.size();
    } else if (objectNode != nullptr && parent == objectNode && name == "face") {
        if (toInt(argument) < 0) {
            error = "negative face count " + quoted(argument);
            return false;
        }
        faceNode = current;
    } else if (name == "Material") {
        materialNode = current;
    }
    return true;
}

bool ov_MQOParser::closeChunk(std::string& error) {
    ov_TreeData* node = current;
    // Steps up before the node is deleted below, since the parent can no longer be asked for
    // afterwards.
    current = node->getParent();
    if (node == vertexNode) {
        vertexNode = nullptr;
        const size_t read = verticesRead.size() - vertexChunkStart;
        // The sign is tested first because a negative count would turn into a huge unsigned
        // number. A chunk declaring 8 vertices with 7 lines fails here, at its closing brace.
        if (declaredVertices < 0 || static_cast<unsigned long long>(declaredVertices) != read) {
            error = std::to_string(declaredVertices) + " vertices declared, " +
                    std::to_string(read) + " read";
            return false;
        }
    } else if (node == faceNode) {
        faceNode = nullptr;
    } else if (node == materialNode) {
        materialNode = nullptr;
    } else if (node == objectNode) {
        objectNode = nullptr;
    }
    chunks.deleteNode(node);
    return true;
}

bool ov_MQOParser::readVertexLine(const std::string& line) {
    std::string rest = line;
    ov_Vector v;
    double* xyz[3] = {&v.x, &v.y, &v.z};
    // A vertex line holds exactly three numbers: a missing one arrives as an empty token and
    // fails, and a fourth token is refused after the loop.
    for (double* c : xyz) {
        const std::string t = popToken(rest);
        if (!isNumberToken(t)) return false;
        *c = toDouble(t);
    }
    if (!popToken(rest).empty()) return false;
    verticesRead.push_back(v);
    return true;
}

bool ov_MQOParser::readFaceLine(const std::string& line, int material, std::string& error) {
    std::vector<std::string> tokens;
    tokenize(line, tokens, kItemDelimiters);
    if (tokens.empty() || !isIntegerToken(tokens[0])) {
        error = "no vertex count in " + quoted(line);
        return false;
    }
    const int k = toInt(tokens[0]);
    // Another corner count fails the whole read instead of skipping the face, even if the face's
    // material is not the one asked for.
    if (k != 3 && k != 4) {
        error = "a face of " + tokens[0] + " vertices (3 or 4 are read)";
        return false;
    }
    int stored[4] = {0, 0, 0, 0};
    bool haveIndices = false;
    int faceMaterial = -1;
    std::vector<ov_UVCoord> uv;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string& key = tokens[i];
        // An item is a known key directly followed by "(". Other items are passed over token by
        // token and do no harm.
        const bool item = i + 1 < tokens.size() && tokens[i + 1] == "(" &&
                          (key == "V" || key == "M" || key == "UV");
        if (!item) continue;
        size_t close = 0;
        if (!itemContents(tokens, i + 1, close)) {
            error = key + "( without ) in " + quoted(line);
            return false;
        }
        const size_t first = i + 2;
        const size_t count = close - first;
        if (key == "V") {
            if (count != static_cast<size_t>(k)) {
                error = "V( holds " + std::to_string(count) + " indices for " + std::to_string(k) +
                        " vertices";
                return false;
            }
            for (size_t j = 0; j < count; ++j) {
                if (!isIntegerToken(tokens[first + j])) {
                    error = "index " + quoted(tokens[first + j]) + " is not an integer";
                    return false;
                }
                // Stored 1-based but not checked against the vertices yet, because the face chunk
                // may come before the vertex chunk; finish checks once the input has been read.
                stored[j] = oneBased(tokens[first + j]);
            }
            haveIndices = true;
        } else if (key == "M") {
            if (count != 1 || !isIntegerToken(tokens[first])) {
                error = "M( does not hold one integer";
                return false;
            }
            faceMaterial = toInt(tokens[first]);
        } else {
            uv.clear();
            for (size_t j = 0; j + 1 < count; j += 2) {
                const std::string& u = tokens[first + j];
                const std::string& v = tokens[first + j + 1];
                if (!isNumberToken(u) || !isNumberToken(v)) {
                    error = "UV( holds a token that is not a number";
                    return false;
                }
                // v is flipped on reading: a pair 0.5 0.25 in the file is stored as (0.5, 0.75).
                uv.emplace_back(static_cast<float>(toDouble(u)),
                                static_cast<float>(1.0 - toDouble(v)));
            }
            if (count % 2 != 0) {
                error = "UV( holds an odd count of numbers";
                return false;
            }
        }
        // Continues behind the item's ")", so its contents are not searched for keys.
        i = close;
    }
    if (!haveIndices) {
        error = "no V( item in " + quoted(line);
        return false;
    }
    // Leaving out a face of another material is no error, hence true. The test stands after the
    // parsing, so a malformed line is reported in any case. A face without M( has -1 and is left
    // out whenever a material is asked for.
    if (material >= 0 && faceMaterial != material) return true;

    // Exchanging the first and third corner reverses the winding.
    std::swap(stored[0], stored[2]);
    // Coordinates count only with one pair for each corner; with another number of pairs the face
    // is treated as having none.
    const bool hasUV = uv.size() == static_cast<size_t>(k);
    // The pairs have to move along with their corners, or each would end up on the wrong vertex.
    if (hasUV) std::swap(uv[0], uv[2]);
    // A quad A B C D has become C B A D by now and is cut into C B A and C A D, both wound the
    // same way. A triangle uses the first row only, as the loop runs k - 2 times.
    const int split[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < k - 2; ++t) {
        Triangle tri;
        tri.material = faceMaterial;
        tri.hasUV = hasUV;
        for (int c = 0; c < 3; ++c) {
            const int corner = split[t][c];
            tri.v[c] = stored[corner];
            tri.uv[c] = hasUV ? uv[static_cast<size_t>(corner)] : ov_UVCoord();
        }
        triangles.push_back(tri);
    }
    return true;
}

bool ov_MQOParser::readMaterialLine(const std::string& line) {
    std::vector<std::string> tokens;
    tokenize(line, tokens, kItemDelimiters);
    // Items missing from the line keep the values given here: a dark grey col with alpha 1 and
    // strengths of 0, so a line without dif yields a black diffuse colour.
    struct Item {
        const char* key;
        size_t count;
        double values[4];
    } items[] = {
        {"col", 4, {0.2, 0.2, 0.2, 1.0}},
        {"dif", 1, {0.0}},
        {"amb", 1, {0.0}},
        {"emi", 1, {0.0}},
        {"spc", 1, {0.0}},
        {"power", 1, {0.0}},
    };
    // The first token is the material's name.
    for (size_t i = 1; i < tokens.size(); ++i) {
        if (i + 1 >= tokens.size() || tokens[i + 1] != "(") continue;
        Item* item = nullptr;
        for (Item& candidate : items) {
            if (tokens[i] == candidate.key) item = &candidate;
        }
        if (item == nullptr) continue;
        size_t close = 0;
        // A known item must hold exactly its number of values, so "col(1 1 1)" without the alpha
        // refuses the line.
        if (!itemContents(tokens, i + 1, close) || close - (i + 2) != item->count) return false;
        for (size_t j = 0; j < item->count; ++j) {
            const std::string& t = tokens[i + 2 + j];
            if (!isNumberToken(t)) return false;
            item->values[j] = toDouble(t);
        }
        i = close;
    }
    const double* col = items[0].values;
    ov_Material m;
    m.setAlpha(col[3]);
    // The values are fetched by their position in items, so reordering that table means changing
    // these indices too.
    const double amb = items[2].values[0], dif = items[1].values[0], emi = items[3].values[0],
                 spc = items[4].values[0];
    // Each strength scales the one shared colour: col(1 0.5 0 1) with dif(0.8) gives the diffuse
    // colour (0.8, 0.4, 0).
    m.setAmbient(amb * col[0], amb * col[1], amb * col[2]);
    m.setDiffuse(dif * col[0], dif * col[1], dif * col[2]);
    m.setEmission(emi * col[0], emi * col[1], emi * col[2]);
    m.setSpecular(spc * col[0], spc * col[1], spc * col[2]);
    m.setShininess(items[5].values[0]);
    // Materials are numbered by their order here, which is what the M( items of the faces refer
    // to, so a line must not be dropped silently.
    materials.push_back(m);
    return true;
}

// ---- Building the result ---------------------------------------------------

namespace {

// Texture coordinates are equal within a squared distance of 1e-12, so two
// equal pairs lie in the same or in neighbouring cells of this size.
constexpr double kCell = 2e-6;

// A vertex together with a cell of the texture plane. The cell numbers are whole but kept as
// doubles, so large coordinates cannot overflow an integer.
struct SeamKey {
    int vertex;
    double u, v;
    bool operator<(const SeamKey& o) const {
        return std::tie(vertex, u, v) < std::tie(o.vertex, o.u, o.v);
    }
};

SeamKey cellOf(int vertex, const ov_UVCoord& uv) {
    // floor keeps the cells evenly sized across zero: -0.000001 falls into cell -1 and 0.000001
    // into cell 0, which are neighbours.
    return {vertex, std::floor(static_cast<double>(uv.s) / kCell),
            std::floor(static_cast<double>(uv.t) / kCell)};
}

}  // namespace

bool ov_MQOParser::finish(std::string& error) {
    const size_t count = verticesRead.size();
    for (const Triangle& tri : triangles) {
        for (int v : tri.v) {
            // This must come before any indexing with v - 1 below. It also catches the 0 that
            // oneBased gives for an index out of range.
            if (v < 1 || static_cast<size_t>(v) > count) {
                error = "Index Error: a face names a vertex outside the " + std::to_string(count) +
                        " vertices of the object.";
                return false;
            }
        }
    }

    // Compaction: unused vertices go, the others keep their order.
    std::vector<int> renumber(count, 0);
    // renumber first marks the used vertices with 1 and then takes their new 1-based numbers. With
    // four vertices read and 1, 3 and 4 in use, it goes from 1 0 1 1 to 1 0 2 3, so old vertex 4
    // becomes 3.
    for (const Triangle& tri : triangles) {
        for (int v : tri.v) renumber[static_cast<size_t>(v - 1)] = 1;
    }
    vertices.clear();
    for (size_t i = 0; i < count; ++i) {
        if (renumber[i] == 0) continue;
        vertices.push_back(verticesRead[i]);
        renumber[i] = static_cast<int>(vertices.size());
    }
    for (Triangle& tri : triangles) {
        for (int& v : tri.v) v = renumber[static_cast<size_t>(v - 1)];
    }
    // Swapping with an empty vector gives the memory back, which clear would not; these raw
    // vertices are no longer needed.
    std::vector<ov_Vector>().swap(verticesRead);
    // One list for each vertex as it stands before splitting, holding the 0-based numbers of its
    // copies. Without seam splitting the lists stay empty.
    copies.assign(vertices.size(), std::vector<int>());

    if (splitSeams) {
        // Each use of a vertex with a new coordinate pair gets a copy of the
        // vertex; a pair seen before at that vertex reuses its vertex. The
        // entries are found through their cells, so many pairs at one vertex
        // cost no more than a few lookups each.
        struct Entry {
            ov_UVCoord uv;
            int vertex;  // 0-based
        };
        std::vector<Entry> entries;
        std::vector<bool> used(vertices.size(), false);
        std::map<SeamKey, std::vector<size_t>> cells;
        for (Triangle& tri : triangles) {
            // Triangles without coordinates stay on the original vertex.
            if (!tri.hasUV) continue;
            for (int c = 0; c < 3; ++c) {
                const int original = tri.v[c] - 1;
                const ov_UVCoord& uv = tri.uv[c];
                const SeamKey key = cellOf(original, uv);
                // The first pair met at a vertex keeps the original, so a vertex used with a
                // single pair is not copied. With the pairs (0, 0), (1, 0) and (0, 0) in turn, the
                // second use gets a copy and the third returns to the original.
                if (!used[static_cast<size_t>(original)]) {
                    used[static_cast<size_t>(original)] = true;
                    cells[key].push_back(entries.size());
                    entries.push_back({uv, original});
                    continue;
                }
                // The earliest recorded equal pair wins.
                size_t best = entries.size();
                // Nearly equal pairs can lie on two sides of a cell border: u of 0.0000019 is in
                // cell 0 and 0.0000021 in cell 1. All nine cells around the pair are therefore
                // searched.
                for (double du : {-1.0, 0.0, 1.0}) {
                    for (double dv : {-1.0, 0.0, 1.0}) {
                        auto it = cells.find({original, key.u + du, key.v + dv});
                        if (it == cells.end()) continue;
                        for (size_t e : it->second) {
                            // Taking the lowest entry number makes the choice independent of the
                            // order in which the cells are visited.
                            if (e < best && entries[e].uv == uv) best = e;
                        }
                    }
                }
                if (best < entries.size()) {
                    tri.v[c] = entries[best].vertex + 1;
                    continue;
                }
                // The new vertex gets the 1-based number size + 1, which still has to fit into an
                // int.
                if (vertices.size() >= static_cast<size_t>(INT_MAX)) {
                    error = "Index Error: too many vertices.";
                    return false;
                }
                vertices.push_back(vertices[static_cast<size_t>(original)]);
                const int copy = static_cast<int>(vertices.size()) - 1;
                copies[static_cast<size_t>(original)].push_back(copy);
                // Recorded under its own cell, so that later uses of this pair at the same
                // original find the copy.
                cells[key].push_back(entries.size());
                entries.push_back({uv, copy});
                tri.v[c] = copy + 1;
            }
        }
    }

    faces.reserve(triangles.size());
    faceUVs.reserve(triangles.size());
    faceMaterials.reserve(triangles.size());
    // The three lists run in parallel: entry i of each describes triangle i. An empty coordinate
    // list stands for a triangle without coordinates, and deliver relies on that.
    for (const Triangle& tri : triangles) {
        faces.push_back({tri.v[0], tri.v[1], tri.v[2]});
        faceUVs.push_back(tri.hasUV ? std::vector<ov_UVCoord>(tri.uv, tri.uv + 3)
                                    : std::vector<ov_UVCoord>());
        faceMaterials.push_back(tri.material);
    }
    std::vector<Triangle>().swap(triangles);
    return true;
}

bool ov_MQOParser::deliver(bool option, std::string& error) {
    if (faces.size() > static_cast<size_t>(INT_MAX)) {
        error = "Build Error: too many triangles.";
        return false;
    }
    const int triangleCount = static_cast<int>(faces.size());
    if (meshTarget != nullptr) {
        // The mesh needs its size before single triangles can be set; a refusal ends the read
        // here.
        if (!meshTarget->setTriNum(triangleCount)) {
            error = "Build Error: the mesh cannot hold " + std::to_string(triangleCount) +
                    " triangles.";
            return false;
        }
        const ov_UVCoord none[3];
        for (int i = 0; i < triangleCount; ++i) {
            // A mesh shares no vertices, so the corner positions are looked up and handed over by
            // value. The face numbers are 1-based, hence the - 1.
            const std::vector<int>& f = faces[static_cast<size_t>(i)];
            const ov_Vector corners[3] = {vertices[static_cast<size_t>(f[0] - 1)],
                                          vertices[static_cast<size_t>(f[1] - 1)],
                                          vertices[static_cast<size_t>(f[2] - 1)]};
            meshTarget->setTriPos(i, corners);
            const std::vector<ov_UVCoord>& uv = faceUVs[static_cast<size_t>(i)];
            // Triangles without coordinates get default pairs, so each triangle of the mesh is
            // given some.
            meshTarget->setTriTextureCoord(i, uv.empty() ? none : uv.data());
        }
        return true;
    }

    // The palette goes back when the build is refused, so a failed read
    // leaves the shape as it was.
    ov_Palette* palette = target->getPaletteData();
    const ov_Palette savedPalette = palette != nullptr ? *palette : ov_Palette();
    const int savedMode = target->getMaterialMode();
    target->clearMaterial();
    // The whole palette goes in, in file order, even when only one material's faces were read, so
    // that the numbers in faceMaterials still point at the right entries.
    for (const ov_Material& m : materials) target->pushPalette(m);
    target->clearShapeData();
    if (!target->makeIFSet(&vertices, &faces, &faceMaterials, option)) {
        if (palette != nullptr) *palette = savedPalette;
        target->setMaterialMode(savedMode);
        error = "Build Error: the shape refused " + std::to_string(vertices.size()) +
                " vertices and " + std::to_string(triangleCount) + " triangles.";
        return false;
    }
    // Materials for single faces make sense only with a palette to choose from; an object read
    // without materials falls back to the single mode.
    target->setMaterialMode(perFaceMaterials && target->getPaletteSize() > 0
                                ? MATERIAL_MODE_PER_ELEMENT
                                : MATERIAL_MODE_SINGLE);

    // An object without faces leaves the face set's geometry, and with it
    // the texture's coordinates, as they were.
    if (textureTarget != nullptr && triangleCount > 0) {
        textureTarget->setSameVertices(copies);
        // Old coordinates must go first: the loop sets none for triangles that came without, and
        // these would otherwise keep values from the earlier shape.
        textureTarget->clearTextureCoords();
        for (int i = 0; i < triangleCount; ++i) {
            const std::vector<ov_UVCoord>& uv = faceUVs[static_cast<size_t>(i)];
            for (size_t j = 0; j < uv.size(); ++j)
                textureTarget->setTextureCoord(i, static_cast<int>(j), uv[j]);
        }
    }
    return true;
}
