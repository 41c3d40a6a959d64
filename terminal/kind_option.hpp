// The option that chooses the kind of task, --typ N or --typ=N (N: 1, 2 or 3; Typ 1
// without it). It is taken out of the command line before the rest is answered
// (arguments.hpp), which then meets only the program's own arguments.
#pragma once

#include "exercise/kind.hpp"

#include <string>
#include <string_view>

namespace prozent {

inline constexpr std::string_view kKindOption = "--typ";

// The kind asked for, and argv's other arguments moved to its front, in order, `argc` of
// them with the program's name. A value missing or other than 1, 2 or 3 is refused with
// lines for stderr, in the locale's character set, that name the three kinds.
struct KindAnswer {
    Kind kind = Kind::Prozentwert;
    int argc = 0;
    std::string err; // not empty: refused, exit code 2
};

KindAnswer take_kind(int argc, char** argv, bool utf8_locale);

// For main: sets `kind` and leaves the other arguments in argv's first `argc` places, and
// gives -1; or answers a refused value on stderr and gives 2.
int take_kind_option(int& argc, char** argv, Kind& kind);

} // namespace prozent
