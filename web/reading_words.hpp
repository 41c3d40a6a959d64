// The screen's reading form (console/reading.hpp) as the page gets it. First one word a row,
// top to bottom, its kind (0 blank, 1 decoration, 2 text, 3 a block's row), its ground (0..15)
// << 2, and the columns (1-based, inclusive) it is read in: the text within its frame for a
// text row, else the cells that show something, first << 8 and last << 16.
#pragma once

#include "console/announce.hpp"
#include "console/reading.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

inline ReadingWords reading_words(const ScreenReading& reading) {
    ReadingWords words{};
    for (int y = 0; y < kRows; ++y) words[y] = reading_word(reading[y]);
    return words;
}

inline ReadingWords reading_words(const Screen& screen) {
    return reading_words(read_screen(screen));
}

// Each row as a screen reader reads it (announce.hpp's row_words), top to bottom: its
// length, then its code points.
inline std::vector<std::uint32_t> spoken_rows(const Screen& screen, const ScreenReading& reading) {
    std::vector<std::uint32_t> words;
    for (int y = 1; y <= kRows; ++y) {
        const std::u32string row = row_words(screen, reading, y);
        words.push_back(static_cast<std::uint32_t>(row.size()));
        words.insert(words.end(), row.begin(), row.end());
    }
    return words;
}

} // namespace prozent
