/*
 * Reads 3D models and motions in several formats into a LoadedModel, writes meshes back in four of
 * them, and describes a loaded model as text. A name or path suffix is turned into a ModelFormat,
 * and a switch on that value picks the library's reader or writer. The reads, the writes and the
 * half-edge probe run inside a ReportCollector, which captures what the library reports so that
 * its first message can go into the error text or the verdict. The collector changes the library's
 * global error mode, so it lives in a narrow block, and its text is copied out before that block
 * ends.
 */
#include "ModelFile.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "base/ov_Error.h"
#include "fileio/ov_D3DXAnimation.h"
#include "fileio/ov_DXFOut.h"
#include "fileio/ov_STLOut.h"
#include "fileio/ov_VRMLOut.h"
#include "shape/ov_SolidBase.h"
#include "solid/ov_DataBase.h"

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char matters because tolower is undefined for negative values, which a
    // plain char above 127 can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Collects the reports made while it lives; the channel's previous mode
// comes back afterwards.
class ReportCollector {
  public:
    // Reports already waiting in the queue are thrown away here, so that first() cannot return one
    // from an earlier operation. There is one queue for the program, so collectors must not be
    // nested: the inner one would discard what the outer one had gathered.
    ReportCollector() : savedMode(ov_GetErrorOutput()) {
        drain();
        ov_SetErrorOutput(4);  // queue; written only when emitted, which we never do
    }
    ~ReportCollector() {
        // Reports nobody asked for are dropped before the old mode returns, so they do not linger
        // for a later reader of the queue.
        drain();
        ov_SetErrorOutput(savedMode);
    }
    // The first report made, as "class::function code N: message".
    std::string first() {
        ov_ErrorRecord r;
        std::string text;
        // The loop runs on after the first text is found, because taking a record is what removes
        // it; a call therefore empties the queue, and a second call returns only what was reported
        // in between. Records without the full flag are skipped.
        while (ov_TakeQueuedError(r)) {
            if (!text.empty() || !r.full) continue;
            text = r.className + "::" + r.functionName + " code " + std::to_string(r.code);
            if (!r.message.empty()) text += ": " + r.message;
        }
        return text;
    }

  private:
    static void drain() {
        ov_ErrorRecord r;
        while (ov_TakeQueuedError(r)) {
        }
    }
    int savedMode;
};

// The name of the first object of an MQO file: the text between the quotes
// of the first line that begins with the word Object. Empty when there is none.
std::string firstMQOObject(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::string();
    std::string name;
    char line[1024];
    // The file is scanned until a name is found, so an object with an empty name or without a
    // closing quote is passed over. Lines longer than 1023 characters arrive in pieces, and each
    // piece is tested as if it began a line.
    while (name.empty() && std::fgets(line, sizeof line, f)) {
        const char* p = line;
        while (*p == ' ' || *p == '\t') ++p;
        // The blank after the word is required, so a longer word that merely starts with Object
        // does not match. For a line such as Object "body" { the result is body.
        if (std::strncmp(p, "Object", 6) != 0 || (p[6] != ' ' && p[6] != '\t')) continue;
        const char* open = std::strchr(p + 6, '"');
        const char* close = open ? std::strchr(open + 1, '"') : nullptr;
        if (close) name.assign(open + 1, close);
    }
    std::fclose(f);
    return name;
}

}  // namespace

// Case does not matter, and the name comes without a dot. Both "wrl" and "vrml" select VRML;
// anything unlisted, the empty string included, gives Unknown.
ModelFormat formatFromName(const std::string& name) {
    const std::string n = lower(name);
    if (n == "stl") return ModelFormat::STL;
    if (n == "dxf") return ModelFormat::DXF;
    if (n == "wrl" || n == "vrml") return ModelFormat::VRML;
    if (n == "mqo") return ModelFormat::MQO;
    if (n == "x") return ModelFormat::X;
    if (n == "bvh") return ModelFormat::BVH;
    if (n == "smf") return ModelFormat::SMF;
    if (n == "rds") return ModelFormat::RDS;
    if (n == "hrc") return ModelFormat::HRC;
    return ModelFormat::Unknown;
}

ModelFormat formatFromPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "models.v2/body" has no suffix and gives
    // Unknown, while "models.v2/body.STL" passes "STL" on and gives STL.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return ModelFormat::Unknown;
    return formatFromName(path.substr(dot + 1));
}

// Returns string literals, so the caller has nothing to free. The labels appear both in the
// description and in the error messages.
const char* formatLabel(ModelFormat format) {
    switch (format) {
        case ModelFormat::STL:
            return "STL";
        case ModelFormat::DXF:
            return "DXF";
        case ModelFormat::VRML:
            return "VRML 2.0";
        case ModelFormat::MQO:
            return "MQO";
        case ModelFormat::X:
            return "DirectX";
        case ModelFormat::BVH:
            return "BVH";
        case ModelFormat::SMF:
            return "SMF";
        case ModelFormat::RDS:
            return "RDS";
        case ModelFormat::HRC:
            return "HRC";
        case ModelFormat::Unknown:
            break;
    }
    return "unknown";
}

// A model that holds only a BVH motion answers false, since the test looks at the mesh alone. A
// true result also guarantees that the mesh and its animation pointer are not null, which
// describeModel relies on.
bool LoadedModel::animated() const {
    return mesh && mesh->getAnimationPointer() &&
           mesh->getAnimationPointer()->getFrameAnimationCount() > 0;
}

bool loadModel(const std::string& path, ModelFormat format, const LoadOptions& options,
               LoadedModel& model, std::string& error) {
    // The old contents go first, so after a failure the model holds the requested format but
    // neither mesh nor motion. After success it holds exactly one of the two: a motion for BVH, a
    // mesh otherwise. The error text is set on failure only.
    model = LoadedModel();
    model.format = format;
    if (format == ModelFormat::BVH) {
        auto motion = std::make_unique<ov_BVHMotion>();
        bool ok = false;
        std::string report;
        {
            ReportCollector reports;
            ok = motion->readFile(path);
            report = reports.first();
        }
        // A reader that succeeds but yields no joints counts as a failure too, with a wording of
        // its own when the library reported nothing.
        if (!ok || motion->getJointCount() == 0) {
            error = path + ": cannot read as BVH: " +
                    (report.empty() ? std::string("the file holds no joints") : report);
            return false;
        }
        model.motion = std::move(motion);
        return true;
    }
    auto mesh = std::make_unique<ov_IndexFaceSet>();
    bool ok = false;
    std::string report;
    {
        ReportCollector reports;
        switch (format) {
            case ModelFormat::STL:
                ok = mesh->readSTLFile(path, options.merge, 0.0);
                break;
            case ModelFormat::DXF:
                ok = mesh->readDXFFile(path, options.merge);
                break;
            case ModelFormat::VRML:
                ok = mesh->readVRMLFile(path, true, options.merge);
                break;
            case ModelFormat::MQO: {
                const std::string object =
                    options.object.empty() ? firstMQOObject(path) : options.object;
                ok = mesh->readMQOFile(path, object, false, false, true);
                break;
            }
            case ModelFormat::SMF:
                ok = mesh->readSMFFile(path);
                break;
            case ModelFormat::RDS:
                ok = mesh->readRDSFile(path, options.merge);
                break;
            case ModelFormat::HRC:
                ok = mesh->readHRCFile(path);
                break;
            case ModelFormat::X:
                ok = mesh->readD3DXFile(path, options.object);
                break;
            // BVH was dealt with above and is listed to complete the switch, so only Unknown
            // arrives here. The early return still runs the collector's destructor, which restores
            // the error mode.
            case ModelFormat::BVH:
            case ModelFormat::Unknown:
                error = path + ": " + formatLabel(format) + " files cannot be read";
                return false;
        }
        report = reports.first();
    }
    // A file that parses but contains no faces is turned into a failure here, so a mesh stored in
    // the model has at least one face. A report from the library takes precedence over the general
    // text.
    if (ok && mesh->getFaceSize() == 0) {
        ok = false;
        if (report.empty()) report = "the file holds no faces";
    }
    if (!ok) {
        error = path + ": cannot read as " + formatLabel(format) + ": " +
                (report.empty() ? std::string("the reader refused the file") : report);
        return false;
    }
    model.mesh = std::move(mesh);
    return true;
}

bool meshBounds(const ov_IndexFaceSet& mesh, ov_Vector& low, ov_Vector& high) {
    const auto& p = mesh.getPositions();
    // With no points the function returns false and leaves low and high untouched, so the caller
    // must check the result before using them.
    if (p.empty()) return false;
    // Starting from the first point rather than from zero keeps the origin out of the box when the
    // mesh does not reach it. Points that no face uses are counted as well.
    low = high = ov_Vector(p.front());
    for (const ov_FVector& f : p) {
        low.x = std::min(low.x, double(f.x)), high.x = std::max(high.x, double(f.x));
        low.y = std::min(low.y, double(f.y)), high.y = std::max(high.y, double(f.y));
        low.z = std::min(low.z, double(f.z)), high.z = std::max(high.z, double(f.z));
    }
    return true;
}

// This list has to agree with the cases in saveModel: a format added to one and not the other is
// either refused while saving or never offered as writable.
bool writableFormat(ModelFormat format) {
    return format == ModelFormat::STL || format == ModelFormat::DXF ||
           format == ModelFormat::VRML || format == ModelFormat::MQO;
}

// The suffix has no dot, and formatFromName maps it back to the same format. Unknown gives an
// empty string, not null.
const char* extensionFor(ModelFormat format) {
    switch (format) {
        case ModelFormat::STL:
            return "stl";
        case ModelFormat::DXF:
            return "dxf";
        case ModelFormat::VRML:
            return "wrl";
        case ModelFormat::MQO:
            return "mqo";
        case ModelFormat::X:
            return "x";
        case ModelFormat::BVH:
            return "bvh";
        case ModelFormat::SMF:
            return "smf";
        case ModelFormat::RDS:
            return "rds";
        case ModelFormat::HRC:
            return "hrc";
        case ModelFormat::Unknown:
            break;
    }
    return "";
}

namespace {

// The same mesh with every quadrilateral cut into (0, 1, 2) and (0, 2, 3).
void splitQuads(const ov_IndexFaceSet& mesh, ov_IndexFaceSet& out) {
    std::vector<ov_Vector> points;
    points.reserve(static_cast<size_t>(mesh.getPosSize()));
    for (int i = 0; i < mesh.getPosSize(); ++i) points.push_back(mesh.getPosVec(i));
    std::vector<std::vector<int>> faces;
    std::vector<int> materials;
    for (int f = 0; f < mesh.getFaceSize(); ++f) {
        std::vector<int> c = mesh.getFaceData(f);
        // getFaceData counts points from 0 while makeIFSet is handed indices from 1, hence the
        // shift. A quadrilateral 0, 1, 2, 3 becomes the triangles 1, 2, 3 and 1, 3, 4, which keep
        // its direction of travel.
        for (int& i : c) ++i;
        faces.push_back({c[0], c[1], c[2]});
        // Materials run parallel to the faces, so each push to one list needs a push to the other;
        // both halves of a quadrilateral take its material.
        materials.push_back(mesh.getElemMaterialID(f));
        if (c.size() == 4) {
            faces.push_back({c[0], c[2], c[3]});
            materials.push_back(mesh.getElemMaterialID(f));
        }
    }
    out.makeIFSet(&points, &faces, mesh.hasMaterialIDs() ? &materials : nullptr, false);
}

// Built before the solid, which reads its database on construction.
struct ProbeStorage {
    ov_DataBase db;
    ov_Palette palette;
};

// A solid shape that exists to run the half-edge kernel's edge-table builder
// over a face list; its file slots refuse.
class ManifoldProbe : private ProbeStorage, public ov_SolidBase {
  public:
    // Bases are constructed in the order they are listed, so ProbeStorage must stay first: db then
    // exists when ov_SolidBase receives its address. As ordinary members, db and palette would be
    // constructed after the solid and destroyed before it.
    ManifoldProbe() : ov_SolidBase(&db) { setPaletteData(&this->ProbeStorage::palette); }
    bool readSMFFile(const std::string&) override { return false; }
    bool readVRMLFile(const std::string&, bool, bool) override { return false; }
    bool readSTLFile(const std::string&, bool, double) override { return false; }
    bool readHRCFile(const std::string&) override { return false; }
    bool readRDSFile(const std::string&, bool) override { return false; }
    bool readDXFFile(const std::string&, bool) override { return false; }
    bool readMQOFile(const std::string&, const std::string&, bool, bool, bool) override {
        return false;
    }
    bool writeVRMLAnimationFile(const std::string&, const std::vector<double>&,
                                const std::vector<ov_Vector>&, const ov_Material*, bool) override {
        return false;
    }
    bool writeVRMLFile(const std::string&, const ov_Material*, bool) override { return false; }
    bool writeSTLFile(const std::string&) override { return false; }
    bool writeDXFFile(const std::string&, bool) override { return false; }
};

// Whether the mesh is a closed 2-manifold, as the solid kernel sees it: the
// edge-table builder refuses an edge of more than two faces, a degenerate
// edge or a boundary that touches itself; what it accepts is closed when no
// edge lies on one face only.
std::string manifoldVerdict(const ov_IndexFaceSet& mesh, size_t openEdges) {
    std::vector<ov_Vector> points;
    points.reserve(static_cast<size_t>(mesh.getPosSize()));
    for (int i = 0; i < mesh.getPosSize(); ++i) points.push_back(mesh.getPosVec(i));
    std::vector<std::vector<int>> faces;
    faces.reserve(static_cast<size_t>(mesh.getFaceSize()));
    for (int f = 0; f < mesh.getFaceSize(); ++f) {
        std::vector<int> c = mesh.getFaceData(f);
        // The probe works on a copy of the points and faces, again with indices moved from 0-based
        // to 1-based, so the mesh itself is not changed.
        for (int& i : c) ++i;
        faces.push_back(std::move(c));
    }
    ManifoldProbe probe;
    bool built = false;
    std::string report;
    {
        ReportCollector reports;
        built = probe.makeIFSet(&points, &faces, nullptr, true);
        report = reports.first();
    }
    if (!built) {
        // Only the first line of the report is used, which keeps the verdict on a single line of
        // the description. Without a line break find returns npos, and substr then keeps the whole
        // text.
        return "no (the half-edge builder refuses it" +
               (report.empty() ? std::string() : ": " + report.substr(0, report.find('\n'))) + ")";
    }
    // The builder accepts open surfaces, so its success alone does not mean closed. The caller's
    // count of edges on one face settles it.
    if (openEdges == 0) return "yes";
    return "no (open: " + std::to_string(openEdges) + " edges on one face only)";
}

}  // namespace

bool saveModel(const LoadedModel& model, const std::string& path, ModelFormat format,
               const SaveOptions& options, std::string& error) {
    if (!model.mesh) {
        error = path + ": the input holds no mesh to write";
        return false;
    }
    // mesh points either at the model's own mesh or at the local triangles, which is declared out
    // here so that it outlives the write. The loaded model stays unchanged.
    const ov_IndexFaceSet* mesh = model.mesh.get();
    ov_IndexFaceSet triangles;
    if (options.triangles && mesh->getFaceType() == FACE_QUADS) {
        splitQuads(*mesh, triangles);
        mesh = &triangles;
    }
    namespace fs = std::filesystem;
    const fs::path target(path);
    // The output is written under a hidden name in the target's own directory and renamed once
    // complete, so a failed write does not damage an existing file. Staying in that directory
    // keeps the rename within one file system. With process id 42, "out/a.stl" is first written as
    // "out/.a.stl.part-42".
    const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".part-" +
                                                  std::to_string(::getpid()));
    bool ok = false;
    std::string report;
    {
        ReportCollector reports;
        switch (format) {
            case ModelFormat::STL:
                ok = ov_STLOut(mesh).writeFile(temp.string(), options.binary);
                break;
            case ModelFormat::DXF:
                ok = ov_DXFOut(mesh).writeFile(temp.string(), false);
                break;
            case ModelFormat::VRML: {
                // VRML carries one material per Shape: the first of the palette.
                const ov_Material* material = nullptr;
                if (mesh->getPaletteSize() > 0) material = &mesh->getPaletteData()->getMaterial(0);
                ok = ov_VRMLOut(mesh).writeFile(temp.string(), material, false);
                break;
            }
            case ModelFormat::MQO:
                ok = mesh->writeMQOFile(temp.string());
                break;
            // Returning directly is fine here, as no temporary file has been created yet.
            default:
                error = path + ": " + formatLabel(format) + " files cannot be written";
                return false;
        }
        report = reports.first();
    }
    std::error_code ec;
    if (ok) {
        // On POSIX the rename replaces an existing target in one step. The error_code form reports
        // failure without throwing, so control still reaches the cleanup below.
        fs::rename(temp, target, ec);
        if (ec) {
            ok = false;
            report = "cannot rename the finished file: " + ec.message();
        }
    }
    if (!ok) {
        // This also runs when the writer never created the file; removing a missing file is not an
        // error. Reusing ec loses nothing, because the rename message has already been copied into
        // report.
        fs::remove(temp, ec);
        error = path + ": cannot write as " + formatLabel(format) +
                (report.empty() ? std::string() : ": " + report);
    }
    return ok;
}

std::string describeModel(const std::string& path, const LoadedModel& model) {
    std::string out = "file: " + path + "\n";
    out += std::string("format: ") + formatLabel(model.format) + "\n";
    // A motion has no faces to measure, so its description ends here, before the mesh part.
    if (model.motion) {
        const ov_BVHMotion& m = *model.motion;
        out += "joints: " + std::to_string(m.getJointCount()) + "\n";
        out +=
            ov_FormatString("animation: %d frames of %g s\n", m.getFrameCount(), m.getFrameTime());
        return out + "mesh: none\n";
    }
    const ov_IndexFaceSet* mesh = model.mesh.get();
    if (!mesh) return out + "mesh: none\n";
    const int faces = mesh->getFaceSize();
    out += "vertices: " + std::to_string(mesh->getPosSize()) + "\n";
    out += "faces: " + std::to_string(faces) +
           (mesh->getFaceType() == FACE_QUADS ? " quadrilaterals" : " triangles") + "\n";
    ov_Vector low, high;
    if (meshBounds(*mesh, low, high)) {
        out += ov_FormatString("bounds: (%g, %g, %g) to (%g, %g, %g)\n", low.x, low.y, low.z,
                               high.x, high.y, high.z);
        out +=
            ov_FormatString("size: %g x %g x %g\n", high.x - low.x, high.y - low.y, high.z - low.z);
    }
    out += "materials: " + std::to_string(mesh->getPaletteSize()) + "\n";

    // How the faces use their edges: in a closed 2-manifold each edge has two
    // faces, once in each direction.
    std::unordered_map<uint64_t, std::pair<int, int>> uses;  // forward, backward
    const int n = mesh->getVerticesPerFace();
    for (int f = 0; f < faces; ++f) {
        for (int k = 0; k < n; ++k) {
            uint32_t a = static_cast<uint32_t>(mesh->getFaceData(f, k));
            // The remainder closes the outline: with three corners, k = 2 pairs the last corner
            // with corner 0.
            uint32_t b = static_cast<uint32_t>(mesh->getFaceData(f, (k + 1) % n));
            // An edge from a point to itself has no direction and would distort the counts.
            if (a == b) continue;
            // Both directions share one key, with the smaller index in the upper 32 bits; the
            // widening must come before the shift. An edge from 7 to 3 is stored under (3, 7) and
            // counted as backward.
            auto& u = uses[(uint64_t(std::min(a, b)) << 32) | std::max(a, b)];
            (a < b ? u.first : u.second)++;
        }
    }
    size_t boundary = 0, shared = 0, flipped = 0;
    for (const auto& e : uses) {
        int total = e.second.first + e.second.second;
        if (total == 1) {
            ++boundary;
        } else if (total > 2) {
            // Only edges with exactly two uses get past this test, so the next one can judge
            // direction from the forward count alone. Triangles (0, 1, 2) and (0, 2, 3) run along
            // edge 0-2 once each way, giving 1 and 1; counts of 2 and 0, or 0 and 2, mean that
            // both faces run the same way.
            ++shared;
        } else if (e.second.first != 1) {
            ++flipped;
        }
    }
    out += "edges: " + std::to_string(uses.size()) + " (" + std::to_string(boundary) +
           " on one face, " + std::to_string(shared) + " on more than two, " +
           std::to_string(flipped) + " between faces that disagree in orientation)\n";
    out += "closed 2-manifold: " + manifoldVerdict(*mesh, boundary) + "\n";
    if (model.animated()) {
        const ov_D3DXAnimation* a = mesh->getAnimationPointer();
        out += "animation: " + std::to_string(a->getFrameAnimationCount()) +
               " animated frames of " + std::to_string(a->getFrameCount()) + "\n";
    } else {
        out += "animation: none\n";
    }
    return out;
}
