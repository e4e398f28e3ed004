#pragma once

// A per-process temporary file that fuzz targets of file-based readers write
// each input into. Removed at exit.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class ov_FuzzTempFile {
  public:
    ov_FuzzTempFile() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/ov_fuzz_XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            name = pattern;
        }
    }
    ~ov_FuzzTempFile() {
        if (!name.empty()) std::remove(name.c_str());
    }
    ov_FuzzTempFile(const ov_FuzzTempFile&) = delete;
    ov_FuzzTempFile& operator=(const ov_FuzzTempFile&) = delete;

    // Replaces the file's contents; false when it cannot be written.
    bool write(const uint8_t* data, size_t size) const {
        if (name.empty()) return false;
        FILE* f = std::fopen(name.c_str(), "wb");
        if (f == nullptr) return false;
        const bool ok = std::fwrite(data, 1, size, f) == size;
        return std::fclose(f) == 0 && ok;
    }
    const char* path() const { return name.c_str(); }

  private:
    std::string name;
};
