#pragma once

#include <string>
#include <vector>

#include "appearance/ov_Material.h"
#include "math/ov_Vector.h"

namespace ov_test {

// Gives a test's concrete shape every file slot, each refusing: the tests
// that use it are about what reaches the builder, not about files.
template <class Base>
class RefusingFileSlots : public Base {
  public:
    using Base::Base;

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

}  // namespace ov_test
