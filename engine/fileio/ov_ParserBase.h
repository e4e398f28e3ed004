#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fileio/ov_LineReader.h"
#include "shape/ov_ParserData.h"

// Common base of the model and motion file readers: the shape a reader
// fills and the byte-string helpers every reader shares. The helpers do not
// interpret character encodings, and number conversion never consults the
// process locale.
class ov_ParserBase {
  public:
    // Longest piece getLine delivers, line feed included.
    static constexpr size_t kMaxLineBytes = 65534;

    // Character sets of the helpers.
    static const char* const kWhitespace;       // " \t\n\r"
    static const char* const kTokenSeparators;  // " \t\n\r,"
    static const char* const kIntegerChars;     // "-0123456789 \t"
    static const char* const kNumberChars;      // "-0123456789. Ee\t"
    static const char* const kWordBoundaries;   // " \t\n\r,{}[]"

    ov_ParserBase() = default;
    virtual ~ov_ParserBase() = default;
    ov_ParserBase(const ov_ParserBase&) = delete;
    ov_ParserBase& operator=(const ov_ParserBase&) = delete;

    void setTarget(ov_ParserData* shape) { target = shape; }
    ov_ParserData* getTarget() const { return target; }
    // Adds a comment marker unless an equal one is already listed.
    void addCommentMarker(const std::string& text);

    // Reads up to and including the next line feed, at most maxBytes bytes
    // (longer lines arrive in pieces). False when nothing could be read or
    // this read reached the end of the file, so a last line without a line
    // feed is not delivered.
    static bool getLine(ov_LineReader& file, std::string& out, size_t maxBytes = kMaxLineBytes);
    // getLine, then every comment marker cuts the line at its first
    // occurrence; the line is appended to out.
    bool readLine(ov_LineReader& file, std::string& out) const;
    // Removes and returns the first token of line; commas never appear in
    // tokens, and a character of delimiters forms a token of its own.
    static std::string popToken(std::string& line, const std::string& delimiters = std::string());
    // The next token, reading further lines as needed; characters of
    // delimiters in new lines act as separators. False at the end of file.
    bool readToken(ov_LineReader& file, std::string& line, std::string& out,
                   const std::string& delimiters) const;
    // Position of the first whole-word occurrence of word at or after from,
    // or -1.
    static int findWord(const std::string& text, const std::string& word, size_t from = 0);
    static void trim(std::string& text);
    static void toLower(std::string& text);
    static bool isIntegerText(const std::string& text);
    static bool isNumberText(const std::string& text);
    // Replaces every character of set by replacement, from the left.
    static void replaceChars(std::string& text, const std::string& set,
                             const std::string& replacement);
    // Longest valid decimal prefix (leading whitespace, sign, digits); 0 when
    // there are no digits, saturated at the int range.
    static int toInt(const std::string& text) { return toInt(text.data(), text.size()); }
    static int toInt(const char* text, size_t length);
    // Longest valid decimal prefix (leading whitespace, sign, digits, point,
    // exponent); 0 when nothing converts. Values beyond the range give
    // infinity, values below it zero.
    static double toDouble(const std::string& text) { return toDouble(text.data(), text.size()); }
    static double toDouble(const char* text, size_t length);
    static float toFloat(const std::string& text);

  protected:
    // The shared start of the readers' readFile: reports code 1 "No Target
    // Error." without a target, clears the target, opens fileName (code 2
    // "File Open Error: <file>." when that fails), hands the open file to
    // read and closes it. Reports go out under className and "readFile".
    bool readFileWith(const char* className, const std::string& fileName,
                      const std::function<bool(std::FILE*)>& read);

    std::vector<std::string> commentMarkers;
    ov_ParserData* target = nullptr;
};
