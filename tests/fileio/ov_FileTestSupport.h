#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A private temporary folder, removed with everything in it at the end.
class ov_TempDir {
  public:
    ov_TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ov_fileio_XXXXXX").string();
        if (mkdtemp(&pattern[0]) != nullptr) path = pattern;
    }
    ~ov_TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    ov_TempDir(const ov_TempDir&) = delete;
    ov_TempDir& operator=(const ov_TempDir&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }
    // Writes bytes to a file of the folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string p = file(name);
        std::ofstream out(p, std::ios::binary);
        out << bytes;
        return p;
    }

  private:
    std::string path;
};

inline std::string ov_ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ov_CorpusFile(const std::string& relative) {
    return std::string(OV_CORPUS_DIR) + "/" + relative;
}
