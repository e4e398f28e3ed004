// File slots of the face set. The model-file readers and writers plug in
// here; until a format is available its slot refuses the request and leaves
// the face set unchanged.
#include "shape/ov_IndexFaceSet.h"

bool ov_IndexFaceSet::readSMFFile(const std::string&) {
    return false;
}
bool ov_IndexFaceSet::readVRMLFile(const std::string&, bool, bool) {
    return false;
}
bool ov_IndexFaceSet::readSTLFile(const std::string&, bool, double) {
    return false;
}
bool ov_IndexFaceSet::readHRCFile(const std::string&) {
    return false;
}
bool ov_IndexFaceSet::readRDSFile(const std::string&, bool) {
    return false;
}
bool ov_IndexFaceSet::readDXFFile(const std::string&, bool) {
    return false;
}
bool ov_IndexFaceSet::readMQOFile(const std::string&, const std::string&, bool, bool, bool) {
    return false;
}
bool ov_IndexFaceSet::writeVRMLAnimationFile(const std::string&, const std::vector<double>&,
                                             const std::vector<ov_Vector>&, const ov_Material*,
                                             bool) {
    return false;
}
bool ov_IndexFaceSet::writeVRMLFile(const std::string&, const ov_Material*, bool) {
    return false;
}
bool ov_IndexFaceSet::writeSTLFile(const std::string&) {
    return false;
}
bool ov_IndexFaceSet::writeDXFFile(const std::string&, bool) {
    return false;
}
