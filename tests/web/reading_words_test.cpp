// The reading form as the page gets it, a word a row (web/reading_words.hpp): the kind,
// the ground and the columns the row is read in, from real screens.
#include "drill/drill.hpp"
#include "exercise/exercise.hpp"
#include "support/virtual_console.hpp"
#include "web/reading_words.hpp"

#include <gtest/gtest.h>

namespace prozent {
namespace {

using testing::OutOfKeys;
using testing::VirtualConsole;

struct Word {
    int kind, ground, first, last;
};

Word unpack(std::uint32_t word) {
    return {static_cast<int>(word & 3U), static_cast<int>((word >> 2) & 15U),
            static_cast<int>((word >> 8) & 255U), static_cast<int>((word >> 16) & 255U)};
}

TEST(ReadingWords, RowsOfATaskAndAWorkedSolution) {
    VirtualConsole vc;
    DrillState s;
    s.VORNAME.assign(U"Anna");
    EXPECT_THROW(AUFGABE(vc.con, s), OutOfKeys); // at the answer
    ReadingWords words = reading_words(vc.screen());
    struct Case {
        int row;
        Word want;
    };
    const Case task[] = {
        {1, {0, 0, 1, 0}},    // black above the window: blank
        {6, {2, 3, 5, 76}},   // the hint, on cyan
        {20, {2, 5, 11, 41}}, // the prompt and the red entry field, on magenta
    };
    for (const Case& c : task) {
        const Word got = unpack(words[c.row - 1]);
        EXPECT_EQ(got.kind, c.want.kind) << c.row;
        EXPECT_EQ(got.ground, c.want.ground) << c.row;
        if (c.want.kind == 0) continue;
        EXPECT_EQ(got.first, c.want.first) << c.row;
        EXPECT_EQ(got.last, c.want.last) << c.row;
    }

    EXPECT_THROW(FALSCH(vc.con, s, 46, 26), OutOfKeys); // at the Enter prompt
    words = reading_words(vc.screen());
    for (int y = 3; y <= 22; ++y) EXPECT_EQ(unpack(words[y - 1]).kind, 3) << y; // the block
    const Word bar = unpack(words[22]);
    EXPECT_EQ(bar.kind, 1); // the star bar: decoration, where its stars are
    EXPECT_EQ(bar.ground, 1);
    EXPECT_EQ(bar.first, 10);
    EXPECT_EQ(bar.last, 70);
}

} // namespace
} // namespace prozent
