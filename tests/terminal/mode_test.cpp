// Which way the drill shows in a terminal, as a table of environments.
#include "terminal/mode.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace prozent {
namespace {

constexpr TermInfo kXterm{8, true};
constexpr TermInfo kXterm256{256, true};
constexpr TermInfo kLinux{8, true};
// terminfo reports a number it lacks as -1; the row using this expects Mono on the screen and in
// the line mode alike.
constexpr TermInfo kVt100{-1, false};

// Each row starts from a plain 80 x 25 environment and changes only what it is about, so a failing
// row points at the setting responsible.
TEST(Mode, DecidedFromTheEnvironment) {
    struct Case {
        const char* name;
        Environment environment;
        bool lines;
        // Kept apart because they can differ: NO_COLOR gives Mono on the screen but None for
        // lines, and so does a separate pair, Ansi16 and None, when TERM is unset, empty or dumb.
        Depth screen, line;
        Palette palette;
        const char* why; // the start of the line mode's first line
    };
    // An empty optional for term means TERM is unset, which is not the same input as "", though
    // both rows expect the same answer. An empty info stands for a terminal terminfo has no entry
    // for. All other fields keep their defaults, which must mean "not asked for".
    const auto env = [](std::optional<std::string> term, std::optional<TermInfo> info) {
        Environment e;
        e.term = std::move(term);
        e.terminfo = info;
        e.width = 80;
        e.height = 25;
        return e;
    };
    // Takes the environment by value and passes that copy to change by reference, so the lambda
    // must take a reference too; with a plain parameter its edits would be lost and the row would
    // test the unchanged environment.
    const auto with = [](Environment e, auto change) {
        change(e);
        return e;
    };
    const std::string none;
    // The variables NO_COLOR, PROZENT_KONTRAST and PROZENT_ZEILEN count only when not empty; set
    // to "" they give the same result as unset. COLORTERM raises the depth to Direct for
    // "truecolor" and "24bit", while "yes" leaves xterm at its 8 colours. Without a terminfo entry
    // the name still helps: "foot-256color" gets Indexed, "kitty" Ansi16. The size rows fix the
    // edge in height, 24 rows keeping the screen and 23 giving lines, and a size of 0 x 0 counts
    // as unknown, not as too small.
    const Case cases[] = {
        {"xterm", env("xterm", kXterm), false, Depth::Ansi8, Depth::Ansi8, Palette::Pc, ""},
        {"xterm-16color", env("xterm-16color", TermInfo{16, true}), false, Depth::Ansi16,
         Depth::Ansi16, Palette::Pc, ""},
        {"xterm-256color", env("xterm-256color", kXterm256), false, Depth::Indexed, Depth::Indexed,
         Palette::Pc, ""},
        {"256 colours terminfo does not know", env("foot-256color", std::nullopt), false,
         Depth::Indexed, Depth::Indexed, Palette::Pc, ""},
        {"a terminal terminfo does not know", env("kitty", std::nullopt), false, Depth::Ansi16,
         Depth::Ansi16, Palette::Pc, ""},
        {"truecolor",
         with(env("xterm-256color", kXterm256), [](Environment& e) { e.colorterm = "truecolor"; }),
         false, Depth::Direct, Depth::Direct, Palette::Pc, ""},
        {"24bit", with(env("xterm", kXterm), [](Environment& e) { e.colorterm = "24bit"; }), false,
         Depth::Direct, Depth::Direct, Palette::Pc, ""},
        {"another COLORTERM",
         with(env("xterm", kXterm), [](Environment& e) { e.colorterm = "yes"; }), false,
         Depth::Ansi8, Depth::Ansi8, Palette::Pc, ""},
        {"Linux console", env("linux", kLinux), false, Depth::Ansi8, Depth::Ansi8, Palette::Pc, ""},
        {"no colours", env("vt100", kVt100), false, Depth::Mono, Depth::Mono, Palette::Pc, ""},
        {"NO_COLOR",
         with(env("xterm-256color", kXterm256), [](Environment& e) { e.no_color = "1"; }), false,
         Depth::Mono, Depth::None, Palette::Pc, ""},
        {"NO_COLOR empty",
         with(env("xterm-256color", kXterm256), [](Environment& e) { e.no_color = ""; }), false,
         Depth::Indexed, Depth::Indexed, Palette::Pc, ""},
        {"--kontrast, 256",
         with(env("xterm-256color", kXterm256), [](Environment& e) { e.contrast_asked = true; }),
         false, Depth::Indexed, Depth::Indexed, Palette::Contrast, ""},
        {"PROZENT_KONTRAST, direct",
         with(env("xterm-256color", kXterm256),
              [](Environment& e) {
                  e.contrast_variable = "1";
                  // Direct must win over the 256 colours of terminfo with the contrast palette as
                  // well.
                  e.colorterm = "truecolor";
              }),
         false, Depth::Direct, Depth::Direct, Palette::Contrast, ""},
        {"PROZENT_KONTRAST empty",
         with(env("xterm-256color", kXterm256), [](Environment& e) { e.contrast_variable = ""; }),
         false, Depth::Indexed, Depth::Indexed, Palette::Pc, ""},
        {"--kontrast, 8 colours",
         with(env("linux", kLinux), [](Environment& e) { e.contrast_asked = true; }), false,
         Depth::Mono, Depth::Mono, Palette::Contrast, ""},
        {"NO_COLOR over --kontrast",
         with(env("xterm-256color", kXterm256),
              [](Environment& e) {
                  e.contrast_asked = true;
                  // NO_COLOR settles the depths only: the palette is still expected to be
                  // Contrast, though the same terminal without NO_COLOR would get Indexed.
                  e.no_color = "1";
              }),
         false, Depth::Mono, Depth::None, Palette::Contrast, ""},
        {"--zeilen",
         with(env("xterm-256color", kXterm256), [](Environment& e) { e.lines_asked = true; }), true,
         Depth::Indexed, Depth::Indexed, Palette::Pc, "Zeilenmodus, gewählt mit --zeilen."},
        {"PROZENT_ZEILEN",
         with(env("xterm", kXterm), [](Environment& e) { e.lines_variable = "1"; }), true,
         Depth::Ansi8, Depth::Ansi8, Palette::Pc, "Zeilenmodus, gewählt mit PROZENT_ZEILEN."},
        {"PROZENT_ZEILEN empty",
         with(env("xterm", kXterm), [](Environment& e) { e.lines_variable = ""; }), false,
         Depth::Ansi8, Depth::Ansi8, Palette::Pc, ""},
        {"TERM unset", env(std::nullopt, std::nullopt), true, Depth::Ansi16, Depth::None,
         Palette::Pc, "Zeilenmodus, weil TERM nicht gesetzt ist."},
        {"TERM empty", env("", std::nullopt), true, Depth::Ansi16, Depth::None, Palette::Pc,
         "Zeilenmodus, weil TERM nicht gesetzt ist."},
        {"dumb", env("dumb", std::nullopt), true, Depth::Ansi16, Depth::None, Palette::Pc,
         "Zeilenmodus, weil TERM=dumb keine Cursorsteuerung hat."},
        {"45 columns", with(env("xterm-256color", kXterm256), [](Environment& e) { e.width = 45; }),
         true, Depth::Indexed, Depth::Indexed, Palette::Pc,
         "Zeilenmodus, weil das Terminal nur 45 x 25 Zeichen groß ist."},
        {"80 x 24", with(env("xterm", kXterm), [](Environment& e) { e.height = 24; }), false,
         Depth::Ansi8, Depth::Ansi8, Palette::Pc, ""},
        {"80 x 23", with(env("xterm", kXterm), [](Environment& e) { e.height = 23; }), true,
         Depth::Ansi8, Depth::Ansi8, Palette::Pc,
         "Zeilenmodus, weil das Terminal nur 80 x 23 Zeichen groß ist."},
        {"a size nobody tells",
         with(env("xterm", kXterm), [](Environment& e) { e.width = e.height = 0; }), false,
         Depth::Ansi8, Depth::Ansi8, Palette::Pc, ""},
    };
    for (const Case& c : cases) {
        const Mode mode = decide_mode(c.environment);
        EXPECT_EQ(mode.lines, c.lines) << c.name;
        EXPECT_EQ(mode.screen_depth, c.screen) << c.name;
        EXPECT_EQ(mode.line_depth, c.line) << c.name;
        EXPECT_EQ(mode.palette, c.palette) << c.name;
        // Only the start is compared, so the sentence may go on after it. Every string starts with
        // "", so for the screen rows this check proves nothing, and the next one has to.
        EXPECT_TRUE(mode.why.starts_with(c.why)) << c.name << ": " << mode.why;
        // A reason is given exactly when the line mode is chosen.
        EXPECT_EQ(mode.why.empty(), !c.lines) << c.name;
        // Depends on the terminfo entry alone, not on the mode: "kitty" gets the full screen and
        // is still not a known terminal.
        EXPECT_EQ(mode.known_terminal, c.environment.terminfo.has_value()) << c.name;
    }
}

} // namespace
} // namespace prozent
