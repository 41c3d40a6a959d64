// The pauses on one chain of deadlines, by the rules of each front end. The page's: the
// title's two seconds from the paint of its first screen, however late the drill starts;
// animations on one chain of deadlines; a fresh start after a key. The terminal's: a
// chain kept to its deadlines while each pause starts soon after the last one's.
#include "console/pause_chain.hpp"
#include "terminal/terminal.hpp"
#include "web/page_pauses.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace prozent {
namespace {

// The title: ten rows 0.1 s apart, then two steps of half a second.
const std::vector<int> kTitle = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 500, 500};

struct Wakes {
    std::vector<double> wakes; // when each pause ended
    double smallest_step;      // the shortest time between two wakes
};

// The drill asking for `pauses` from `start`, each after `work` ms of drawing, the page
// waking it `late` ms after each deadline.
Wakes run(PauseChain& chain, double start, const std::vector<int>& pauses, double work = 1,
          double late = 0) {
    Wakes r{{}, 1e9};
    double now = start;
    for (const int ms : pauses) {
        now = std::max(now, chain.due(ms, now) + late);
        chain.woke(now);
        if (!r.wakes.empty()) r.smallest_step = std::min(r.smallest_step, now - r.wakes.back());
        r.wakes.push_back(now);
        now += work;
    }
    return r;
}

TEST(PauseChain, TheTitleLastsItsTwoSecondsFromItsPaintHoweverLateTheDrillStarts) {
    struct Case {
        double start; // when the drill asks for its first pause, the paint at 1000
        double end;   // when the title's last pause ends
        double work;  // ms the drill draws after each pause
    };
    const Case cases[] = {
        {1000, 3000, 1}, // at once
        {1090, 3000, 1}, // within its first pause
        {1250, 3000, 1}, // 150 ms late: made up on the half-second steps
        {1600, 3000, 1}, // 500 ms late: all of both made up, half of each
        {1800, 3200, 1}, // later still: what half of each cannot make up shows
        // A slow device: drawing a step takes tens of milliseconds, and the drill starts
        // 300 ms late. The drawing does not add up, and the start is made up.
        {1300, 3000, 40},
    };
    for (const Case& c : cases) {
        PauseChain chain(kPagePauses, 1000);
        const Wakes r = run(chain, c.start, kTitle, c.work);
        // (Within the 3 ms the drill spends drawing after its first pause and before the
        // two long ones.)
        EXPECT_NEAR(r.wakes.back(), c.end, 3) << "start " << c.start << ", drawing " << c.work;
        EXPECT_GE(r.smallest_step, 100)
            << "start " << c.start << ", drawing " << c.work << ": the rows keep their steps";
    }
}

TEST(PauseChain, AfterALateStartTheRowsKeepTheirStepsThoughTheFirstDrawingIsSlow) {
    PauseChain chain(kPagePauses, 1000);
    const double first = chain.due(100, 1110); // 10 ms late
    EXPECT_DOUBLE_EQ(first, 1110);
    chain.woke(first);
    // Its first drawing after the pause takes 40 ms: the next row comes a whole step later.
    EXPECT_DOUBLE_EQ(chain.due(100, 1150), 1250);
    chain.woke(1250);
    std::vector<int> rest(kTitle.begin() + 2, kTitle.end());
    const Wakes r = run(chain, 1251, rest);
    EXPECT_GE(r.smallest_step, 100);
    EXPECT_NEAR(r.wakes.back(), 3000, 2) << "the 50 ms lost made up on the long pauses";
}

TEST(PauseChain, ARowWokenMoreThanHalfAStepLateIsMadeUpOnTheLongPauses) {
    PauseChain chain(kPagePauses, 1000);
    std::vector<double> wakes;
    double now = 1000;
    for (std::size_t i = 0; i < kTitle.size(); ++i) {
        const double due = chain.due(kTitle[i], now);
        now = due + (i == 4 ? 90 : 0); // the browser busy for 90 ms once
        chain.woke(now);
        if (!wakes.empty()) {
            EXPECT_GE(now - wakes.back(), 50) << "step " << i;
        }
        wakes.push_back(now);
    }
    EXPECT_DOUBLE_EQ(wakes.back(), 3000);
}

TEST(PauseChain, AFirstPaintReportedLateMovesTheTitlesEndUntilAKeyIsRead) {
    // The page thought it showed the first screen at 1040; the browser tells later that it
    // was seen at 1000: before the first pause, before the second, or during the rows.
    for (const std::size_t told : {0U, 1U, 5U}) {
        PauseChain chain(kPagePauses, 1040);
        double now = 1040;
        for (std::size_t i = 0; i < kTitle.size(); ++i) {
            if (i >= told) chain.seen(1000);
            now = std::max(now, chain.due(kTitle[i], now));
            chain.woke(now);
            now += 1;
        }
        EXPECT_NEAR(now - 1, 3000, 3) << "told before pause " << told;
    }
    PauseChain chain(kPagePauses, 1040);
    run(chain, 1040, kTitle);
    chain.broken();
    chain.seen(1000);
    EXPECT_DOUBLE_EQ(chain.due(500, 9000), 9500) << "after a key read the title is over";
}

TEST(PauseChain, OnlyTheTitlesLongPausesEndAheadByTheLead) {
    // What the drill draws shows 30 ms after its wake.
    PauseChain chain(kPagePauses, 1000);
    std::vector<double> wakes;
    double now = 1000;
    for (const int ms : kTitle) {
        now = std::max(now, chain.due(ms, now, 30));
        chain.woke(now);
        wakes.push_back(now);
        now += 1;
    }
    EXPECT_DOUBLE_EQ(wakes[0], 1100) << "the rows as drawn";
    EXPECT_DOUBLE_EQ(wakes[9], 2001) << "the rows as drawn (1 ms of drawing after the first)";
    EXPECT_DOUBLE_EQ(wakes[10], 2470) << "to show at 2500";
    EXPECT_DOUBLE_EQ(wakes[11], 2970) << "to show at 3000";
    chain.broken();
    EXPECT_DOUBLE_EQ(chain.due(500, 9000, 30), 9500) << "after a key read, as drawn";
}

TEST(PauseChain, AFirstPauseHeldBackInTheBackgroundIsNotMadeUpLater) {
    // The page hidden during the first pause: the browser wakes the drill seconds late.
    PauseChain chain(kPagePauses, 1000);
    EXPECT_DOUBLE_EQ(chain.due(100, 1050), 1100);
    chain.woke(9000);
    const Wakes r = run(chain, 9001, std::vector<int>(kTitle.begin() + 1, kTitle.end()));
    EXPECT_GE(r.smallest_step, 100);
    EXPECT_NEAR(r.wakes.back(), 9001 + 1900, 12) << "the half-second steps whole";
}

TEST(PauseChain, WithoutAPaintThePausesCountFromTheDrillsStart) {
    PauseChain chain(kPagePauses, -1);
    EXPECT_FALSE(chain.from_paint());
    EXPECT_DOUBLE_EQ(run(chain, 5000, kTitle).wakes.back(), 7000);
}

TEST(PauseChain, AWakeALittleLateIsMadeUpByHalfAPauseAtMost) {
    // Each wake 30 ms late: every later pause is cut by those 30 ms, none by more than half.
    PauseChain chain(kPagePauses, -1);
    const Wakes r = run(chain, 0, {88, 88, 88, 88}, 0, 30);
    EXPECT_DOUBLE_EQ(r.wakes[0], 118);
    EXPECT_DOUBLE_EQ(r.wakes[3], 3 * 88 + 118);
    EXPECT_GE(r.smallest_step, 44);

    // A wake far too late (a page in the background): the chain goes on from then.
    PauseChain held(kPagePauses, -1);
    const double first = held.due(100, 0);
    held.woke(first + 400);
    EXPECT_DOUBLE_EQ(held.due(100, first + 401), first + 501);
}

TEST(PauseChain, AKeyReadStartsTheNextPauseAfresh) {
    PauseChain chain(kPagePauses, 1000);
    run(chain, 1250, {100, 100}); // started late: 150 ms behind
    EXPECT_TRUE(chain.from_paint()) << "the title counts from its paint";
    chain.broken();
    EXPECT_FALSE(chain.from_paint()) << "what follows a key read counts from the drill's drawing";
    EXPECT_DOUBLE_EQ(chain.due(500, 9000), 9500) << "nothing left to make up after the key";
    chain.broken();
    EXPECT_DOUBLE_EQ(chain.due(100, 9600), 9700) << "no chain across a key read";
}

// The terminal's chain, step by step: when the drill asks (after its drawing) for a pause
// of how long, whether a key was read before it, and when the pause is to end.
TEST(TerminalPauses, AChainKeepsItsDeadlinesWhileEachPauseStartsSoonAfterTheLast) {
    struct Step {
        double now;
        int ms;
        double due;
        bool key_before = false;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"an animation: the drawing between its steps does not add up",
         {{0, 100, 100}, {103, 100, 200}, {219, 200, 400}}},
        {"a step drawn 20 ms or more after its deadline starts a chain afresh",
         {{0, 100, 100}, {120, 100, 220}, {239, 50, 270}}},
        {"short steps that drawing overtakes keep the chain's deadlines (the next ends at once)",
         {{0, 10, 10}, {25, 10, 20}, {26, 10, 30}, {31, 200, 230}}},
        {"a key read between two pauses: the second counts from now",
         {{0, 100, 100}, {101, 100, 201, true}}},
        {"after a stop the chain is long broken", {{0, 100, 100}, {60'000, 100, 60'100}}},
    };
    for (const Case& c : cases) {
        PauseChain chain(kTerminalPauses);
        for (const Step& step : c.steps) {
            if (step.key_before) chain.broken();
            const double due = chain.due(step.ms, step.now);
            EXPECT_DOUBLE_EQ(due, step.due) << c.name << ", at " << step.now;
            chain.woke(std::max(due, step.now));
        }
    }
}

} // namespace
} // namespace prozent
