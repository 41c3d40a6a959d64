// A pupil who never stops: more tasks than a 16-bit counter can hold, in virtual time.
// Every evaluation on the way must still add up and show the real working time.
#include "drill/drill.hpp"
#include "support/learner.hpp"
#include "support/virtual_console.hpp"

#include <cstdio>
#include <gtest/gtest.h>

namespace prozent {
namespace {

using testing::ScriptedKeyboard;
using testing::text_at;
using testing::VirtualConsole;

// The share is cross-multiplied so that no division rounds it. With 2 right of 3, 200 is below 70
// * 3 = 210 but reaches 60 * 3 = 180, which gives 6 points; below ten percent there are none.
int points_for(long long right, long long worked) {
    const long long share = 100 * right; // compared with thresholds * worked, exactly
    const int thresholds[] = {98, 90, 80, 70, 60, 50, 40, 30, 20, 10};
    for (int i = 0; i < 10; ++i) {
        if (share >= thresholds[i] * worked) return 10 - i;
    }
    return 0;
}

TEST(LongSession, MoreThan65536TasksKeepEveryEvaluationSound) {
    constexpr long long kTasks = 65'540;
    VirtualConsole vc(22, 30, 0); // starts late: the run crosses many midnights
    DrillState s;
    long long asked = 0, right = 0, wrong = 0, evaluations = 0;
    int series = 0;
    std::string trouble;

    vc.keys.line("Anna");
    vc.keys.enter();
    // Called whenever the script has run dry, so it must tell from the screen alone which prompt
    // is waiting. The two prompts with a window of their own are known by its rectangle, the
    // others by their text.
    vc.keys.refill = [&](ScriptedKeyboard& keys) {
        const Screen& screen = vc.screen();
        const Rect window = screen.window();
        if (window == Rect{33, 20, 41, 20}) { // the entry field
            // Tasks 3, 6, 9 and so on are answered wrongly, so both counters keep growing.
            if (++asked % 3 == 0) {
                ++wrong;
                keys.line("0");
            } else {
                ++right;
                keys.line(testing::right_answer(screen));
            }
        } else if (window == Rect{10, 24, 70, 24}) { // under the worked solution
            keys.enter();
        } else if (text_at(screen, 8, 17, 16) == "Wieviel Aufgaben") {
            // Series lengths run from 1 to 10 and start again, 55 tasks a round.
            keys.line(std::to_string(1 + series++ % 10));
        } else if (text_at(screen, 12, 23, 12) == "Arbeitszeit:") {
            ++evaluations;
            // The -1 survives if sscanf finds no number, so an unreadable line fails the
            // comparison below.
            long long worked = -1, r = -1, f = -1, points = -1, minutes = -1, seconds = -1;
            std::sscanf(text_at(screen, 12, 10, 70).c_str(),
                        "Von den %lld Aufgaben waren %lld richtig und %lld falsch.", &worked, &r,
                        &f);
            std::sscanf(text_at(screen, 12, 16, 10).c_str(), "%lld", &points);
            std::sscanf(text_at(screen, 12, 23, 40).c_str(), "Arbeitszeit: %lld min %lld s",
                        &minutes, &seconds);
            // The virtual clock counts milliseconds from 0; 125 elapsed seconds must show as 2 min
            // 5 s.
            const auto elapsed = static_cast<long long>(vc.clock.now() / 1000);
            if (worked != right + wrong || r != right || f != wrong ||
                points != points_for(right, worked) || seconds < 0 || seconds > 59 ||
                minutes * 60 + seconds != elapsed) {
                // Keeps the first mismatch and stops the drill with n, so that later evaluations
                // cannot overwrite it.
                trouble = "evaluation " + std::to_string(evaluations) + ": " +
                          text_at(screen, 12, 10, 60) + " / " + text_at(screen, 12, 16, 10) +
                          " / " + text_at(screen, 12, 23, 30) + " after " +
                          std::to_string(elapsed) + " s";
                keys.key({'n', 0});
                return;
            }
            // The drill can stop only between series, so asked may end a little above kTasks.
            keys.key({asked >= kTasks ? static_cast<unsigned char>('n')
                                      : static_cast<unsigned char>('j'),
                      0});
        }
    };
    EXPECT_EQ(run_drill(vc.con, s), 0);
    EXPECT_EQ(trouble, "");
    EXPECT_GE(asked, kTasks);
    EXPECT_EQ(s.GELOEST, asked);
    EXPECT_EQ(s.KORREKT, right);
    EXPECT_EQ(s.FEHLER, wrong);
    EXPECT_GT(vc.clock.now(), 2ull * 86'400'000); // more than two days of drill
}

} // namespace
} // namespace prozent
