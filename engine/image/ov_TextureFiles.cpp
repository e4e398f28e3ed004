// File entry points of the texture shapes. The scene-file reader plugs in
// here; until it is available its entry point refuses the request and leaves
// the texture unchanged. The MQO entry points live with that format.
#include "image/ov_IFSTexture.h"

bool ov_IFSTexture::readD3DXFile(const std::string&, const std::string&) {
    return false;
}
