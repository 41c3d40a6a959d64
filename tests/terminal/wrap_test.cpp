// The one word wrap: where a text breaks for a width, from a column already taken.
#include "terminal/wrap.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace prozent {
namespace {

// The lines as text, each line's characters as they stand.
std::vector<std::u32string> wrapped(std::u32string_view text, int width, int column) {
    std::vector<std::u32string> lines;
    for (const LineSpan& line : wrap_lines(text, width, column)) {
        // The end is one past the last character. Blanks dropped at a break lie between two spans
        // and belong to neither, so joining the lines does not give the text back.
        lines.emplace_back(text.substr(line.begin, line.end - line.begin));
    }
    return lines;
}

TEST(WordWrap, LinesOfTextForAWidth) {
    struct Case {
        const char* name;
        std::u32string text;
        int width;
        int column;
        std::vector<std::u32string> lines;
    };
    // The column counts against the first line only. In the case of width 10 and column 8 just 2
    // cells are left, too few for "Mein", so the first line stays empty; "Mein Ergebnis" would
    // then take 13, so it breaks again. At width 20 and column 9, " 12.5" ends at 14 and keeps its
    // leading blank.
    const Case cases[] = {
        {"fits", U"Hallo Ayşe !", 20, 0, {U"Hallo Ayşe !"}},
        {"word by word",
         U"Bitte das Fenster vergrößern.",
         12,
         0,
         {U"Bitte das", U"Fenster", U"vergrößern."}},
        {"a line exactly full", U"ab cd ef", 5, 0, {U"ab cd", U"ef"}},
        {"the gap kept inside a line, dropped at a break", U"a   b    c", 6, 0, {U"a   b", U"c"}},
        {"a no-break space parts words too", U"80\u00A0x\u00A024", 4, 0, {U"80\u00A0x", U"24"}},
        {"blanks at the start and the end go", U"  ab  ", 10, 0, {U"ab"}},
        {"only blanks", U"   ", 10, 0, {U""}},
        {"nothing", U"", 10, 0, {U""}},
        {"a word wider than the width cut where the line is full",
         U"abcdefgh ij",
         3,
         0,
         {U"abc", U"def", U"gh", U"ij"}},
        {"a long word after a short one starts on a line of its own",
         U"a bcdefg",
         4,
         0,
         {U"a", U"bcde", U"fg"}},
        {"one column", U"ab c", 1, 0, {U"a", U"b", U"c"}},
        {"after a prompt: the gap before the first word kept", U" 12.5", 20, 9, {U" 12.5"}},
        {"after a prompt: the first word on the next line",
         U"Mein Ergebnis",
         10,
         8,
         {U"", U"Mein", U"Ergebnis"}},
        {"a line already full", U"x", 5, 5, {U"", U"x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapped(c.text, c.width, c.column), c.lines) << c.name;
    }
}

TEST(WordWrap, NoLineWiderThanTheWidth) {
    const std::u32string text = U"Zeilenmodus, weil das Terminal nur 40 x 20 Zeichen groß ist.";
    // The text has 60 characters, so the widths run from one that cuts up every longer word to
    // some that hold it all in one line.
    for (int width = 1; width <= 70; ++width) {
        // Column equal to width is included: the first line then has no room and must be empty.
        for (int column = 0; column <= width; ++column) {
            const std::vector<LineSpan> lines = wrap_lines(text, width, column);
            for (std::size_t n = 0; n < lines.size(); ++n) {
                // At width 40 and column 34 the first line may take 6 characters and each later
                // one 40.
                const int room = n == 0 ? width - column : width;
                EXPECT_LE(static_cast<int>(lines[n].end - lines[n].begin), room)
                    << "width " << width << ", column " << column << ", line " << n;
            }
        }
    }
}

} // namespace
} // namespace prozent
