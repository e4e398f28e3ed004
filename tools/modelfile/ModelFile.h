#pragma once

#include <memory>
#include <string>

#include "fileio/ov_BVHMotion.h"
#include "shape/ov_IndexFaceSet.h"

// Reading any model or motion file the engine knows, for the user tools.
// The format comes from the file name's extension (or is given), the reader
// from the format, and a failure comes back as one line of text holding the
// engine's report.

enum class ModelFormat { Unknown, STL, DXF, VRML, MQO, X, BVH, SMF, RDS, HRC };

// "stl", "dxf", "wrl" or "vrml", "mqo", "x", "bvh", "smf", "rds", "hrc", in
// any case; Unknown otherwise.
ModelFormat formatFromName(const std::string& name);
// By the file name's extension.
ModelFormat formatFromPath(const std::string& path);
// Upper-case name of the format for messages ("STL", "VRML 2.0" ...).
const char* formatLabel(ModelFormat format);

struct LoadOptions {
    std::string object;  // MQO object or .X mesh to read; empty: the first
    bool merge = false;  // merge corners at equal positions where the reader can
};

struct LoadedModel {
    ModelFormat format = ModelFormat::Unknown;
    std::unique_ptr<ov_IndexFaceSet> mesh;  // every format that holds geometry
    std::unique_ptr<ov_BVHMotion> motion;   // BVH: the joints and their frames
    // A DirectX mesh whose frames have key-frame tracks.
    bool animated() const;
};

// Reads path as format. On failure returns false and sets error to one line:
// what failed and the engine's report (class, function, code, message).
bool loadModel(const std::string& path, ModelFormat format, const LoadOptions& options,
               LoadedModel& model, std::string& error);

struct SaveOptions {
    bool binary = false;     // STL: binary instead of text
    bool triangles = false;  // split quadrilaterals into triangles first
};

// STL, DXF, VRML and MQO can be written.
bool writableFormat(ModelFormat format);
// The usual file extension of a format ("stl", "dxf", "wrl", "mqo" ...).
const char* extensionFor(ModelFormat format);

// Writes the model's mesh to path as format. The file is written beside the
// target under a temporary name and renamed when complete: a failure leaves
// no output behind (and an existing target untouched).
bool saveModel(const LoadedModel& model, const std::string& path, ModelFormat format,
               const SaveOptions& options, std::string& error);

// A few lines for a person: format, counts, face kind, bounds, materials,
// whether the mesh is a closed 2-manifold, animation.
std::string describeModel(const std::string& path, const LoadedModel& model);

// Axis-aligned bounds of a face set's vertices; false when it has none.
bool meshBounds(const ov_IndexFaceSet& mesh, ov_Vector& low, ov_Vector& high);
