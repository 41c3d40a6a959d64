/*
 * Checks how numbers become text and text becomes numbers, how a line is read and echoed, and how
 * single keys and random draws arrive. The number tests compare plain function results. The input
 * tests queue keys on a VirtualConsole before calling READLN or READKEY, because the read takes
 * its keys from that queue. They then compare the line with the cells on the screen, which may
 * differ: ShortString keeps 15 characters, while the echo shows more and can wrap over its own
 * start.
 */
#include "console/text.hpp"
#include "support/virtual_console.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace prozent {
namespace {

using testing::VirtualConsole;

// The width is a minimum, filled with blanks on the left, and the sign counts towards it: -3 in
// width 4 gets two blanks.
TEST(NumberText, Integers) {
    EXPECT_EQ(int_text(0), "0");
    EXPECT_EQ(int_text(-17), "-17");
    EXPECT_EQ(int_text(5, 2), " 5");
    EXPECT_EQ(int_text(34, 2), "34");
    EXPECT_EQ(int_text(12345, 2), "12345"); // never cut
    EXPECT_EQ(int_text(-3, 4), "  -3");
}

TEST(NumberText, RealsInFixedPoint) {
    struct Case {
        long double value;
        int width, decimals;
        const char* text;
    };
    // In width 11 with 8 decimals, 1.21000000 has ten characters and gets one blank, while
    // 11.76000000 fits exactly. 0.375 is exact in binary, so it is a true half and rounds to 0.38.
    // A negative value whose digits all round to zero loses its minus sign.
    const Case cases[] = {
        {1.21L, 2, 2, "1.21"},
        {1.21L, 11, 8, " 1.21000000"},
        {11.76L, 11, 8, "11.76000000"},
        {245.76L, 2, 2, "245.76"},
        {245.76L, 11, 8, "245.76000000"},
        {0.125L, 0, 2, "0.13"}, // a half goes away from zero
        {-0.125L, 0, 2, "-0.13"},
        {2.5L, 1, 0, "3"},
        {0.375L, 6, 2, "  0.38"},
        {0.0049L, 0, 2, "0.00"},
        {-0.001L, 0, 2, "0.00"},
        {99.995L, 0, 2, "100.00"}, // 99.995 is just below or above: its exact value decides
        {1e20L, 0, 1, "100000000000000000000.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(real_text(c.value, c.width, c.decimals), c.text) << c.text;
    }
}

// The exact decimal expansion against the C library's, which is exact too, over the whole
// range of long double: powers of two at both ends, numbers just beside halves, random bits.
TEST(NumberText, RealsAgreeWithTheCLibrarysExactExpansion) {
    std::vector<long double> values = {0.0L,     0.5L,          0.005L,      1.005L,
                                       2.675L,   1e-5L,         123456.789L, LDBL_MAX,
                                       LDBL_MIN, LDBL_TRUE_MIN, 1.0L / 3.0L};
    for (int e = -80; e <= 200; e += 7) values.push_back(std::ldexp(1.0L, e));
    // A fixed start value gives the same numbers on each run, so a failure can be repeated. It
    // must not be zero, since the shifts and xors below would then yield zero forever.
    std::uint64_t bits = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 400; ++i) {
        bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
        // The divisor is 2 to the power 64, which brings the 64 random bits into the range from 0
        // to 1.
        const long double mantissa = static_cast<long double>(bits) / 18446744073709551616.0L;
        // The exponent runs from -60 to 99, so tiny fractions and numbers of about thirty digits
        // both occur.
        values.push_back(std::ldexp(mantissa, static_cast<int>(bits % 160) - 60));
        values.push_back(
            std::nextafter(static_cast<long double>(bits % 100000) / 1000.0L + 0.0005L, 0.0L));
    }
    for (const long double v : values) {
        char exact[6000];
        // snprintf cuts what does not fit the buffer, so a very large value may show fewer than
        // 5000 decimals.
        std::snprintf(exact, sizeof exact, "%.5000Lf", v);
        // Only the decimals are kept, so digits[decimals] is the first digit that rounding drops.
        const std::string digits = std::string(exact).substr(std::string(exact).find('.') + 1);
        for (const int decimals : {0, 2, 8}) {
            // Halves go away from zero here, to the even digit there: exact ties aside.
            const auto rest = digits.find_first_not_of('0', static_cast<std::size_t>(decimals) + 1);
            // A tie is a 5 with nothing but zeros after it. 0.5 is skipped for 0 decimals, but
            // still compared for 2 and 8.
            if (digits[static_cast<std::size_t>(decimals)] == '5' && rest == std::string::npos)
                continue;
            char rounded[6000];
            std::snprintf(rounded, sizeof rounded, "%.*Lf", decimals, v);
            ASSERT_EQ(real_text(v, 0, decimals), rounded) << exact;
            // Text made of zeros and a point alone means the value rounded to zero, and then the
            // negated value must show no minus sign.
            const bool zero = std::string(rounded).find_first_not_of("0.") == std::string::npos;
            ASSERT_EQ(real_text(-v, 0, decimals), zero ? rounded : "-" + std::string(rounded));
        }
    }
}

TEST(NumberText, PercentageValuesOfEveryTaskShowTwoAndEightDecimals) {
    for (int p = 11; p <= 96; p += 5) {
        for (int g = 11; g <= 256; g += 5) {
            // W in hundredths is a whole number, so the expected text is built from integers
            // without any rounding: 46 * 26 = 1196 gives 11.96.
            const int n = p * g;
            const long double w = static_cast<long double>(n) / 100.0L;
            char two[32], eight[32];
            std::snprintf(two, sizeof two, "%d.%02d", n / 100, n % 100);
            // Appending six zeros gives eight decimals, and the result is padded to 11 characters
            // to match real_text.
            std::snprintf(eight, sizeof eight, "%11s", (std::string(two) + "000000").c_str());
            EXPECT_EQ(real_text(w, 2, 2), two);
            EXPECT_EQ(real_text(w, 11, 8), eight);
        }
    }
}

TEST(ValInteger, AcceptedForms) {
    struct Case {
        const char* text;
        int value;
    };
    // The prefixes choose the base: $7FFF is 32767, x1f is 16 + 15 = 31, %101 is 5 and &17 is 8 +
    // 7 = 15. A sign goes before the prefix, and blanks or tabs may lead.
    const Case cases[] = {
        {"1", 1},    {"10", 10},       {"  \t7", 7},       {"+5", 5},
        {"-3", -3},  {"32767", 32767}, {"-32768", -32768}, {"$7FFF", 32767},
        {"x1f", 31}, {"X10", 16},      {"0x1F", 31},       {"-0X10", -16},
        {"%101", 5}, {"&17", 15},      {"0", 0},           {"007", 7},
    };
    for (const Case& c : cases) {
        // 99 is not an expected value, so a VAL that left n alone would be caught.
        std::int16_t n = 99;
        EXPECT_EQ(VAL(c.text, n), 0) << c.text;
        EXPECT_EQ(n, c.value) << c.text;
    }
}

TEST(ValInteger, RefusedFormsGiveThePositionOfTheFirstMisfit) {
    struct Case {
        const char* text;
        int code;
    };
    // Positions count from 1, with sign and prefix included, and a text that ends too early gives
    // the place after its end: + gives 2. For 40000 it is the fifth digit, as 4000 still fits in
    // 16 bits; 65537 must be refused there too and not wrap round to 1.
    const Case cases[] = {
        {"", 1},      {"abc", 1},   {"abcd", 1},   {"12x", 3},   {"5 ", 2},
        {" ", 2},     {"+", 2},     {"-$", 3},     {"0x", 3},    {"40000", 5},
        {"65537", 5}, {"32768", 5}, {"-32769", 6}, {"$8000", 5}, {"%2", 2},
        {"&8", 2},    {"1.5", 2},   {"12,5", 3},   {"1e3", 2},
    };
    for (const Case& c : cases) {
        std::int16_t n = 99;
        EXPECT_EQ(VAL(c.text, n), c.code) << '"' << c.text << '"';
        // A refusal also sets the variable to zero, so its former value does not survive.
        EXPECT_EQ(n, 0) << c.text;
    }
}

TEST(ValReal, AcceptedFormsAreCorrectlyRounded) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"2.31", 2.31},
        {"  2.31", 2.31},
        {"+2.31", 2.31},
        {"231e-2", 2.31},
        {".5", 0.5},
        {"5.", 5.0},
        {"-4", -4.0},
        {"1E5", 1e5},
        {"\t0.1", 0.1},
        {"99999.99", 99999.99},
        {"2.3100000000000", 2.31},
        {"1e-400", 0.0},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"9007199254740993", 9007199254740992.0}, // a tie goes to even
    };
    for (const Case& c : cases) {
        double x = 99;
        EXPECT_EQ(VAL(c.text, x), 0) << c.text;
        // Compared for exact equality, with the compiler's own reading of the literal as the
        // measure. A value too small for a double, such as 1e-400, is accepted as zero.
        EXPECT_EQ(x, c.value) << c.text;
    }
}

TEST(ValReal, RefusedForms) {
    struct Case {
        const char* text;
        int code;
    };
    // Blanks may lead but not follow, so "2.31 " fails at position 5. An exponent needs digits: 1e
    // fails at 3 and 1e+ at 4, each one place past the end.
    const Case cases[] = {
        {"", 1},   {"12,5", 3}, {"2,31", 2}, {"2.31kg", 5}, {"2.31 ", 5}, {".", 2},   {"-", 2},
        {"1e", 3}, {"1e+", 4},  {"e5", 1},   {"1..2", 3},   {"abc", 1},   {"--1", 2},
    };
    for (const Case& c : cases) {
        double x = 99;
        EXPECT_EQ(VAL(c.text, x), c.code) << '"' << c.text << '"';
        EXPECT_EQ(x, 0.0) << c.text;
    }
}

TEST(ValReal, BeyondTheDoubleRangeIsRefusedWithoutStopping) {
    // In the last text the exponent itself is too large for an int, so adding up its digits must
    // not overflow.
    for (const char* text : {"1e400", "-1e400", "1e99999999999999999999"}) {
        double x = 99;
        const int code = VAL(text, x);
        EXPECT_GT(code, 0) << text;
        // The exact position is left open; it has to lie in the text or one place after it.
        EXPECT_LE(code, static_cast<int>(std::string_view(text).size()) + 1);
        EXPECT_EQ(x, 0.0);
    }
}

TEST(Upcase, OnlyLettersAToZ) {
    EXPECT_EQ(UPCASE('j'), 'J');
    EXPECT_EQ(UPCASE('n'), 'N');
    EXPECT_EQ(UPCASE('N'), 'N');
    EXPECT_EQ(UPCASE('1'), '1');
    // Both letters have capital forms, but letters outside a to z are passed through unchanged.
    EXPECT_EQ(UPCASE(U'ü'), U'ü');
    EXPECT_EQ(UPCASE(U'я'), U'я');
}

TEST(Trunc, TowardZero) {
    EXPECT_EQ(TRUNC(12.9), 12);
    // Rounding down would give -13 here.
    EXPECT_EQ(TRUNC(-12.9), -12);
    EXPECT_EQ(TRUNC(0.0), 0);
}

struct LineInput : ::testing::Test {
    VirtualConsole vc;
    ShortString line;
    void SetUp() override {
        vc.con.WINDOW(3, 2, 77, 25);
        vc.con.TEXTCOLOR(15);
        vc.con.TEXTBACKGROUND(3);
        vc.con.CLRSCR();
        // Window cell 45, 16 is screen cell 47, 17, which is where the tests look for the echo.
        vc.con.GOTOXY(45, 16);
    }
};

TEST_F(LineInput, TwentyCharactersAreEchoedAndFifteenKept) {
    vc.keys.line("abcdefghijklmnopqrst");
    READLN(vc.con, line);
    // The variable is full after o, yet the remaining five characters are still echoed.
    EXPECT_EQ(line.view(), U"abcdefghijklmno");
    EXPECT_EQ(vc.text(47, 17, 20), "abcdefghijklmnopqrst");
    EXPECT_EQ(vc.cell(47, 17).fg, 15);
    EXPECT_EQ(vc.cell(47, 17).bg, 3);
    EXPECT_EQ(vc.con.WHEREX(), 1); // Enter echoes a line end
    EXPECT_EQ(vc.con.WHEREY(), 17);
}

// The line goes from 12x to 12, then 123, is emptied by Escape, becomes 7, is empty again after
// one Backspace and ends as 5. The blanks after the 5 show that the earlier echo was taken back as
// well.
TEST_F(LineInput, BackspaceAndEscapeEdit) {
    vc.keys.type("12x");
    vc.keys.key({'\b', 0});
    vc.keys.type("3");
    vc.keys.key({27, 0});
    vc.keys.type("7");
    vc.keys.key({'\b', 0});
    vc.keys.key({'\b', 0}); // nothing left to take back
    vc.keys.line("5");
    READLN(vc.con, line);
    EXPECT_EQ(line.view(), U"5");
    EXPECT_EQ(vc.text(47, 17, 4), "5   ");
}

TEST_F(LineInput, KeysWithoutCharacterAndControlsAreNotEchoed) {
    vc.keys.type("a");
    // A key is a pair of character and code; character 0 marks one that has a code alone.
    vc.keys.key({0, 72});   // an arrow key
    vc.keys.key({9, 0});    // Tab
    vc.keys.key({1, 0});    // Ctrl-A
    vc.keys.key({0x7F, 0}); // DEL as a character
    vc.keys.line("b");
    READLN(vc.con, line);
    EXPECT_EQ(line.view(), U"ab");
    EXPECT_EQ(vc.text(47, 17, 3), "ab ");
}

TEST_F(LineInput, AtMost254CharactersAreTaken) {
    vc.con.WINDOW(1, 1, 80, 25);
    vc.con.CLRSCR();
    // Of the 300 characters 46 are ignored, but the Enter after them must still end the line.
    vc.keys.line(std::string(300, 'z'));
    READLN(vc.con, line);
    int echoed = 0;
    // 254 characters take four rows of 80, so nothing scrolls away and counting the whole screen
    // is exact.
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) echoed += vc.cell(x, y).ch == 'z' ? 1 : 0;
    EXPECT_EQ(echoed, 254);
    EXPECT_EQ(line.size(), 15u);
}

TEST_F(LineInput, EchoInAOneRowFieldFollowsTheWindowRules) {
    vc.con.WINDOW(33, 20, 41, 20);
    vc.con.TEXTBACKGROUND(4);
    vc.con.CLRSCR();
    vc.keys.line("1234567890");
    READLN(vc.con, line);
    // The tenth digit wraps onto the first cell and replaces the 1, while the line read keeps all
    // ten.
    EXPECT_EQ(vc.text(33, 20, 9), "023456789");
    EXPECT_EQ(vc.text(42, 20, 1), " "); // nothing outside the field
    EXPECT_EQ(line.view(), U"1234567890");
}

// A window of one row: after Backspace and Escape the row shows what typing the line
// that is left would show, typed afresh from the line's first cell.
struct OneRowCase {
    const char* name;
    Rect window;
    int fg, bg;
    std::string before; // what the row shows before the line (UTF-8)
    int start;          // the line's first cell
    std::string keys;
    // Typed alone in a second run, this gives the row that the edited one must match.
    std::string left;  // the line the keys leave
    std::string shows; // the row then, where given (UTF-8)
};

struct TypedRow {
    std::vector<Cell> cells;
    int cursor_x = 0;
    std::string line;
};

// The row as it is shown when READLN waits for the Enter after `keys`, and the line read.
TypedRow type_into_row(const OneRowCase& c, const std::string& keys) {
    VirtualConsole vc;
    vc.con.WINDOW(c.window.x1, c.window.y1, c.window.x2, c.window.y2);
    vc.con.TEXTCOLOR(c.fg);
    vc.con.TEXTBACKGROUND(c.bg);
    vc.con.CLRSCR();
    // Written before the line starts, so that taking characters back has something underneath to
    // restore.
    WRITE(vc.con, c.before);
    vc.con.GOTOXY(c.start, 1);
    vc.record();
    vc.keys.line(keys);
    ShortString line;
    READLN(vc.con, line);
    // The final screen would not do: the line end echoed for Enter has already moved the cursor to
    // column 1.
    const Screen& shown = vc.snapshots.back().screen; // before the Enter was read
    TypedRow row;
    // Cells are copied because the console and its snapshots end with this function.
    for (int x = c.window.x1; x <= c.window.x2; ++x) row.cells.push_back(shown.at(x, c.window.y1));
    row.cursor_x = shown.cursor_x();
    row.line = testing::utf8(line.view());
    return row;
}

TEST(LineInputInOneRow, TakingBackShowsTheLineAsIfTypedAfresh) {
    const Rect field{33, 20, 41, 20};
    const Rect prompt_row{10, 24, 70, 24};
    const std::string prompt = " Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !";
    // More than the 61 cells of the prompt row. Five Backspaces leave 65 characters, so that line
    // is still wrapped by four.
    const std::string seventy(70, 'z');
    // In "begun inside the row" the digits 1 to 6 fill cells 4 to 9, then 7 and 8 wrap onto a and
    // b. Backspace takes the 8 away and must bring back the b, not a blank, which gives 7bc123456.
    const OneRowCase cases[] = {
        {"wrapped, four back", field, 15, 4, "", 1, "123456789012\b\b\b\b", "12345678",
         "12345678 "},
        {"wrapped, three back: the row full", field, 15, 4, "", 1, "123456789012\b\b\b",
         "123456789", "123456789"},
        {"wrapped twice, one back", field, 15, 4, "", 1, "1234567890123456789\b",
         "123456789012345678", "012345678"},
        {"wrapped, then Escape", field, 15, 4, "", 1, "123456789012\x1b", "", "         "},
        {"wrapped, Escape, a new line", field, 15, 4, "", 1,
         "123456789012\x1b"
         "2.31",
         "2.31", "2.31     "},
        {"Escape on an empty line", field, 15, 4, "", 1,
         "\x1b\x1b"
         "7",
         "7", "7        "},
        {"begun inside the row", field, 15, 4, "abcdefghi", 4, "12345678\b", "1234567",
         "7bc123456"},
        {"over a prompt", prompt_row, 8, 7, prompt, 1, "abc\b", "ab", ""},
        {"over a prompt, wrapped", prompt_row, 8, 7, prompt, 1, seventy + "\b\b\b\b\b",
         seventy.substr(0, 65), ""},
        {"over a prompt, Escape", prompt_row, 8, 7, prompt, 1, "abc\x1b", "", prompt},
    };
    for (const OneRowCase& c : cases) {
        const TypedRow edited = type_into_row(c, c.keys);
        const TypedRow afresh = type_into_row(c, c.left);
        EXPECT_EQ(edited.cells, afresh.cells) << c.name;
        EXPECT_EQ(edited.cursor_x, afresh.cursor_x) << c.name;
        // The line is cut to the 15 characters a ShortString holds, which matters for the cases
        // that leave 18 and 65.
        EXPECT_EQ(edited.line, c.left.substr(0, 15)) << c.name;
        if (!c.shows.empty()) {
            std::u32string text;
            for (const Cell& cell : edited.cells) text += cell.ch;
            EXPECT_EQ(testing::utf8(text), c.shows) << c.name;
        }
    }
    // Backspace over a prompt brings back its character, in its colours.
    const TypedRow row = type_into_row(cases[7], cases[7].keys);
    // Index 7 is the case "over a prompt", so a case inserted before it would shift this check.
    // The c was typed over the third cell, where the prompt has its r.
    EXPECT_EQ(row.cells[2], (Cell{'r', 8, 7, false}));
}

TEST_F(LineInput, WithoutVariableWaitsForEnter) {
    vc.keys.type("xy", 100);
    vc.keys.enter(300);
    vc.keys.type("q", 400);
    READLN(vc.con);
    // The clock stands at the time given for Enter, so the read waited past x and y without
    // ending, and the later q stays queued.
    EXPECT_EQ(vc.clock.now(), 300u);
    EXPECT_EQ(vc.keys.queued(), 1u);
}

TEST(ReadKey, KeyWithoutCharacterGivesZeroThenItsCode) {
    VirtualConsole vc;
    vc.keys.key({0, 72});
    vc.keys.type("j");
    // Such a key takes two calls. A caller that stops after the 0 would get 72 next and take it
    // for the letter H.
    EXPECT_EQ(vc.con.READKEY(), 0);
    EXPECT_EQ(vc.con.READKEY(), 72);
    EXPECT_EQ(vc.con.READKEY(), 'j');
}

TEST(ReadKey, ShowsTheScreenBeforeWaiting) {
    VirtualConsole vc;
    std::string seen;
    // Collects the first cell at each showing, so exactly "A" means one showing, made after the
    // character was put.
    vc.display.hook = [&](const Screen& s) { seen += static_cast<char>(s.at(1, 1).ch); };
    vc.con.put('A');
    vc.keys.type("j");
    vc.con.READKEY();
    EXPECT_EQ(seen, "A");
}

TEST(Chance, DrawsDependOnTheTickCountAlone) {
    VirtualConsole a, b;
    a.con.RANDOMIZE();
    b.con.RANDOMIZE();
    for (int i = 0; i < 100; ++i) {
        const int r = a.con.RANDOM(89);
        EXPECT_EQ(r, b.con.RANDOM(89));
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 89);
    }
    // One tick later b gets another seed, while a is seeded again with the same tick count as
    // before.
    b.clock.delay(1);
    b.con.RANDOMIZE();
    a.con.RANDOMIZE();
    int same = 0;
    for (int i = 0; i < 20; ++i) same += a.con.RANDOM(250) == b.con.RANDOM(250) ? 1 : 0;
    // Single draws may agree by chance, so the test asks only that not all twenty do.
    EXPECT_LT(same, 20);
}

TEST(Chance, EveryValueComesUp) {
    Chance c;
    c.seed(42);
    std::array<int, 250> seen{};
    // 50000 draws over 250 values make 200 for each on average. The limits of 120 and 290 leave
    // room for ordinary scatter of about 14, and the fixed seed makes the outcome repeatable.
    for (int i = 0; i < 250 * 200; ++i) ++seen[static_cast<std::size_t>(c.below(250))];
    for (int n : seen) {
        EXPECT_GT(n, 120);
        EXPECT_LT(n, 290);
    }
}

} // namespace
} // namespace prozent
