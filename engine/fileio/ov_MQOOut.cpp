/*
 * Turns a face set or a solid into MQO text by rendering every material, vertex and face as a
 * finished line first and wrapping the three lists in their chunks afterwards. That order is
 * needed because a chunk states its number of lines before the lines themselves. collect empties
 * the lists and fills them from whichever source the constructor stored, makeText joins them, and
 * writeFile opens the file only once the text exists. Faces refer to vertices and materials by
 * position, so the order in which lines are added is part of the result.
 */
#include "fileio/ov_MQOOut.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "appearance/ov_Material.h"
#include "base/ov_Error.h"
#include "fileio/ov_SolidLoops.h"
#include "shape/ov_IndexFaceSet.h"
#include "shape/ov_SolidBase.h"

namespace {

const char* const kClass = "ov_MQOOut";

// printf's "%.<precision>f" in the C locale, whatever the process locale.
void appendFixed(std::string& out, double value, int precision) {
    // The largest double has 309 digits before the point; with a sign, the point and 4 decimals
    // that makes 315 characters. A much higher precision would need a larger buffer.
    char buf[400];
    std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    out.append(buf, r.ptr);
}

// A material line holds one shared colour and a single strength for each kind of light, so a
// colour is reduced to its largest channel: (0.2, 0.8, 0.4) gives 0.8.
double largest(const ov_Color& c) {
    return std::max({static_cast<double>(c.getR()), static_cast<double>(c.getG()),
                     static_cast<double>(c.getB())});
}

}  // namespace

bool ov_MQOOut::collect() {
    materialLines.clear();
    vertexLines.clear();
    faceLines.clear();
    solidVertexNumbers.clear();
    if (faceSet != nullptr) {
        collectFaceSet();
        return true;
    }
    return solid != nullptr && collectSolid();
}

bool ov_MQOOut::collectSolid() {
    const ov_DataBase* db = solid->getDataBase();
    if (db == nullptr || !db->checkDB()) return false;
    collectMaterials(*solid);
    std::vector<ov_Vertex*> vertices;
    // Yields the vertices in output order and the table from identifier to output number. The
    // vertex lines must be added in just this order, or the face indices below would name the
    // wrong lines.
    ov_NumberSolidVertices(*db, vertices, solidVertexNumbers);
    for (const ov_Vertex* v : vertices) {
        const ov_Vector& p = v->getPosition();
        addVertex(p.x, p.y, p.z);
    }
    const bool palette = solid->getPaletteSize() > 0;
    std::vector<ov_Vertex*> corners;
    std::vector<int> numbers;
    std::vector<int> triangles;
    for (ov_Loop* l = db->getNextL(nullptr); l != nullptr; l = db->getNextL(l)) {
        // Loops of fewer than three corners, and larger ones without a
        // triangulation, have no face to write.
        if (!ov_SolidLoopVertices(*l, corners) || corners.size() < 3 ||
            !ov_SolidCornerNumbers(corners, solidVertexNumbers, numbers))
            continue;
        // Without a palette the face is written as M(-1), the same value the reader gives a face
        // that has no M( item.
        const int material = palette ? l->getElemMaterialID() : -1;
        if (numbers.size() <= 4) {
            addFace(numbers.data(), static_cast<int>(numbers.size()), material);
            continue;
        }
        if (!ov_SolidLoopTriangles(*l, corners, triangles)) continue;
        // The triangulation holds positions within corners, three to a triangle, which numbers
        // turns into output numbers. With numbers 10 11 12 13 14, the triple 0 2 3 becomes the
        // face 10 12 13.
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const int tri[3] = {numbers[static_cast<size_t>(triangles[t])],
                                numbers[static_cast<size_t>(triangles[t + 1])],
                                numbers[static_cast<size_t>(triangles[t + 2])]};
            addFace(tri, 3, material);
        }
    }
    return true;
}

void ov_MQOOut::collectFaceSet() {
    collectMaterials(*faceSet);
    for (int i = 0; i < faceSet->getPosSize(); ++i) {
        const ov_Vector p = faceSet->getPosVec(i);
        addVertex(p.x, p.y, p.z);
    }
    const int perFace = faceSet->getVerticesPerFace();
    // The reader takes faces of three or four corners only, so for another size the materials and
    // vertices are written with an empty face chunk.
    if (perFace != 3 && perFace != 4) return;
    const bool palette = faceSet->getPaletteSize() > 0;
    const std::vector<int32_t>& indices = faceSet->getFaceIndices();
    for (int f = 0; f < faceSet->getFaceSize(); ++f) {
        // The indices lie face after face, so quad 2 starts at index 8. The cast comes before the
        // product so that a large face set does not overflow int.
        addFace(indices.data() + static_cast<size_t>(f) * perFace, perFace,
                palette ? faceSet->getElemMaterialID(f) : -1);
    }
}

void ov_MQOOut::collectMaterials(const ov_Shape& shape) {
    const std::vector<ov_Material>& palette = shape.getMaterialVector();
    for (size_t i = 0; i < palette.size(); ++i) {
        const ov_Material& m = palette[i];
        const ov_Color& diffuse = m.getDiffuse();
        const double dif = largest(diffuse);
        double col[3] = {1.0, 1.0, 1.0};
        // Splits the diffuse colour into strength and hue: (0.2, 0.4, 0.8) gives dif 0.8 and col
        // (0.25, 0.5, 1), which the reader multiplies back. A nearly black diffuse cannot be
        // divided this way and keeps white, so that the other strengths still show, as greys.
        if (dif > 0.0001) {
            col[0] = std::min(1.0, diffuse.getR() / dif);
            col[1] = std::min(1.0, diffuse.getG() / dif);
            col[2] = std::min(1.0, diffuse.getB() / dif);
        }
        std::string line = "\"mate" + std::to_string(i) + "\" col(";
        for (double c : col) {
            appendFixed(line, c, 3);
            line += ' ';
        }
        appendFixed(line, m.getAlpha(), 3);
        line += ") dif(";
        appendFixed(line, dif, 3);
        line += ") amb(";
        // Ambient, emission and specular keep only their strength; when read back they take the
        // hue of the diffuse colour.
        appendFixed(line, largest(m.getAmbient()), 3);
        line += ") emi(";
        appendFixed(line, largest(m.getEmission()), 3);
        line += ") spc(";
        appendFixed(line, largest(m.getSpecular()), 3);
        line += ") power(";
        appendFixed(line, m.getShininess(), 2);
        line += ')';
        materialLines.push_back(std::move(line));
    }
}

void ov_MQOOut::addVertex(double x, double y, double z) {
    std::string line;
    appendFixed(line, x, 4);
    line += ' ';
    appendFixed(line, y, 4);
    line += ' ';
    appendFixed(line, z, 4);
    vertexLines.push_back(std::move(line));
}

void ov_MQOOut::addFace(const int* corners, int count, int material) {
    std::string line = std::to_string(count) + " V(";
    // Reverses the winding: corners 0 1 2 3 become "4 V(3 2 1 0)". The reader exchanges the first
    // and third index and gets 1 2 3 0, the same cycle as before.
    for (int k = count - 1; k >= 0; --k) {
        line += std::to_string(corners[k]);
        if (k > 0) line += ' ';
    }
    line += ") M(" + std::to_string(material) + ")";
    faceLines.push_back(std::move(line));
}

bool ov_MQOOut::makeText(std::string& out) {
    out.clear();
    if (!collect()) return false;
    out += "Metasequoia Document\n";
    out += "Format Text Ver 1.0\n\n";
    if (!materialLines.empty()) {
        out += "Material " + std::to_string(materialLines.size()) + " {\n";
        for (const std::string& l : materialLines) out += "\t" + l + "\n";
        out += "}\n";
    }
    out += "Object \"obj1\" {\n";
    out += "\tvertex " + std::to_string(vertexLines.size()) + " {\n";
    for (const std::string& l : vertexLines) out += "\t\t" + l + "\n";
    out += "\t}\n";
    out += "\tface " + std::to_string(faceLines.size()) + " {\n";
    for (const std::string& l : faceLines) out += "\t\t" + l + "\n";
    out += "\t}\n";
    out += "}\n";
    out += "Eof\n";
    return true;
}

bool ov_MQOOut::writeFile(const std::string& fileName) {
    // The lines are made first, so a source that cannot be written leaves
    // no file behind.
    std::string text;
    if (!makeText(text)) {
        // makeText gives no reason for its failure, so it is worked out here: a solid that has a
        // database can only have failed its check, while a solid without one counts as no source.
        if (faceSet == nullptr && solid != nullptr && solid->getDataBase() != nullptr)
            ov_ReportError(kClass, "writeFile", 4, "Solid Check Error.");
        else
            ov_ReportError(kClass, "writeFile", 1, "No Source Error.");
        return false;
    }
    std::FILE* file = std::fopen(fileName.c_str(), "w");
    if (file == nullptr) {
        ov_ReportError(kClass, "writeFile", 2, "File Open Error: " + fileName + ".");
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered bytes may reach the disk only on closing, so the result of fclose counts as well.
    // It is tested first so that the file is closed even after a short write.
    if (std::fclose(file) != 0 || !written) {
        ov_ReportError(kClass, "writeFile", 3, "Write Error: " + fileName + ".");
        return false;
    }
    return true;
}
