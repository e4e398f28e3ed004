#pragma once

#include <cstddef>
#include <string>

#include "fileio/ov_FastNumber.h"
#include "fileio/ov_LineReader.h"
#include "fileio/ov_ParserBase.h"

// The token stream of one list in a DirectX file. Every list starts with an
// empty line buffer on the line after its block's opening line and reads
// further lines as it needs them; ";" and "," only separate, and whatever
// the list leaves on its last line is dropped with the stream. Lines arrive
// in the parser base's pieces of at most 65534 bytes.
class ov_D3DXTokens {
  public:
    explicit ov_D3DXTokens(ov_LineReader& file) : file(file) {}

    // The next token; false at the end of the file.
    bool next(const char*& text, size_t& length) {
        for (;;) {
            while (pos < line.size() && isSeparator(line[pos])) ++pos;
            if (pos < line.size()) break;
            line.clear();
            pos = 0;
            if (!file.appendLine(line, ov_ParserBase::kMaxLineBytes)) return false;
        }
        const size_t start = pos;
        while (pos < line.size() && !isSeparator(line[pos])) ++pos;
        text = line.data() + start;
        length = pos - start;
        return true;
    }
    // The next token as an integer; false at the end of the file or when the
    // token is not an integer text.
    bool nextInt(int& value) {
        const char* text;
        size_t length;
        if (!next(text, length)) return false;
        if (ov_FastInteger(text, length, value)) return true;
        for (size_t i = 0; i < length; ++i) {
            const char c = text[i];
            if (!((c >= '0' && c <= '9') || c == '-')) return false;
        }
        value = ov_ParserBase::toInt(text, length);
        return true;
    }
    // The next token as a number; false at the end of the file or when the
    // token is not a number text (digits, "-", ".", "e", "E", and "+" right
    // after an exponent mark).
    bool nextNumber(double& value) {
        const char* text;
        size_t length;
        if (!next(text, length)) return false;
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

  private:
    static bool isSeparator(char c) { return separators().is[static_cast<unsigned char>(c)]; }
    struct SeparatorTable {
        bool is[256] = {};
        SeparatorTable() {
            for (unsigned char c : {' ', '\t', '\n', '\r', ',', ';'}) is[c] = true;
        }
    };
    static const SeparatorTable& separators() {
        static const SeparatorTable table;
        return table;
    }

    ov_LineReader& file;
    std::string line;
    size_t pos = 0;
};
