#pragma once

#include <string>
#include <vector>

#include "appearance/ov_Palette.h"
#include "shape/ov_SolidBase.h"

namespace ov_test {

// Built before the solid, which reads its database on construction.
struct TestSolidStorage {
    ov_DataBase db;
    ov_Palette palette;
};

// The smallest concrete solid shape: its own database and palette, and file
// slots that refuse.
class TestSolid : private TestSolidStorage, public ov_SolidBase {
  public:
    TestSolid() : ov_SolidBase(&db) { setPaletteData(&palette); }
    ~TestSolid() override = default;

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

    using TestSolidStorage::db;
    using TestSolidStorage::palette;
};

}  // namespace ov_test
