/*
 * Writes a face set or a solid as a VRML 2.0 scene, optionally with a material and a looping
 * vertex animation. The two public methods check for a source and pass on to write, which first
 * has collect bring either kind of source into one Geometry: points, a flat index list and the
 * start of each face in it. From there on the output code no longer cares where the shape came
 * from. Text gathers in a string that is flushed whenever it passes kFlushBytes during the point
 * and face loops. The animation works through the node names CI, C and TS, which the ROUTE lines
 * at the end connect.
 */
#include "fileio/ov_VRMLOut.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

#include "base/ov_Error.h"
#include "fileio/ov_SolidLoops.h"
#include "fileio/ov_TextFormat.h"
#include "shape/ov_IndexFaceSet.h"
#include "shape/ov_SolidBase.h"

namespace {

const char* const kClass = "ov_VRMLOut";

// Writes out and empties it; false on a write error.
bool flush(std::FILE* file, std::string& out) {
    bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    out.clear();
    return ok;
}

void appendInt(std::string& out, int64_t value) {
    // 24 characters hold any int64_t; the longest, -9223372036854775808, takes 20.
    char buf[24];
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

// "%f %f %f"
void appendVector(std::string& out, const ov_Vector& v) {
    ov_AppendF(out, v.x);
    out += ' ';
    ov_AppendF(out, v.y);
    out += ' ';
    ov_AppendF(out, v.z);
}

void appendColor(std::string& out, const char* field, const ov_Color& c) {
    out += "\t\t\t\t\t";
    out += field;
    out += '\t';
    appendVector(out, ov_Vector(c.getR(), c.getG(), c.getB()));
    out += '\n';
}

void appendMaterial(std::string& out, const ov_Material& m) {
    const ov_Color& a = m.getAmbient();
    out += "\t\t\tappearance Appearance {\n\t\t\t\tmaterial Material {\n";
    out += "\t\t\t\t\tambientIntensity\t";
    // VRML has one ambient intensity instead of a colour, so the components are averaged: (0.3,
    // 0.6, 0.9) gives 0.6.
    ov_AppendF(out, (static_cast<double>(a.getR()) + a.getG() + a.getB()) / 3.0);
    out += '\n';
    appendColor(out, "diffuseColor", m.getDiffuse());
    appendColor(out, "specularColor", m.getSpecular());
    appendColor(out, "emissiveColor", m.getEmission());
    // The file's shininess is a fraction of the material's 0 .. 128 range.
    out += "\t\t\t\t\tshininess\t";
    // A shininess of 32 is written as 0.25.
    ov_AppendF(out, static_cast<double>(m.getShininess()) / 128.0);
    out += "\n\t\t\t\t}\n\t\t\t}\n";
}

// keyValues is one flat list, key after key: all vertex positions for the first key, then all for
// the second, in the order of the Coordinate points. The commas go between entries only.
void appendInterpolator(std::string& out, const std::vector<double>& keys,
                        const std::vector<ov_Vector>& keyValues) {
    out += "\t\tDEF CI CoordinateInterpolator {\n\t\t\tkey [\n";
    for (size_t i = 0; i < keys.size(); ++i) {
        out += "\t\t\t\t";
        ov_AppendF(out, keys[i]);
        if (i + 1 < keys.size()) out += ',';
        out += '\n';
    }
    out += "\t\t\t]\n\t\t\tkeyValue [\n";
    for (size_t i = 0; i < keyValues.size(); ++i) {
        out += "\t\t\t\t";
        appendVector(out, keyValues[i]);
        if (i + 1 < keyValues.size()) out += ',';
        out += '\n';
    }
    out += "\t\t\t]\n\t\t}\n";
}

constexpr size_t kFlushBytes = 1 << 16;

}  // namespace

// A solid without a database counts as no source. collectSolid dereferences the database
// unchecked, so this test has to pass before write is called.
bool ov_VRMLOut::hasSource() const {
    return faceSet != nullptr || (solid != nullptr && solid->getDataBase() != nullptr);
}

// A face set writes its faces as they are stored; splitting quadrilaterals
// concerns the loops of solids.
void ov_VRMLOut::collect(bool splitQuads, Geometry& out) const {
    if (faceSet == nullptr) {
        collectSolid(splitQuads, out);
        return;
    }
    const size_t n = static_cast<size_t>(faceSet->getVerticesPerFace());
    const std::vector<ov_FVector>& positions = faceSet->getPositions();
    const std::vector<int32_t>& indices = faceSet->getFaceIndices();
    out.points.reserve(positions.size());
    for (const ov_FVector& p : positions) out.points.emplace_back(p.x, p.y, p.z);
    // faceStart holds one entry more than there are faces: face f covers indices from faceStart[f]
    // up to, but not including, faceStart[f + 1]. The leading 0 goes in even when no face follows,
    // because write subtracts one from the size.
    out.faceStart.push_back(0);
    if (n == 0) return;
    // Takes only faces whose indices are all present: 10 declared quadrilaterals with 32 indices
    // give min(10, 8) = 8.
    const size_t faces = std::min(static_cast<size_t>(faceSet->getFaceSize()), indices.size() / n);
    out.indices.assign(indices.begin(), indices.begin() + static_cast<ptrdiff_t>(faces * n));
    for (size_t f = 1; f <= faces; ++f) out.faceStart.push_back(f * n);
}

// A loop whose halves do not close into a cycle, or that reaches a vertex
// no longer in use, has no corner list and is left out.
void ov_VRMLOut::collectSolid(bool splitQuads, Geometry& out) const {
    const ov_DataBase& db = *solid->getDataBase();
    std::vector<ov_Vertex*> vertices;
    std::vector<int> numberOf;
    // Points are written in the order of this numbering, so the numbers looked up for the corners
    // below are directly valid as coordIndex values.
    ov_NumberSolidVertices(db, vertices, numberOf);
    out.points.reserve(vertices.size());
    for (const ov_Vertex* v : vertices) out.points.push_back(v->getPosition());
    out.faceStart.push_back(0);
    std::vector<ov_Vertex*> corners;
    std::vector<int> numbers;
    for (ov_Loop* l = db.getNextL(nullptr); l != nullptr; l = db.getNextL(l)) {
        if (!ov_SolidLoopVertices(*l, corners) ||
            !ov_SolidCornerNumbers(corners, numberOf, numbers))
            continue;
        std::vector<int64_t> n(numbers.begin(), numbers.end());
        if (splitQuads && n.size() == 4) {
            // Cuts along the diagonal between the second and fourth corner, keeping the loop's
            // direction in both halves: corners 4, 7, 9, 12 become 4, 7, 12 and 12, 7, 9. The
            // extra faceStart entry between the two inserts makes them separate faces.
            n = {n[0], n[1], n[3], n[3], n[1], n[2]};
            out.indices.insert(out.indices.end(), n.begin(), n.begin() + 3);
            out.faceStart.push_back(out.indices.size());
            out.indices.insert(out.indices.end(), n.begin() + 3, n.end());
        } else {
            out.indices.insert(out.indices.end(), n.begin(), n.end());
        }
        out.faceStart.push_back(out.indices.size());
    }
}

bool ov_VRMLOut::write(const char* function, const std::string& fileName,
                       const ov_Material* material, bool splitQuads,
                       const std::vector<double>* keys,
                       const std::vector<ov_Vector>* keyValues) const {
    Geometry g;
    collect(splitQuads, g);
    // Each key needs a position for every vertex, so 3 keys on 8 vertices require 24 values. The
    // test runs before fopen, so a mismatch leaves an existing file untouched. keyValues must be
    // given whenever keys is.
    if (keys != nullptr && keyValues->size() != keys->size() * g.points.size()) {
        ov_ReportError(kClass, function, 2,
                       "Key Value Count Error: " + std::to_string(keyValues->size()) +
                           " key values for " + std::to_string(keys->size()) + " keys of " +
                           std::to_string(g.points.size()) + " vertices.");
        return false;
    }
    // The count error takes code 2 in an animation, which moves the later codes up by one: open
    // and write errors are 2 and 3 for a still file, 3 and 4 for an animated one.
    const int base = keys != nullptr ? 1 : 0;
    std::FILE* file = std::fopen(fileName.c_str(), "w");
    if (file == nullptr) {
        ov_ReportError(kClass, function, 2 + base, "File Open Error: " + fileName + ".");
        return false;
    }

    std::string out =
        "#VRML V2.0 utf8\n\n"
        "Transform {\n"
        "\tchildren [\n"
        "\t\tDirectionalLight {\n"
        "\t\t\tambientIntensity 1.0\n"
        "\t\t\tdirection -1.0 -1.0 1.0\n"
        "\t\t}\n\n"
        "\t\tNavigationInfo {\n"
        "\t\t\tspeed 5.0\n"
        "\t\t\ttype \"EXAMINE\"\n"
        "\t\t}\n\n";
    if (keys != nullptr) appendInterpolator(out, *keys, *keyValues);
    out += "\t\tShape {\n";
    if (material != nullptr) appendMaterial(out, *material);
    out +=
        "\t\t\tgeometry IndexedFaceSet {\n"
        "\t\t\t\tcoord DEF C Coordinate {\n"
        "\t\t\t\t\tpoint [\n";
    bool ok = true;
    // Once a flush fails, this loop and the face loop stop. The fixed text is still appended to
    // out, but the final flush is skipped.
    for (size_t i = 0; i < g.points.size() && ok; ++i) {
        out += "\t\t\t\t\t\t";
        appendVector(out, g.points[i]);
        if (i + 1 < g.points.size()) out += ',';
        out += '\n';
        if (out.size() > kFlushBytes) ok = flush(file, out);
    }
    out += "\t\t\t\t\t]\n\t\t\t\t}\n\t\t\t\tcoordIndex [\n";
    const size_t faces = g.faceStart.size() - 1;
    for (size_t f = 0; f < faces && ok; ++f) {
        out += "\t\t\t\t\t\t";
        for (size_t k = g.faceStart[f]; k < g.faceStart[f + 1]; ++k) {
            appendInt(out, g.indices[k]);
            out += ", ";
        }
        // -1 ends a face in coordIndex, so a triangle reads "0, 1, 2, -1".
        out += "-1";
        if (f + 1 < faces) out += ',';
        out += '\n';
        if (out.size() > kFlushBytes) ok = flush(file, out);
    }
    out +=
        "\t\t\t\t]\n"
        "\t\t\t\tcolorPerVertex TRUE\n"
        "\t\t\t\tconvex TRUE\n"
        "\t\t\t}\n"
        "\t\t}\n";
    // The sensor's fraction runs from 0 to 1 over each 5-second cycle and drives the interpolator,
    // so keys are fractions of that cycle.
    if (keys != nullptr) {
        out +=
            "\t\tDEF TS TimeSensor {\n"
            "\t\t\tcycleInterval 5.0\n"
            "\t\t\tloop TRUE\n"
            "\t\t}\n";
    }
    out += "\t]\n}\n";
    // CI feeds its positions into the point field of C, and TS sets the fraction of CI. These
    // names must match the DEF names written above, and CI and TS exist only when keys are given.
    if (keys != nullptr) {
        out +=
            "ROUTE CI.value_changed TO C.point\n"
            "ROUTE TS.fraction_changed TO CI.set_fraction\n";
    }
    ok = ok && flush(file, out);
    // Closes the file whatever happened before, and lets a failure to close count as a write
    // error.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) ov_ReportError(kClass, function, 3 + base, "File Write Error: " + fileName + ".");
    return ok;
}

bool ov_VRMLOut::writeFile(const std::string& fileName, const ov_Material* material,
                           bool splitQuads) {
    if (!hasSource()) {
        ov_ReportError(kClass, "writeFile", 1, "No Source Error.");
        return false;
    }
    // The function name is passed along so that errors found in write are reported under the
    // method the caller used.
    return write("writeFile", fileName, material, splitQuads, nullptr, nullptr);
}

bool ov_VRMLOut::writeAnimationFile(const std::string& fileName, const std::vector<double>& keys,
                                    const std::vector<ov_Vector>& keyValues,
                                    const ov_Material* material, bool splitQuads) {
    if (!hasSource()) {
        ov_ReportError(kClass, "writeAnimationFile", 1, "No Source Error.");
        return false;
    }
    return write("writeAnimationFile", fileName, material, splitQuads, &keys, &keyValues);
}
