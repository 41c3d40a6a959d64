/*
 * Checks how console text is decoded from UTF-8, encoded again, measured in screen cells and read
 * as a number. The cases stand in tables, and a loop runs them through the functions and names the
 * failing one. Whole strings go through code_points and utf8_text, single sequences through
 * next_code_point, whose moving position shows how many bytes were taken. One test switches the
 * process's character locale to ask the C library for widths and sets it to "C" at its end.
 */
#include "console/text.hpp"
#include "console/unicode.hpp"

#include <clocale>
#include <cwchar>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace prozent {
namespace {

TEST(Utf8, TextToCodePointsAndBack) {
    struct Case {
        const char* name;
        // The literals are split where a hex digit follows an escape: "\x9Fe" would be read as one
        // escape, not as the byte 9F and the letter e.
        std::string bytes;
        std::u32string codes;
    };
    const Case cases[] = {
        {"ASCII", "Anna", U"Anna"},
        {"two bytes",
         "Ay\xC5\x9F"
         "e \xC5\x81ukasz",
         U"Ayşe Łukasz"},
        {"Cyrillic and Greek", "\xD0\x9E\xD0\xBB\xCE\xA9", U"ОлΩ"},
        {"three and four bytes", "\xE6\x9D\x8E\xF0\x9F\x98\x80", U"李😀"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"a sequence cut short",
         "\xC3"
         "a\xE2\x82",
         U"\uFFFDa\uFFFD\uFFFD"},
        {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(code_points(c.bytes), c.codes) << c.name;
        // Replaced bytes are lost, so such a text cannot come back: the three bytes a, 80, b
        // decode to a, U+FFFD, b, which encode to five bytes.
        if (c.codes.find(kReplacement) == std::u32string::npos) {
            EXPECT_EQ(utf8_text(c.codes), c.bytes) << c.name;
        }
    }
    EXPECT_EQ(utf8_text(U"\xD800"), "\xEF\xBF\xBD"); // a surrogate is no character
}

// The one decoder, byte by byte: each sequence's code point and the bytes it takes; a byte
// that begins no well-formed sequence is U+FFFD and one byte, a well-formed U+FFFD three.
TEST(Utf8, WellAndIllFormedSequencesAndTheBytesTheyTake) {
    struct Case {
        const char* name;
        std::string bytes;
        char32_t code;
        // An ill-formed sequence takes one byte, so that decoding goes on at the very next one:
        // after E2 in E2 82 41, the byte 82 is judged by itself and the A is kept.
        std::size_t length;
    };
    const Case cases[] = {
        {"ASCII", "A", U'A', 1},
        {"the least of two bytes", "\xC2\x80", 0x80, 2},
        {"the most of two bytes", "\xDF\xBF", 0x7FF, 2},
        {"the least of three bytes", "\xE0\xA0\x80", 0x800, 3},
        {"the last before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
        {"the first after them", "\xEE\x80\x80", 0xE000, 3},
        {"a well-formed U+FFFD", "\xEF\xBF\xBD", kReplacement, 3},
        {"the least of four bytes", "\xF0\x90\x80\x80", 0x10000, 4},
        {"the last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"an overlong two-byte form", "\xC0\x80", kReplacement, 1},
        {"an overlong one of C1", "\xC1\xBF", kReplacement, 1},
        {"an overlong three-byte form", "\xE0\x9F\xBF", kReplacement, 1},
        {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", kReplacement, 1},
        {"a surrogate", "\xED\xA0\x80", kReplacement, 1},
        {"the last surrogate", "\xED\xBF\xBF", kReplacement, 1},
        {"past U+10FFFF", "\xF4\x90\x80\x80", kReplacement, 1},
        {"a lead byte that is never one", "\xF5\x80\x80\x80", kReplacement, 1},
        {"FF", "\xFF", kReplacement, 1},
        {"a stray continuation byte", "\x80", kReplacement, 1},
        {"cut short at the end", "\xE2\x82", kReplacement, 1},
        {"cut short by ASCII",
         "\xE2\x82"
         "A",
         kReplacement, 1},
        {"cut short by a new lead", "\xF0\x9F\xC3\xA4", kReplacement, 1},
    };
    for (const Case& c : cases) {
        // The position is both input and result: the call reads from it and moves it past what it
        // took.
        std::size_t at = 0;
        EXPECT_EQ(next_code_point(c.bytes, at), c.code) << c.name;
        EXPECT_EQ(at, c.length) << c.name;
    }
}

// Combining marks, controls, invisible format characters, surrogates and values past U+10FFFF take
// no cell; ideographs, Hangul syllables, kana, full-width letters and emoji take two. U+FFFD and
// the private-use U+E000 take one.
TEST(CellWidth, OneTwoOrNone) {
    struct Case {
        char32_t code;
        int width;
    };
    const Case cases[] = {
        {U'a', 1},   {U'ş', 1},    {U'Ł', 1},     {U'Ș', 1},   {U'О', 1},   {U'Ω', 1},
        {U'€', 1},   {U'ß', 1},    {0x05D0, 1},   {0x0627, 1}, {0x0301, 0}, {0x0483, 0},
        {0x200B, 0}, {0x200D, 0},  {0x202E, 0},   {0x00AD, 0}, {0x0009, 0}, {0x007F, 0},
        {0x0085, 0}, {0xD800, 0},  {0x110000, 0}, {U'李', 2},  {0xAC00, 2}, {0x3042, 2},
        {0xFF21, 2}, {0x1F600, 2}, {0x20000, 2},  {0x1160, 0}, {0xFFFD, 1}, {0xE000, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell_width(c.code), c.width) << std::hex << static_cast<unsigned>(c.code);
    }
}

// Where learners' names come from, the width agrees with the C library's: Latin with its
// extensions, IPA, Greek, Cyrillic, Armenian, Hebrew, Georgian, Latin Extended Additional,
// Greek Extended, CJK and Hangul.
TEST(CellWidth, AgreesWithTheCLibraryForTheScriptsOfNames) {
    // wcwidth answers by the process's LC_CTYPE, so without this locale there is nothing to
    // compare with. A failed setlocale changes nothing, so the skip needs no reset.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    struct Block {
        char32_t first, last;
    };
    const Block blocks[] = {{0x20, 0x7E},     {0xA0, 0x058F},   {0x05D0, 0x05EA}, {0x10A0, 0x10FF},
                            {0x1E00, 0x1FFF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}};
    // Differences are collected so that a wrong block gives one failure with its count and first
    // code point, not thousands.
    std::vector<char32_t> differ;
    for (const Block& block : blocks) {
        for (char32_t code = block.first; code <= block.last; ++code) {
            // The blocks end at U+D7A3, so the cast loses nothing even where wchar_t has 16 bits.
            const int theirs = wcwidth(static_cast<wchar_t>(code));
            if (theirs < 0 || code == 0xAD) continue; // unassigned; the soft hyphen is ours
            if (theirs != cell_width(code)) differ.push_back(code);
        }
    }
    // The locale belongs to the whole process; left switched, it would reach the tests that run
    // afterwards.
    std::setlocale(LC_CTYPE, "C");
    EXPECT_TRUE(differ.empty()) << differ.size() << " differ, the first U+" << std::hex
                                << static_cast<unsigned>(differ.empty() ? 0 : differ[0]);
}

TEST(Val, NumberTextIsAsciiAlone) {
    struct Case {
        std::u32string text;
        // 0 when the whole text is a number, else the place of the first character refused,
        // counted from 1 in characters, not bytes: 3 for the comma in "12,5".
        int code;
    };
    // Digits, signs and points of other scripts are no number text.
    const Case cases[] = {
        {U"12.5", 0}, {U"  -3", 0}, {U"１２", 1}, {U"٣", 1},
        {U"12·5", 3}, {U"−5", 1},   {U"12,5", 3}, {U"1ü", 2},
    };
    for (const Case& c : cases) {
        // Starts at a value that is no expected result, so that a 0 found later must have been
        // written by VAL, even for "12,5", where two good digits come first.
        double real = 99;
        EXPECT_EQ(VAL(c.text, real), c.code) << utf8_text(c.text);
        if (c.code != 0) {
            EXPECT_EQ(real, 0) << utf8_text(c.text);
        }
    }
    std::int16_t integer = 99;
    EXPECT_EQ(VAL(std::u32string_view(U"7"), integer), 0);
    EXPECT_EQ(integer, 7);
    // The full-width seven fails at its first character, and the 7 read just before gives way to
    // 0.
    EXPECT_EQ(VAL(std::u32string_view(U"７"), integer), 1);
    EXPECT_EQ(integer, 0);
}

} // namespace
} // namespace prozent
