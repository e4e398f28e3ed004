/*
 * Provides the unread part of a stdio stream as one contiguous block, mapped when the stream is a
 * regular file with bytes left and read into a growing heap buffer otherwise. The constructor
 * settles which; data and size describe the bytes either way, while mapped stays null for the heap
 * case, which tells the destructor whether there is a mapping to release.
 */
#include "fileio/ov_FileBytes.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

ov_FileBytes::ov_FileBytes(std::FILE* file) {
    struct stat st;
    const int fd = fileno(file);
    size_t capacity = size_t(1) << 16;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const long here = std::ftell(file);
        if (here >= 0 && st.st_size > here) {
            const size_t length = static_cast<size_t>(st.st_size);
            void* m = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (m != MAP_FAILED && std::fseek(file, 0, SEEK_END) == 0) {
                mapped = m;
                mappedLength = length;
                // A mapping offset must be page-aligned, so the file is mapped from byte 0 and
                // here is added: at position 100 of a 1000-byte file, size is 900 while
                // mappedLength stays 1000.
                data = static_cast<const char*>(m) + here;
                size = length - static_cast<size_t>(here);
                return;
            }
            if (m != MAP_FAILED) munmap(m, length);
            // One byte more lets the read that meets the end need no growth.
            capacity = length - static_cast<size_t>(here) + 1;
        }
    }
    std::unique_ptr<char[]> block(new char[capacity]);
    for (;;) {
        if (size == capacity) {
            std::unique_ptr<char[]> grown(new char[2 * capacity]);
            std::memcpy(grown.get(), block.get(), size);
            block = std::move(grown);
            capacity *= 2;
        }
        const size_t n = std::fread(block.get() + size, 1, capacity - size, file);
        if (n == 0) break;
        size += n;
    }
    owned = std::move(block);
    data = owned.get();
}

ov_FileBytes::~ov_FileBytes() {
    if (mapped != nullptr) munmap(mapped, mappedLength);
}
