// One complete run of the real program in an 80 x 25 xterm: every screen at its cells
// and in its colours, from the title to the farewell and exit code 0; one of Typ 2, and
// --typ with a kind that is not there.
#include "drill_screens.hpp"

#include <chrono>
#include <cstdio>

namespace pty_harness {
namespace {

using prozent::testing::ScreenValues;

// The learner of this run, as the screens name her.
ScreenValues learner() {
    return {{"name", "Käthe Übel"}, {"stars", std::string(10 + 12, '*')}};
}

// The learner's values and more.
ScreenValues with(ScreenValues more) {
    more.merge(learner());
    return more;
}

void expect_count_dialogue(const Session& s) {
    EXPECT_TRUE(shows_screen(s, "count", learner()));
}

void wait_for_count_prompt(Session& s, std::string_view left_over) {
    ASSERT_TRUE(s.wait_until([&] {
        return s.text(47, 17, static_cast<int>(left_over.size())) == left_over &&
               s.cursor_column() == 47 && s.cursor_row() == 17;
    })) << s.screen_text();
}

// The evaluation screen; the working time must lie between the two bounds (seconds).
void expect_evaluation(const Session& s, int worked, int right, int points, double at_least,
                       double at_most) {
    // Arbeitszeit: <minutes> min <seconds, width 2> s
    int minutes = -1, rest = -1;
    char unit[4] = {};
    ASSERT_EQ(std::sscanf(s.text(12, 23, 30).c_str(), "Arbeitszeit: %d min %d %3s", &minutes, &rest,
                          unit),
              3)
        << s.screen_text();
    char seconds_text[16];
    std::snprintf(seconds_text, sizeof seconds_text, "%2d", rest);
    EXPECT_TRUE(shows_screen(s, "evaluation",
                             with({{"worked", std::to_string(worked)},
                                   {"right", std::to_string(right)},
                                   {"wrong", std::to_string(worked - right)},
                                   {"points", std::to_string(points)},
                                   {"minutes", std::to_string(minutes)},
                                   {"seconds", seconds_text}}),
                             Palette::Sixteen, true));
    EXPECT_STREQ(unit, "s");
    EXPECT_TRUE(rest >= 0 && rest < 60);
    const int seconds = minutes * 60 + rest;
    EXPECT_GE(seconds, static_cast<int>(at_least) - 1);
    EXPECT_LE(seconds, static_cast<int>(at_most) + 1);
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// After n: the farewell, then exit code 0.
void expect_farewell_and_exit(Session& s) {
    WAIT_FOR(s, 3, 24, " Last Update: 26.09.2009");
    EXPECT_TRUE(shows_screen(s, "farewell", learner()));
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value()) << s.screen_text();
    EXPECT_EQ(*status, 0);
}

TEST(CompleteRun, TwoSeriesFromTitleToFarewell) {
    const Clock::time_point before_start = Clock::now();
    Session s(drill_options());
    const Clock::time_point started = Clock::now();

    // Title and name entry.
    WAIT_FOR(s, 12, 18, "Vorname: ");
    EXPECT_TRUE(s.alternate_screen());
    EXPECT_TRUE(shows_screen(s, "title", {}, Palette::Sixteen, true));

    // Escape takes back the whole line, Backspace one character, arrows nothing.
    s.type("Xaver");
    WAIT_FOR(s, 21, 18, "Xaver");
    s.escape();
    WAIT_FOR(s, 21, 18, "     ");
    ASSERT_TRUE(s.wait_until([&] { return s.cursor_column() == 21; }));
    s.type("Ab\x1bKäthe Übelx"); // in one write: Escape and the key after it both count
    WAIT_FOR(s, 21, 18, "Käthe Übelx");
    s.left();
    s.up();
    s.backspace();
    ASSERT_TRUE(s.wait_until([&] { return s.text(21, 18, 11) == "Käthe Übel "; }))
        << s.screen_text();
    EXPECT_TRUE(shows(s, 21, 18, "Käthe Übel", {15, 3}));
    s.enter();

    // Greeting between two star rows of 22, then the introduction.
    WAIT_FOR(s, 8, 6, "* Hallo Käthe Übel ! *");
    WAIT_FOR(s, 12, 24, " Weiter mit <ENTER>  ");
    EXPECT_TRUE(shows_screen(s, "intro", learner(), Palette::Sixteen, true));
    s.enter();

    // The task count: letters are read again in place, 11 draws the dialogue afresh.
    WAIT_FOR(s, 8, 17, "Wieviel Aufgaben möchtest Du lösen ?  ");
    wait_for_count_prompt(s, "");
    EXPECT_TRUE(shows_screen(s, "count", learner(), Palette::Sixteen, true));
    s.type("abc\r");
    wait_for_count_prompt(s, "abc");
    s.type("11\r");
    wait_for_count_prompt(s, "   ");
    expect_count_dialogue(s);
    s.type("2\r");

    // First task answered right.
    Task task;
    WAIT_FOR_TASK(s, task);
    expect_task_screen(s, task);
    s.type(task.answer());
    WAIT_FOR(s, 33, 20, task.answer());
    EXPECT_TRUE(shows_screen(s, "answer", {{"answer", task.answer()}}));
    s.enter();
    WAIT_FOR(s, 12, 16, "Alles klar, Käthe Übel. Deine Lösung ist richtig.");
    EXPECT_TRUE(shows_screen(s, "right", learner()));

    // Second task answered wrong: the worked solution, one alert, the star bar.
    WAIT_FOR_TASK(s, task);
    expect_task_screen(s, task);
    const int bells_before = s.bells();
    s.type(task.answer(100) + "\r");
    WAIT_FOR(s, 4, 4, " gegeben:");
    expect_worked_solution(s, task);
    WAIT_FOR(s, 10, 24, kEnterPrompt);
    expect_worked_solution(s, task);
    EXPECT_TRUE(shows_screen(s, "enter_prompt", {}, Palette::Sixteen, true));
    EXPECT_EQ(s.bells(), bells_before + 1);
    // The bell came after the bytes that draw the worked solution.
    ASSERT_EQ(s.rows_at_bells().size(), static_cast<std::size_t>(bells_before + 1));
    const auto& at_bell = s.rows_at_bells().back();
    const auto solution = prozent::testing::worked_solution_rows(task.p, task.G);
    for (std::size_t i = 0; i < solution.size(); ++i) {
        std::string row = "   " + solution[i];
        while (!row.empty() && row.back() == ' ') row.pop_back();
        EXPECT_EQ(at_bell[2 + i], row) << "row " << 3 + i;
    }
    s.enter();

    // Evaluation: 2 worked, 1 right, 5 points. Other keys than j and n do nothing.
    WAIT_FOR(s, 12, 23, "Arbeitszeit: ");
    expect_evaluation(s, 2, 1, 5, seconds_since(started), seconds_since(before_start));
    s.up();
    s.type("x");
    s.enter();
    s.type("j");

    // Second series of one task, answered right; the counts carry over.
    WAIT_FOR(s, 8, 17, "Wieviel Aufgaben möchtest Du lösen ?  ");
    wait_for_count_prompt(s, "   ");
    expect_count_dialogue(s);
    s.type("1\r");
    WAIT_FOR_TASK(s, task);
    expect_task_screen(s, task);
    s.type(task.answer() + "\r");
    WAIT_FOR(s, 12, 16, "Alles klar, Käthe Übel.");
    WAIT_FOR(s, 12, 23, "Arbeitszeit: ");
    expect_evaluation(s, 3, 2, 6, seconds_since(started), seconds_since(before_start));
    s.type("n");

    // Farewell: the staircase of 17 lines on magenta, twelve alerts, exit code 0.
    ASSERT_NO_FATAL_FAILURE(expect_farewell_and_exit(s));
    EXPECT_EQ(s.bells(), bells_before + 1 + 12);

    // The terminal as it was before.
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_EQ(s.row_text(1), "$ prozent");
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_TRUE(s.attributes_reset());
    EXPECT_EQ(s.modes().c_lflag, s.initial_modes().c_lflag);
    EXPECT_EQ(s.modes().c_iflag, s.initial_modes().c_iflag);
}

// Typ 2 in the whole screen: its title line, its tasks, a right and a wrong answer with the
// worked solution of its kind, the same evaluation and farewell.
TEST(CompleteRun, GrundwertGesucht) {
    Options options = drill_options();
    options.args = {"--typ", "2"};
    const Clock::time_point before_start = Clock::now();
    Session s(options);
    const Clock::time_point started = Clock::now();
    WAIT_FOR(s, 12, 18, "Vorname: ");
    EXPECT_TRUE(shows_screen(s, "title_line", {{"title", "Typ 2 - Grundwert gesucht"}}));
    EXPECT_TRUE(
        shows(s, 12, 5, "*       Formale Aufgaben zur Prozentrechnung ab Kl.7         *", {15, 3}));
    s.type("Käthe Übel\r");
    WAIT_FOR(s, 12, 24, " Weiter mit <ENTER>  ");
    s.enter();
    WAIT_FOR(s, 8, 17, "Wieviel Aufgaben möchtest Du lösen ?  ");
    wait_for_count_prompt(s, "");
    s.type("2\r");

    // Each task: the known p and W, the prompt in kg; G is what is typed.
    Task task;
    const auto wait_for_task = [&] {
        WAIT_FOR(s, 11, 20, "Mein Ergebnis in kg:   ");
        ASSERT_TRUE(s.wait_until([&] { return entry_field_holds(s, ""); })) << s.screen_text();
        ASSERT_TRUE(read_task_of_kind(s, task, 2)) << s.screen_text();
        EXPECT_TRUE(shows_screen(s, "task_2", prozent::testing::task_values(task.p, task.G),
                                 Palette::Sixteen, true));
    };
    wait_for_task();
    s.type(std::to_string(task.G) + "\r");
    WAIT_FOR(s, 12, 16, "Alles klar, Käthe Übel. Deine Lösung ist richtig.");
    wait_for_task();
    s.type(task.answer() + "\r"); // W, where G is sought
    WAIT_FOR(s, 4, 4, " gegeben:");
    WAIT_FOR(s, 10, 24, kEnterPrompt);
    EXPECT_TRUE(
        shows_screen(s, "worked_solution_2", prozent::testing::task_values(task.p, task.G)));
    EXPECT_TRUE(shows_screen(s, "enter_prompt", {}, Palette::Sixteen, true));
    s.enter();

    WAIT_FOR(s, 12, 23, "Arbeitszeit: ");
    expect_evaluation(s, 2, 1, 5, seconds_since(started), seconds_since(before_start));
    s.type("n");
    ASSERT_NO_FATAL_FAILURE(expect_farewell_and_exit(s));
    EXPECT_FALSE(s.alternate_screen());
}

// A kind that is not there: refused before the terminal is touched, naming the three.
TEST(CompleteRun, AKindThatIsNotThereIsRefused) {
    Options options = drill_options();
    options.args = {"--typ", "4"};
    options.stderr_is_terminal = false;
    Session s(options);
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 2);
    EXPECT_EQ(s.stderr_bytes(), "prozent: Einen Typ „4“ gibt es nicht. Es gibt:\n"
                                "  --typ 1  Prozentwert gesucht (ohne --typ)\n"
                                "  --typ 2  Grundwert gesucht\n"
                                "  --typ 3  Prozentsatz gesucht\n");
    EXPECT_EQ(s.bytes_received(), 0u) << s.output();
}

} // namespace
} // namespace pty_harness
