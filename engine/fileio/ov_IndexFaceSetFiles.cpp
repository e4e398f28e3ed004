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
#include "shape/ov_IndexFaceSet.h"

bool ov_IndexFaceSet::readSMFFile(const std::string& fileName) {
    ov_SMFParser parser;
    parser.setTarget(this);
    return parser.readFile(fileName);
}
bool ov_IndexFaceSet::readVRMLFile(const std::string&, bool, bool) {
    return false;
}
// The tolerance is not used: merging takes the vector equality.
bool ov_IndexFaceSet::readSTLFile(const std::string& fileName, bool merge, double) {
    ov_STLParser parser;
    parser.setTarget(this);
    return parser.readFile(fileName, merge);
}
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
bool ov_IndexFaceSet::readDXFFile(const std::string& fileName, bool merge) {
    ov_DXFParser parser;
    parser.setTarget(this);
    return parser.readFile(fileName, merge);
}
bool ov_IndexFaceSet::writeVRMLAnimationFile(const std::string&, const std::vector<double>&,
                                             const std::vector<ov_Vector>&, const ov_Material*,
                                             bool) {
    return false;
}
bool ov_IndexFaceSet::writeVRMLFile(const std::string&, const ov_Material*, bool) {
    return false;
}
bool ov_IndexFaceSet::writeSTLFile(const std::string& fileName) {
    ov_STLOut out(this);
    return out.writeFile(fileName);
}
bool ov_IndexFaceSet::writeDXFFile(const std::string& fileName, bool triangles) {
    ov_DXFOut out(this);
    return out.writeFile(fileName, triangles);
}
