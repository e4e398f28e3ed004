#include "fileio/ov_DXFOut.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/ov_Error.h"
#include "fileio/ov_TextFormat.h"
#include "math/ov_Vector.h"
#include "shape/ov_IndexFaceSet.h"

namespace {

const char* const kClass = "ov_DXFOut";

void report(int code, const std::string& message) {
    ov_ReportError(kClass, "writeFile", code, message);
}

// The group codes and values of corner k.
void appendCorner(std::string& out, int k, const ov_Vector& p) {
    const double xyz[3] = {p.x, p.y, p.z};
    for (int axis = 0; axis < 3; ++axis) {
        out += ' ';
        out += static_cast<char>('1' + axis);
        out += static_cast<char>('0' + k);
        out += '\n';
        ov_AppendF(out, xyz[axis]);
        out += '\n';
    }
}

// One 3DFACE entity of count corners.
void appendFace(std::string& out, const ov_Vector* corners, int count, bool threeCornerTriangles) {
    out += " 0\n3DFACE\n 8\nlayer1\n";
    for (int k = 0; k < count; ++k) appendCorner(out, k, corners[k]);
    if (count == 3 && !threeCornerTriangles) appendCorner(out, 3, corners[2]);
}

bool flush(std::FILE* file, std::string& out) {
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    out.clear();
    return ok;
}

}  // namespace

bool ov_DXFOut::writeFile(const std::string& fileName, bool threeCornerTriangles) {
    if (faceSet == nullptr) {
        report(1, "No Source Error.");
        return false;
    }
    std::FILE* file = std::fopen(fileName.c_str(), "w");
    if (file == nullptr) {
        report(2, "File Open Error: " + fileName + ".");
        return false;
    }
    const int faces = faceSet->getFaceSize();
    const int n = faceSet->getVerticesPerFace();
    const std::vector<ov_FVector>& positions = faceSet->getPositions();
    const std::vector<int32_t>& indices = faceSet->getFaceIndices();
    std::string out = " 0\nSECTION\n 2\nENTITIES\n 999\nCreated By Orvane ToolKit\n";
    bool ok = true;
    for (int f = 0; f < faces && ok; ++f) {
        ov_Vector p[4];
        for (int k = 0; k < n; ++k)
            p[k] = positions[static_cast<size_t>(indices[static_cast<size_t>(f) * n + k])];
        appendFace(out, p, n, threeCornerTriangles);
        if (out.size() > (1u << 16)) ok = flush(file, out);
    }
    out += " 0\nENDSEC\n 0\nEOF\n";
    ok = ok && flush(file, out);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) report(3, "File Write Error: " + fileName + ".");
    return ok;
}
