// Plain ASCII for a character that a character set lacks (an ASCII locale, a terminal
// without umlauts), in two columns: the one cell the screen shows in its place, and the
// spelling our own messages use. ä is shown as a but spelled ae.
#pragma once

#include <string_view>

namespace prozent {

struct AsciiStandIn {
    char cell;                // one cell wide: a Latin letter's base letter, or '?'
    std::string_view spelled; // for a message: "ae" for ä, "\"" for „, "..." for …
};

// Printable ASCII stands for itself; a control or a character without a plain form is '?'.
AsciiStandIn ascii_stand_in(char32_t code);

} // namespace prozent
