// The screen as it is read rather than seen: which rows hold text, which are decoration
// (star rows, rules, frames, blank rows), which belong to a block of rows that carries
// forms of its own, and where on a row its text lies. One set of rules for every front
// end that does not show the grid as it is: a page that wraps the text, a terminal that
// prints lines, a screen reader.
#pragma once

#include "console/screen.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace prozent {

// Signs that draw frames and bars: stars, box drawing and block elements.
constexpr bool is_frame(char32_t ch) {
    return ch == U'*' || (ch >= 0x2500 && ch < 0x25A0);
}

// Text with words or numbers in it, letters of any script or digits; a line without
// any (stars, rules, blanks) is decoration.
bool has_words(std::u32string_view text);

// The text without blanks and frame signs at either end: "* Hallo Ayşe ! *" reads
// "Hallo Ayşe !". A text without words keeps its signs, blanks trimmed.
std::u32string_view unframed(std::u32string_view text);

// One screen row as it is read.
struct RowReading {
    enum class Kind : std::uint8_t {
        Blank,      // nothing to see: blanks on the ground
        Decoration, // something to see, but no words: stars, rules, a bar, a field
        Text,       // words or numbers
        Block,      // one of a block's rows: the block's forms stand for it
    };
    Kind kind = Kind::Blank;
    // The row's ground: the background most of its cells have (ch unused).
    Cell ground{};
    // The cells that show something, columns 1-based and inclusive (from > to: none): a
    // character other than a blank, or a blank on another background than the ground.
    int from = 1, to = 0;
    // Within those, the text without its frame (Text rows; elsewhere as from and to).
    int text_from = 1, text_to = 0;
    bool operator==(const RowReading&) const = default;
};

using ScreenReading = std::array<RowReading, kRows>;

// Every row of the screen as it is read, top to bottom.
ScreenReading read_screen(const Screen& screen);

// One text as a transcript reads it: the row it was written on (a block's first row for a
// line of its linear form), its characters in their colours, and whether a line end
// followed it at once (a question waiting for its answer has none).
struct ReadText {
    int row = 1;
    std::vector<Cell> cells;
    bool ended = false;
    bool operator==(const ReadText&) const = default;
};

// The colours a block's forms are shown in: those of the first character its rows show.
Cell block_look(const Screen& screen, const Block& block);

// What was written (see Screen::written_since), in the order it was written, as a
// transcript of lines reads it: text without words left out, frames dropped, a text
// that came once already among these left out (the same line down a staircase), text
// still showing on rows with a linear form left out and the form's lines read where
// the form was attached, in the colours of its rows. Erased text counts as written;
// line input's echo and take-backs are no text: the line being typed is told apart
// (Screen::typed_line).
std::vector<ReadText> read_written(const Screen& screen, const std::vector<Written>& written);

} // namespace prozent
