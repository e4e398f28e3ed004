// Every reader against damaged versions of a file it reads: NUL bytes, a
// line of megabytes, CR-only line ends, truncation at every tenth of the
// file. The outcome must be a clean true or false: a refusal leaves the
// previous geometry, an acceptance builds a consistent set. Runs under the
// sanitizers like every test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fileio/ov_FileTestSupport.h"
#include "shape/ov_IndexFaceSet.h"

namespace {

struct Reader {
    const char* name;
    std::string sample;  // a file the reader accepts
    std::function<bool(ov_IndexFaceSet&, const std::string&)> read;
};

std::vector<Reader> readers() {
    std::string data = std::string(OV_TEST_DATA_DIR) + "/data/";
    return {
        {"STL", ov_CorpusFile("stl/Cube.stl"),
         [](ov_IndexFaceSet& s, const std::string& p) { return s.readSTLFile(p, true, 0); }},
        {"DXF", ov_CorpusFile("dxf/rifle.dxf"),
         [](ov_IndexFaceSet& s, const std::string& p) { return s.readDXFFile(p, true); }},
        {"SMF", ov_CorpusFile("smf/cow.smf"),
         [](ov_IndexFaceSet& s, const std::string& p) { return s.readSMFFile(p); }},
        {"RDS", data + "rds/cube.rds",
         [](ov_IndexFaceSet& s, const std::string& p) { return s.readRDSFile(p, true); }},
        {"HRC", data + "hrc/cube.hrc",
         [](ov_IndexFaceSet& s, const std::string& p) { return s.readHRCFile(p); }},
    };
}

std::vector<std::pair<std::string, std::string>> damaged(const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string nul = bytes;
    for (size_t i = 7; i < nul.size(); i += 13) nul[i] = '\0';
    out.emplace_back("NUL bytes", nul);
    std::string cr = bytes;
    for (char& c : cr) {
        if (c == '\n') c = '\r';
    }
    out.emplace_back("CR-only line ends", cr);
    std::string huge = bytes;
    huge.insert(huge.find('\n') + 1, std::string(3 << 20, '7') + "\n");
    out.emplace_back("a line of 3 MB", huge);
    for (int tenth = 1; tenth < 10; ++tenth)
        out.emplace_back("cut at " + std::to_string(tenth) + "/10",
                         bytes.substr(0, bytes.size() * tenth / 10));
    return out;
}

TEST(HostileInput, CleanResultNoCrash) {
    ov_test::TempFolder dir;
    for (const Reader& r : readers()) {
        SCOPED_TRACE(r.name);
        ov_IndexFaceSet set;
        ASSERT_TRUE(r.read(set, r.sample));
        const int faces = set.getFaceSize(), vertices = set.getPosSize();
        for (const auto& [what, bytes] : damaged(ov_ReadWholeFile(r.sample))) {
            SCOPED_TRACE(what);
            ov_IndexFaceSet target;
            ASSERT_TRUE(r.read(target, r.sample));
            if (!r.read(target, dir.write("damaged", bytes))) {
                EXPECT_EQ(target.getFaceSize(), faces);
                EXPECT_EQ(target.getPosSize(), vertices);
                continue;
            }
            for (int32_t index : target.getFaceIndices()) {
                EXPECT_GE(index, 0);
                EXPECT_LT(index, target.getPosSize());
            }
        }
    }
}

}  // namespace
