// A whole drill of each other kind of task, on the virtual clock: the title names the
// kind, the tasks and the worked solution are the kind's, all else is as in Typ 1.
#include "drill/drill.hpp"
#include "support/learner.hpp"
#include "support/shown.hpp"
#include "support/virtual_console.hpp"
#include "support/worked_solution.hpp"

#include <gtest/gtest.h>

namespace prozent {
namespace {

using testing::Learner;
using testing::shows_screen;
using testing::Snapshot;
using testing::text_at;
using testing::VirtualConsole;

TEST(KindsRun, EachKindFromTheTitleToTheFarewell) {
    struct Case {
        Kind kind;
        const char* title;
        const char* task;
    };
    const Case cases[] = {{Kind::Grundwert, "Typ 2 - Grundwert gesucht", "task_2"},
                          {Kind::Prozentsatz, "Typ 3 - Prozentsatz gesucht", "task_3"}};
    for (const Case& c : cases) {
        VirtualConsole vc;
        vc.record();
        DrillState s;
        s.kind = c.kind;
        Learner learner(vc);
        learner.line("Anna").enter().line("2").right().wrong().key('n');
        EXPECT_EQ(run_drill(vc.con, s), 0);
        EXPECT_TRUE(learner.done());
        EXPECT_EQ(s.KORREKT, 1);
        EXPECT_EQ(s.FEHLER, 1);

        // The title line where Typ 1's stands, in its colours; the name asked for after the
        // title's 2 seconds, as in Typ 1.
        const auto asked =
            std::find_if(vc.snapshots.begin(), vc.snapshots.end(), [](const auto& sn) {
                return text_at(sn.screen, 12, 18, 9) == "Vorname: ";
            });
        ASSERT_NE(asked, vc.snapshots.end());
        EXPECT_EQ(asked->at, 2000u);
        EXPECT_TRUE(shows_screen(asked->screen, "title_line", {{"title", c.title}})) << c.title;
        const std::string title = " " + std::string(c.title) + " ";
        EXPECT_EQ(text_at(asked->screen, 28, 8, static_cast<int>(title.size())), title);

        // Each task as its kind shows it, waiting in the entry field; the second one's worked
        // solution as the learner sees it when the Enter prompt has come.
        int tasks = 0;
        bool was_waiting = false;
        const Snapshot* solution = nullptr;
        for (const Snapshot& shown : vc.snapshots) {
            const bool waiting = shown.screen.cursor_x() == 33 && shown.screen.cursor_y() == 20 &&
                                 text_at(shown.screen, 33, 20, 9) == "         ";
            if (waiting && !was_waiting) {
                const testing::TaskOnScreen task = testing::task_on_screen(shown.screen);
                EXPECT_EQ(task.kind, static_cast<int>(c.kind)) << c.title;
                EXPECT_TRUE(
                    shows_screen(shown.screen, c.task, testing::task_values(task.p, task.g)))
                    << c.title;
                ++tasks;
            }
            was_waiting = waiting;
            if (text_at(shown.screen, 10, 24, 8) == " Drücke ") solution = &shown;
        }
        EXPECT_EQ(tasks, 2) << c.title;
        ASSERT_NE(solution, nullptr);
        EXPECT_TRUE(shows_screen(solution->screen,
                                 testing::worked_solution_screen(static_cast<int>(c.kind)),
                                 testing::task_values(s.OPERATOR1, s.OPERATOR2)))
            << c.title;
        EXPECT_TRUE(shows_screen(solution->screen, "enter_prompt", {}));

        // The evaluation and the farewell as ever.
        const auto evaluated =
            std::find_if(vc.snapshots.begin(), vc.snapshots.end(), [](const auto& sn) {
                return text_at(sn.screen, 12, 10, 48) ==
                       "Von den 2 Aufgaben waren 1 richtig und 1 falsch.";
            });
        EXPECT_NE(evaluated, vc.snapshots.end());
        EXPECT_NE(std::find_if(vc.snapshots.begin(), vc.snapshots.end(),
                               [](const auto& sn) {
                                   return text_at(sn.screen, 26, 21, 36) ==
                                          "Tschüss ,Anna  bis zum nächsten Mal.";
                               }),
                  vc.snapshots.end());
    }
}

} // namespace
} // namespace prozent
