// Feeds arbitrary bytes to the MQO reader as text in memory, into each kind
// of target, and checks that whatever reads into a face set with finite
// positions is written and read back again.
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/ov_Error.h"
#include "fileio/ov_MQOOut.h"
#include "fileio/ov_MQOParser.h"
#include "image/ov_IFSTexture.h"
#include "image/ov_Image.h"
#include "image/ov_MeshTexture.h"
#include "shape/ov_IndexFaceSet.h"

namespace {

// The argument of the first "Object" chunk, so that inputs derived from any
// seed select one of their own objects.
std::string firstObjectName(const std::string& text) {
    const size_t at = text.find("Object \"");
    if (at == std::string::npos) return "obj1";
    const size_t start = at + 8;
    const size_t end = text.find('"', start);
    if (end == std::string::npos) return "obj1";
    return text.substr(start, end - start);
}

bool finitePositions(const ov_IndexFaceSet& set) {
    for (const ov_FVector& p : set.getPositions()) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ov_SetErrorOutput(0);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string name = firstObjectName(text);

    for (bool split : {true, false}) {
        ov_IndexFaceSet set;
        ov_MQOParser parser;
        parser.setTarget(&set);
        parser.setSplitSeams(split);
        parser.setPerFaceMaterials(!split);
        if (!parser.readText(text, name, split ? -1 : 0) || set.getFaceSize() == 0 ||
            !finitePositions(set))
            continue;
        std::string written;
        ov_MQOOut out(&set);
        ov_IndexFaceSet back;
        ov_MQOParser again;
        again.setTarget(&back);
        if (!out.makeText(written) || !again.readText(written, "obj1") ||
            back.getFaceSize() != set.getFaceSize()) {
            std::abort();
        }
    }

    ov_MeshTexture mesh;
    ov_MQOParser meshParser;
    meshParser.setMeshTarget(&mesh);
    meshParser.readText(text, name);

    ov_Image image(16, 16);
    ov_IFSTexture texture(&image);
    texture.readMQOData(data, size, name);
    return 0;
}
