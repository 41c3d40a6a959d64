// How a terminal shows the drill's colours, and the one writer of its SGR sequences: the
// whole screen and the line mode both write theirs through a ColourWriter, given the
// terminal's colour depth and the palette once at start. No I/O: it appends to a string.
#pragma once

#include "console/palette.hpp"
#include "console/screen.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace prozent {

enum class Depth : std::uint8_t {
    None,    // no SGR at all: a terminal that has none, or lines with NO_COLOR
    Mono,    // no colour: the terminal's own, the screen's parts told apart by attributes
    Ansi8,   // colour numbers 0..7: bright text as bold, bright grounds as plain
    Ansi16,  // colour numbers 0..15, drawn in the terminal's theme
    Indexed, // entries 16..255 of the 256-colour palette, which themes leave alone
    Direct,  // the palette's RGB, exactly
};

// A colour as the terminal is told it: the terminal's default, an ANSI colour number
// (0..15), an entry of the 256-colour palette or an RGB value.
struct TermColour {
    enum class Kind : std::uint8_t { Default, Ansi, Indexed, Rgb };
    Kind kind = Kind::Default;
    std::uint32_t value = 0; // the number, or 0xRRGGBB
    bool operator==(const TermColour&) const = default;
};

// How a cell shows on the terminal.
struct Look {
    TermColour text, ground;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool operator==(const Look&) const = default;
};

// The attributes that tell the screen's parts apart without colour: the task window, a
// wrong answer's head and the worked solution's frame and the prompts in reverse video,
// the entry field underlined inside them, text the drill marks by colour in bold.
Look mono_look(const Cell& cell);

// Entries 16..255 of the 256-colour palette for a palette's colours: each keeps its hue
// (within 15 degrees), and every pair the drill shows keeps its contrast in the palette
// (in the contrast palette at least 4.5 : 1 where the entries allow no more).
struct IndexedColours {
    std::array<std::uint8_t, 16> grounds{};
    std::array<std::array<std::uint8_t, 16>, 16> texts{}; // [fg][ground]
};
IndexedColours indexed_colours(Palette palette);
// The RGB of an entry of the 256-colour palette (16..255).
Rgb indexed_rgb(int entry);

class ColourWriter {
  public:
    explicit ColourWriter(Depth depth = Depth::Ansi16, Palette palette = Palette::Pc);

    Depth depth() const { return depth_; }
    Palette palette() const { return palette_; }

    Look look(const Cell& cell) const;
    // Appends the SGR sequence that takes the terminal from `shown` (nullopt: not known)
    // to `want`; nothing when they are the same.
    void change(const std::optional<Look>& shown, const Look& want, std::string& out) const;
    // Whether erasing cells (ECH) in `look` shows them as blanks of that look: the terminal
    // erases in its current ground (`erase_in_colour`), and no underline or reverse video,
    // which erasing leaves out.
    static bool erases_as(const Look& look, bool erase_in_colour);

  private:
    Depth depth_;
    Palette palette_;
    IndexedColours indexed_{};
};

} // namespace prozent
