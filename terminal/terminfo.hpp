// What terminfo says of the terminal TERM names (ncurses' term.h stays in terminfo.cpp: its
// capabilities are macros named like common words).
#pragma once

#include "terminal/mode.hpp"

#include <optional>
#include <string>

namespace prozent {

// Where terminfo knows a terminal that can address its cursor: an entry for a generic or
// printing terminal does not count, its name came from a terminal emulator after all
// (kitty, alacritty, foot over SSH). From then on capability() reads that entry.
std::optional<TermInfo> look_up(const char* term);

// A string capability of the entry looked up; empty where it has none.
std::string capability(const char* name);

} // namespace prozent
