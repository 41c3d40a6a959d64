// The drill's colours as a learner sees them in a terminal: a whole drill in the whole
// screen and in lines, for each kind of terminal, and at every screen the contrast of every
// text against its ground, worked out from the colours the terminal shows (in the themes of
// common terminals where the program sends colour numbers).
#include "console/palette.hpp"
#include "drill_screens.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace pty_harness {
namespace {

using prozent::Rgb;
using prozent::TermColour;
using namespace std::chrono_literals;

// What a terminal paints for the 16 colour numbers and for its default colours.
struct Theme {
    const char* name;
    // Indexed by ANSI number, where 1 is red and 4 is blue; the PC numbers in a cell's fg and bg
    // have those two the other way round, so they must not index this array.
    std::array<Rgb, 16> ansi;
    // Used where a cell sets no colour of its own, so these two decide how text without colour
    // reads.
    Rgb text, ground;
    bool bold_is_bright; // bold text in colours 0..7 shows in 8..15
};

// Splits 0xRRGGBB by shifting and keeping eight bits each time: 0xAA5500 gives 170, 85, 0. The
// shift binds tighter than the mask, so the middle part needs no parentheses.
constexpr Rgb rgb(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8 & 0xFF),
            static_cast<std::uint8_t>(v & 0xFF)};
}

// Dark text on a light ground by default, the opposite of the next theme, so the pair tests
// default colours both ways round.
const Theme kXterm{"xterm",
                   {rgb(0x000000), rgb(0xCD0000), rgb(0x00CD00), rgb(0xCDCD00), rgb(0x0000EE),
                    rgb(0xCD00CD), rgb(0x00CDCD), rgb(0xE5E5E5), rgb(0x7F7F7F), rgb(0xFF0000),
                    rgb(0x00FF00), rgb(0xFFFF00), rgb(0x5C5CFF), rgb(0xFF00FF), rgb(0x00FFFF),
                    rgb(0xFFFFFF)},
                   rgb(0x000000),
                   rgb(0xFFFFFF),
                   false};
const Theme kVte{"VTE (Tango)",
                 {rgb(0x2E3436), rgb(0xCC0000), rgb(0x4E9A06), rgb(0xC4A000), rgb(0x3465A4),
                  rgb(0x75507B), rgb(0x06989A), rgb(0xD3D7CF), rgb(0x555753), rgb(0xEF2929),
                  rgb(0x8AE234), rgb(0xFCE94F), rgb(0x729FCF), rgb(0xAD7FA8), rgb(0x34E2E2),
                  rgb(0xEEEEEC)},
                 rgb(0xD3D7CF),
                 rgb(0x2E3436),
                 false};
// The Linux console: the VGA's colours, the PC's, in ANSI order.
const Theme kLinux{"Linux console",
                   {rgb(0x000000), rgb(0xAA0000), rgb(0x00AA00), rgb(0xAA5500), rgb(0x0000AA),
                    rgb(0xAA00AA), rgb(0x00AAAA), rgb(0xAAAAAA), rgb(0x555555), rgb(0xFF5555),
                    rgb(0x55FF55), rgb(0xFFFF55), rgb(0x5555FF), rgb(0xFF55FF), rgb(0x55FFFF),
                    rgb(0xFFFFFF)},
                   rgb(0xAAAAAA),
                   rgb(0x000000),
                   true};

// Turns a cell's colour into what this theme paints. The flag `text` picks between the two default
// colours and also limits brightening by bold to text; grounds are asked for with both flags
// false.
Rgb shown_rgb(const TermColour& c, bool text, bool bold, const Theme& theme) {
    switch (c.kind) {
    case TermColour::Kind::Default:
        return text ? theme.text : theme.ground;
    case TermColour::Kind::Ansi:
        // Bold number 3 becomes 11 on the Linux console, so brown 0xAA5500 shows as yellow
        // 0xFFFF55; in the xterm theme it stays 0xCDCD00. The value is used as an index unchecked
        // and must lie in 0..15.
        return theme
            .ansi[c.value < 8 && text && bold && theme.bold_is_bright ? c.value + 8 : c.value];
    // Indexed and direct colours take nothing from the theme, so they come out the same in each
    // one.
    case TermColour::Kind::Indexed:
        return prozent::indexed_rgb(static_cast<int>(c.value));
    case TermColour::Kind::Rgb:
        return rgb(c.value);
    }
    return {};
}

// Cells whose text and ground are both the terminal's defaults are held to 4.5 : 1 under either
// value.
enum class Wanted {
    AsOnThePage,  // every text at least at its contrast in the PC palette
    FourAndAHalf, // every text at 4.5 : 1 at least
};

struct ColourCase {
    const char* name;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }
    const char* term;
    // Optional, so that a case can tell a variable without a value from one set to some text.
    std::optional<std::string> colorterm, no_color;
    bool contrast;
    bool lines;
    // One run of the program is judged in each of these, since the theme only changes how the same
    // cells are painted.
    std::vector<const Theme*> themes;
    Wanted wanted;
};

// Every text cell of the terminal against its ground, in each theme.
::testing::AssertionResult readable(const Session& s, const ColourCase& c, const char* screen) {
    // Stops at the first cell that falls short. A screen of blanks passes, so callers must first
    // wait until the expected text has arrived.
    for (const Theme* theme : c.themes) {
        for (int row = 1; row <= s.rows(); ++row) {
            for (int column = 1; column <= s.columns(); ++column) {
                const CellView cell = s.cell(column, row);
                if (cell.ch == U' ') continue;
                Rgb text = shown_rgb(cell.text, true, cell.bold, *theme);
                Rgb ground = shown_rgb(cell.ground, false, false, *theme);
                // Swapped only after defaults and bold are resolved: bold brightens the text
                // colour first, and in reverse video that brighter colour then becomes the ground.
                if (cell.reverse) std::swap(text, ground);
                const double ratio = prozent::contrast(text, ground);
                // The page's contrast for the PC colours the cell stands for; the terminal's
                // own colours (the line mode's own lines) and the contrast mode at 4.5 : 1.
                double wanted = 4.5;
                // Both halves must be default. A cell with just one default colour still has to
                // stand for a PC pair below.
                const bool own = cell.text.kind == TermColour::Kind::Default &&
                                 cell.ground.kind == TermColour::Kind::Default;
                if (c.wanted == Wanted::AsOnThePage && !own) {
                    // A negative number means no PC colour matched; it has to be caught here,
                    // before both numbers index the PC palette.
                    if (cell.fg < 0 || cell.bg < 0) {
                        return ::testing::AssertionFailure() << screen << ": cell " << column << ","
                                                             << row << " is in no PC colour\n"
                                                             << s.screen_text();
                    }
                    // Where bold stands for bright, the cell holds the low number and the bold
                    // flag apart: 6 in bold means the PC's yellow, 14. Without this the wanted
                    // contrast would be worked out for brown text.
                    const int fg =
                        cell.fg < 8 && cell.bold && theme->bold_is_bright ? cell.fg + 8 : cell.fg;
                    // This can be stricter or looser than 4.5: yellow on brown (14 on 6) wants
                    // about 4.9 : 1, dark grey on light grey (8 on 7) only about 3.2 : 1.
                    wanted =
                        prozent::contrast(prozent::kPcColours[fg], prozent::kPcColours[cell.bg]);
                }
                // The small allowance lets a ratio equal to the wanted one pass in spite of
                // floating-point rounding.
                if (ratio < wanted - 1e-9) {
                    return ::testing::AssertionFailure()
                           << screen << ", " << theme->name << ": '" << cell.utf8() << "' at "
                           << column << "," << row << " stands at " << ratio << " : 1, wanted "
                           << wanted << "\n"
                           << s.screen_text();
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

class Colours : public ::testing::TestWithParam<ColourCase> {};

// A whole drill: a right and a wrong answer, the evaluation, j, one more task, n.
TEST_P(Colours, EveryTextReadableOnEveryScreen) {
    const ColourCase& c = GetParam();
    Options options = drill_options();
    options.set_env("TERM", c.term);
    options.set_env("COLORTERM", c.colorterm);
    options.set_env("NO_COLOR", c.no_color);
    // Leaves the choice of palette to the case's own flag, whatever the environment of the test
    // run holds.
    options.set_env("PROZENT_KONTRAST", std::nullopt);
    if (c.contrast) options.args.emplace_back("--kontrast");
    if (c.lines) options.args.emplace_back("--zeilen");
    Session s(options);
    // In lines every key wait ends with the text that asks; the whole screen shows it.
    const auto waits = [&](int column, int row, const std::string& text, const std::string& ask) {
        // The whole screen is matched by position and `text`, the line mode by `ask` alone; column
        // and row count for nothing there.
        if (!c.lines) return s.wait_for_text(column, row, text, 30s);
        // Matching the end of the transcript means the program has written nothing since it asked.
        // Both sides have their blanks folded, so "Vorname:" matches output ending in "Vorname: ".
        return s.wait_until(
            [&] { return read_as_text(s.output()).ends_with(one_blank(ask) + " "); }, 30s);
    };
    // Searches each row, because in line mode the task line has no fixed place. The five dots
    // after "sind" mark the result as the value sought.
    const auto task_on_screen = [&](Task& task) {
        for (int row = 1; row <= s.rows(); ++row) {
            const std::string line = s.row_text(row);
            const std::size_t at = line.find(" % von ");
            if (at != std::string::npos && line.find("kg sind.....") != std::string::npos) {
                // Steps back to the blank before the percentage, so that anything earlier in the
                // row is skipped. In "  25 % von 300 kg", `at` is 4 and `from` is 1, and scanning
                // starts at "25".
                const std::size_t from = line.find_last_of(' ', at - 1);
                if (std::sscanf(line.c_str() + (from == std::string::npos ? 0 : from + 1),
                                "%d %% von %d kg", &task.p, &task.G) == 2) {
                    return true;
                }
            }
        }
        return false;
    };

    ASSERT_TRUE(waits(12, 18, "Vorname: ", "Vorname:")) << s.screen_text();
    EXPECT_TRUE(readable(s, c, "title"));
    s.type("Ayşe\r");
    ASSERT_TRUE(waits(12, 24, " Weiter mit <ENTER>", "Weiter mit <ENTER>")) << s.screen_text();
    EXPECT_TRUE(readable(s, c, "introduction"));
    s.enter();
    const std::string count = "Wieviel Aufgaben möchtest Du lösen ?";
    ASSERT_TRUE(waits(8, 17, count, count)) << s.screen_text();
    EXPECT_TRUE(readable(s, c, "count"));
    s.type("2\r");
    const std::string prompt = "Mein Ergebnis in kg:";
    ASSERT_TRUE(waits(11, 20, prompt, prompt)) << s.screen_text();
    EXPECT_TRUE(readable(s, c, "task"));
    Task task;
    ASSERT_TRUE(task_on_screen(task)) << s.screen_text();
    // For 25 % of 300 kg the answer is 7500 hundredths, typed as "75.00".
    s.type(task.answer() + "\r");
    if (c.lines) {
        ASSERT_TRUE(s.wait_until(
            [&] {
                // The prompt alone would not do: it is the same for both tasks, so the transcript
                // could still end with the first one. The praise shows that the answer has been
                // taken.
                const std::string text = read_as_text(s.output());
                return text.find("Deine Lösung ist richtig.") != std::string::npos &&
                       text.ends_with(prompt + " ");
            },
            30s))
            << s.screen_text();
    } else {
        // The praise is checked before the next prompt is awaited, because the program goes on to
        // the next task without a key press.
        ASSERT_TRUE(s.wait_for_text(12, 16, "Alles klar, Ayşe.", 30s)) << s.screen_text();
        EXPECT_TRUE(readable(s, c, "right"));
        ASSERT_TRUE(s.wait_for_text(11, 20, prompt, 30s)) << s.screen_text();
    }
    // Meant as the wrong answer, so the test relies on the second task's result not being 1.
    s.type("1\r");
    const std::string enter = "Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !";
    // The 40 are bytes, not characters: the cut falls after "um die", just before the blank and
    // the two-byte "Ü", so no character is split.
    ASSERT_TRUE(waits(10, 24, " " + enter.substr(0, 40), enter)) << s.screen_text();
    EXPECT_TRUE(readable(s, c, "worked solution"));
    s.enter();
    const std::string question = "Gib entweder ein  j  oder ein  n  ein !";
    ASSERT_TRUE(waits(12, 23, "Arbeitszeit:", question)) << s.screen_text();
    EXPECT_TRUE(readable(s, c, "evaluation"));
    // A single key without Enter, unlike the answers and the count.
    s.type("j");
    ASSERT_TRUE(waits(8, 17, count, count)) << s.screen_text();
    if (c.lines) {
        EXPECT_NE(read_as_text(s.output()).find(one_blank(question) + " j "), std::string::npos)
            << "the key echoed after its question";
    }
    s.type("1\r");
    ASSERT_TRUE(waits(11, 20, prompt, prompt)) << s.screen_text();
    // Typed ahead in one go: a wrong answer with its Enter, then the Enter that leaves the worked
    // solution.
    s.type("0\r\r");
    ASSERT_TRUE(s.wait_until(
        [&] {
            return c.lines ? read_as_text(s.output()).ends_with(one_blank(question) + " ")
                           : s.text(12, 23, 12) == "Arbeitszeit:";
        },
        30s))
        << s.screen_text();
    s.type("n");
    // Searched for anywhere on the screen, as the farewell's place differs between the whole
    // screen and lines.
    ASSERT_TRUE(
        s.wait_until([&] { return s.screen_text().find("Last Update") != std::string::npos; }, 30s))
        << s.screen_text();
    EXPECT_TRUE(readable(s, c, "farewell"));
    const auto status = s.wait_exit(30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    if (c.lines) {
        EXPECT_NE(read_as_text(s.output()).find(one_blank(question) + " n "), std::string::npos)
            << "the key echoed after its question";
    }
}

const std::vector<const Theme*> kGraphical = {&kXterm, &kVte};

// The cases without colour ask for 4.5 : 1, since default colours stand for no PC pair to compare
// with. The names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Terminals, Colours,
    ::testing::Values(ColourCase{"Xterm256", "xterm-256color", std::nullopt, std::nullopt, false,
                                 false, kGraphical, Wanted::AsOnThePage},
                      ColourCase{"Xterm256Contrast", "xterm-256color", std::nullopt, std::nullopt,
                                 true, false, kGraphical, Wanted::FourAndAHalf},
                      ColourCase{"Truecolor", "xterm-256color", "truecolor", std::nullopt, false,
                                 false, kGraphical, Wanted::AsOnThePage},
                      ColourCase{"TruecolorContrast", "xterm-256color", "truecolor", std::nullopt,
                                 true, false, kGraphical, Wanted::FourAndAHalf},
                      ColourCase{"Linux",
                                 "linux",
                                 std::nullopt,
                                 std::nullopt,
                                 false,
                                 false,
                                 {&kLinux},
                                 Wanted::AsOnThePage},
                      ColourCase{"LinuxContrast",
                                 "linux",
                                 std::nullopt,
                                 std::nullopt,
                                 true,
                                 false,
                                 {&kLinux},
                                 Wanted::FourAndAHalf},
                      ColourCase{"NoColor", "xterm-256color", std::nullopt, "1", true, false,
                                 kGraphical, Wanted::FourAndAHalf},
                      ColourCase{"LinesXterm256", "xterm-256color", std::nullopt, std::nullopt,
                                 false, true, kGraphical, Wanted::AsOnThePage},
                      ColourCase{"LinesTruecolorContrast", "xterm-256color", "truecolor",
                                 std::nullopt, true, true, kGraphical, Wanted::FourAndAHalf},
                      ColourCase{"LinesLinuxContrast",
                                 "linux",
                                 std::nullopt,
                                 std::nullopt,
                                 true,
                                 true,
                                 {&kLinux},
                                 Wanted::FourAndAHalf},
                      ColourCase{"LinesNoColor", "xterm-256color", std::nullopt, "1", false, true,
                                 kGraphical, Wanted::FourAndAHalf}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace pty_harness
