// A cell as the page paints it: its code point (21 bits), text colour << 21 and
// background << 25 (8..15 bright). A character that takes no cell of its own, or two,
// shows as a space or U+FFFD: the grid keeps one character to a cell.
#pragma once

#include "console/screen.hpp"
#include "console/unicode.hpp"

#include <cstdint>

namespace prozent {

inline std::uint32_t look(const Cell& cell) {
    char32_t code = cell.ch;
    const int width = cell_width(code);
    if (width == 0) code = U' ';
    if (width == 2) code = kReplacement;
    const unsigned bg = cell.bg + (cell.bright_bg ? 8U : 0U);
    return static_cast<std::uint32_t>(code) | (static_cast<std::uint32_t>(cell.fg & 15U) << 21) |
           ((bg & 15U) << 25);
}

} // namespace prozent
