// The command line. The drill itself takes no arguments; --help (-h) and --version answer
// and end, and anything else is refused in one line that names it without letting its
// bytes act on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace prozent {

// What the help and the version tell, fixed when the program is built.
struct About {
    std::string_view version; // "1.0.0"
    std::string_view page;    // where the browser page is installed
};

// How the learner asked the drill to show.
struct Choices {
    bool in_lines = false; // (--zeilen)
    bool contrast = false; // in the contrast palette (--kontrast)
};

// What to do about the command line, its texts already in the locale's character set.
struct Answer {
    bool run_drill = false; // no arguments, or only --zeilen and --kontrast: the drill starts
    Choices choices;
    int exit_code = 0; // otherwise end at once with this code
    std::string out;   // for stdout
    std::string err;   // for stderr
};

Answer answer_arguments(int argc, const char* const* argv, const About& about, bool utf8_locale);

// How many columns an argument may take in the error line, the ellipsis included.
inline constexpr std::size_t kShownArgumentColumns = 24;

// An argument as it may be shown: printable characters as they are (in a UTF-8 locale
// only; otherwise plain ASCII), every other byte as \xNN, an invisible or direction-
// changing character as \uNNNN, a backslash as \\; cut with "…" beyond
// kShownArgumentColumns, never inside an escape.
std::string shown_argument(std::string_view argument, bool utf8_locale);

// Our own UTF-8 text for the locale: unchanged in a UTF-8 locale, otherwise plain ASCII
// (ä as ae, „ as ", and so on).
std::string for_locale(std::string_view utf8, bool utf8_locale);

// The option that starts the drill in lines (see terminal/lines.hpp).
inline constexpr std::string_view kLinesOption = "--zeilen";
// The option that shows the drill in the contrast palette.
inline constexpr std::string_view kContrastOption = "--kontrast";

// For main, with arguments present: answers them in the user's locale on stdout or
// stderr and gives the exit code. A help or version that cannot be written ends with 1.
// When the drill is to start it answers nothing, -1, and sets the learner's `choices`.
int answer_command_line(int argc, const char* const* argv, const About& about, Choices& choices);

} // namespace prozent
