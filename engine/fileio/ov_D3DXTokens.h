#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fileio/ov_BVHMotion.h"
#include "fileio/ov_FastNumber.h"
#include "fileio/ov_FileBytes.h"
#include "fileio/ov_ParserBase.h"

// The bytes of a DirectX file from where its stream stood, read in one
// block and handed out as the parser base's line pieces: up to and including
// a line feed, or kMaxLineBytes bytes; a last piece without a line feed is
// not delivered. Reading the block at once lets the token lists convert
// numbers where they lie instead of copying every line first.
class ov_D3DXSource {
  public:
    explicit ov_D3DXSource(std::FILE* file) : bytes(file), data(bytes.data), size(bytes.size) {
        // Pieces that start at or after the last line feed and would reach
        // past the end are the undelivered last piece.
        tailStart = 0;
        for (size_t i = size; i > 0; --i) {
            if (data[i - 1] == '\n') {
                tailStart = i;
                break;
            }
        }
    }
    ov_D3DXSource(const ov_D3DXSource&) = delete;
    ov_D3DXSource& operator=(const ov_D3DXSource&) = delete;

    // As the parser base's getLine: out is cleared and receives the next
    // piece; false when no whole piece remains (out then holds what is left).
    bool getLine(std::string& out, size_t maxBytes = ov_ParserBase::kMaxLineBytes) {
        out.clear();
        const size_t left = size - pos;
        const size_t span = left < maxBytes ? left : maxBytes;
        const char* start = data + pos;
        const void* lf = std::memchr(start, '\n', span);
        if (lf != nullptr) {
            const size_t n = static_cast<size_t>(static_cast<const char*>(lf) - start) + 1;
            out.assign(start, n);
            pos += n;
            return true;
        }
        out.assign(start, span);
        pos += span;
        return span == maxBytes && span > 0;
    }

  private:
    friend class ov_D3DXTokens;

    // Whether a piece starting at s is delivered.
    bool delivers(size_t s) const {
        return s < tailStart || size - s >= ov_ParserBase::kMaxLineBytes;
    }

    const ov_FileBytes bytes;
    const char* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    size_t tailStart = 0;
};

// The token stream of one list in a DirectX file. Every list starts on the
// piece after its block's opening line and takes further pieces as it needs
// them; ";" and "," only separate, and whatever the list leaves of its last
// piece is dropped when the stream ends. Tokens never cross a piece's end.
class ov_D3DXTokens {
  public:
    explicit ov_D3DXTokens(ov_D3DXSource& source)
        : source(source), base(source.data), p(source.pos), pieceEnd(source.pos) {}
    ov_D3DXTokens(const ov_D3DXTokens&) = delete;
    ov_D3DXTokens& operator=(const ov_D3DXTokens&) = delete;
    // The source goes on after the last piece this list took.
    ~ov_D3DXTokens() {
        if (!started) return;
        if (failed) {
            source.pos = source.size;
            return;
        }
        const void* lf = std::memchr(base + p, '\n', pieceEnd - p);
        source.pos =
            lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - base) + 1 : pieceEnd;
    }

    // Bytes not yet looked at, for bounding lists by what the file can hold.
    size_t remainingBytes() const { return source.size - p; }

    // The next token; false at the end of the file.
    bool next(const char*& text, size_t& length) {
        if (!skipSeparators()) return false;
        const size_t start = p;
        while (p < pieceEnd && !isSeparator(base[p])) ++p;
        text = base + start;
        length = p - start;
        return true;
    }
    // The next token as an integer; false at the end of the file or when the
    // token is not an integer text.
    bool nextInt(int& value) {
        if (!skipSeparators()) return false;
        if (pieceEnd - p >= 24) {
            const char* q = base + p;
            if (ov_ScanPlainInteger(q, isSeparator, value)) {
                p = static_cast<size_t>(q - base);
                return true;
            }
        }
        // Up to nine digits with an optional minus sign are converted while
        // scanning, as the fast integer conversion would.
        const size_t start = p;
        const bool negative = base[p] == '-';
        if (negative) ++p;
        const size_t first = p;
        int v = 0;
        while (p < pieceEnd && p - first < 10 && isDigit(base[p])) {
            v = p - first < 9 ? v * 10 + (base[p] - '0') : v;
            ++p;
        }
        const size_t count = p - first;
        if (count > 0 && count <= 9 && (p == pieceEnd || isSeparator(base[p]))) {
            value = negative ? -v : v;
            return true;
        }
        while (p < pieceEnd && !isSeparator(base[p])) ++p;
        return slowInt(base + start, p - start, value);
    }
    // The next token as a number; false at the end of the file or when the
    // token is not a number text (digits, "-", ".", "e", "E", and "+" right
    // after an exponent mark).
    bool nextNumber(double& value) {
        static const double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        if (!skipSeparators()) return false;
        if (pieceEnd - p >= 24) {
            const char* q = base + p;
            if (ov_ScanPlainDecimal(q, isSeparator, value)) {
                p = static_cast<size_t>(q - base);
                return true;
            }
        }
        // Plain decimals of at most 15 digits are converted while scanning,
        // by the same exact division the fast decimal conversion makes.
        const size_t start = p;
        const bool negative = base[p] == '-';
        if (negative) ++p;
        uint64_t digits = 0;
        const size_t first = p;
        while (p < pieceEnd && isDigit(base[p])) {
            digits = digits * 10 + static_cast<uint64_t>(base[p] - '0');
            ++p;
        }
        const size_t whole = p - first;
        size_t fraction = 0;
        bool point = false;
        if (p < pieceEnd && base[p] == '.') {
            point = true;
            const size_t f = ++p;
            while (p < pieceEnd && isDigit(base[p])) {
                digits = digits * 10 + static_cast<uint64_t>(base[p] - '0');
                ++p;
            }
            fraction = p - f;
        }
        if ((p == pieceEnd || isSeparator(base[p])) && whole > 0 && whole + fraction <= 15 &&
            !(point && fraction == 0)) {
            const double v = static_cast<double>(digits) / kPowers[fraction];
            value = negative ? -v : v;
            return true;
        }
        while (p < pieceEnd && !isSeparator(base[p])) ++p;
        return slowNumber(base + start, p - start, value);
    }

  private:
    static bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
    // One bit per separator byte: tab, line feed, carriage return, blank,
    // comma and semicolon.
    static bool isSeparator(char c) {
        const unsigned u = static_cast<unsigned char>(c);
        return u < 64 && ((0x0800100100002600ull >> u) & 1) != 0;
    }

    static bool slowInt(const char* text, size_t length, int& value) {
        if (ov_FastInteger(text, length, value)) return true;
        for (size_t i = 0; i < length; ++i) {
            const char c = text[i];
            if (!((c >= '0' && c <= '9') || c == '-')) return false;
        }
        value = ov_ParserBase::toInt(text, length);
        return true;
    }
    static bool slowNumber(const char* text, size_t length, double& value) {
        if (ov_FastDecimal(text, length, value)) return true;
        for (size_t i = 0; i < length; ++i) {
            const char c = text[i];
            if ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E') continue;
            // Exporters write exponents as "E+00"; a plus sign is taken there only.
            if (c == '+' && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E')) continue;
            return false;
        }
        value = ov_ParserBase::toDouble(text, length);
        return true;
    }

    // Starts the piece at s; false (the stream then ends) when the source
    // does not deliver it.
    bool startPiece(size_t s) {
        started = true;
        if (!source.delivers(s)) {
            failed = true;
            p = pieceEnd = source.size;
            return false;
        }
        p = s;
        const size_t left = source.size - s;
        pieceEnd = s + (left < ov_ParserBase::kMaxLineBytes ? left : ov_ParserBase::kMaxLineBytes);
        return true;
    }
    // Moves p to the start of the next token, taking new pieces after line
    // feeds and at piece ends; false at the end of the file.
    bool skipSeparators() {
        if (failed) return false;
        if (!started && !startPiece(p)) return false;
        for (;;) {
            if (p == pieceEnd) {
                if (!startPiece(p)) return false;
                continue;
            }
            const char c = base[p];
            if (!isSeparator(c)) return true;
            ++p;
            if (c == '\n' && !startPiece(p)) return false;
        }
    }

    ov_D3DXSource& source;
    const char* base;
    size_t p;
    size_t pieceEnd;
    bool started = false;
    bool failed = false;
};
