/*
 * Checks the text helpers, number conversion and file reading of ov_ParserBase against fixed
 * expectations. The string helpers are called statically, mostly over tables of cases, with
 * SCOPED_TRACE putting the failing row into the message. The file tests write a small file into a
 * temporary folder, open it with stdio, wrap the FILE* in an ov_LineReader and read until a call
 * returns false; each test closes the FILE* itself. getLine needs no parser object, while readLine
 * and readToken run on an instance, which is where comment markers are registered. One test
 * switches the thread's locale and has to restore it before it ends.
 */
#include "fileio/ov_ParserBase.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fileio/ov_FileTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define OV_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__. The test is
// nested because a compiler without __has_feature could not parse the call in a joint #if
// condition.
#define OV_TEST_LEAK_CHECK 1
#endif
#endif
#ifdef OV_TEST_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct TokenCase {
    const char* name;
    std::string line;
    std::string delimiters;
    // One popToken call is made per entry, so a row may stop before its line is used up.
    std::vector<std::string> tokens;  // successive popToken results
    std::string rest;                 // line left after the last call
};

// Blanks, commas and line ends before a token are skipped, and the character that ends a token
// stays in the line. In "  Material {, 1.0," the calls give "Material", "{" and "1.0", and the
// last comma remains. When no token is left, the result is empty and the line is unchanged, so a
// caller can't wait for the line to become empty.
TEST(ParserBase, PopTokenTable) {
    const TokenCase cases[] = {
        {"commas and blanks before a number", ",,  12.5,-3", "", {"12.5", "-3"}, ""},
        {"blank line keeps its blanks", "   \t ", "", {""}, "   \t "},
        {"delimiters form their own tokens",
         "  Material {, 1.0,",
         "{}",
         {"Material", "{", "1.0"},
         ","},
        {"delimiter ends a token", "abc}def", "{}", {"abc", "}", "def"}, ""},
        {"no delimiters: braces are token text", "a{b} c", "", {"a{b}", "c"}, ""},
        {"line end separates", "v 1\r\n", "", {"v", "1"}, "\r\n"},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = c.line;
        for (const std::string& expected : c.tokens)
            EXPECT_EQ(ov_ParserBase::popToken(line, c.delimiters), expected);
        EXPECT_EQ(line, c.rest);
    }
    // The first case in detail: after the first token ",-3" is left.
    std::string line = ",,  12.5,-3";
    EXPECT_EQ(ov_ParserBase::popToken(line), "12.5");
    EXPECT_EQ(line, ",-3");
}

// A match must stand alone: "Shape" is not found in "Shapes" or at the start of "xShape", but
// brackets, commas, blanks, line ends and the ends of the text all bound a word. An empty word is
// never found.
TEST(ParserBase, FindWordTable) {
    struct Case {
        std::string text, word;
        size_t from;
        // Index counted from the start of the text, not from the from argument: searching "Shape
        // Shape" from 1 gives 6. No match gives -1.
        int expected;
    } cases[] = {
        {"Shape {", "Shape", 0, 0},
        {"Shapes {", "Shape", 0, -1},
        {"[Shape]", "Shape", 0, 1},
        {"a,Shape,b", "Shape", 0, 2},
        {"xShape Shape", "Shape", 0, 7},
        {"Shape Shape", "Shape", 1, 6},
        {"Shape", "Shape", 1, -1},
        {"10\n", "10", 0, 0},
        {"100", "10", 0, -1},
        {"  0\r\n", "0", 0, 2},
        {"", "0", 0, -1},
        {"abc", "", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.word);
        EXPECT_EQ(ov_ParserBase::findWord(c.text, c.word, c.from), c.expected);
    }
}

// The two checks look at characters, not at syntax: "12 -3" passes as integer text and so does an
// empty string. A plus sign or a line end fails both, so "+1" is rejected here although toInt
// reads "+5" as 5.
TEST(ParserBase, CharacterClassesTrimAndCase) {
    struct Case {
        std::string text;
        bool integer, number;
    } cases[] = {
        {"-1.5e+3", false, false}, {"1.5E3", false, true},  {"12 -3", true, true},
        {"", true, true},          {"1,2", false, false},   {"+1", false, false},
        {"\t-7", true, true},      {"1.5\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ov_ParserBase::isIntegerText(c.text), c.integer);
        EXPECT_EQ(ov_ParserBase::isNumberText(c.text), c.number);
    }

    std::string text = " \t abc \r\n";
    ov_ParserBase::trim(text);
    EXPECT_EQ(text, "abc");
    text = " \t\r\n ";
    ov_ParserBase::trim(text);
    EXPECT_EQ(text, "");

    // The explicit length 11 covers the two bytes above ASCII, which toLower must leave as they
    // are while still lowering the Z behind them.
    text = std::string("ABC xyz-\xC4\xD6Z", 11);
    ov_ParserBase::toLower(text);
    EXPECT_EQ(text, std::string("abc xyz-\xC4\xD6z", 11));
}

// Each matching character is replaced on its own, so the two commas in "b,,c" become two blanks
// rather than one.
TEST(ParserBase, ReplaceChars) {
    std::string text = "a;b,,c";
    ov_ParserBase::replaceChars(text, ";,", " ");
    EXPECT_EQ(text, "a b  c");
    text = "x{y}";
    ov_ParserBase::replaceChars(text, "{}", " | ");
    EXPECT_EQ(text, "x | y | ");
    // A replacement holding a character of the set must still end.
    text = "a,b";
    ov_ParserBase::replaceChars(text, ",", ",,");
    EXPECT_EQ(text, "a,,b");
}

// Conversion reads the longest valid prefix and yields 0 when there is none. toInt stops at the
// point or exponent, so "2E-1 3" is 2 as int but 0.2 as double, and an exponent without digits is
// ignored. Integers out of range are clamped to the int limits. Unlike strtod, "inf", "nan" and
// hexadecimal text are not recognised.
TEST(ParserBase, NumberConversionTable) {
    struct Case {
        std::string text;
        int asInt;
        double asDouble;
    } cases[] = {
        {"12", 12, 12.0},
        {"  -7xyz", -7, -7.0},
        {"+5", 5, 5.0},
        {"1.5", 1, 1.5},
        {"-0.25e2,", 0, -25.0},
        {".5", 0, 0.5},
        {"5.", 5, 5.0},
        {"1e", 1, 1.0},
        {"1e+", 1, 1.0},
        {"2E-1 3", 2, 0.2},
        {"abc", 0, 0.0},
        {"", 0, 0.0},
        {"-", 0, 0.0},
        {"+-1", 0, 0.0},
        {"\t\n 42", 42, 42.0},
        {"inf", 0, 0.0},
        {"nan", 0, 0.0},
        {"0x1A", 0, 0.0},
        {"1,5", 1, 1.0},
        {"99999999999999999999", 2147483647, 1e20},
        {"-99999999999999999999", -2147483647 - 1, -1e20},
        {"1e-400", 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ov_ParserBase::toInt(c.text), c.asInt);
        EXPECT_DOUBLE_EQ(ov_ParserBase::toDouble(c.text), c.asDouble);
        EXPECT_FLOAT_EQ(ov_ParserBase::toFloat(c.text), static_cast<float>(c.asDouble));
    }
    EXPECT_TRUE(std::isinf(ov_ParserBase::toDouble("1e999")));
    EXPECT_LT(ov_ParserBase::toDouble("-1e999"), 0.0);
    // 1e300 fits a double but not a float, so the overflow shows only in toFloat.
    EXPECT_TRUE(std::isinf(ov_ParserBase::toFloat("1e300")));
    EXPECT_EQ(ov_ParserBase::toFloat("0.1"), 0.1f);  // rounded once, to float
}

// Makes a locale whose decimal point is a comma available: an installed one,
// or one generated into folder from the system's locale sources.
locale_t commaLocale(const ov_test::TempFolder& folder) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"};
    for (const char* name : names) {
        locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
        if (l != static_cast<locale_t>(nullptr)) return l;
    }
    std::string target = folder.file("de_DE.UTF-8");
    std::string command = "localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return static_cast<locale_t>(nullptr);
    // glibc searches the folder named by LOCPATH, so it is set only around the newlocale call and
    // does not affect later lookups.
    setenv("LOCPATH", folder.file("").c_str(), 1);
#ifdef OV_TEST_LEAK_CHECK
    // The C library keeps the path list it builds from LOCPATH for good.
    __lsan_disable();
#endif
    locale_t l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
#ifdef OV_TEST_LEAK_CHECK
    __lsan_enable();
#endif
    unsetenv("LOCPATH");
    return l;
}

TEST(ParserBase, NumbersIgnoreCommaDecimalLocale) {
    ov_test::TempFolder folder;
    locale_t comma = commaLocale(folder);
    if (comma == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "no comma-decimal locale";
    // uselocale changes the calling thread only. The checks below are EXPECTs because a failing
    // ASSERT would leave the test with the comma locale still active.
    locale_t previous = uselocale(comma);
    // The locale is really in force: the C library now reads "1,5".
    EXPECT_DOUBLE_EQ(std::strtod("1,5", nullptr), 1.5);
    EXPECT_DOUBLE_EQ(ov_ParserBase::toDouble("1.5"), 1.5);
    EXPECT_FLOAT_EQ(ov_ParserBase::toFloat("-2.25e1"), -22.5f);
    EXPECT_DOUBLE_EQ(ov_ParserBase::toDouble("1,5"), 1.0);
    // The old locale goes back first, since a locale must not be freed while the thread uses it.
    uselocale(previous);
    freelocale(comma);
}

TEST(ParserBase, GetLineDeliversPiecesAndDropsUnendedLastLine) {
    ov_test::TempFolder folder;
    // Longer than the 65534 characters getLine delivers at most by default, so this line arrives
    // as two pieces: 65534 characters, then the other 4466 with the line end.
    const std::string longLine(70000, 'x');
    std::string path = folder.write("lines.txt", "first\n\nsecond\r\n" + longLine + "\nlast");
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    ov_LineReader reader(f);
    std::vector<std::string> lines;
    std::string line;
    while (ov_ParserBase::getLine(reader, line)) lines.push_back(line);
    std::fclose(f);
    // Five pieces come from four ended lines, as the long one counts twice; "last" has no line end
    // and is dropped. The ASSERT also protects the indexing below.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "first\n");
    EXPECT_EQ(lines[1], "\n");
    EXPECT_EQ(lines[2], "second\r\n");
    EXPECT_EQ(lines[3], std::string(65534, 'x'));
    EXPECT_EQ(lines[4], std::string(70000 - 65534, 'x') + "\n");
}

TEST(ParserBase, GetLineLimitNulBytesAndCarriageReturns) {
    ov_test::TempFolder folder;
    // A piece that fills the limit is delivered even when the file ends there.
    std::string path = folder.write("cut.txt", std::string("ab\0cd", 5) + "ef\rgh\r");
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    ov_LineReader reader(f);
    std::string line;
    ASSERT_TRUE(ov_ParserBase::getLine(reader, line, 4));
    EXPECT_EQ(line, std::string("ab\0c", 4));
    ASSERT_TRUE(ov_ParserBase::getLine(reader, line, 4));
    // The piece ends here because it holds 4 characters. A carriage return alone does not end a
    // line, which is why the remaining "gh\r" counts as unended.
    EXPECT_EQ(line, "def\r");
    // The unended last piece reaches the end of the file: not delivered.
    EXPECT_FALSE(ov_ParserBase::getLine(reader, line, 4));
    std::fclose(f);

    // Eight bytes make exactly two pieces of 4, so "efgh" is delivered without a line end and only
    // the third call fails.
    path = folder.write("exact.txt", "abcdefgh");
    f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    ov_LineReader exact(f);
    ASSERT_TRUE(ov_ParserBase::getLine(exact, line, 4));
    EXPECT_EQ(line, "abcd");
    ASSERT_TRUE(ov_ParserBase::getLine(exact, line, 4));
    EXPECT_EQ(line, "efgh");
    EXPECT_FALSE(ov_ParserBase::getLine(exact, line, 4));
    std::fclose(f);
}

// Exposes the comment markers for the readLine and readToken cases.
class MarkedParser : public ov_ParserBase {};

// The cut is made at the marker that comes first in the line, not the one registered first: "#"
// wins over the later "//". The line end goes with the comment. readLine appends without clearing
// out, and registering "#" twice changes nothing.
TEST(ParserBase, ReadLineCutsCommentsAndAppends) {
    ov_test::TempFolder folder;
    std::string path = folder.write("c.txt", "a b # note // more\nc // x\n");
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    ov_LineReader reader(f);
    MarkedParser p;
    p.addCommentMarker("//");
    p.addCommentMarker("#");
    p.addCommentMarker("#");
    std::string out = "start ";
    ASSERT_TRUE(p.readLine(reader, out));
    EXPECT_EQ(out, "start a b ");
    ASSERT_TRUE(p.readLine(reader, out));
    EXPECT_EQ(out, "start a b c ");
    EXPECT_FALSE(p.readLine(reader, out));
    std::fclose(f);
}

TEST(ParserBase, ReadTokenCrossesLinesAndDropsDelimiters) {
    ov_test::TempFolder folder;
    std::string path = folder.write("t.txt", "\n  ;\n1.0;2.0,\n;;3\n");
    std::FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    ov_LineReader reader(f);
    MarkedParser p;
    // Text already in line is used before the file is read, so "head" comes first. Lines holding
    // only blanks or delimiters are then passed over, and ";" is never returned as a token, unlike
    // the delimiters given to popToken.
    std::string line = "  head  ", token;
    std::vector<std::string> tokens;
    while (p.readToken(reader, line, token, ";,")) tokens.push_back(token);
    EXPECT_EQ(tokens, (std::vector<std::string>{"head", "1.0", "2.0", "3"}));
    std::fclose(f);
}

}  // namespace
