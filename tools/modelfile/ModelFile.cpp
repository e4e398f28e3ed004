#include "ModelFile.h"

#include <algorithm>
#include <cctype>

#include "base/ov_Error.h"

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Collects the reports made while it lives; the channel's previous mode
// comes back afterwards.
class ReportCollector {
  public:
    ReportCollector() : savedMode(ov_GetErrorOutput()) {
        drain();
        ov_SetErrorOutput(4);  // queue; written only when emitted, which we never do
    }
    ~ReportCollector() {
        drain();
        ov_SetErrorOutput(savedMode);
    }
    // The first report made, as "class::function code N: message".
    std::string first() {
        ov_ErrorRecord r;
        std::string text;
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

}  // namespace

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
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return ModelFormat::Unknown;
    return formatFromName(path.substr(dot + 1));
}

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

bool loadModel(const std::string& path, ModelFormat format, const LoadOptions& options,
               LoadedModel& model, std::string& error) {
    model = LoadedModel();
    model.format = format;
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
            case ModelFormat::MQO:
                ok = mesh->readMQOFile(path, options.object, false, false, true);
                break;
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
            case ModelFormat::BVH:
            case ModelFormat::Unknown:
                error = path + ": " + formatLabel(format) + " files cannot be read";
                return false;
        }
        report = reports.first();
    }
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
    if (p.empty()) return false;
    low = high = ov_Vector(p.front());
    for (const ov_FVector& f : p) {
        low.x = std::min(low.x, double(f.x)), high.x = std::max(high.x, double(f.x));
        low.y = std::min(low.y, double(f.y)), high.y = std::max(high.y, double(f.y));
        low.z = std::min(low.z, double(f.z)), high.z = std::max(high.z, double(f.z));
    }
    return true;
}
