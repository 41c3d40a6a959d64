/*
 * Checks a single task from its first screen through the judging of the answer to the feedback, on
 * a console whose keys, clock, bell and screen are all virtual. Keys are scripted, and when the
 * code under test wants one more than the script holds, OutOfKeys is thrown; the tests use this to
 * stop it at a prompt and inspect screen, clock and DrillState. Where the keys depend on the
 * operands drawn, a refill callback reads the screen first. The Task tests go through AUFGABE with
 * random operands, while the Feedback tests call RICHTIG and FALSCH directly. Loops often take a
 * fresh console but keep the same DrillState, so time and screen start anew while name and
 * counters carry over.
 */
#include "exercise/exercise.hpp"
#include "support/virtual_console.hpp"
#include "support/worked_solution.hpp"

#include <gtest/gtest.h>
#include <set>

namespace prozent {
namespace {

using testing::chars;
using testing::OutOfKeys;
using testing::right_answer;
using testing::task_on_screen;
using testing::VirtualConsole;

struct Task : ::testing::Test {
    VirtualConsole vc;
    DrillState s;
    // The feedback greets by name, and AUFGABE does not ask for one, so it has to be set
    // beforehand.
    void SetUp() override { s.VORNAME.assign(U"Anna"); }

    // Runs the task until it waits for a key the script lacks.
    void run_until_waiting() { EXPECT_THROW(AUFGABE(vc.con, s), OutOfKeys); }
};

TEST_F(Task, ScreenWhileTheAnswerIsAwaited) {
    run_until_waiting();
    const Screen& scr = vc.screen();
    EXPECT_EQ(vc.text(7, 11, 32), "P R O Z E N T R E C H N U N G : ");
    // After the character a Cell holds the foreground and then the background colour. Positions
    // are absolute screen columns and rows counted from 1, whatever window the code has set.
    EXPECT_EQ(vc.cell(7, 11), (Cell{'P', 15, 3, false}));
    EXPECT_EQ(vc.text(5, 4, 8), "Hinweis:");
    EXPECT_EQ(vc.cell(5, 4).fg, 10);
    EXPECT_EQ(vc.text(5, 6, 72),
              "Bei Dezimalbrüchen ist das K O M M A durch einen P U N K T zu ersetzen !");
    EXPECT_EQ(vc.text(5, 8, 39), "Runde auf zwei Stellen nach dem PUNKT !");

    const auto task = task_on_screen(scr);
    // The operands are random, so the expected line is rebuilt from those read off the screen.
    // Padding it to 60 characters also proves the row blank up to column 70, the window's last.
    const std::string line =
        std::to_string(task.p) + " % von " + std::to_string(task.g) + " kg sind.....";
    EXPECT_EQ(vc.text(11, 17, 60), line + std::string(60 - line.size(), ' '));
    EXPECT_EQ(vc.cell(11, 17), (Cell{static_cast<unsigned char>(line[0]), 15, 5, false}));
    EXPECT_EQ(vc.text(11, 20, 23), "Mein Ergebnis in kg:   ");
    // The entry field: nine red cells, screen columns 33 to 41 of row 20.
    for (int x = 33; x <= 41; ++x) EXPECT_EQ(vc.cell(x, 20), (Cell{' ', 15, 4, false})) << x;
    // The cells on both sides of the field keep the task window's colour, so the red is exactly
    // nine cells wide.
    EXPECT_EQ(vc.cell(32, 20).bg, 5);
    EXPECT_EQ(vc.cell(42, 20).bg, 5);
    EXPECT_EQ(scr.cursor_x(), 33);
    EXPECT_EQ(scr.cursor_y(), 20);
    EXPECT_EQ(s.X, 25);
    EXPECT_EQ(s.Y, 5);
    // Each of the two pauses takes 200 ms; without the hint only 200 remain, as the next test
    // shows.
    EXPECT_EQ(vc.clock.now(), 400u); // hint pause and task pause
    // The task window ends at column 70 and row 21; the cyan task screen around it.
    EXPECT_EQ(vc.cell(70, 21).bg, 5);
    EXPECT_EQ(vc.cell(71, 21).bg, 3);
    EXPECT_EQ(vc.cell(10, 22).bg, 3);
}

// The samples fit a rule of showing the hint up to 20 solved tasks and after that at multiples of
// five. The last pair guards against a 16-bit counter: 65536 would wrap to 0 there and bring the
// hint back.
TEST_F(Task, HintLinesFollowTheirSchedule) {
    const std::pair<int, bool> cases[] = {{0, true},   {19, true},    {20, true},    {21, false},
                                          {22, false}, {24, false},   {25, true},    {26, false},
                                          {30, true},  {65535, true}, {65536, false}};
    for (const auto& [worked, shown] : cases) {
        VirtualConsole fresh;
        // AUFGABE reads this counter but leaves raising it to the series loop, so the test sets it
        // by hand. The fresh console makes the clock start at 0 for every case.
        s.GELOEST = worked;
        EXPECT_THROW(AUFGABE(fresh.con, s), OutOfKeys);
        EXPECT_EQ(fresh.text(5, 4, 8), shown ? "Hinweis:" : "        ") << worked;
        EXPECT_EQ(fresh.clock.now(), shown ? 400u : 200u) << worked;
    }
}

TEST_F(Task, OperandsComeFromTheirSetsAndAllOfThemComeUp) {
    std::set<int> ps, gs;
    for (int i = 0; i < 3000; ++i) {
        // The clock is moved on before each RANDOMIZE so that every round has a new time to seed
        // from.
        vc.clock.delay(1);
        vc.con.RANDOMIZE();
        const int p = draw_p(vc.con);
        const int g = draw_g(vc.con);
        // Both operands leave remainder 1 when divided by 5, and so does their product. The result
        // p * g / 100 is therefore never a whole number: 11 * 11 = 121 gives 1.21.
        ASSERT_EQ(p % 5, 1);
        ASSERT_EQ(g % 5, 1);
        ps.insert(p);
        gs.insert(g);
    }
    // From 11 to 96 in steps of five there are 85 / 5 + 1 = 18 values, and from 11 to 256 there
    // are 245 / 5 + 1 = 50. Together with the remainder and the two limits, the size proves that
    // no value is missing. Three thousand rounds give each g about 60 chances.
    EXPECT_EQ(ps.size(), 18u);
    EXPECT_EQ(*ps.begin(), 11);
    EXPECT_EQ(*ps.rbegin(), 96);
    EXPECT_EQ(gs.size(), 50u);
    EXPECT_EQ(*gs.begin(), 11);
    EXPECT_EQ(*gs.rbegin(), 256);
}

TEST_F(Task, RefusedEntriesClearTheFieldAndReadAgain) {
    // A comma, an empty line, trailing text, signs or points without digits, and numbers too large
    // are all refused. 1e5 is refused like 100000, so the limit applies to the value and not to
    // the way it is written.
    for (const char* text : {"2,31", "", "2.31kg", "2.31 ", "100000", "1e5", "abc", "-", ".", "1e",
                             "1e400", "123456789012"}) {
        VirtualConsole fresh;
        fresh.keys.line(text);
        // The script holds one line only. The exception therefore means that AUFGABE has gone back
        // to reading instead of judging the entry.
        EXPECT_THROW(AUFGABE(fresh.con, s), OutOfKeys) << text;
        EXPECT_EQ(fresh.text(33, 20, 9), "         ") << text;
        EXPECT_EQ(fresh.cell(33, 20).bg, 4);
        EXPECT_EQ(fresh.cell(42, 20).bg, 5) << text; // nothing beyond the field
        EXPECT_EQ(fresh.screen().cursor_x(), 33);
        EXPECT_EQ(fresh.screen().cursor_y(), 20);
        EXPECT_EQ(fresh.text(11, 20, 23), "Mein Ergebnis in kg:   ");
        // The state is shared by all entries, so one that was counted by mistake would also show
        // in those after it.
        EXPECT_EQ(s.KORREKT + s.FEHLER, 0) << text;
    }
}

// The nine cells of the entry field and the cursor, as the learner sees them.
struct FieldView {
    std::vector<Cell> cells;
    int cursor_x = 0;
    bool operator==(const FieldView&) const = default;
};

FieldView field_view(const Screen& screen) {
    FieldView view;
    for (int x = 33; x <= 41; ++x) view.cells.push_back(screen.at(x, 20));
    view.cursor_x = screen.cursor_x();
    return view;
}

TEST_F(Task, TheFieldShowsTheLineThatIsJudged) {
    // What the field shows when only `line` has been typed into it.
    auto typed_afresh = [this](const std::string& line) {
        // Replays the line on a console of its own with a copy of the state, so the run being
        // tested is not disturbed. No Enter is sent, and the exception leaves the field as it
        // looks while typing.
        VirtualConsole fresh;
        DrillState copy = s;
        fresh.keys.type(line);
        EXPECT_THROW(AUFGABE(fresh.con, copy), OutOfKeys);
        return field_view(fresh.screen());
    };
    // Each step continues from what the one before left in the field. Twelve digits and four
    // Backspaces leave eight digits and one blank cell, although the echo had already wrapped past
    // the ninth cell.
    struct Step {
        std::string keys;
        std::string line; // what the line holds afterwards
        const char* shows;
    };
    // The echo wraps inside the nine cells; Backspace and Escape then go back over it.
    const Step steps[] = {{"123456789012\b\b\b\b", "12345678", "12345678 "},
                          {"\x1b", "", "         "},
                          {"2.31", "2.31", "2.31     "}};
    std::size_t next = 0;
    // Runs when the keys of the previous step have been used up, so it checks that step before
    // typing the next. Calls 1 to 3 type the steps, call 4 checks the last one and presses Enter,
    // and a fifth call adds nothing, which lets OutOfKeys end the run.
    vc.keys.refill = [&](testing::ScriptedKeyboard& k) {
        if (next > 0 && next <= std::size(steps)) {
            const Step& done = steps[next - 1];
            EXPECT_EQ(vc.text(33, 20, 9), done.shows) << done.line;
            EXPECT_EQ(field_view(vc.screen()), typed_afresh(done.line)) << done.line;
        }
        if (next < std::size(steps)) k.type(steps[next].keys);
        if (next == std::size(steps)) k.enter();
        ++next;
    };
    // Both outcomes are allowed because the operands are random: 2.31 is right for 21 % of 11 kg,
    // and AUFGABE then returns normally. Either way exactly one of the two counters must have gone
    // up.
    try {
        AUFGABE(vc.con, s);
    } catch (const OutOfKeys&) { // the Enter under a worked solution
    }
    // Passing the last index shows that every step was checked and the Enter sent.
    EXPECT_GT(next, std::size(steps));
    EXPECT_EQ(s.ANTWORT, 2.31);
    EXPECT_EQ(s.KORREKT + s.FEHLER, 1);
}

TEST_F(Task, AcceptedEntries) {
    struct Case {
        const char* text;
        double value;
    };
    // Counterparts to the refused entries: leading blanks, a plus sign, an exponent and a missing
    // leading zero do no harm, and 99999.99 lies just under the refused 100000. While 1e400 is too
    // large for a double and refused, 1e-400 is too small for one and counts as 0.
    const Case cases[] = {{"  2.31", 2.31},
                          {"+2.31", 2.31},
                          {"231e-2", 2.31},
                          {".5", 0.5},
                          {"-3", -3.0},
                          {"99999.99", 99999.99},
                          {"2.3100000000000kg", 2.31},
                          {"1e-400", 0.0}};
    for (const Case& c : cases) {
        VirtualConsole fresh;
        fresh.keys.line(c.text);
        EXPECT_THROW(AUFGABE(fresh.con, s), OutOfKeys) << c.text; // waits in the feedback
        EXPECT_EQ(s.ANTWORT, c.value) << c.text;
        EXPECT_EQ(s.KONTROLLE, 0);
    }
}

TEST_F(Task, RightAnswerIsConfirmedAndCounted) {
    // The answer has to be worked out from the screen, as the operands exist only once the task is
    // shown. No further key is scripted, so the normal return also shows that a right answer asks
    // for no Enter.
    vc.keys.refill = [this](testing::ScriptedKeyboard& k) { k.line(right_answer(vc.screen())); };
    AUFGABE(vc.con, s);
    EXPECT_EQ(s.KORREKT, 1);
    EXPECT_EQ(s.FEHLER, 0);
    EXPECT_EQ(s.GELOEST, 0); // the series loop counts the task
}

TEST_F(Task, WrongAnswerGetsTheWorkedSolution) {
    // Zero is wrong for every task, since the smallest operands already give 1.21.
    vc.keys.line("0");
    EXPECT_THROW(AUFGABE(vc.con, s), OutOfKeys); // waiting for Enter under the solution
    EXPECT_EQ(s.FEHLER, 1);
    EXPECT_EQ(s.KORREKT, 0);
    EXPECT_EQ(vc.text(4, 4, 26), " gegeben:             p = "); // the solution replaced the task
}

struct Feedback : ::testing::Test {
    VirtualConsole vc;
    DrillState s;
};

TEST_F(Feedback, RichtigGreetsByNameForEightHundredMilliseconds) {
    // The length counts characters, because each takes one column. The fixed text has 39 of them,
    // so with Anna the line fills columns 12 to 54 and column 55 must be blank.
    const std::pair<const char*, int> names[] = {{"Anna", 4}, {"", 0}, {"Maximilian-Joha", 15}};
    for (const auto& [name, length] : names) {
        VirtualConsole fresh;
        fresh.record();
        s.VORNAME.assign(chars(name));
        s.KORREKT = 2;
        s.FEHLER = 1;
        fresh.keys.type("7", 100); // typed during the pause: left for the next input
        RICHTIG(fresh.con, s);
        // The screen is shown once, for the pause. What RICHTIG clears afterwards is found on the
        // live screen, not in a snapshot.
        ASSERT_EQ(fresh.snapshots.size(), 1u);
        const Screen& during = fresh.snapshots[0].screen;
        const std::string line = "Alles klar, " + std::string(name) + ". Deine Lösung ist richtig.";
        EXPECT_EQ(testing::text_at(during, 12, 16, 39 + length), line);
        EXPECT_EQ(during.at(12 + 39 + length, 16).ch, ' ');
        EXPECT_EQ(during.at(12, 16), (Cell{'A', 15, 2, false}));
        EXPECT_EQ(during.at(3, 2).bg, 2);
        EXPECT_EQ(during.at(77, 25).bg, 2);
        EXPECT_EQ(during.at(2, 2).bg, 0);
        EXPECT_EQ(fresh.clock.now(), 800u);
        // The 7 typed at 100 ms is still queued after the pause: RICHTIG neither reads nor
        // discards it.
        EXPECT_EQ(fresh.keys.queued(), 1u);
        // Afterwards the drill window is cyan and empty, the cursor in its first cell.
        EXPECT_EQ(fresh.cell(12, 16), (Cell{' ', 15, 3, false}));
        EXPECT_EQ(fresh.screen().cursor_x(), 3);
        EXPECT_EQ(fresh.screen().cursor_y(), 2);
        EXPECT_EQ(s.KORREKT, 3);
        EXPECT_EQ(s.FEHLER, 1);
    }
}

TEST_F(Feedback, FalschShowsTheWorkedSolutionToTheCharacter) {
    struct Case {
        int p, g;
        const char *w2, *w8;
    };
    // The bracketed value has eight decimals and is padded to at least 11 characters: 1.21 gets a
    // blank in front, 11.76 fits exactly and 245.76 grows to 12. The operands cover one, two and
    // three digits before the point.
    const Case cases[] = {{11, 11, "1.21", " 1.21000000"},
                          {21, 56, "11.76", "11.76000000"},
                          {96, 256, "245.76", "245.76000000"}};
    for (const Case& c : cases) {
        VirtualConsole fresh;
        s.VORNAME.assign(U"Anna");
        EXPECT_THROW(FALSCH(fresh.con, s, c.p, c.g), OutOfKeys);
        const auto rows = testing::worked_solution_rows(c.p, c.g);
        // Index 18 is screen row 21, as the first solution row stands on row 3. This check ties
        // the helper's rows to the literal values above, so the comparison below does not rest on
        // the helper alone.
        EXPECT_NE(rows[18].find(std::string(c.w2) + " kg              [" + c.w8 + "]"),
                  std::string::npos);
        // Each row is padded to 73 characters, columns 4 to 76, so leftovers to the right of the
        // text would be found as well.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int y = 3 + static_cast<int>(i);
            const std::u32string row = chars(rows[i]);
            EXPECT_EQ(fresh.text(4, y, 73),
                      testing::utf8(row + std::u32string(73 - row.size(), U' ')))
                << "p=" << c.p << " row " << y;
            EXPECT_EQ(fresh.cell(4, y).fg, 14);
            EXPECT_EQ(fresh.cell(4, y).bg, 1);
        }
    }
}

TEST_F(Feedback, FalschFrameStarBarPromptAndTiming) {
    vc.record();
    s.VORNAME.assign(U"Anna");
    s.FEHLER = 4;
    // The Enter comes long after the prompt, so no stage of the feedback is cut short and the
    // final clock reading is the time of the key.
    vc.keys.enter(60'000);
    FALSCH(vc.con, s, 11, 26);
    EXPECT_EQ(s.FEHLER, 5);
    EXPECT_EQ(s.KORREKT, 0);

    // The first screen the learner sees is already the solution: the head was covered.
    const Screen& first = vc.snapshots.front().screen;
    EXPECT_EQ(vc.snapshots.front().at, 0u);
    EXPECT_EQ(testing::text_at(first, 4, 4, 8), " gegeben");
    ASSERT_EQ(vc.bell.rings, std::vector<std::uint64_t>{0});

    // The light red frame around the blue solution window.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {3, 2}, {77, 2}, {3, 25}, {77, 25}, {40, 2}, {3, 13}, {77, 13}, {40, 25}}) {
        EXPECT_EQ(vc.cell(x, y), (Cell{' ', 15, 4, true})) << x << "," << y;
    }
    EXPECT_EQ(vc.cell(4, 3).bg, 1);
    EXPECT_EQ(vc.cell(76, 24).bg, 1);

    // The star bar: one star every 88 ms from column 10 to 70 of row 23, cyan on blue.
    std::vector<std::uint64_t> star_times;
    // A snapshot with more stars than the one before marks the moment a new star was first seen.
    // Columns 10 to 70 make 61 stars.
    int stars_seen = 0;
    for (const auto& snap : vc.snapshots) {
        int stars = 0;
        for (int x = 10; x <= 70; ++x) stars += snap.screen.at(x, 23).ch == '*' ? 1 : 0;
        if (stars > stars_seen) star_times.push_back(snap.at);
        stars_seen = stars;
    }
    ASSERT_EQ(star_times.size(), 61u); // each star shows at the pause after it
    EXPECT_EQ(star_times.front(), 50u + 88);
    // The last star comes at 50 + 5368 = 5418 ms; the prompt expected at 6518 ms follows 1100 ms
    // later.
    EXPECT_EQ(star_times.back(), 50u + 61 * 88);
    EXPECT_EQ(vc.text(10, 23, 61), std::string(61, '*'));
    EXPECT_EQ(vc.cell(10, 23), (Cell{'*', 3, 1, false}));
    EXPECT_EQ(vc.cell(9, 23).ch, ' ');
    EXPECT_EQ(vc.cell(71, 23).ch, ' ');

    // The prompt: 61 characters in the one-row window, 6518 ms after the solution.
    const auto prompt = std::find_if(vc.snapshots.begin(), vc.snapshots.end(), [](const auto& sn) {
        return testing::text_at(sn.screen, 10, 24, 8) == " Drücke ";
    });
    ASSERT_NE(prompt, vc.snapshots.end());
    EXPECT_EQ(prompt->at, 6518u);
    EXPECT_EQ(testing::text_at(prompt->screen, 10, 24, 61),
              " Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !");
    EXPECT_EQ(prompt->screen.at(10, 24), (Cell{' ', 8, 7, false}));
    // The cursor waits on the prompt's first cell, not behind its text, so typed characters are
    // echoed over it.
    EXPECT_EQ(prompt->screen.cursor_x(), 10);
    EXPECT_EQ(prompt->screen.cursor_y(), 24);
    EXPECT_EQ(prompt->screen.at(9, 24).bg, 1); // blue on both sides, the frame untouched
    EXPECT_EQ(prompt->screen.at(71, 24).bg, 1);
    EXPECT_EQ(prompt->screen.at(3, 24), (Cell{' ', 15, 4, true}));

    // After Enter the prompt row is cyan and empty; the rest stays.
    EXPECT_EQ(vc.clock.now(), 60'000u);
    for (int x = 10; x <= 70; ++x) EXPECT_EQ(vc.cell(x, 24), (Cell{' ', 15, 3, false})) << x;
    EXPECT_EQ(vc.text(10, 23, 61), std::string(61, '*'));
    EXPECT_EQ(vc.screen().cursor_x(), 10);
    EXPECT_EQ(vc.screen().cursor_y(), 24);
}

TEST_F(Feedback, FalschRingsWithTheWorkedSolutionOnShow) {
    vc.record();
    s.VORNAME.assign(U"Anna");
    std::vector<Screen> shown_at_ring;
    // Solution and bell both come at virtual time 0, so times cannot tell which was first. The
    // hook copies the latest screen shown at the moment of the ring; had the bell come first, the
    // list would stay empty and the size check below would fail.
    vc.bell.hook = [this, &shown_at_ring] {
        if (!vc.snapshots.empty()) shown_at_ring.push_back(vc.snapshots.back().screen);
    };
    EXPECT_THROW(FALSCH(vc.con, s, 21, 56), OutOfKeys);
    ASSERT_EQ(vc.bell.rings.size(), 1u);
    ASSERT_EQ(shown_at_ring.size(), 1u); // something was shown before the bell
    const auto rows = testing::worked_solution_rows(21, 56);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::u32string row = chars(rows[i]);
        EXPECT_EQ(testing::text_at(shown_at_ring[0], 4, 3 + static_cast<int>(i), 73),
                  testing::utf8(row + std::u32string(73 - row.size(), U' ')))
            << "row " << 3 + i;
    }
}

TEST_F(Feedback, FalschKeysTypedEarlyWaitForThePrompt) {
    // An Enter typed during the star bar ends the wait as soon as the prompt is written.
    vc.keys.enter(1000);
    FALSCH(vc.con, s, 11, 11);
    // The Enter from 1000 ms neither shortens the star bar nor gets lost. It is taken at 6518 ms,
    // the moment the prompt appears.
    EXPECT_EQ(vc.clock.now(), 6518u);

    // Characters typed early are echoed over the start of the prompt row.
    VirtualConsole echo;
    echo.record();
    // Both characters wait until the prompt is written and then replace its leading blank and the
    // D, which moves the cursor from column 10 to 12. The Enter at 7000 ms leaves time for a
    // snapshot of that.
    echo.keys.type("ab", 2000);
    echo.keys.enter(7000);
    FALSCH(echo.con, s, 11, 11);
    const Screen& before_enter = echo.snapshots.back().screen;
    EXPECT_EQ(testing::text_at(before_enter, 10, 24, 8), "abrücke ");
    EXPECT_EQ(before_enter.cursor_x(), 12);
}

TEST_F(Feedback, FalschGivesTheWorkedSolutionInWordsForItsRows) {
    // The words spell out what the screen draws: the fraction bar becomes durch, % becomes
    // Prozent, and the decimal point is read as Punkt with both decimals kept. An empty name
    // leaves just the blank before the full stop.
    struct Case {
        const char* name;
        int p, g;
        const char* words;
    };
    const Case cases[] = {
        {"Jürgen", 21, 56,
         "Schade Jürgen. Dein Ergebnis ist leider falsch. "
         "Gegeben: p gleich 21 Prozent, G gleich 56 kg. Gesucht: W. "
         "Lösung. Schritt 1: W durch G gleich p durch 100 Prozent. Über Kreuz multiplizieren. "
         "Schritt 2: W mal 100 Prozent gleich G mal p. Geteilt durch 100 Prozent. "
         "Schritt 3: W gleich G mal p durch 100 Prozent. "
         "Schritt 4: W gleich 56 kg mal 21 Prozent durch 100 Prozent. "
         "Schritt 5: W gleich 11 Punkt 76 kg."},
        {"", 11, 11,
         "Schade . Dein Ergebnis ist leider falsch. "
         "Gegeben: p gleich 11 Prozent, G gleich 11 kg. Gesucht: W. "
         "Lösung. Schritt 1: W durch G gleich p durch 100 Prozent. Über Kreuz multiplizieren. "
         "Schritt 2: W mal 100 Prozent gleich G mal p. Geteilt durch 100 Prozent. "
         "Schritt 3: W gleich G mal p durch 100 Prozent. "
         "Schritt 4: W gleich 11 kg mal 11 Prozent durch 100 Prozent. "
         "Schritt 5: W gleich 1 Punkt 21 kg."},
        {"Maximilian-Joha", 96, 256,
         "Schade Maximilian-Joha. Dein Ergebnis ist leider falsch. "
         "Gegeben: p gleich 96 Prozent, G gleich 256 kg. Gesucht: W. "
         "Lösung. Schritt 1: W durch G gleich p durch 100 Prozent. Über Kreuz multiplizieren. "
         "Schritt 2: W mal 100 Prozent gleich G mal p. Geteilt durch 100 Prozent. "
         "Schritt 3: W gleich G mal p durch 100 Prozent. "
         "Schritt 4: W gleich 256 kg mal 96 Prozent durch 100 Prozent. "
         "Schritt 5: W gleich 245 Punkt 76 kg."},
        // A whole W, which no drawn task has: its decimals as the screen writes them.
        {"Anna", 25, 200,
         "Schade Anna. Dein Ergebnis ist leider falsch. "
         "Gegeben: p gleich 25 Prozent, G gleich 200 kg. Gesucht: W. "
         "Lösung. Schritt 1: W durch G gleich p durch 100 Prozent. Über Kreuz multiplizieren. "
         "Schritt 2: W mal 100 Prozent gleich G mal p. Geteilt durch 100 Prozent. "
         "Schritt 3: W gleich G mal p durch 100 Prozent. "
         "Schritt 4: W gleich 200 kg mal 25 Prozent durch 100 Prozent. "
         "Schritt 5: W gleich 50 Punkt 00 kg."},
    };
    for (const Case& c : cases) {
        VirtualConsole fresh;
        fresh.record();
        s.VORNAME.assign(chars(c.name));
        EXPECT_THROW(FALSCH(fresh.con, s, c.p, c.g), OutOfKeys); // waiting for Enter
        // The words cover the solution's twenty rows, screen rows 3 to 22, from the moment
        // it first shows; the star bar and the prompt below are not theirs.
        const Screen* const shown[] = {&fresh.snapshots.front().screen, &fresh.screen()};
        // Looks at the first screen shown and at the one waiting for Enter, so the words must be
        // there from the start and outlast the star bar and the prompt.
        for (const Screen* screen : shown) {
            ASSERT_EQ(screen->blocks().size(), 1u) << c.p << " " << c.g;
            const Block& block = screen->blocks()[0];
            EXPECT_EQ(block.first, 3);
            EXPECT_EQ(block.last, 22);
            EXPECT_EQ(testing::utf8(block.forms.words), c.words);
        }
    }
}

// The narrow and the linear form of the worked solution: the same steps for a small screen,
// none of its lines wider than the narrow width, and one line a step.
TEST_F(Feedback, FalschGivesTheWorkedSolutionInNarrowAndLinearForms) {
    struct Case {
        int p, g;
        std::vector<std::string> linear;
        std::vector<std::string> narrow_has; // lines the narrow form holds, in this order
    };
    const Case cases[] = {
        {46,
         26,
         {"gegeben: p = 46 %, G = 26 kg; gesucht: W",
          "(1) W/G = p/100%   | über Kreuz multiplizieren", "(2) W * 100 % = G * p   | : 100%",
          "(3) W = G * p / 100%", "(4) W = 26 kg * 46 % / 100%",
          "(5) W = 11.96 kg   [11.96000000]"},
         {"gegeben:  p = 46 %", "          G = 26 kg", "gesucht:  W", "(1)  W    p", "     - = ---",
          "     G   100%", "| über Kreuz multiplizieren", "         26 kg * 46 %",
          "(4)  W = ------------", "(5)  W = 11.96 kg", "         [11.96000000]"}},
        {11,
         11,
         {"gegeben: p = 11 %, G = 11 kg; gesucht: W",
          "(1) W/G = p/100%   | über Kreuz multiplizieren", "(2) W * 100 % = G * p   | : 100%",
          "(3) W = G * p / 100%", "(4) W = 11 kg * 11 % / 100%", "(5) W = 1.21 kg   [1.21000000]"},
         {"(5)  W = 1.21 kg", "         [1.21000000]"}},
        {96,
         256,
         {"gegeben: p = 96 %, G = 256 kg; gesucht: W",
          "(1) W/G = p/100%   | über Kreuz multiplizieren", "(2) W * 100 % = G * p   | : 100%",
          "(3) W = G * p / 100%", "(4) W = 256 kg * 96 % / 100%",
          "(5) W = 245.76 kg   [245.76000000]"},
         {"         256 kg * 96 %", "(4)  W = -------------", "(5)  W = 245.76 kg",
          "         [245.76000000]"}},
    };
    for (const Case& c : cases) {
        VirtualConsole fresh;
        s.VORNAME.assign(U"Ayşe");
        EXPECT_THROW(FALSCH(fresh.con, s, c.p, c.g), OutOfKeys);
        ASSERT_EQ(fresh.screen().blocks().size(), 1u);
        const BlockForms& forms = fresh.screen().blocks()[0].forms;
        std::vector<std::string> linear;
        for (const auto& line : forms.linear) linear.push_back(testing::utf8(line));
        EXPECT_EQ(linear, c.linear);
        // Walks through the narrow lines and moves on in the expected list at each match. Other
        // lines may stand in between, but the expected ones must come in their order. Every line
        // is measured, expected or not.
        std::size_t at = 0;
        for (const auto& line : forms.narrow) {
            EXPECT_LE(line.size(), static_cast<std::size_t>(kNarrowColumns)) << testing::utf8(line);
            if (at < c.narrow_has.size() && testing::utf8(line) == c.narrow_has[at]) ++at;
        }
        // The message is built only when the check fails, and then at still points to the first
        // line not found.
        EXPECT_EQ(at, c.narrow_has.size()) << "missing: " << c.narrow_has[at] << " for " << c.p;
    }
}

TEST_F(Task, TheWorkedSolutionsWordsLastUntilTheNextTaskScreen) {
    vc.keys.line("0"); // never right: W is at least 1.21
    vc.keys.enter();
    AUFGABE(vc.con, s);
    ASSERT_EQ(s.FEHLER, 1);
    // The Enter cleared the prompt row only; the solution and its words stay.
    ASSERT_EQ(vc.screen().blocks().size(), 1u);
    EXPECT_EQ(vc.screen().blocks()[0].first, 3);
    EXPECT_EQ(vc.screen().blocks()[0].last, 22);
    // Runs a second task on the same console. Its new screen must drop the block, or the old
    // solution's words would describe rows that now show something else.
    run_until_waiting();
    EXPECT_TRUE(vc.screen().blocks().empty());
}

} // namespace
} // namespace prozent
