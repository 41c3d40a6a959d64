// How the drill shows in a terminal, and why: the whole screen or lines, and in which
// colours. A pure decision from what the environment, the terminal's size and terminfo
// say; the terminal gathers those and carries the decision out.
#pragma once

#include "terminal/colours.hpp"

#include <optional>
#include <string>

namespace prozent {

// Set and not empty, it starts the drill in lines, as --zeilen does.
inline constexpr const char* kLinesVariable = "PROZENT_ZEILEN";
// Set and not empty, it shows the drill in the contrast palette, as --kontrast does.
inline constexpr const char* kContrastVariable = "PROZENT_KONTRAST";

// What terminfo's entry for TERM says, where it has one that can address the cursor.
struct TermInfo {
    int colours = -1;             // "colors"; -1 when it names none
    bool erase_in_colour = false; // "bce"
};

struct Environment {
    // The variables, nullopt where unset.
    std::optional<std::string> term, colorterm, no_color, lines_variable, contrast_variable;
    bool lines_asked = false;    // --zeilen
    bool contrast_asked = false; // --kontrast
    int width = 0, height = 0;   // the terminal's size in cells, 0 when it tells none
    std::optional<TermInfo> terminfo;
};

struct Mode {
    bool lines = false;
    // The line mode's first line (UTF-8): why lines, and how to get the whole screen.
    std::string why;
    Depth screen_depth = Depth::Ansi16;
    Depth line_depth = Depth::Ansi16;
    Palette palette = Palette::Pc;
    // The whole screen: what terminfo says, or for a terminal it does not know the ANSI
    // subset every terminal in use speaks (no erasing in colour then).
    bool known_terminal = false;
    bool erase_in_colour = false;
};

Mode decide_mode(const Environment& environment);

} // namespace prozent
