// The MQO entry points of the shapes: the face set's file slot and its
// further MQO forms, and the texture shapes' readers. The texture classes
// sit below the file formats, so their MQO operations are defined here.
#include "fileio/ov_MQOOut.h"
#include "fileio/ov_MQOParser.h"
#include "image/ov_IFSTexture.h"
#include "image/ov_MeshTexture.h"
#include "shape/ov_IndexFaceSet.h"

// Takes the faces of all materials: the -1 passed on as the material is below zero, and
// readFaceLine leaves faces out only for a material of 0 or more.
bool ov_IndexFaceSet::readMQOFile(const std::string& fileName, const std::string& objectName,
                                  bool option, bool split, bool perFaceMaterials) {
    return readMQOFile(fileName, objectName, -1, option, split, perFaceMaterials);
}

bool ov_IndexFaceSet::readMQOFile(const std::string& fileName, const std::string& objectName,
                                  int material, bool option, bool split, bool perFaceMaterials) {
    // The parser lives for one read, so nothing carries over between calls. Its target must be set
    // before readFile, which otherwise stops with a No Target Error.
    ov_MQOParser parser;
    parser.setTarget(this);
    parser.setSplitSeams(split);
    parser.setPerFaceMaterials(perFaceMaterials);
    return parser.readFile(fileName, objectName, material, option);
}

bool ov_IndexFaceSet::readMQOData(const std::string& text, const std::string& objectName,
                                  int material, bool option, bool split, bool perFaceMaterials) {
    ov_MQOParser parser;
    parser.setTarget(this);
    parser.setSplitSeams(split);
    parser.setPerFaceMaterials(perFaceMaterials);
    // Unlike readFile, readText asks for no header, so the text may begin directly with its
    // chunks; header lines that are present lie outside the chunks and are passed over.
    return parser.readText(text, objectName, material, option);
}

bool ov_IndexFaceSet::writeMQOFile(const std::string& fileName) const {
    ov_MQOOut out(this);
    return out.writeFile(fileName);
}

bool ov_MeshTexture::readMQOFile(const std::string& fileName, const std::string& objectName,
                                 bool split) {
    ov_MQOParser parser;
    parser.setMeshTarget(this);
    parser.setSplitSeams(split);
    // A mesh takes the faces of all materials, hence the -1. The option goes only to makeIFSet,
    // which deliver does not reach for a mesh.
    return parser.readFile(fileName, objectName, -1, true);
}

bool ov_IFSTexture::readMQOFile(const std::string& fileName, const std::string& objectName,
                                int material, bool split) {
    ov_MQOParser parser;
    parser.setTextureTarget(this);
    parser.setSplitSeams(split);
    if (!parser.readFile(fileName, objectName, material, true)) return false;
    // Joining has to wait for a successful read: by then deliver has rebuilt the face set and, if
    // there were triangles, passed on which vertices are split copies of one another.
    if (joinNormalsFlag) joinNormals();
    return true;
}

bool ov_IFSTexture::readMQOData(const unsigned char* bytes, size_t length,
                                const std::string& objectName, int material, bool split) {
    ov_MQOParser parser;
    parser.setTextureTarget(this);
    parser.setSplitSeams(split);
    // A std::string must not be built from a null pointer, so null bytes become an empty text,
    // which the parser refuses because it holds no object. The length is explicit, so the bytes
    // need no terminating zero.
    const std::string text = bytes != nullptr
                                 ? std::string(reinterpret_cast<const char*>(bytes), length)
                                 : std::string();
    if (!parser.readText(text, objectName, material, true)) return false;
    if (joinNormalsFlag) joinNormals();
    return true;
}
