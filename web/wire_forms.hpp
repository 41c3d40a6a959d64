// The forms of blocks of rows and the keys, as the drill and the page exchange them (the
// page's side: page/wire.js and page/keys.js; tests/web/wire.test.mjs checks both sides
// against each other).
#pragma once

#include "console/devices.hpp"
#include "console/palette.hpp"
#include "console/reading.hpp"
#include "console/screen.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace prozent {

// Per block: first row, last row, its look (text colour | ground << 4: what its forms are
// shown in), the words' length and code points, the number of narrow lines, then each
// line's length and code points.
inline std::vector<std::uint32_t> blocks_wire(const Screen& screen) {
    std::vector<std::uint32_t> words;
    const auto add_text = [&words](const std::u32string& text) {
        words.push_back(static_cast<std::uint32_t>(text.size()));
        words.insert(words.end(), text.begin(), text.end());
    };
    for (const Block& block : screen.blocks()) {
        const Cell shown = block_look(screen, block);
        words.push_back(static_cast<std::uint32_t>(block.first));
        words.push_back(static_cast<std::uint32_t>(block.last));
        words.push_back(static_cast<std::uint32_t>(shown.fg) |
                        static_cast<std::uint32_t>(ground_of(shown)) << 4);
        add_text(block.forms.words);
        words.push_back(static_cast<std::uint32_t>(block.forms.narrow.size()));
        for (const std::u32string& line : block.forms.narrow) add_text(line);
    }
    return words;
}

// A key as the page hands it over: a character's code point, or a key code << 21 for a key
// without one.
inline Key key_of(std::uint32_t bits) {
    return {static_cast<char32_t>(bits & 0x1FFFFFU), static_cast<unsigned char>(bits >> 21)};
}

} // namespace prozent
