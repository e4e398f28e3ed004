#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

// The rest of a stream from where it stands, in one block, which the stream
// is then at the end of. A regular file is mapped, which spares copying it
// and zeroing memory for it; other streams are read, a read error ending
// the bytes as the end of the file would.
class ov_FileBytes {
  public:
    explicit ov_FileBytes(std::FILE* file);
    ~ov_FileBytes();
    ov_FileBytes(const ov_FileBytes&) = delete;
    ov_FileBytes& operator=(const ov_FileBytes&) = delete;

    const char* data = nullptr;
    size_t size = 0;

  private:
    std::unique_ptr<char[]> owned;
    void* mapped = nullptr;
    size_t mappedLength = 0;
};
