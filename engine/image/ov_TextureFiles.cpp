// File entry points of the texture shapes. The mesh-model and scene-file
// readers plug in here; until a format is available its entry point refuses
// the request and leaves the texture unchanged.
#include "image/ov_IFSTexture.h"
#include "image/ov_MeshTexture.h"

bool ov_MeshTexture::readMQOFile(const std::string&, const std::string&) {
    return false;
}

bool ov_IFSTexture::readMQOFile(const std::string&, const std::string&, int) {
    return false;
}

bool ov_IFSTexture::readMQOData(const unsigned char*, size_t, const std::string&, int) {
    return false;
}
