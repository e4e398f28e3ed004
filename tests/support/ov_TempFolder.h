#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace ov_test {

// A fresh folder under the test temporary directory, named after the running
// test and the process so that tests running side by side never share one.
// It is removed with everything in it when the object goes.
class TempFolder {
  public:
    explicit TempFolder(const std::string& tag = "ov") {
        std::string name = tag + "_" + std::to_string(::getpid());
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string("_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // mkdtemp makes every folder unique, also several in one test.
        std::string pattern =
            (std::filesystem::path(::testing::TempDir()) / name).string() + "_XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr) dir = pattern;
        EXPECT_FALSE(dir.empty()) << "cannot make a temporary folder";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return dir; }
    // The path of a file in the folder (which need not exist yet).
    std::string file(const std::string& name) const { return (dir / name).string(); }
    // Writes bytes to a file of the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string p = file(name);
        std::ofstream out(p, std::ios::binary);
        out << bytes;
        return p;
    }

  private:
    std::filesystem::path dir;
};

}  // namespace ov_test
