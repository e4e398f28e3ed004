// File slots of the face set. The model-file readers and writers plug in
// here; until a format is available its slot refuses the request and leaves
// the face set unchanged.
#include "fileio/ov_DXFOut.h"
#include "fileio/ov_DXFParser.h"
#include "fileio/ov_HRCParser.h"
#include "fileio/ov_RDSParser.h"
#include "fileio/ov_SMFParser.h"
#include "fileio/ov_STLOut.h"
#include "fileio/ov_STLParser.h"
#include "fileio/ov_VRMLOut.h"
#include "fileio/ov_VRMLParser.h"
#include "shape/ov_IndexFaceSet.h"

// The parser is a local object, so it lasts for this one call; the face set passes itself as the
// target and hands back just the success flag.
bool ov_IndexFaceSet::readSMFFile(const std::string& fileName) {
    ov_SMFParser parser;
    parser.setTarget(this);
    return parser.readFile(fileName);
}
bool ov_IndexFaceSet::readVRMLFile(const std::string& fileName, bool perFaceMaterials, bool merge) {
    ov_VRMLParser parser;
    parser.setTarget(this);
    return parser.readFile(fileName, perFaceMaterials, merge);
}
// The tolerance is not used: merging takes the vector equality.
bool ov_IndexFaceSet::readSTLFile(const std::string& fileName, bool merge, double) {
    ov_STLParser parser;
    parser.setTarget(this);
    return parser.readFile(fileName, merge);
}
// There is no merge choice here, since the format lists vertices once and polygons refer to them
// by number. A file that fails before the build leaves this face set as it was; one refused by
// makeIFSet has already cost it the old mesh.
bool ov_IndexFaceSet::readHRCFile(const std::string& fileName) {
    ov_HRCParser parser;
    parser.setTarget(this);
    return parser.readFile(fileName);
}
bool ov_IndexFaceSet::readRDSFile(const std::string& fileName, bool merge) {
    ov_RDSParser parser;
    parser.setTarget(this);
    return parser.readFile(fileName, merge);
}
// With merge, corners at equal positions become one vertex. The target has to be set before
// readFile, because the parser reports an error and returns false when it is null. A file that
// mixes triangles and quadrilaterals is refused.
bool ov_IndexFaceSet::readDXFFile(const std::string& fileName, bool merge) {
    ov_DXFParser parser;
    parser.setTarget(this);
    return parser.readFile(fileName, merge);
}
// A writer gets the face set through its constructor, where the readers above use setTarget. It
// too is local to the call, so two exports share no writer object.
bool ov_IndexFaceSet::writeVRMLAnimationFile(const std::string& fileName,
                                             const std::vector<double>& keys,
                                             const std::vector<ov_Vector>& keyValues,
                                             const ov_Material* material, bool splitQuads) {
    ov_VRMLOut out(this);
    return out.writeAnimationFile(fileName, keys, keyValues, material, splitQuads);
}
bool ov_IndexFaceSet::writeVRMLFile(const std::string& fileName, const ov_Material* material,
                                    bool splitQuads) {
    ov_VRMLOut out(this);
    return out.writeFile(fileName, material, splitQuads);
}
bool ov_IndexFaceSet::writeSTLFile(const std::string& fileName) {
    ov_STLOut out(this);
    return out.writeFile(fileName);
}
bool ov_IndexFaceSet::writeDXFFile(const std::string& fileName, bool triangles) {
    ov_DXFOut out(this);
    return out.writeFile(fileName, triangles);
}
