// The one colour writer: what each depth sends for each of the drill's colours, the looks
// without colour, and the 256-colour entries chosen for both palettes.
#include "console/palette.hpp"
#include "drill/drill.hpp"
#include "support/learner.hpp"
#include "support/virtual_console.hpp"
#include "terminal/colours.hpp"
#include "terminal/renderer.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace prozent {
namespace {

Cell cell(int fg, int bg, bool bright_bg = false, char32_t ch = U'x') {
    return Cell{ch, static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg), bright_bg};
}

// The SGR that sets a cell's look on a terminal in an unknown state.
std::string sgr(Depth depth, const Cell& c, Palette palette = Palette::Pc) {
    const ColourWriter colours(depth, palette);
    std::string out;
    colours.change(std::nullopt, colours.look(c), out);
    return out;
}

// The PC's colours in the ANSI numbers of the same names, as text and as grounds.
constexpr int kAnsiText[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
constexpr const char* kRgb[16] = {"0;0;0",     "0;0;170",    "0;170;0",    "0;170;170",
                                  "170;0;0",   "170;0;170",  "170;85;0",   "170;170;170",
                                  "85;85;85",  "85;85;255",  "85;255;85",  "85;255;255",
                                  "255;85;85", "255;85;255", "255;255;85", "255;255;255"};

TEST(ColourWriter, EachOfTheSixteenColoursAtEachDepth) {
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        const int ansi = kAnsiText[n];
        const std::string text = std::to_string(ansi);
        // As text on black, and as the ground of white text (8..15 with the bright flag).
        const Cell on_black = cell(n, 0);
        const Cell under_white = cell(15, n % 8, n >= 8);
        EXPECT_EQ(sgr(Depth::Ansi16, on_black), "\x1b[0;" + text + ";40m");
        EXPECT_EQ(sgr(Depth::Ansi16, under_white), "\x1b[0;97;" + std::to_string(ansi + 10) + "m");
        // Eight colours: bright text in bold, no bright grounds.
        EXPECT_EQ(sgr(Depth::Ansi8, on_black), std::string("\x1b[0;") + (n >= 8 ? "1;" : "") +
                                                   std::to_string(30 + (ansi % 10)) + ";40m");
        EXPECT_EQ(sgr(Depth::Ansi8, under_white),
                  "\x1b[0;1;37;" + std::to_string(40 + (ansi % 10)) + "m");
        EXPECT_EQ(sgr(Depth::Direct, on_black),
                  std::string("\x1b[0;38;2;") + kRgb[n] + ";48;2;0;0;0m");
        EXPECT_EQ(sgr(Depth::Direct, under_white),
                  std::string("\x1b[0;38;2;255;255;255;48;2;") + kRgb[n] + "m");
        // None sends nothing; Mono no colour at all.
        EXPECT_EQ(sgr(Depth::None, on_black), "");
        const std::string mono = sgr(Depth::Mono, under_white);
        EXPECT_EQ(mono.find('3'), std::string::npos) << mono;
    }
}

TEST(ColourWriter, TheEvaluationAtEachDepth) {
    const Cell evaluation = cell(14, 6); // yellow on brown
    const struct {
        Depth depth;
        Palette palette;
        const char* sgr;
    } cases[] = {
        {Depth::Ansi16, Palette::Pc, "\x1b[0;93;43m"},
        {Depth::Ansi8, Palette::Pc, "\x1b[0;1;33;43m"},
        {Depth::Indexed, Palette::Pc, "\x1b[0;38;5;227;48;5;94m"},
        {Depth::Direct, Palette::Pc, "\x1b[0;38;2;255;255;85;48;2;170;85;0m"},
        {Depth::Direct, Palette::Contrast, "\x1b[0;38;2;255;255;85;48;2;102;51;0m"},
        {Depth::Mono, Palette::Pc, "\x1b[0;1m"},
        {Depth::None, Palette::Pc, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sgr(c.depth, evaluation, c.palette), c.sgr) << static_cast<int>(c.depth);
    }
}

TEST(ColourWriter, FromAKnownLookOnlyWhatChanges) {
    const ColourWriter colours(Depth::Ansi8);
    const Look white_on_cyan = colours.look(cell(15, 3));
    const struct {
        Cell to;
        const char* sgr;
    } cases[] = {
        {cell(15, 3), ""},              // the same
        {cell(15, 5), "\x1b[45m"},      // the ground alone
        {cell(7, 3), "\x1b[22m"},       // bright to plain grey: bold off
        {cell(10, 3), "\x1b[32m"},      // another bright colour
        {cell(1, 6), "\x1b[22;34;43m"}, // all of it
    };
    for (const auto& c : cases) {
        std::string out;
        colours.change(white_on_cyan, colours.look(c.to), out);
        EXPECT_EQ(out, c.sgr);
    }
    const ColourWriter mono(Depth::Mono);
    std::string out;
    mono.change(mono.look(cell(15, 5)), mono.look(cell(15, 4, false, U' ')), out);
    EXPECT_EQ(out, "\x1b[4;27m"); // from the task window into the entry field
}

// Without colour the screen's parts stay apart: windows, prompts and a head in reverse
// video, the entry field underlined within them, marked text in bold.
TEST(ColourWriter, PartsToldApartWithoutColour) {
    const struct {
        const char* part;
        Cell cell;
        bool bold, underline, reverse;
    } cases[] = {
        {"text of the drill window", cell(15, 3), false, false, false},
        {"a hint line", cell(10, 3), true, false, false},
        {"the kind of task in the title", cell(4, 3, true), true, false, true},
        {"the level", cell(7, 3), false, false, false},
        {"a prompt for Enter", cell(8, 7), false, false, true},
        {"the task line", cell(15, 5), false, false, true},
        {"the entry field, blank", cell(15, 4, false, U' '), false, true, false},
        {"an answer typed", cell(15, 4), false, true, false},
        {"a right answer", cell(15, 2), false, false, false},
        {"a wrong answer's head", cell(15, 4, true), false, false, true},
        {"the worked solution's frame", cell(15, 4, true, U' '), false, false, true},
        {"the worked solution", cell(14, 1), true, false, false},
        {"the star bar", cell(3, 1), true, false, false},
        {"the evaluation", cell(14, 6), true, false, false},
        {"the working time", cell(1, 6), true, false, false},
        {"the farewell", cell(15, 5), false, false, true},
    };
    for (const auto& c : cases) {
        const Look look = mono_look(c.cell);
        EXPECT_EQ(look.text, TermColour{}) << c.part;
        EXPECT_EQ(look.ground, TermColour{}) << c.part;
        EXPECT_EQ(look.bold, c.bold) << c.part;
        EXPECT_EQ(look.underline, c.underline) << c.part;
        EXPECT_EQ(look.reverse, c.reverse) << c.part;
    }
}

// A whole drill drawn without colour: the terminal is told attributes, never a colour.
TEST(ColourWriter, WithoutColourNothingButTheTerminalsOwnColours) {
    testing::VirtualConsole vc;
    Renderer renderer({Depth::Mono, Palette::Pc, true, encode_utf8});
    std::string out;
    vc.display.hook = [&](const Screen& screen) { renderer.update(screen, out); };
    testing::Learner learner(vc);
    learner.line("Ayşe").enter().line("2").right().wrong().key('n');
    DrillState s;
    EXPECT_EQ(run_drill(vc.con, s), 0);
    for (std::size_t at = out.find("\x1b["); at != std::string::npos;
         at = out.find("\x1b[", at + 1)) {
        const std::size_t end = out.find_first_not_of("0123456789;", at + 2);
        if (out[end] != 'm') continue;
        std::string params = out.substr(at + 2, end - at - 2) + ";";
        for (std::size_t from = 0, to = 0; (to = params.find(';', from)) != std::string::npos;
             from = to + 1) {
            const std::string p = params.substr(from, to - from);
            EXPECT_TRUE(p == "0" || p == "1" || p == "4" || p == "7" || p == "22" || p == "24" ||
                        p == "27")
                << "SGR parameter " << p;
        }
    }
}

double hue(Rgb c) {
    const double r = c.r, g = c.g, b = c.b;
    const double hi = std::max({r, g, b}), span = hi - std::min({r, g, b});
    const double h = hi == r   ? std::fmod((g - b) / span + 6, 6)
                     : hi == g ? (b - r) / span + 2
                               : (r - g) / span + 4;
    return h * 60;
}

// The hue an entry turned from its colour by, in degrees; 0 between greys, 360 between a
// grey and a colour.
double turn(Rgb colour, Rgb entry) {
    const bool grey = colour.r == colour.g && colour.g == colour.b;
    const bool grey_entry = entry.r == entry.g && entry.g == entry.b;
    if (grey || grey_entry) return grey == grey_entry ? 0 : 360;
    const double d = std::abs(hue(colour) - hue(entry));
    return std::min(d, 360 - d);
}

// In 256 colours every text the drill shows keeps its hue, its side of the ground and its
// contrast on the page: the PC palette's own (the evaluation 4.9 : 1), 4.5 : 1 at least in
// the contrast palette. Only the contrast palette's brown, darker than any brown of the
// cube, may turn further.
TEST(IndexedColours, EveryShownPairKeepsItsHueAndContrast) {
    for (const Palette palette : {Palette::Pc, Palette::Contrast}) {
        SCOPED_TRACE(palette == Palette::Pc ? "PC" : "contrast");
        const IndexedColours chosen = indexed_colours(palette);
        for (const ShownPair& pair : kShownPairs) {
            const Colours want = colours_in(palette, pair.fg, pair.ground);
            const Rgb text = indexed_rgb(chosen.texts[pair.fg][pair.ground]);
            const Rgb ground = indexed_rgb(chosen.grounds[pair.ground]);
            SCOPED_TRACE(std::to_string(pair.fg) + " on " + std::to_string(pair.ground));
            EXPECT_GE(chosen.grounds[pair.ground], 16);
            EXPECT_GE(chosen.texts[pair.fg][pair.ground], 16);
            EXPECT_LE(turn(want.text, text), 15);
            EXPECT_LE(turn(want.ground, ground), palette == Palette::Pc ? 15 : 30);
            EXPECT_EQ(luminance(text) > luminance(ground),
                      luminance(want.text) > luminance(want.ground));
            const double wanted = contrast(want.text, want.ground);
            EXPECT_GE(contrast(text, ground),
                      palette == Palette::Pc ? wanted : std::min(wanted, 4.5));
        }
    }
}

TEST(IndexedColours, TheCubeAndTheGreyRamp) {
    EXPECT_EQ(indexed_rgb(16), (Rgb{0, 0, 0}));
    EXPECT_EQ(indexed_rgb(94), (Rgb{0x87, 0x5F, 0x00}));
    EXPECT_EQ(indexed_rgb(231), (Rgb{255, 255, 255}));
    EXPECT_EQ(indexed_rgb(232), (Rgb{8, 8, 8}));
    EXPECT_EQ(indexed_rgb(255), (Rgb{238, 238, 238}));
}

} // namespace
} // namespace prozent
