#pragma once

#include <string>
#include <vector>

#include "appearance/ov_Material.h"
#include "math/ov_Vector.h"
#include "shape/ov_Shape.h"

// Interface through which the file readers fill, and the writers read, a
// polygon shape. Geometry enters only through makeIFSet, so a new reader
// never touches a shape's arrays. Every operation returns true on success.
class ov_ParserData : public ov_Shape {
  public:
    ov_ParserData() : ov_Shape(OV_PARSER_DATA) {}
    ~ov_ParserData() override = default;

    // Builds the shape from vertex positions, faces given as 1-based vertex
    // indices and, optionally, one palette index per face. A missing
    // (null) vertex or face sequence makes the build fail.
    virtual bool makeIFSet(const std::vector<ov_Vector>* vertices,
                           const std::vector<std::vector<int>>* faces,
                           const std::vector<int>* materialIDs, bool option) = 0;
    // Discards the shape's geometry.
    virtual void clearShapeData() = 0;

    virtual bool readSMFFile(const std::string& fileName) = 0;
    virtual bool readVRMLFile(const std::string& fileName, bool perFaceMaterials, bool merge) = 0;
    virtual bool readSTLFile(const std::string& fileName, bool merge, double tolerance) = 0;
    virtual bool readHRCFile(const std::string& fileName) = 0;
    virtual bool readRDSFile(const std::string& fileName, bool merge) = 0;
    virtual bool readDXFFile(const std::string& fileName, bool merge) = 0;
    virtual bool readMQOFile(const std::string& fileName, const std::string& objectName,
                             bool option, bool split, bool perFaceMaterials) = 0;
    // VRML with a coordinate animation: for each key in order, the position of
    // every vertex (keys x vertices entries). material may be null.
    virtual bool writeVRMLAnimationFile(const std::string& fileName,
                                        const std::vector<double>& keys,
                                        const std::vector<ov_Vector>& keyValues,
                                        const ov_Material* material, bool splitQuads) = 0;
    // material may be null (no appearance is written).
    virtual bool writeVRMLFile(const std::string& fileName, const ov_Material* material,
                               bool splitQuads) = 0;
    virtual bool writeSTLFile(const std::string& fileName) = 0;
    virtual bool writeDXFFile(const std::string& fileName, bool triangles) = 0;

  protected:
    ov_ParserData(const ov_ParserData&) = default;
    ov_ParserData& operator=(const ov_ParserData&) = default;
};
