// The other two kinds of task: G sought (Typ 2) and p sought (Typ 3), from the same draws.
#include "exercise/exercise.hpp"
#include "support/shown.hpp"
#include "support/virtual_console.hpp"
#include "support/worked_solution.hpp"

#include <gtest/gtest.h>

namespace prozent {
namespace {

using testing::chars;
using testing::OutOfKeys;
using testing::shows_screen;
using testing::VirtualConsole;

// The whole text has to be the single digit. Blanks, a sign, a leading zero or a decimal part are
// refused, so a lenient number parser that reads "02" or "2.0" as 2 would break this.
TEST(KindNamed, OnlyOneTwoAndThree) {
    const std::pair<std::string_view, std::optional<Kind>> cases[] = {
        {"1", Kind::Prozentwert}, {"2", Kind::Grundwert}, {"3", Kind::Prozentsatz},
        {"0", std::nullopt},      {"4", std::nullopt},    {"", std::nullopt},
        {"12", std::nullopt},     {" 2", std::nullopt},   {"2 ", std::nullopt},
        {"+2", std::nullopt},     {"02", std::nullopt},   {"x", std::nullopt},
        {"2.0", std::nullopt},    {"II", std::nullopt}};
    for (const auto& [text, kind] : cases) EXPECT_EQ(kind_named(text), kind) << text;
}

// The virtual time at which AUFGABE draws the task p, G: it seeds its draws from the clock.
std::uint64_t time_drawing(int p, int g) {
    // Searches upwards from 0 and returns the first matching time. One console serves the whole
    // search, since its clock only has to move forward.
    VirtualConsole vc;
    for (std::uint64_t t = 0; t < 200'000; ++t) {
        vc.clock.advance_to(t);
        // Reseeding on each pass makes the draws depend on t alone and not on how many numbers
        // earlier passes took.
        vc.con.RANDOMIZE();
        // p has to be drawn before G, the order in which the task takes them from the seed. When p
        // does not match, G is not drawn at all, which does no harm because the next pass seeds
        // anew.
        if (draw_p(vc.con) == p && draw_g(vc.con) == g) return t;
    }
    // Reached when no time below 200'000 fits, for instance for a p or G that is never drawn. The
    // exception fails the calling test at once instead of letting it run on a different task.
    throw std::runtime_error("no time draws that task");
}

// A task of the kind, drawn p and G; run until it waits for a key the script lacks.
struct KindTask {
    // Each instance has its own console and drill state, so keys, screen and counters do not carry
    // over from one case to the next.
    VirtualConsole vc;
    DrillState s;
    KindTask(Kind kind, int p, int g) {
        s.VORNAME.assign(U"Anna");
        s.kind = kind;
        // The search ran on another console, so this one has made no draws yet. Its clock must
        // still stand at this time when AUFGABE is called, or another task comes up.
        vc.clock.advance_to(time_drawing(p, g));
    }
};

TEST(Kinds, TaskLineAndPromptOfEachKind) {
    struct Case {
        Kind kind;
        int p, g;
        const char* screen;
    };
    const Case cases[] = {{Kind::Grundwert, 11, 11, "task_2"},
                          {Kind::Grundwert, 96, 256, "task_2"},
                          {Kind::Prozentsatz, 11, 11, "task_3"},
                          {Kind::Prozentsatz, 96, 256, "task_3"},
                          {Kind::Prozentsatz, 71, 21, "task_3"}};
    for (const Case& c : cases) {
        KindTask task(c.kind, c.p, c.g);
        // No keys are scripted, so the exception marks the moment the task asks for input. It
        // leaves the finished task screen standing for the checks below.
        EXPECT_THROW(AUFGABE(task.vc.con, task.s), OutOfKeys);
        // Confirms that the time found really led AUFGABE to this p and G. Without it, a change in
        // the order of the draws would show up only as a puzzling difference between screens.
        ASSERT_EQ(task.s.OPERATOR1, c.p);
        ASSERT_EQ(task.s.OPERATOR2, c.g);
        EXPECT_TRUE(shows_screen(task.vc.screen(), c.screen, testing::task_values(c.p, c.g)));
        // The same heading and field as Typ 1's; the field in the same nine cells.
        EXPECT_EQ(task.vc.text(7, 11, 32), "P R O Z E N T R E C H N U N G : ");
        // Columns 32 and 42 are the neighbours of the nine cells 33 to 41, so a field that spread
        // to either side would be caught if it changed their background.
        EXPECT_EQ(task.vc.cell(32, 20).bg, 5);
        EXPECT_EQ(task.vc.cell(42, 20).bg, 5);
        EXPECT_EQ(task.s.X, 25);
    }
    // The task line in full, the value sought as five dots.
    KindTask p_sought(Kind::Prozentsatz, 71, 21);
    EXPECT_THROW(AUFGABE(p_sought.vc.con, p_sought.s), OutOfKeys);
    // W is printed from the drawn numbers: 71 * 21 = 1491 hundredths, so 14.91. The two blanks at
    // the end belong to the 33 cells compared, so leftover characters after the unit would fail
    // the test.
    EXPECT_EQ(p_sought.vc.text(11, 17, 33), "..... % von 21 kg sind 14.91 kg  ");
    KindTask g_sought(Kind::Grundwert, 71, 21);
    EXPECT_THROW(AUFGABE(g_sought.vc.con, g_sought.s), OutOfKeys);
    EXPECT_EQ(g_sought.vc.text(11, 17, 33), "71 % von ..... kg sind 14.91 kg  ");
}

// Right strictly within 0.2 of G or p, the bounds in extended precision. Exactly at a bound
// the answer is right for the values 11 to 31 and from 131 on and wrong from 36 to 126;
// in doubles 10.8 would not be right for 11 (11 - 0.2 is 10.8 there).
TEST(Kinds, RightWithinTwoTenthsOfTheValueSought) {
    // The value sought is g for Grundwert and p for Prozentsatz, and the other number must not
    // matter: G = 36 with p = 71 and p = 36 with G = 71 both refuse 35.8 and 36.2.
    struct Case {
        Kind kind;
        int p, g;
        const char* typed;
        bool right;
    };
    const Kind G = Kind::Grundwert;
    const Kind P = Kind::Prozentsatz;
    const Case cases[] = {
        {G, 11, 11, "11", true},       {G, 11, 11, "10.81", true},   {G, 11, 11, "11.19", true},
        {G, 11, 11, "10.79", false},   {G, 11, 11, "11.21", false},  {G, 11, 11, "10.8", true},
        {G, 11, 11, "11.2", true},     {G, 71, 36, "35.8", false},   {G, 71, 36, "36.2", false},
        {G, 71, 36, "35.81", true},    {G, 16, 126, "125.8", false}, {G, 16, 126, "126.2", false},
        {G, 71, 131, "130.8", true},   {G, 71, 131, "131.2", true},  {G, 96, 256, "256", true},
        {G, 96, 256, "255.81", true},  {G, 96, 256, "256.19", true}, {G, 96, 256, "255.79", false},
        {G, 96, 256, "256.21", false}, {G, 96, 256, "255.8", true},  {G, 96, 256, "256.2", true},
        {G, 71, 21, "14.91", false}, // W is not what is sought
        {P, 11, 11, "11", true},       {P, 11, 11, "10.81", true},   {P, 11, 11, "11.19", true},
        {P, 11, 11, "10.79", false},   {P, 11, 11, "11.21", false},  {P, 11, 11, "10.8", true},
        {P, 11, 11, "11.2", true},     {P, 31, 56, "30.8", true},    {P, 31, 56, "31.2", true},
        {P, 36, 71, "35.8", false},    {P, 36, 71, "36.2", false},   {P, 96, 256, "96", true},
        {P, 96, 256, "95.81", true},   {P, 96, 256, "96.19", true},  {P, 96, 256, "95.79", false},
        {P, 96, 256, "96.21", false},  {P, 96, 256, "95.8", false},  {P, 96, 256, "96.2", false},
        {P, 71, 21, "14.91", false},
    };
    for (const Case& c : cases) {
        // A new task per case is needed because the counters are compared with 0 and 1 below, not
        // with their values before the answer.
        KindTask task(c.kind, c.p, c.g);
        // The keys are queued before AUFGABE starts, since it reads them while running. This time
        // the script is long enough for it to return, so an OutOfKeys here is a failure.
        task.vc.keys.line(c.typed);
        task.vc.keys.enter(); // under the worked solution
        AUFGABE(task.vc.con, task.s);
        // One answer must raise exactly one of the two counters, so a case that counted as both
        // right and wrong, or as neither, fails on one of these lines.
        EXPECT_EQ(task.s.KORREKT, c.right ? 1 : 0) << c.p << " " << c.g << " " << c.typed;
        EXPECT_EQ(task.s.FEHLER, c.right ? 0 : 1) << c.p << " " << c.g << " " << c.typed;
    }
}

TEST(Kinds, FalschShowsEachKindsWorkedSolutionToTheCharacter) {
    struct Case {
        Kind kind;
        int p, g;
    };
    const Case cases[] = {{Kind::Grundwert, 11, 11},    {Kind::Grundwert, 96, 256},
                          {Kind::Grundwert, 71, 21},    {Kind::Prozentsatz, 11, 11},
                          {Kind::Prozentsatz, 96, 256}, {Kind::Prozentsatz, 21, 56}};
    for (const Case& c : cases) {
        VirtualConsole vc;
        DrillState s;
        s.VORNAME.assign(U"Anna");
        s.kind = c.kind;
        // FALSCH gets p and G directly, so no seed has to be found here. It counts the mistake,
        // draws the solution and then runs out of keys at its prompt, which keeps the screen in
        // place.
        EXPECT_THROW(FALSCH(vc.con, s, c.p, c.g), OutOfKeys);
        // The number behind the enumerator selects the expected screen, so renumbering Kind would
        // make this compare with the solution of another kind.
        const int kind = static_cast<int>(c.kind);
        EXPECT_TRUE(shows_screen(vc.screen(), testing::worked_solution_screen(kind),
                                 testing::task_values(c.p, c.g)))
            << c.p << " " << c.g;
        // Checked on the same screen as the solution, which shows that the prompt is added to it
        // and does not replace it.
        EXPECT_TRUE(shows_screen(vc.screen(), "enter_prompt", {}));
        EXPECT_EQ(s.FEHLER, 1);
    }
    // The largest results, with eight decimals in brackets in the same column.
    VirtualConsole largest;
    // This state serves both calls below with only its kind changed. That is enough because just
    // the screens are compared here, and each call has a console of its own.
    DrillState s;
    s.kind = Kind::Grundwert;
    EXPECT_THROW(FALSCH(largest.con, s, 96, 256), OutOfKeys);
    // The result is worked back from W: 245.76 * 100 / 96 = 256. Row 21 is read from column 4 over
    // 63 cells, so the amount, the unit and the bracketed figure are all fixed in place.
    EXPECT_EQ(largest.text(4, 21, 63),
              "         (5)          G = 256.00 kg              [256.00000000]");
    VirtualConsole smallest;
    s.kind = Kind::Prozentsatz;
    EXPECT_THROW(FALSCH(smallest.con, s, 11, 11), OutOfKeys);
    EXPECT_EQ(smallest.text(4, 21, 63),
              "         (5)          p = 11.00 %               [11.00000000]  ");
}

// The narrow form's steps 1 and 2, every kind's, with the note beside step 2.
std::vector<std::string> kFirstSteps(const std::string& note) {
    // The leading empty string is the blank line between the given values and the solution. The
    // note is the operation applied to both sides: ": p" becomes the line "| : p" when G is
    // sought, and ": G" when p is sought.
    return {"",
            "Lösung:",
            "(1)  W    p",
            "     - = ---",
            "     G   100%",
            "| über Kreuz multiplizieren",
            "",
            "(2)  W * 100 % = G * p",
            "| " + note};
}

std::vector<std::string> join(std::vector<std::string> lines, const std::vector<std::string>& more,
                              const std::vector<std::string>& rest) {
    // The first list is taken by value and extended, so the caller's copy stays as it was. The
    // order is fixed: the given values, then the two shared steps, then steps 3 to 5 of the kind.
    lines.insert(lines.end(), more.begin(), more.end());
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

// What the reading view, the line mode and a screen reader give of each kind's solution.
TEST(Kinds, EachKindsWorkedSolutionInWordsNarrowAndLinear) {
    // Holds one solution in its three forms. They must agree in content but not in layout: 14.91
    // is written "14 Punkt 91" in the words, step 2 and its note share one line in the linear
    // form, and the narrow form puts the note on a line below.
    struct Case {
        Kind kind;
        int p, g;
        std::string words;
        std::vector<std::string> linear;
        std::vector<std::string> narrow;
    };
    const Case cases[] = {
        {Kind::Grundwert,
         71,
         21,
         "Schade Anna. Dein Ergebnis ist leider falsch. "
         "Gegeben: p gleich 71 Prozent, W gleich 14 Punkt 91 kg. Gesucht: G. "
         "Lösung. Schritt 1: W durch G gleich p durch 100 Prozent. Über Kreuz multiplizieren. "
         "Schritt 2: W mal 100 Prozent gleich G mal p. Geteilt durch p. "
         "Schritt 3: G gleich W mal 100 Prozent durch p. "
         "Schritt 4: G gleich 14 Punkt 91 kg mal 100 Prozent durch 71 Prozent. "
         "Schritt 5: G gleich 21 Punkt 00 kg.",
         {"gegeben: p = 71 %, W = 14.91 kg; gesucht: G",
          "(1) W/G = p/100%   | über Kreuz multiplizieren", "(2) W * 100 % = G * p   | : p",
          "(3) G = W * 100% / p", "(4) G = 14.91 kg * 100 % / 71 %",
          "(5) G = 21.00 kg   [21.00000000]"},
         join({"gegeben:  p = 71 %", "          W = 14.91 kg", "gesucht:  G"}, kFirstSteps(": p"),
              {"", "         W * 100%", "(3)  G = --------", "             p", "",
               "         14.91 kg * 100 %", "(4)  G = ----------------", "         71 %", "",
               "(5)  G = 21.00 kg", "         [21.00000000]", "     ================"})},
        {Kind::Prozentsatz,
         96,
         256,
         "Schade Anna. Dein Ergebnis ist leider falsch. "
         "Gegeben: G gleich 256 kg, W gleich 245 Punkt 76 kg. Gesucht: p. "
         "Lösung. Schritt 1: W durch G gleich p durch 100 Prozent. Über Kreuz multiplizieren. "
         "Schritt 2: W mal 100 Prozent gleich G mal p. Geteilt durch G. "
         "Schritt 3: p gleich W mal 100 Prozent durch G. "
         "Schritt 4: p gleich 245 Punkt 76 kg mal 100 Prozent durch 256 kg. "
         "Schritt 5: p gleich 96 Punkt 00 Prozent.",
         {"gegeben: G = 256 kg, W = 245.76 kg; gesucht: p",
          "(1) W/G = p/100%   | über Kreuz multiplizieren", "(2) W * 100 % = G * p   | : G",
          "(3) p = W * 100% / G", "(4) p = 245.76 kg * 100 % / 256 kg",
          "(5) p = 96.00 %   [96.00000000]"},
         join({"gegeben:  G = 256 kg", "          W = 245.76 kg", "gesucht:  p"},
              kFirstSteps(": G"),
              {"", "         W * 100%", "(3)  p = --------", "             G", "",
               "         245.76 kg * 100 %", "(4)  p = -----------------", "         256 kg", "",
               "(5)  p = 96.00 %", "         [96.00000000]", "     ================"})},
    };
    for (const Case& c : cases) {
        VirtualConsole vc;
        DrillState s;
        s.VORNAME.assign(U"Anna");
        s.kind = c.kind;
        EXPECT_THROW(FALSCH(vc.con, s, c.p, c.g), OutOfKeys);
        // Has to stop the test when it fails, because the next line takes the first block without
        // a further check.
        ASSERT_EQ(vc.screen().blocks().size(), 1u);
        const Block& block = vc.screen().blocks()[0];
        // Rows 3 to 22 are 20 rows, the same number that solution_rows must return for each task
        // in the last test.
        EXPECT_EQ(block.first, 3);
        EXPECT_EQ(block.last, 22);
        // The expected texts are ordinary strings, so each form is converted to UTF-8 before the
        // comparison; this matters for "Lösung" and "Über Kreuz".
        EXPECT_EQ(testing::utf8(block.forms.words), c.words);
        std::vector<std::string> linear, narrow;
        for (const auto& line : block.forms.linear) linear.push_back(testing::utf8(line));
        for (const auto& line : block.forms.narrow) narrow.push_back(testing::utf8(line));
        EXPECT_EQ(linear, c.linear);
        EXPECT_EQ(narrow, c.narrow);
    }
}

// For every task of every kind: the narrow form fits its width, one linear line a step.
TEST(Kinds, EveryTasksNarrowFormFits) {
    // Goes through 3 kinds * 18 values of p * 50 values of G, 2700 tasks, without a console. The
    // longest lines depend on the digits of G and W, so a few samples would not prove that all of
    // them fit.
    for (const Kind kind : {Kind::Prozentwert, Kind::Grundwert, Kind::Prozentsatz}) {
        for (int p = 11; p <= 96; p += 5) {
            for (int g = 11; g <= 256; g += 5) {
                const WorkedSteps& table = worked_steps(kind);
                const TaskNumbers numbers = task_numbers(kind, p, g);
                for (const auto& line : solution_narrow(table, numbers)) {
                    ASSERT_LE(line.size(), static_cast<std::size_t>(kNarrowColumns))
                        << testing::utf8(line);
                }
                // Six lines are one for what is given and sought, followed by the five numbered
                // steps.
                ASSERT_EQ(solution_linear(table, numbers).size(), 6u);
                // The count must not vary with the numbers or the kind, since the solution fills a
                // block of fixed height on the screen.
                ASSERT_EQ(solution_rows(table, numbers).size(), 20u);
            }
        }
    }
}

} // namespace
} // namespace prozent
