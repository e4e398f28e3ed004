/*
 * Turns a face set or a solid into STL text or binary, building the output in a string that goes
 * to disk in blocks of roughly 64 KiB. writeFile handles a face set itself and hands a solid to
 * writeSolid. Both follow the same order: header, facets, then finish, which writes the remainder,
 * closes the file and reports a failure. The binary header carries the triangle count, so that
 * number is worked out before the first facet is written. A failed write clears ok, which ends the
 * facet loop but still leads to finish.
 */
#include "fileio/ov_STLOut.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/ov_Error.h"
#include "fileio/ov_SolidLoops.h"
#include "fileio/ov_TextFormat.h"
#include "math/ov_Vector.h"
#include "shape/ov_IndexFaceSet.h"
#include "shape/ov_SolidBase.h"

namespace {

const char* const kClass = "ov_STLOut";
// Starts with something other than "solid" so text readers do not take it for text.
const char kBinaryHeader[] = "Binary STL. Created By Orvane ToolKit";

void report(int code, const std::string& message) {
    ov_ReportError(kClass, "writeFile", code, message);
}

// The facet normal of corners p0, p1, p2: (p1 - p0) x (p2 - p1), normalised
// when it can be.
ov_Vector facetNormal(const ov_Vector& p0, const ov_Vector& p1, const ov_Vector& p2) {
    // For (0,0,0), (1,0,0), (0,1,0) the edges are (1,0,0) and (-1,1,0) and the result is (0,0,1),
    // so corners running counterclockwise as seen from outside give an outward normal.
    ov_Vector n = (p1 - p0) ^ (p2 - p1);
    n.normalize();
    return n;
}

void appendVector(std::string& out, const ov_Vector& v) {
    ov_AppendE(out, v.x);
    out += ' ';
    ov_AppendE(out, v.y);
    out += ' ';
    ov_AppendE(out, v.z);
}

// One text facet with its corners in order.
void appendFacet(std::string& out, const ov_Vector& normal, const ov_Vector* corners, int count) {
    out += " facet normal ";
    appendVector(out, normal);
    out += "\n  outer loop\n";
    for (int k = 0; k < count; ++k) {
        out += "   vertex ";
        appendVector(out, corners[k]);
        out += '\n';
    }
    out += "  endloop\n endfacet\n";
}

// Narrows to float and emits the bit pattern low byte first by shifting, so the bytes do not
// depend on the host's byte order: 1.0 (0x3f800000) becomes 00 00 80 3f.
void putFloat(std::string& out, double value) {
    float f = static_cast<float>(value);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xff);
}

void appendBinaryTriangle(std::string& out, const ov_Vector& n, const ov_Vector& a,
                          const ov_Vector& b, const ov_Vector& c) {
    const ov_Vector* vectors[4] = {&n, &a, &b, &c};
    for (const ov_Vector* v : vectors) {
        putFloat(out, v->x);
        putFloat(out, v->y);
        putFloat(out, v->z);
    }
    // The two-byte attribute field, left at zero, completes the record: 4 vectors x 12 bytes + 2 =
    // 50, the facet size ov_STLParser uses to recognise a binary file.
    out += '\0';
    out += '\0';
}

// Writes out and empties it; false on a write error.
bool flush(std::FILE* file, std::string& out) {
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    out.clear();
    return ok;
}

void appendHeader(std::string& out, bool binary, uint32_t triangles) {
    if (binary) {
        // The text takes 37 bytes and zeros pad it to 80; a longer text must still fit in 80. The
        // count that follows brings the header to 84 bytes.
        char header[80] = {};
        std::memcpy(header, kBinaryHeader, sizeof kBinaryHeader - 1);
        out.append(header, sizeof header);
        for (int i = 0; i < 4; ++i) out += static_cast<char>((triangles >> (8 * i)) & 0xff);
    } else {
        out += "solid design\n";
    }
}

// Writes what is left of out, closes the file and reports a failure.
bool finish(std::FILE* file, std::string& out, bool ok, bool binary, const std::string& fileName) {
    if (!binary) out += "endsolid design\n";
    ok = ok && flush(file, out);
    // fclose comes first in the condition so that the file is closed even after an earlier error.
    // Its result counts too, since buffered data may fail to reach the disk only here.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) report(3, "File Write Error: " + fileName + ".");
    return ok;
}

}  // namespace

bool ov_STLOut::writeFile(const std::string& fileName, bool binary) {
    if (solid != nullptr) return writeSolid(fileName, binary);
    if (faceSet == nullptr) {
        report(1, "No Source Error.");
        return false;
    }
    // Binary needs "wb": text mode on Windows would expand each 0x0a byte to two and shift the
    // 50-byte records.
    std::FILE* file = std::fopen(fileName.c_str(), binary ? "wb" : "w");
    if (file == nullptr) {
        report(2, "File Open Error: " + fileName + ".");
        return false;
    }

    const int faces = faceSet->getFaceSize();
    const int n = faceSet->getVerticesPerFace();
    const std::vector<ov_FVector>& positions = faceSet->getPositions();
    const std::vector<int32_t>& indices = faceSet->getFaceIndices();
    std::string out;
    bool ok = true;
    // Five quadrilaterals announce 10 triangles in binary; the text header ignores the number.
    appendHeader(out, binary, static_cast<uint32_t>(faces) * (n == 4 ? 2u : 1u));
    for (int f = 0; f < faces && ok; ++f) {
        // Room for four corners, so getVerticesPerFace() must not exceed 4.
        ov_Vector p[4];
        for (int k = 0; k < n; ++k)
            p[k] = positions[static_cast<size_t>(indices[static_cast<size_t>(f) * n + k])];
        if (binary) {
            appendBinaryTriangle(out, facetNormal(p[0], p[1], p[2]), p[0], p[1], p[2]);
            // Each half gets its own normal, which differ when the quadrilateral is not flat. The
            // text form has a single normal, taken from the first three corners.
            if (n == 4) appendBinaryTriangle(out, facetNormal(p[0], p[2], p[3]), p[0], p[2], p[3]);
        } else {
            appendFacet(out, facetNormal(p[0], p[1], p[2]), p, n);
        }
        if (out.size() > (1u << 16)) ok = flush(file, out);
    }
    return finish(file, out, ok, binary, fileName);
}

bool ov_STLOut::writeSolid(const std::string& fileName, bool binary) const {
    const ov_DataBase* db = solid->getDataBase();
    if (db == nullptr) {
        report(1, "No Source Error.");
        return false;
    }
    // Every loop is checked before the file is created, so a solid that
    // cannot be written leaves no partial file behind.
    std::vector<ov_Loop*> loops;
    uint32_t triangles = 0;
    std::vector<ov_Vertex*> corners;
    std::vector<int> indices;
    for (ov_Loop* l = db->getNextL(nullptr); l != nullptr; l = db->getNextL(l)) {
        if (l->getNormal() == nullptr || !ov_SolidLoopVertices(*l, corners)) {
            report(4, "Loop Normal Error: loop " + std::to_string(l->getID()) + ".");
            return false;
        }
        if (binary) {
            if (!ov_SolidLoopTriangles(*l, corners, indices)) {
                report(5, "Loop Tesselation Error: loop " + std::to_string(l->getID()) + ".");
                return false;
            }
            triangles += static_cast<uint32_t>(indices.size() / 3);
        }
        loops.push_back(l);
    }
    std::FILE* file = std::fopen(fileName.c_str(), binary ? "wb" : "w");
    if (file == nullptr) {
        report(2, "File Open Error: " + fileName + ".");
        return false;
    }
    std::string out;
    appendHeader(out, binary, triangles);
    bool ok = true;
    std::vector<ov_Vector> p;
    // Corners and triangles are computed again instead of being kept from the checking pass, so
    // the solid must not change in between, or the count already in the header would no longer
    // match.
    for (size_t i = 0; i < loops.size() && ok; ++i) {
        ov_Loop& l = *loops[i];
        const ov_Vector normal = *l.getNormal();
        ov_SolidLoopVertices(l, corners);
        if (binary) {
            ov_SolidLoopTriangles(l, corners, indices);
            for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                appendBinaryTriangle(out, normal,
                                     corners[static_cast<size_t>(indices[t])]->getPosition(),
                                     corners[static_cast<size_t>(indices[t + 1])]->getPosition(),
                                     corners[static_cast<size_t>(indices[t + 2])]->getPosition());
            }
        } else {
            p.clear();
            for (const ov_Vertex* v : corners) p.push_back(v->getPosition());
            appendFacet(out, normal, p.data(), static_cast<int>(p.size()));
        }
        if (out.size() > (1u << 16)) ok = flush(file, out);
    }
    return finish(file, out, ok, binary, fileName);
}
