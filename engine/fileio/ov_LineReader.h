#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Buffered byte reader over an open stdio file for the text readers. It
// delivers lines in pieces of a bounded length: a line is cut after maxBytes
// bytes (the line feed included) and the rest arrives as further pieces. A
// read that reaches the end of the file reports failure, so a last line
// without a line feed is not delivered. The reader does not own the file.
class ov_LineReader {
  public:
    explicit ov_LineReader(std::FILE* file);
    ov_LineReader(const ov_LineReader&) = delete;
    ov_LineReader& operator=(const ov_LineReader&) = delete;

    // Appends the next piece (at most maxBytes bytes, up to and including the
    // next line feed) to out. False when nothing could be read or the end of
    // the file was reached by this read; out may then hold a partial piece.
    bool appendLine(std::string& out, size_t maxBytes);
    // The same piece without copying when it lies in the buffer: data and
    // size describe it until the next call on this reader. Same results as
    // appendLine into an empty string.
    bool nextLine(const char*& data, size_t& size, size_t maxBytes) {
        // Short lines are the common case: a few bytes are looked at here
        // before the general search.
        const char* start = buffer.data() + pos;
        size_t avail = end - pos;
        size_t quick = avail < maxBytes ? avail : maxBytes;
        if (quick > 24) quick = 24;
        for (size_t i = 0; i < quick; ++i) {
            if (start[i] == '\n') {
                data = start;
                size = i + 1;
                pos += i + 1;
                return true;
            }
        }
        return nextLineAfter(quick, data, size, maxBytes);
    }
    // For scanning in place: the bytes read ahead and not yet delivered
    // (possibly none). A caller that finds a whole line there takes it with
    // skip; anything else it reads through nextLine.
    const char* bufferedBegin() const { return buffer.data() + pos; }
    const char* bufferedEnd() const { return buffer.data() + end; }
    // Delivers the next n bytes, which must lie in the buffer, unread.
    void skip(size_t n) { pos += n; }
    // Back to the start of the file; false when the file cannot seek.
    bool rewind();
    // Reads exactly count bytes; false (with out unspecified) when fewer remain.
    bool readBytes(void* out, size_t count);
    // Size of the file in bytes, or -1 when it cannot be told.
    int64_t fileSize() const;

  private:
    bool refill();
    // nextLine once the first skip bytes hold no line feed.
    bool nextLineAfter(size_t skip, const char*& data, size_t& size, size_t maxBytes);

    std::FILE* file;
    std::vector<char> buffer;
    std::string scratch;  // a piece that runs across a refill
    size_t pos = 0;
    size_t end = 0;
};
