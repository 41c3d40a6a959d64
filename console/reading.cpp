/*
 * Sorts what stands on the screen into rows of text, decoration and blocks, and turns the log of
 * writing into lines for a transcript. read_screen() copies each row, finds its commonest
 * background, marks the cells that show something and narrows them to the text; a block covering
 * the row then overrides its kind. read_written() walks the log instead and turns to the screen
 * for its blocks, their colours and whether a text still stands there. Both lean on the same tests
 * for frame signs and words.
 */
#include "console/reading.hpp"

#include <algorithm>

namespace prozent {

namespace {

constexpr bool is_blank(char32_t ch) {
    return ch == U' ' || ch == 0xA0;
}

// Letters of any script and digits: ASCII ones, and from Latin-1's letters on everything
// but the blocks of punctuation, signs, arrows, frames and shapes.
constexpr bool is_wordy(char32_t ch) {
    if (ch < 0x80) {
        return (ch >= U'0' && ch <= U'9') || (ch >= U'A' && ch <= U'Z') ||
               (ch >= U'a' && ch <= U'z');
    }
    if (ch < 0xC0) return ch == 0xAA || ch == 0xB5 || ch == 0xBA;
    if (ch == 0xD7 || ch == 0xF7) return false; // × ÷
    // Box drawing at 0x2500 falls in the gap, so a row of rules has no words.
    return ch < 0x2000 || ch >= 0x2C00;
}

} // namespace

bool has_words(std::u32string_view text) {
    return std::any_of(text.begin(), text.end(), is_wordy);
}

std::u32string_view unframed(std::u32string_view text) {
    // Frame signs go only from text with words: "***" keeps its stars, where stripping them would
    // leave nothing.
    const bool framed = has_words(text);
    const auto edge = [framed](char32_t ch) { return is_blank(ch) || (framed && is_frame(ch)); };
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && edge(text[first])) ++first;
    while (end > first && edge(text[end - 1])) --end;
    // A view into the caller's text, not a copy; all blanks give an empty view at its end.
    return text.substr(first, end - first);
}

namespace {

// A background as one number: 0..7, their bright forms 8..15.
int background(const Cell& cell) {
    return cell.bg + (cell.bright_bg ? 8 : 0);
}

void read_row(const Screen& screen, int y, RowReading& row) {
    std::array<Cell, kColumns> cells{};
    for (int x = 1; x <= kColumns; ++x) cells[x - 1] = screen.at(x, y);
    // The ground: the background of most cells (the first of equals).
    std::array<int, 16> count{};
    for (const Cell& cell : cells) ++count[background(cell)];
    const int ground =
        static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
    row.ground.bg = static_cast<std::uint8_t>(ground % 8);
    row.ground.bright_bg = ground >= 8;
    // A cell shows a character other than a blank, or it is one of blanks on a background of
    // their own between stretches of the ground (an entry field): blanks at the edge of a
    // row, the margins and a window's sides beside a box, show nothing.
    std::array<bool, kColumns> shows{};
    for (int x = 0; x < kColumns;) {
        int end = x;
        while (end < kColumns && background(cells[end]) == background(cells[x])) ++end;
        // A run touching either end of the row is no field. With ground 3, a run of background 4
        // at indexes 20 to 29 has ground at 19 and 30, so its blanks show.
        const bool field = background(cells[x]) != ground && x > 0 && end < kColumns &&
                           background(cells[x - 1]) == ground && background(cells[end]) == ground;
        for (int i = x; i < end; ++i) shows[i] = field || !is_blank(cells[i].ch);
        x = end;
    }
    std::u32string text;
    for (int x = 0; x < kColumns; ++x) {
        if (!shows[x]) continue;
        // from stays above to only until the first showing cell, so it is set once while to moves
        // on with each.
        if (row.from > row.to) row.from = x + 1;
        row.to = x + 1;
    }
    for (int x = row.from; x <= row.to; ++x) text += cells[x - 1].ch;
    if (row.from > row.to) {
        row.kind = RowReading::Kind::Blank;
    } else if (!has_words(text)) {
        row.kind = RowReading::Kind::Decoration;
    } else {
        row.kind = RowReading::Kind::Text;
    }
    // The text within: without the frame around it and the blanks beside that.
    row.text_from = row.from;
    row.text_to = row.to;
    if (row.kind != RowReading::Kind::Text) return;
    const auto edge = [&](int x) {
        const Cell& cell = cells[x - 1];
        // A blank on another background stops the trimming, so an entry field at the end of a row
        // stays part of the text.
        return !shows[x - 1] || is_frame(cell.ch) ||
               (is_blank(cell.ch) && background(cell) == ground);
    };
    while (row.text_from < row.text_to && edge(row.text_from)) ++row.text_from;
    while (row.text_to > row.text_from && edge(row.text_to)) --row.text_to;
}

} // namespace

ScreenReading read_screen(const Screen& screen) {
    ScreenReading reading{};
    const auto& blocks = screen.blocks();
    for (int y = 1; y <= kRows; ++y) {
        RowReading& row = reading[y - 1];
        read_row(screen, y, row);
        const bool in_block = std::any_of(blocks.begin(), blocks.end(), [y](const Block& b) {
            return b.first <= y && y <= b.last;
        });
        // Set last, so only the kind changes: ground and columns stay as the cells gave them.
        if (in_block) row.kind = RowReading::Kind::Block;
    }
    return reading;
}

Cell block_look(const Screen& screen, const Block& block) {
    for (int y = block.first; y <= block.last; ++y) {
        for (int x = 1; x <= kColumns; ++x) {
            if (!is_blank(screen.at(x, y).ch)) return screen.at(x, y);
        }
    }
    // Rows of blanks alone have no first character; their first cell lends its colours.
    return screen.at(1, block.first);
}

namespace {

// Text still on the screen where it was written.
bool still_shows(const Screen& screen, const Written& text) {
    for (std::size_t i = 0; i < text.cells.size(); ++i) {
        const int x = text.column + static_cast<int>(i);
        if (x > kColumns || !(screen.at(x, text.row) == text.cells[i])) return false;
    }
    return true;
}

} // namespace

std::vector<ReadText> read_written(const Screen& screen, const std::vector<Written>& written) {
    std::vector<ReadText> read;
    std::vector<std::u32string> said;
    const auto say = [&](int row, std::vector<Cell> cells, bool ended) {
        std::u32string text;
        for (const Cell& cell : cells) text += cell.ch;
        // Compared by characters alone, so a repeat in other colours or on another row is dropped
        // and the first keeps its row and ending.
        if (std::find(said.begin(), said.end(), text) != said.end()) return;
        said.push_back(std::move(text));
        read.push_back({row, std::move(cells), ended});
    };
    const auto& blocks = screen.blocks();
    const auto linear_on = [&blocks](int row) {
        return std::any_of(blocks.begin(), blocks.end(), [row](const Block& b) {
            return b.first <= row && row <= b.last && !b.forms.linear.empty();
        });
    };
    for (std::size_t i = 0; i < written.size(); ++i) {
        const Written& w = written[i];
        if (w.kind == Written::Kind::Block) {
            const auto block = std::find_if(blocks.begin(), blocks.end(),
                                            [&w](const Block& b) { return b.first == w.row; });
            // The block may have been forgotten since it was noted; its lines are then left out.
            if (block == blocks.end()) continue;
            const Cell look = block_look(screen, *block);
            for (const std::u32string& line : block->forms.linear) {
                std::vector<Cell> cells;
                for (const char32_t ch : line) {
                    Cell cell = look;
                    cell.ch = ch;
                    cells.push_back(cell);
                }
                say(w.row, std::move(cells), true);
            }
            continue;
        }
        if (w.kind != Written::Kind::Text) continue;
        std::u32string text;
        for (const Cell& cell : w.cells) text += cell.ch;
        if (!has_words(text)) continue;
        // Both tests are needed: text since overwritten is read even on a row with a linear form.
        if (linear_on(w.row) && still_shows(screen, w)) continue;
        const std::u32string_view kept = unframed(text);
        // kept points into text, which has one character per cell, so its offset is a cell index:
        // for "* Ja *" first is 2 and two cells are taken.
        const auto first = static_cast<std::ptrdiff_t>(kept.data() - text.data());
        const bool ended = i + 1 < written.size() && written[i + 1].kind == Written::Kind::LineEnd;
        say(w.row,
            {w.cells.begin() + first,
             w.cells.begin() + first + static_cast<std::ptrdiff_t>(kept.size())},
            ended);
    }
    return read;
}

} // namespace prozent
