// ovconvert: converts model files between the formats the engine writes,
// and tells what a model file holds.
//
//   ovconvert IN OUT [--object NAME] [--merge] [--binary] [--triangles]
//   ovconvert IN... -o DIR --to FORMAT [--object NAME] [--merge] [--binary] [--triangles]
//   ovconvert --info IN...
//
// Outputs are written beside the target under a temporary name and renamed
// when complete, so a failed conversion never leaves a half-written file.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ModelFile.h"

namespace fs = std::filesystem;

namespace {

// Turns the command line into a set of options, then describes each input, converts one pair, or
// converts a whole batch. Both kinds of work run as a chain: the format comes from the file name,
// the loader fills a model, and the model is described or saved, with one error string that stops
// the chain once a step sets it. A file that fails is reported on stderr and the rest are still
// processed. Mistakes on the command line end the program with status 2 before a file is touched.
const char* const kUsage =
    "usage: ovconvert IN OUT [options]\n"
    "       ovconvert IN... -o DIR --to FORMAT [options]\n"
    "       ovconvert --info IN...\n"
    "Reads STL (text or binary), DXF, VRML 2.0, MQO, DirectX .X, BVH, SMF, RDS or HRC\n"
    "(by extension) and writes STL, DXF, VRML 2.0 (.wrl) or MQO by the output's extension.\n"
    "\n"
    "options:\n"
    "  --object NAME   the MQO object or .X mesh to read (default: the first)\n"
    "  --merge         merge corners at equal positions while reading\n"
    "  --binary        write binary STL\n"
    "  --triangles     split quadrilaterals into triangles before writing\n"
    "  -o DIR          convert every input into DIR, named after the input\n"
    "  --to FORMAT     the output format with -o: stl, dxf, wrl or mqo\n"
    "  --info          describe each input instead of converting it\n"
    "  --help          show this text\n"
    "Exit status: 0 when every file succeeded, 1 when one failed, 2 on a bad command line.\n";

// After parseArguments the fields stand for one of three modes: info set; outDir and to both set;
// or none of these, with exactly two inputs. main tests them in that order.
struct Options {
    std::vector<std::string> inputs;
    std::string outDir;
    std::string to;
    LoadOptions load;
    SaveOptions save;
    bool info = false;
};

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "ovconvert: %s\n(ovconvert --help shows the usage)\n", message.c_str());
    std::exit(2);
}

Options parseArguments(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // i is captured by reference: taking the value moves the loop past it, so it is not read
        // again as an input. The next argument is taken whatever it looks like, even with a
        // leading dash.
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) usageError(std::string(name) + " needs a value");
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--object") {
            o.load.object = value("--object");
        } else if (a == "--merge") {
            o.load.merge = true;
        } else if (a == "--binary") {
            o.save.binary = true;
        } else if (a == "--triangles") {
            o.save.triangles = true;
        } else if (a == "--info") {
            o.info = true;
        } else if (a == "-o") {
            o.outDir = value("-o");
        } else if (a == "--to") {
            o.to = value("--to");
        } else if (a.size() > 1 && a[0] == '-') {
            usageError("unknown option " + a);
        } else {
            o.inputs.push_back(a);
        }
    }
    // These checks wait until the loop is done, so options may stand before, between or after the
    // inputs.
    if (o.inputs.empty()) usageError("no input given");
    if (o.info) {
        if (!o.outDir.empty() || !o.to.empty()) usageError("--info takes inputs only");
    } else if (!o.outDir.empty()) {
        if (o.to.empty()) usageError("-o needs --to FORMAT");
        // Checked once here, so main can ask for the extension of this format without a further
        // test, and a batch stops before its directory is created.
        if (!writableFormat(formatFromName(o.to))) usageError("cannot write format " + o.to);
    } else {
        if (!o.to.empty()) usageError("--to goes with -o DIR");
        if (o.inputs.size() != 2) usageError("give IN and OUT, or several inputs with -o DIR");
    }
    return o;
}

// Leaves error alone when the format is known, so the callers can take an empty string as leave to
// go on.
ModelFormat inputFormat(const std::string& path, std::string& error) {
    ModelFormat f = formatFromPath(path);
    if (f == ModelFormat::Unknown) error = path + ": unknown input format";
    return f;
}

bool convert(const std::string& in, const std::string& out, const Options& o) {
    std::string error;
    ModelFormat from = inputFormat(in, error);
    ModelFormat to = formatFromPath(out);
    // An unknown input format keeps its own message; the output name is judged only when the
    // input's was fine.
    if (from != ModelFormat::Unknown && !writableFormat(to))
        error = out + ": cannot write this format (use .stl, .dxf, .wrl or .mqo)";
    LoadedModel model;
    // The short circuit keeps the order: nothing is saved unless loading succeeded, and error
    // holds the message of the first step that failed.
    if (error.empty() && loadModel(in, from, o.load, model, error) &&
        saveModel(model, out, to, o.save, error)) {
        std::printf("%s -> %s\n", in.c_str(), out.c_str());
        return true;
    }
    std::fprintf(stderr, "ovconvert: %s\n", error.c_str());
    return false;
}

bool info(const std::string& in, const Options& o) {
    std::string error;
    ModelFormat from = inputFormat(in, error);
    LoadedModel model;
    // STL and DXF repeat every corner per face: their corners at equal
    // positions are one vertex for the counts and the manifold test.
    LoadOptions load = o.load;
    // Set in a copy, since an STL among the inputs must not switch merging on for an MQO after it.
    load.merge = load.merge || from == ModelFormat::STL || from == ModelFormat::DXF;
    if (error.empty() && loadModel(in, from, load, model, error)) {
        std::fputs(describeModel(in, model).c_str(), stdout);
        return true;
    }
    std::fprintf(stderr, "ovconvert: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parseArguments(argc, argv);
    bool allOk = true;
    if (o.info) {
        for (size_t i = 0; i < o.inputs.size(); ++i) {
            if (i > 0) std::fputs("\n", stdout);
            // info stands before allOk: the other way round, && would skip the files after the
            // first failure.
            allOk = info(o.inputs[i], o) && allOk;
        }
    } else if (!o.outDir.empty()) {
        std::error_code ec;
        // With ec a failure does not throw, and a directory that already exists is no error. If it
        // could not be made, the saves fail and report it file by file.
        fs::create_directories(o.outDir, ec);
        // Taken from the format and not from the typed text: --to VRML gives wrl, which convert
        // reads back from the output's name as the same format.
        const std::string ext = extensionFor(formatFromName(o.to));
        for (const std::string& in : o.inputs) {
            // The extension is appended as text: a/part.v2.stl has the stem part.v2 and becomes
            // DIR/part.v2.dxf, where replace_extension would cut it to part.dxf.
            const std::string out = (fs::path(o.outDir) / fs::path(in).stem()).string() + "." + ext;
            allOk = convert(in, out, o) && allOk;
        }
    } else {
        allOk = convert(o.inputs[0], o.inputs[1], o);
    }
    return allOk ? 0 : 1;
}
