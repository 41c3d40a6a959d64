// Where a text breaks into lines of a width: the one word wrap of the terminal front end,
// for the line mode's lines and the whole screen's notice. No I/O.
#pragma once

#include "console/unicode.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace prozent {

// The characters [begin, end) of the text that stand on one line.
struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const LineSpan&) const = default;
};

// The lines of `text` in lines of `width` cells (at least 1), a character to a cell: word
// by word (parted by is_space_or_nbsp), the gap between two words kept where both stand
// on one line and dropped at a break, a word wider than the width cut where the line is
// full; blanks at the start and the end go. The first line goes on from `column` (of a
// line already begun: it may stay empty when the first word no longer fits there).
std::vector<LineSpan> wrap_lines(std::u32string_view text, int width, int column = 0);

} // namespace prozent
