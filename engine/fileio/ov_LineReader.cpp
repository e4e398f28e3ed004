/*
 * Delivers a stdio stream as bounded line pieces or raw byte runs through one 64 KiB buffer. The
 * bytes from pos to end are read ahead but not yet delivered; each delivery moves pos, and refill
 * replaces the contents once the two meet. The stream's own position therefore runs ahead of the
 * reader's, so other code must not read or move the file between calls.
 */
#include "fileio/ov_LineReader.h"

#include <sys/stat.h>

#include <cstring>

namespace {
constexpr size_t kBufferSize = 1 << 16;
}

ov_LineReader::ov_LineReader(std::FILE* f) : file(f), buffer(kBufferSize) {}

// Overwrites the buffer from its start, so it may be called only when pos equals end, and pointers
// from an earlier nextLine no longer hold their line afterwards. A read that yields no bytes
// counts as the end, whether through end of file or an error.
bool ov_LineReader::refill() {
    if (file == nullptr) return false;
    pos = 0;
    end = std::fread(buffer.data(), 1, buffer.size(), file);
    return end > 0;
}

bool ov_LineReader::appendLine(std::string& out, size_t maxBytes) {
    size_t taken = 0;
    while (taken < maxBytes) {
        if (pos == end && !refill()) return false;
        size_t want = maxBytes - taken;
        size_t avail = end - pos;
        size_t span = avail < want ? avail : want;
        const char* start = buffer.data() + pos;
        const void* lf = std::memchr(start, '\n', span);
        size_t n = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) + 1 : span;
        out.append(start, n);
        pos += n;
        taken += n;
        if (lf) return true;
    }
    // Cut at the limit: the piece is complete even if the file ends here.
    return taken > 0;
}

bool ov_LineReader::nextLineAfter(size_t skip, const char*& data, size_t& size, size_t maxBytes) {
    size_t avail = end - pos;
    size_t span = avail < maxBytes ? avail : maxBytes;
    const char* start = buffer.data() + pos;
    // nextLine has already searched the first skip bytes.
    const void* lf = span > skip ? std::memchr(start + skip, '\n', span - skip) : nullptr;
    // A full maxBytes without a line feed is still a piece: with a limit of 100 and 300 bytes
    // buffered, 100 are delivered.
    if (lf != nullptr || (span == maxBytes && span > 0)) {
        size_t n = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) + 1 : span;
        data = start;
        size = n;
        pos += n;
        return true;
    }
    // The piece continues past the buffered bytes (or the buffer is empty).
    scratch.clear();
    // pos has not moved yet, so this copies the buffered start of the piece before refilling.
    bool ok = appendLine(scratch, maxBytes);
    data = scratch.data();
    size = scratch.size();
    return ok;
}

bool ov_LineReader::rewind() {
    if (file == nullptr) return false;
    pos = end = 0;
    if (std::fseek(file, 0, SEEK_SET) != 0) return false;
    std::clearerr(file);
    return true;
}

bool ov_LineReader::readBytes(void* out, size_t count) {
    char* dst = static_cast<char*>(out);
    while (count > 0) {
        if (pos == end && !refill()) return false;
        size_t n = end - pos < count ? end - pos : count;
        std::memcpy(dst, buffer.data() + pos, n);
        pos += n;
        dst += n;
        count -= n;
    }
    return true;
}

int64_t ov_LineReader::fileSize() const {
    if (file == nullptr) return -1;
    int fd = fileno(file);
    if (fd >= 0) {
        // Only a regular file has a size to trust.
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
        return static_cast<int64_t>(st.st_size);
    }
    // Streams without a descriptor (memory files) still seek.
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(file);
    // The next refill reads on from the stream position, so it must be put back.
    std::fseek(file, here, SEEK_SET);
    return size < 0 ? -1 : static_cast<int64_t>(size);
}
