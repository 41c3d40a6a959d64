// The screen's reading form (console/reading.hpp) as the page gets it: one word a row, top
// to bottom, its kind (0 blank, 1 decoration, 2 text, 3 a block's row), its ground (0..15)
// << 2, and the columns (1-based, inclusive) it is read in: the text within its frame for a
// text row, else the cells that show something, first << 8 and last << 16.
#pragma once

#include "console/reading.hpp"

#include <array>
#include <cstdint>

namespace prozent {

using ReadingWords = std::array<std::uint32_t, kRows>;

inline std::uint32_t reading_word(const RowReading& row) {
    const bool text = row.kind == RowReading::Kind::Text;
    const auto first = static_cast<std::uint32_t>(text ? row.text_from : row.from);
    const auto last = static_cast<std::uint32_t>(text ? row.text_to : row.to);
    const std::uint32_t ground = row.ground.bg + (row.ground.bright_bg ? 8U : 0U);
    return static_cast<std::uint32_t>(row.kind) | (ground << 2) | ((first & 0xFFU) << 8) |
           ((last & 0xFFU) << 16);
}

inline ReadingWords reading_words(const Screen& screen) {
    const ScreenReading reading = read_screen(screen);
    ReadingWords words{};
    for (int y = 0; y < kRows; ++y) words[y] = reading_word(reading[y]);
    return words;
}

} // namespace prozent
