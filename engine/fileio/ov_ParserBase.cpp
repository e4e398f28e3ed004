/*
 * Gives the text readers their common file opening, line and token splitting, and number
 * conversion. Control runs in layers: readFileWith opens the file and hands it to a callback,
 * readLine cuts comments out of what getLine fetched, and readToken draws on readLine and popToken
 * while the unread rest of the line stays in the caller's string. Numbers pass through skipSign
 * and then either a saturating digit loop or std::from_chars, so the process locale plays no part.
 * The object's own state is the target and the list of comment markers.
 */
#include "fileio/ov_ParserBase.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/ov_Error.h"

const char* const ov_ParserBase::kWhitespace = " \t\n\r";
const char* const ov_ParserBase::kTokenSeparators = " \t\n\r,";
const char* const ov_ParserBase::kIntegerChars = "-0123456789 \t";
const char* const ov_ParserBase::kNumberChars = "-0123456789. Ee\t";
const char* const ov_ParserBase::kWordBoundaries = " \t\n\r,{}[]";

namespace {

// Membership in one of the fixed character sets, one lookup per byte.
class CharSet {
  public:
    explicit CharSet(const char* chars) {
        for (const char* c = chars; *c; ++c) member[static_cast<unsigned char>(*c)] = true;
    }
    // The cast matters where char is signed: without it a byte from 0x80 up would index in front
    // of the table.
    bool has(char c) const { return member[static_cast<unsigned char>(c)]; }

  private:
    bool member[256] = {};
};

// Filled before any reader runs: the strings are constants of this file.
const CharSet kWhitespaceSet(ov_ParserBase::kWhitespace);
const CharSet kSeparatorSet(ov_ParserBase::kTokenSeparators);
const CharSet kIntegerSet(ov_ParserBase::kIntegerChars);
const CharSet kNumberSet(ov_ParserBase::kNumberChars);
const CharSet kBoundarySet(ov_ParserBase::kWordBoundaries);

bool inSet(char c, const std::string& set) {
    return set.find(c) != std::string::npos;
}

// What the C library counts as leading white space of a number.
bool isNumberSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips leading white space and a sign. Returns the first character of the
// magnitude and sets negative; a "+" is accepted once, as the C library does.
const char* skipSign(const char* p, const char* end, bool& negative) {
    while (p < end && isNumberSpace(*p)) ++p;
    negative = false;
    // One sign at most is consumed, so "--5" stops at the second minus and both number converters
    // give 0 for it. The returned pointer may equal end, which callers must test before reading
    // it.
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    return p;
}

// The C locale, for the rare out-of-range conversions whose over- or
// underflow the locale-free parser does not tell apart.
locale_t cLocale() {
    // Created once and kept for the life of the process. It is null if newlocale fails, and
    // convertFloating then falls back to zero.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

template <class T>
T convertFloating(const char* text, size_t length) {
    const char* end = text + length;
    bool negative = false;
    const char* p = skipSign(text, end, negative);
    // Decimal numbers only: no infinity or NaN words, no hexadecimal.
    if (p >= end || !(isDigit(*p) || (*p == '.' && p + 1 < end && isDigit(p[1])))) return T(0);
    T value = T(0);
    // from_chars accepts neither leading white space nor a plus sign, which is why skipSign runs
    // first. It stops at the first character that does not fit, so "2.5)" gives 2.5.
    std::from_chars_result r = std::from_chars(p, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // On a range error r.ptr still marks the end of the matched number, so the copy holds just
        // that text, with the terminator strtod_l needs. "1e999" then becomes infinity and
        // "1e-999" becomes zero.
        std::string copy(p, r.ptr);
        locale_t c = cLocale();
        if (c == static_cast<locale_t>(nullptr)) {
            value = T(0);
        } else if constexpr (sizeof(T) == sizeof(float)) {
            value = strtof_l(copy.c_str(), nullptr, c);
        } else {
            value = static_cast<T>(strtod_l(copy.c_str(), nullptr, c));
        }
    } else if (r.ec != std::errc()) {
        return T(0);
    }
    return negative ? -value : value;
}

}  // namespace

bool ov_ParserBase::readFileWith(const char* className, const std::string& fileName,
                                 const std::function<bool(std::FILE*)>& read) {
    if (target == nullptr) {
        ov_ReportError(className, "readFile", 1, "No Target Error.");
        return false;
    }
    // Clearing comes before the open, so a file that cannot be opened still finds the target
    // already cleared.
    target->clearShapeData();
    std::FILE* file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr) {
        ov_ReportError(className, "readFile", 2, "File Open Error: " + fileName + ".");
        return false;
    }
    // The stream belongs to this function: the callback must neither close it nor keep it after
    // returning.
    bool ok = read(file);
    std::fclose(file);
    return ok;
}

void ov_ParserBase::addCommentMarker(const std::string& text) {
    if (std::find(commentMarkers.begin(), commentMarkers.end(), text) == commentMarkers.end())
        commentMarkers.push_back(text);
}

bool ov_ParserBase::getLine(ov_LineReader& file, std::string& out, size_t maxBytes) {
    out.clear();
    return file.appendLine(out, maxBytes);
}

bool ov_ParserBase::readLine(ov_LineReader& file, std::string& out) const {
    std::string line;
    if (!getLine(file, line)) return false;
    // Each marker searches what the earlier ones left. With "#" and "//" listed, "a // b # c" is
    // cut to "a // b " and then to "a ". A cut also removes the line feed.
    for (const std::string& marker : commentMarkers) {
        if (marker.empty()) continue;
        size_t at = line.find(marker);
        if (at != std::string::npos) line.erase(at);
    }
    out += line;
    return true;
}

// Leading separators go first, then characters up to the next separator or delimiter, which stays
// in line for the next call. With "{" as delimiter, "ab{3" yields "ab", "{" and "3" in turn. Text
// holding only separators gives an empty token and is left as it was.
std::string ov_ParserBase::popToken(std::string& line, const std::string& delimiters) {
    size_t start = 0;
    while (start < line.size() && kSeparatorSet.has(line[start])) ++start;
    if (start == line.size()) return std::string();
    size_t stop = start + 1;
    if (delimiters.empty() || !inSet(line[start], delimiters)) {
        while (stop < line.size() && !kSeparatorSet.has(line[stop]) &&
               !(!delimiters.empty() && inSet(line[stop], delimiters))) {
            ++stop;
        }
    }
    std::string token = line.substr(start, stop - start);
    line.erase(0, stop);
    return token;
}

bool ov_ParserBase::readToken(ov_LineReader& file, std::string& line, std::string& out,
                              const std::string& delimiters) const {
    // The carried text is split without regard to delimiters, because they were already blanked
    // when that text was read. A caller that changes the set between calls affects only lines read
    // from then on.
    out = popToken(line);
    trim(out);
    while (out.empty()) {
        size_t old = line.size();
        // readLine appends, but an empty token means line holds nothing except separators, so the
        // new text cannot fuse with an older token.
        if (!readLine(file, line)) return false;
        for (size_t i = old; i < line.size(); ++i) {
            if (inSet(line[i], delimiters)) line[i] = ' ';
        }
        out = popToken(line);
    }
    return true;
}

// Both neighbours of a match must be boundary characters or an end of the text: searching
// "vertexes vertex" for "vertex" rejects position 0 and returns 9. The character in front of from
// is examined too, so starting in the middle of a word does not make a match.
int ov_ParserBase::findWord(const std::string& text, const std::string& word, size_t from) {
    if (word.empty()) return -1;
    size_t pos = text.find(word, from);
    while (pos != std::string::npos) {
        size_t after = pos + word.size();
        bool before = pos == 0 || kBoundarySet.has(text[pos - 1]);
        bool behind = after == text.size() || kBoundarySet.has(text[after]);
        if (before && behind)
            return pos > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(pos);
        // Advances by one character, not by the word's length, so overlapping occurrences are
        // examined too.
        pos = text.find(word, pos + 1);
    }
    return -1;
}

void ov_ParserBase::trim(std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && kWhitespaceSet.has(text[first])) ++first;
    while (last > first && kWhitespaceSet.has(text[last - 1])) --last;
    // The tail is cut first because erasing the front would shift the position held in last. For
    // all-blank text both positions equal the size and the result is empty.
    text.erase(last);
    text.erase(0, first);
}

void ov_ParserBase::toLower(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

// Tests the characters, not their arrangement: empty text and "1-2" pass, while "+5" fails.
bool ov_ParserBase::isIntegerText(const std::string& text) {
    for (char c : text) {
        if (!kIntegerSet.has(c)) return false;
    }
    return true;
}

bool ov_ParserBase::isNumberText(const std::string& text) {
    for (char c : text) {
        if (!kNumberSet.has(c)) return false;
    }
    return true;
}

void ov_ParserBase::replaceChars(std::string& text, const std::string& set,
                                 const std::string& replacement) {
    if (set.empty()) return;
    // One pass from the left gives the repeated-replacement result whenever
    // the replacement holds no character of set, and still ends otherwise.
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (inSet(c, set)) {
            result += replacement;
        } else {
            result += c;
        }
    }
    text.swap(result);
}

int ov_ParserBase::toInt(const char* text, size_t length) {
    const char* end = text + length;
    bool negative = false;
    const char* p = skipSign(text, end, negative);
    long long value = 0;
    // The largest magnitude allowed: with a 32-bit int, 2147483648 after a minus and 2147483647
    // otherwise. Widening before the negation keeps -INT_MIN from overflowing.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; p < end && isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // Clamping at each digit keeps the next multiplication inside long long however many
        // digits follow. "99999999999" ends as 2147483647.
        if (value > limit) value = limit;
    }
    return static_cast<int>(negative ? -value : value);
}

double ov_ParserBase::toDouble(const char* text, size_t length) {
    return convertFloating<double>(text, length);
}

float ov_ParserBase::toFloat(const std::string& text) {
    // Converts directly to float; going through double could round twice.
    return convertFloating<float>(text.data(), text.size());
}
