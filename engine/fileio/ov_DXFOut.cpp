/*
 * Writes 3DFACE entities as DXF text, from either the loops of a solid or the faces of a face set.
 * Both paths collect the corner positions of a face and pass them to appendFace, which adds text
 * to one string that is flushed to the file in chunks. A solid is checked and copied completely
 * before the file is opened, and the first failed write ends the loop.
 */
#include "fileio/ov_DXFOut.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/ov_Error.h"
#include "fileio/ov_SolidLoops.h"
#include "fileio/ov_TextFormat.h"
#include "math/ov_Vector.h"
#include "shape/ov_IndexFaceSet.h"
#include "shape/ov_SolidBase.h"

namespace {

const char* const kClass = "ov_DXFOut";

void report(int code, const std::string& message) {
    ov_ReportError(kClass, "writeFile", code, message);
}

// The group codes and values of corner k.
void appendCorner(std::string& out, int k, const ov_Vector& p) {
    // The group code is the axis digit followed by the corner digit: x of corner 0 is 10, y of
    // corner 2 is 22. k must stay a single digit.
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
    // A 3DFACE whose fourth corner repeats the third is read as a triangle.
    if (count == 3 && !threeCornerTriangles) appendCorner(out, 3, corners[2]);
}

bool flush(std::FILE* file, std::string& out) {
    // The string is emptied even after a short write, so the result is the only trace of the
    // failure.
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    out.clear();
    return ok;
}

}  // namespace

bool ov_DXFOut::writeFile(const std::string& fileName, bool threeCornerTriangles) {
    const ov_DataBase* db = solid != nullptr ? solid->getDataBase() : nullptr;
    if (faceSet == nullptr && db == nullptr) {
        report(1, "No Source Error.");
        return false;
    }
    // A solid's loops are taken before the file is created, so one that
    // cannot be written leaves no partial file behind.
    std::vector<std::vector<ov_Vector>> loops;
    if (db != nullptr) {
        std::vector<ov_Vertex*> corners;
        for (ov_Loop* l = db->getNextL(nullptr); l != nullptr; l = db->getNextL(l)) {
            // The corner list is reused from loop to loop, so the positions are copied out below
            // before the next loop is taken.
            if (!ov_SolidLoopVertices(*l, corners) || corners.size() < 3 || corners.size() > 4) {
                report(4, "Loop Vertex Count Error: loop " + std::to_string(l->getID()) + ".");
                return false;
            }
            loops.emplace_back();
            for (const ov_Vertex* v : corners) loops.back().push_back(v->getPosition());
        }
    }
    // Opening for writing empties an existing file of that name, so a refused solid also leaves
    // the old file intact.
    std::FILE* file = std::fopen(fileName.c_str(), "w");
    if (file == nullptr) {
        report(2, "File Open Error: " + fileName + ".");
        return false;
    }
    std::string out = " 0\nSECTION\n 2\nENTITIES\n 999\nCreated By Orvane ToolKit\n";
    bool ok = true;
    if (db != nullptr) {
        for (size_t i = 0; i < loops.size() && ok; ++i) {
            appendFace(out, loops[i].data(), static_cast<int>(loops[i].size()),
                       threeCornerTriangles);
            // Text is written out once it passes 65536 bytes, which keeps memory use independent
            // of the number of faces.
            if (out.size() > (1u << 16)) ok = flush(file, out);
        }
    } else {
        const int faces = faceSet->getFaceSize();
        const int n = faceSet->getVerticesPerFace();
        const std::vector<ov_FVector>& positions = faceSet->getPositions();
        const std::vector<int32_t>& indices = faceSet->getFaceIndices();
        for (int f = 0; f < faces && ok; ++f) {
            ov_Vector p[4];
            for (int k = 0; k < n; ++k)
                p[k] = positions[static_cast<size_t>(indices[static_cast<size_t>(f) * n + k])];
            appendFace(out, p, n, threeCornerTriangles);
            if (out.size() > (1u << 16)) ok = flush(file, out);
        }
    }
    out += " 0\nENDSEC\n 0\nEOF\n";
    ok = ok && flush(file, out);
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Its result counts too, since buffered data may fail to reach the disk only at this point.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) report(3, "File Write Error: " + fileName + ".");
    return ok;
}
