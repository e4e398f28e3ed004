/*
 * Reads a text DirectX file into the target shape and, where an animation is set, into its frames,
 * weights and keys. readFile opens the file, readStream checks the header, and readData goes
 * through the lines, growing a tree of blocks and passing blocks of numbers to token readers on
 * the same source. Mesh data gathers in shapeParser and animation data in a fresh object; both are
 * delivered only after the last line, mesh first, because the skin maps need the built vertex
 * numbers.
 */
#include "fileio/ov_D3DXParser.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/ov_Error.h"
#include "fileio/ov_D3DXAnimation.h"
#include "fileio/ov_D3DXPropertyList.h"
#include "fileio/ov_D3DXTokens.h"
#include "image/ov_IFSTexture.h"
#include "model/ov_TreeData.h"
#include "shape/ov_IndexFaceSet.h"

namespace {

const char* const kClass = "ov_D3DXParser";
const char* const kRootName = "_D3DXParser_root";

// Failure codes of the reading loop.
enum ReadCode {
    READ_MATRIX = 1,
    READ_MESH = 2,
    READ_TEXTURE_COORDS = 3,
    READ_MATERIAL_LIST = 4,
    READ_SKIN_WEIGHTS = 5,
    READ_ANIMATION_KEY = 6,
    READ_EXTRA_BRACE = 7,
    READ_NO_MESH = 8,
    READ_TOO_DEEP = 9,
};

// Key types of an AnimationKey block.
enum KeyType { KEY_ROTATION = 0, KEY_SCALE = 1, KEY_POSITION = 2 };

// Returns false so that a caller can report and leave in one statement.
bool failRead(int code) {
    ov_ReportErrorCode(kClass, "ReadData", code);
    return false;
}

// Null for a null node as well as for a node whose object is of another type, so callers can test
// the result alone.
ov_D3DXPropertyList* blockOf(const ov_TreeData* node) {
    return node != nullptr ? dynamic_cast<ov_D3DXPropertyList*>(node->getObject()) : nullptr;
}

// 16 numbers, four at a time as the columns of a matrix: the file's
// row-vector matrices become column-vector matrices.
bool readMatrix(ov_D3DXTokens& tokens, ov_Matrix& matrix) {
    double values[16];
    for (double& v : values) {
        if (!tokens.nextNumber(v)) return false;
    }
    // The fourth group of the file, values[12] to values[14], lands in matrix[0][3] to
    // matrix[2][3], the translation column that getPosition adds.
    for (unsigned col = 0; col < 4; ++col) {
        for (unsigned row = 0; row < 4; ++row) matrix[row][col] = values[4 * col + row];
    }
    return true;
}

// Expects the frame name, a count, that many vertex numbers, that many weights and the offset
// matrix. A failure leaves skin partly filled, which does no harm as readData then drops the whole
// fresh animation.
bool readSkinWeights(ov_D3DXTokens& tokens, int vertexCount, ov_D3DXSkinData& skin) {
    const char* text;
    size_t length;
    if (!tokens.next(text, length)) return false;
    skin.frameName.assign(text, length);
    // Frames are matched by exact name in makeFrames, and block names carry no quotes, so the
    // quotes must go.
    skin.frameName.erase(std::remove(skin.frameName.begin(), skin.frameName.end(), '"'),
                         skin.frameName.end());
    int count = 0;
    if (!tokens.nextInt(count) || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        int v = 0;
        // An entry for a vertex the mesh does not have could never be placed.
        if (!tokens.nextInt(v) || v < 0 || v >= vertexCount) return false;
        skin.vertices.push_back(v);
    }
    for (int i = 0; i < count; ++i) {
        double w = 0.0;
        // An infinite or NaN weight would spoil each position summed from it.
        if (!tokens.nextNumber(w) || !std::isfinite(w)) return false;
        skin.weights.push_back(w);
    }
    skin.count = count;
    return readMatrix(tokens, skin.offset);
}

bool readAnimationKey(ov_D3DXTokens& tokens, ov_D3DXFrameAnimation& track) {
    int type = 0, count = 0;
    if (!tokens.nextInt(type) || type < KEY_ROTATION || type > KEY_POSITION) return false;
    if (!tokens.nextInt(count) || count < 0) return false;
    const int wanted = type == KEY_ROTATION ? 4 : 3;
    // Read into lists of their own so that a failed track leaves none behind.
    std::vector<double> times;
    std::vector<ov_Quaternion> rotations;
    std::vector<ov_Vector> vectors;
    for (int k = 0; k < count; ++k) {
        int time = 0, n = 0;
        // Each key states how many numbers follow. Holding it to wanted, at most 4, keeps the
        // reads below within v.
        if (!tokens.nextInt(time) || !tokens.nextInt(n) || n != wanted) return false;
        double v[4];
        for (int i = 0; i < wanted; ++i) {
            if (!tokens.nextNumber(v[i])) return false;
        }
        times.push_back(time);
        if (type == KEY_ROTATION) {
            // The scalar part comes first. Negating it alone gives the inverse rotation, since q
            // and -q turn alike; this matches the transposition done in readMatrix.
            rotations.emplace_back(-v[0], v[1], v[2], v[3]);
        } else {
            vectors.emplace_back(v[0], v[1], v[2]);
        }
    }
    // Times and keys are replaced together and so keep equal lengths. A second block of the same
    // type overrides the first.
    switch (type) {
        case KEY_ROTATION:
            track.rotationTimes = std::move(times);
            track.rotationKeys = std::move(rotations);
            break;
        case KEY_SCALE:
            track.scaleTimes = std::move(times);
            track.scaleKeys = std::move(vectors);
            break;
        default:
            track.positionTimes = std::move(times);
            track.positionKeys = std::move(vectors);
            break;
    }
    return true;
}

// Takes type by value because toLower changes its argument; word has to be given in lower case.
bool typeIs(std::string type, const char* word) {
    ov_ParserBase::toLower(type);
    return type == word;
}

}  // namespace

ov_D3DXParser::ov_D3DXParser() = default;
ov_D3DXParser::~ov_D3DXParser() = default;

void ov_D3DXParser::setTextureTarget(ov_IFSTexture* texture) {
    textureTarget = texture;
    // A null texture leaves the present target in place.
    if (texture != nullptr) setTarget(texture->getIndexFaceSet());
}

bool ov_D3DXParser::isTextHeader(const std::string& header) {
    // Works on a copy, as popToken takes words off the line. For "xof 0303txt 0032" the words are
    // the magic, a version of four digits plus "txt", and the float size 32; "0303bin" fails the
    // version test.
    std::string line = header;
    std::string magic = popToken(line);
    std::string version = popToken(line);
    std::string bits = popToken(line);
    toLower(magic);
    toLower(version);
    if (magic != "xof") return false;
    if (version.size() != 7 || !isIntegerText(version.substr(0, 4)) ||
        version.compare(4, 3, "txt") != 0)
        return false;
    if (bits.empty() || !isIntegerText(bits)) return false;
    const int b = toInt(bits);
    return b == 32 || b == 64;
}

bool ov_D3DXParser::readFile(const std::string& fileName, const std::string& objectName,
                             int material, bool option, bool& animationFlag) {
    animationFlag = false;
    if (target == nullptr) {
        ov_ReportError(kClass, "readFile", 1, "No Target Error.");
        return false;
    }
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) {
        ov_ReportError(kClass, "readFile", 2, "File Open Error: " + fileName + ".");
        return false;
    }
    // readStream leaves the file open, so it is closed here on success and failure alike.
    bool ok = readStream(file, fileName, objectName, material, option, animationFlag);
    std::fclose(file);
    return ok;
}

bool ov_D3DXParser::readStream(std::FILE* file, const std::string& name,
                               const std::string& objectName, int material, bool option,
                               bool& animationFlag) {
    animationFlag = false;
    if (target == nullptr) {
        ov_ReportError(kClass, "readFile", 1, "No Target Error.");
        return false;
    }
    ov_LineReader reader(file);
    std::string header;
    if (!reader.rewind() || !getLine(reader, header, kMaxHeaderBytes) || !isTextHeader(header)) {
        ov_ReportError(kClass, "readFile", 3,
                       "Header Error: " + name + " is not a text file of 32 or 64-bit floats.");
        return false;
    }
    // The header check has moved the file position, and the source below must start at the top.
    // readData passes over a header line without braces.
    if (!reader.rewind()) {
        ov_ReportError(kClass, "readFile", 4, "Read Error: " + name + ".");
        return false;
    }
    ov_D3DXSource source(file);
    return readData(source, objectName, material, option, animationFlag);
}

bool ov_D3DXParser::meshSelected(const ov_TreeData* meshNode, const std::string& objectName) const {
    if (objectName.empty()) return true;
    // Climbs from the mesh to the root, so objectName may name the mesh itself or a block around
    // it.
    for (const ov_TreeData* n = meshNode; n != nullptr; n = n->getParent()) {
        const ov_D3DXPropertyList* block = blockOf(n);
        if (block != nullptr && block->name == objectName) return true;
    }
    return false;
}

bool ov_D3DXParser::deliverMesh(bool option) {
    // A face set takes the triangles as they are, without a list per face;
    // the result is the one the general form gives, normals included.
    auto* set = dynamic_cast<ov_IndexFaceSet*>(target);
    if (set == nullptr) {
        const std::vector<std::vector<int>> faces = shapeParser.getBuiltFaces();
        return target->makeIFSet(&shapeParser.getBuiltVertices(), &faces, nullptr, option);
    }
    const int faceCount = shapeParser.getBuiltFaceCount();
    const std::vector<ov_Vector>& vertices = shapeParser.getBuiltVertices();
    // No faces is a success: readData has already cleared the target, which simply stays empty.
    if (faceCount == 0) return true;
    // makeIFSet takes the vertex count as an int, so a larger count must not reach the cast.
    if (vertices.size() > static_cast<size_t>(INT_MAX)) return false;
    if (!set->makeIFSet(faceCount, 3, shapeParser.getBuiltIndices().data(),
                        static_cast<int>(vertices.size()), vertices.data(), 1))
        return false;
    set->makeFaceNormals();
    set->makeVertexNormals();
    return true;
}

// Each line falls into one of four cases: both braces, an opening brace, closing braces, or
// neither, which is ignored. The node in current is the innermost open block, and depth counts the
// open blocks.
bool ov_D3DXParser::readData(ov_D3DXSource& source, const std::string& objectName, int material,
                             bool option, bool& animationFlag) {
    animationFlag = false;
    shapeParser.clear();
    blockTree = std::make_unique<ov_Tree>(kRootName);
    // The root gets a property list like each later node, so a top-level matrix block finds a
    // parent to write to.
    blockTree->getRoot()->setObject(new ov_D3DXPropertyList(), true);

    // Frames, weights and keys go to a fresh animation that replaces the
    // face set's only when the whole file has been read.
    ov_D3DXAnimation fresh;
    // Null when no animation is set; skin weights and keys are then not read.
    ov_D3DXAnimation* anim = animation != nullptr ? &fresh : nullptr;

    ov_TreeData* current = blockTree->getRoot();
    int depth = 0;
    bool meshFound = false, skinFound = false;
    const ov_TreeData* meshNode = nullptr;
    const ov_TreeData* animationSetNode = nullptr;
    ov_D3DXFrameAnimation* lastTrack = nullptr;
    std::string meshFrameName;

    std::string line;
    while (source.getLine(line)) {
        const size_t open = line.find('{');
        const bool closes = line.find('}') != std::string::npos;
        if (open != std::string::npos && closes) {
            // "{ name }": the frame that the current track moves.
            if (animationSetNode != nullptr && anim != nullptr && lastTrack != nullptr) {
                std::string text = line;
                text.erase(std::remove_if(text.begin(), text.end(),
                                          [](char c) { return c == '{' || c == '}'; }),
                           text.end());
                trim(text);
                lastTrack->frameName = text;
            }
            // The block opens and closes on one line, so it gets no node and leaves current and
            // depth alone.
            continue;
        }
        if (open != std::string::npos) {
            if (depth >= kMaxBlockDepth) return failRead(READ_TOO_DEEP);
            std::string nodeName = line.substr(0, open);
            trim(nodeName);
            std::string words = nodeName;
            // "Frame Arm {" gives the type "Frame" and the name "Arm"; an unnamed block has an
            // empty name.
            const std::string type = popToken(words);
            const std::string blockName = popToken(words);
            ov_TreeData* node = blockTree->makeChild(current, nodeName);
            node->setObject(new ov_D3DXPropertyList(type, blockName), true);
            current = node;
            ++depth;

            if (typeIs(type, "frametransformmatrix")) {
                ov_D3DXTokens tokens(source);
                ov_D3DXPropertyList* parent = blockOf(node->getParent());
                // The matrix belongs to the enclosing block, from which makeFrames takes it as
                // localMatrix.
                if (!readMatrix(tokens, parent->matrix)) return failRead(READ_MATRIX);
            } else if (!meshFound && typeIs(type, "mesh") && meshSelected(node, objectName)) {
                ov_D3DXTokens tokens(source);
                if (!shapeParser.readMeshData(tokens, node)) return failRead(READ_MESH);
                meshFound = true;
                meshNode = node;
                const ov_D3DXPropertyList* holder = blockOf(node->getParent());
                // Kept for a file without skin weights, where this name binds the whole mesh to
                // its holder.
                meshFrameName = holder != nullptr ? holder->name : std::string();
            } else if (meshNode != nullptr) {
                // meshNode is set only while the chosen mesh is open, so lists inside other meshes
                // are passed over, and the vertex count that bounds the skin weights is known by
                // now.
                if (typeIs(type, "meshtexturecoords")) {
                    ov_D3DXTokens tokens(source);
                    if (!shapeParser.readTextureCoords(tokens))
                        return failRead(READ_TEXTURE_COORDS);
                } else if (typeIs(type, "meshmateriallist")) {
                    ov_D3DXTokens tokens(source);
                    if (!shapeParser.readMaterialList(tokens)) return failRead(READ_MATERIAL_LIST);
                } else if (typeIs(type, "skinweights") && anim != nullptr) {
                    ov_D3DXTokens tokens(source);
                    ov_D3DXSkinData* skin = anim->addSkinData();
                    if (!readSkinWeights(tokens, shapeParser.getReadVertexCount(), *skin))
                        return failRead(READ_SKIN_WEIGHTS);
                    skinFound = true;
                }
            } else if (typeIs(type, "animationset")) {
                animationFlag = true;
                animationSetNode = node;
            } else if (animationSetNode != nullptr && anim != nullptr) {
                if (typeIs(type, "animation")) {
                    // Keys and "{ name }" lines that follow go to this track until the next
                    // animation block replaces it.
                    lastTrack = anim->addFrameAnimation();
                } else if (typeIs(type, "animationkey") && lastTrack != nullptr) {
                    ov_D3DXTokens tokens(source);
                    if (!readAnimationKey(tokens, *lastTrack)) return failRead(READ_ANIMATION_KEY);
                }
            }
            continue;
        }
        if (closes) {
            // One line may close several blocks: "}}" climbs two levels.
            for (char c : line) {
                if (c != '}') continue;
                // The root was not opened by a brace, so closing it means more closing than
                // opening braces.
                if (current == blockTree->getRoot()) return failRead(READ_EXTRA_BRACE);
                if (current == meshNode) meshNode = nullptr;
                if (current == animationSetNode) {
                    animationFlag = false;
                    animationSetNode = nullptr;
                }
                current = current->getParent();
                --depth;
            }
        }
    }

    if (!meshFound) return failRead(READ_NO_MESH);
    if (anim != nullptr) {
        // Without weights the whole mesh moves with the frame that holds it.
        if (!skinFound) {
            // For a mesh of 8 vertices in frame "Body" this makes the entries 0 to 7 with weight 1
            // under that name, as if the file had listed them.
            ov_D3DXSkinData* skin = anim->addSkinData();
            skin->frameName = meshFrameName;
            skin->count = shapeParser.getReadVertexCount();
            skin->vertices.resize(static_cast<size_t>(skin->count));
            for (int i = 0; i < skin->count; ++i) skin->vertices[static_cast<size_t>(i)] = i;
            skin->weights.assign(static_cast<size_t>(skin->count), 1.0);
        }
        // makeFrames walks the tree, so the tree has to be handed over first. Skin data and track
        // names must be complete too, as frames are linked to them by name.
        anim->setBlockTree(std::move(blockTree));
        anim->makeFrames();
    }
    // Built before the target is cleared, so a mesh that cannot be built leaves the old shape
    // standing.
    if (!shapeParser.build(material)) return failRead(READ_MESH);
    target->clearShapeData();
    if (!deliverMesh(option)) return failRead(READ_MESH);
    shapeParser.setTextureCoords(textureTarget);
    if (anim != nullptr) {
        fresh.buildSkinMaps(shapeParser.getVertexMap(),
                            static_cast<int>(shapeParser.getBuiltVertices().size()));
        // Comes last, so a failed read leaves the previous animation as it was. The old contents
        // pass to fresh and are freed on return; pointers taken from them earlier end here.
        animation->swapContents(fresh);
    }
    return true;
}
