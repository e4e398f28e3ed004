#pragma once

#include <string>
#include <vector>

#include "appearance/ov_Material.h"
#include "fileio/ov_ParserBase.h"
#include "image/ov_UVCoord.h"
#include "math/ov_Vector.h"
#include "model/ov_Tree.h"

class ov_IFSTexture;
class ov_MeshTexture;

// Reads one named object of an MQO text file into a face set, a mesh
// texture or a face-set texture. Coordinates are taken as they are; only the
// face winding and the texture v coordinate are converted. Object names are
// compared byte for byte, whatever their encoding.
class ov_MQOParser : public ov_ParserBase {
  public:
    ov_MQOParser();
    ~ov_MQOParser() override;

    // The face set becomes the only target.
    void setTarget(ov_ParserData* shape);
    // The mesh texture becomes the only target.
    void setMeshTarget(ov_MeshTexture* mesh);
    // The texture and its face set become the targets.
    void setTextureTarget(ov_IFSTexture* texture);
    ov_MeshTexture* getMeshTarget() const { return meshTarget; }
    ov_IFSTexture* getTextureTarget() const { return textureTarget; }

    // Duplicate a vertex whose faces give it different texture coordinates
    // (default true).
    void setSplitSeams(bool flag) { splitSeams = flag; }
    bool getSplitSeams() const { return splitSeams; }
    // Leave a face-set target in per-face material mode when the file has
    // materials (default false: single material mode).
    void setPerFaceMaterials(bool flag) { perFaceMaterials = flag; }
    bool getPerFaceMaterials() const { return perFaceMaterials; }

    // Reads the object named objectName. material -1 keeps every face, 0 or
    // more only the faces whose M index equals it. option is handed to
    // makeIFSet. False, with the target unchanged, without a target, for a
    // file that cannot be opened or is not "Format Text Ver 1.0", for any
    // line that does not parse, unbalanced chunk braces, a vertex count that
    // differs from the vertices read, a face naming a vertex that does not
    // exist, an object that is not in the file, or a refused build.
    bool readFile(const std::string& fileName, const std::string& objectName, int material = -1,
                  bool option = true);
    // The same over text in memory, without the header check. Lines end at a
    // carriage return or a line feed; text after the last one is not read.
    //
    // Reports: code 1 no target; readFile then 2 file open, 3 header, 4 the
    // file cannot be read again. After that, in both (from 5 in readFile,
    // from 2 in readText): chunk braces, negative face count, vertex count,
    // vertex line, face line, material line, object not found, face index,
    // refused build. Messages name the line.
    bool readText(const std::string& text, const std::string& objectName, int material = -1,
                  bool option = true);

    // Results of the last successful read: the vertices after compaction and
    // seam splitting, the triangles (1-based), their texture coordinates
    // (three pairs or none per triangle), their palette indices, and the
    // file's materials.
    const std::vector<ov_Vector>& getVertices() const { return vertices; }
    const std::vector<std::vector<int>>& getFaces() const { return faces; }
    const std::vector<std::vector<ov_UVCoord>>& getFaceUVs() const { return faceUVs; }
    const std::vector<int>& getFaceMaterials() const { return faceMaterials; }
    const std::vector<ov_Material>& getMaterials() const { return materials; }

  private:
    class LineSource;
    class FileLines;
    class TextLines;
    struct Triangle;

    // Steps shared by both reads; codes are reported from firstCode on.
    bool read(LineSource& lines, const std::string& objectName, int material, bool option,
              const char* function, int firstCode);
    bool parse(LineSource& lines, const std::string& objectName, int material, const char* function,
               int firstCode);
    bool openChunk(const std::string& line, size_t brace, const std::string& objectName,
                   std::string& error);
    bool closeChunk(std::string& error);
    bool readVertexLine(const std::string& line);
    bool readFaceLine(const std::string& line, int material, std::string& error);
    bool readMaterialLine(const std::string& line);
    void clearResults();
    // Checks the indices, drops unused vertices and splits the seams.
    bool finish(std::string& error);
    bool deliver(bool option, std::string& error);

    ov_MeshTexture* meshTarget = nullptr;
    ov_IFSTexture* textureTarget = nullptr;
    bool splitSeams = true;
    bool perFaceMaterials = false;

    // The open chunks, innermost last; a chunk's node goes when it closes.
    ov_Tree chunks;
    ov_TreeData* current = nullptr;
    ov_TreeData* objectNode = nullptr;
    ov_TreeData* vertexNode = nullptr;
    ov_TreeData* faceNode = nullptr;
    ov_TreeData* materialNode = nullptr;
    bool objectFound = false;
    long long declaredVertices = 0;
    size_t vertexChunkStart = 0;

    std::vector<ov_Vector> verticesRead;
    std::vector<Triangle> triangles;
    std::vector<ov_Vector> vertices;
    std::vector<std::vector<int>> faces;
    std::vector<std::vector<ov_UVCoord>> faceUVs;
    std::vector<int> faceMaterials;
    std::vector<ov_Material> materials;
    // For each compacted vertex, the numbers (0-based) of its seam copies.
    std::vector<std::vector<int>> copies;
};
