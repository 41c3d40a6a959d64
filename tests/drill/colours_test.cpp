// The drill's colours: the pairs of text and ground its screens show, which the terminal's
// choice of 256-colour entries relies on, and what the contrast palette promises them.
#include "console/palette.hpp"
#include "drill/drill.hpp"
#include "support/learner.hpp"
#include "support/virtual_console.hpp"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace prozent {
namespace {

using testing::Learner;
using testing::VirtualConsole;

// Every pair of text colour and ground written in text, over a whole drill that passes
// every screen: the hints, a right and a wrong answer, the evaluation, j, another series, n.
std::set<std::pair<int, int>> pairs_written() {
    VirtualConsole vc;
    std::set<std::pair<int, int>> written;
    std::uint64_t from = 0;
    vc.display.hook = [&](const Screen& screen) {
        for (const Written& w : screen.written_since(from)) {
            for (const Cell& cell : w.cells) {
                if (cell.ch != U' ') written.insert({cell.fg, ground_of(cell)});
            }
        }
    };
    Learner learner(vc);
    learner.line("Ayşe").line("x").enter().line("2").right().wrong().key('j');
    learner.line("1").wrong().key('n');
    DrillState s;
    EXPECT_EQ(run_drill(vc.con, s), 0);
    return written;
}

TEST(Colours, TheShownPairsAreThoseTheDrillWrites) {
    std::set<std::pair<int, int>> table;
    for (const ShownPair& pair : kShownPairs) table.insert({pair.fg, pair.ground});
    EXPECT_EQ(pairs_written(), table);
}

TEST(Colours, ContrastsAsWcagComputesThem) {
    struct Case {
        Rgb a, b;
        double ratio;
    };
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},    {{255, 255, 255}, {255, 255, 255}, 1.0},
        {kPcColours[14], kPcColours[6], 4.91}, // the evaluation
        {kPcColours[10], kPcColours[3], 2.16}, // the hint lines
        {kPcColours[7], kPcColours[3], 1.23},  // the level
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(contrast(c.a, c.b), c.ratio, 0.005);
        EXPECT_DOUBLE_EQ(contrast(c.a, c.b), contrast(c.b, c.a));
    }
}

// The contrast palette's promise, for every text colour on every ground but its own.
TEST(Colours, EveryPairOfTheContrastPaletteReachesFourAndAHalf) {
    for (int ground = 0; ground < 16; ++ground) {
        for (int fg = 0; fg < 16; ++fg) {
            if (fg == ground) continue;
            const Colours c = colours_in(Palette::Contrast, fg, ground);
            EXPECT_GE(contrast(c.text, c.ground), 4.5) << fg << " on " << ground;
        }
    }
}

} // namespace
} // namespace prozent
