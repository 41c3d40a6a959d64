// The real program in line mode, in the four terminals it is for: TERM=dumb 40 columns
// wide, an xterm with --zeilen, a braille console (TERM=linux, 80 x 25) with PROZENT_ZEILEN,
// and a window of 60 x 20 without either. A whole drill each time, read from the bytes
// the program wrote; and one of Typ 3 at 40 columns.
#include "drill_screens.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <regex>

namespace pty_harness {
namespace {

using namespace std::chrono_literals;

struct LinesCase {
    const char* name;
    friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
    int columns, rows;
    std::optional<std::string> term;
    bool option;
    std::optional<std::string> variable; // PROZENT_ZEILEN
    std::optional<std::string> no_color; // NO_COLOR
    bool colours;                        // SGR expected
    const char* why;                     // in the first line
};

// Every byte is text, BEL, CR, LF or backspace, or starts an SGR (when allowed).
::testing::AssertionResult only_lines(std::string_view bytes, bool sgr) {
    static const std::regex kSgr("^\x1b\\[[0-9;]*m");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1b) {
            std::cmatch match;
            const std::string_view rest = bytes.substr(i, 32);
            if (!sgr || !std::regex_search(rest.begin(), rest.end(), match, kSgr)) {
                return ::testing::AssertionFailure()
                       << "a sequence at byte " << i << ": "
                       << ::testing::PrintToString(std::string(bytes.substr(i, 12)));
            }
            i += static_cast<std::size_t>(match.length(0)) - 1;
        } else if ((c < 0x20 && c != '\a' && c != '\r' && c != '\n' && c != '\b') || c == 0x7f) {
            return ::testing::AssertionFailure() << "control " << int{c} << " at byte " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

// No line wider than the terminal: each character a cell, a line end or CR back to the
// first column, a backspace one cell back.
::testing::AssertionResult fits(std::string_view bytes, int columns) {
    int column = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1b) {
            i = bytes.find('m', i);
        } else if (c == '\n' || c == '\r') {
            column = 0;
        } else if (c == '\b') {
            column = std::max(column - 1, 0);
        } else if (c >= 0x20 && (c & 0xC0) != 0x80 && ++column > columns) {
            const std::size_t line = bytes.rfind('\n', i);
            return ::testing::AssertionFailure()
                   << "wider than " << columns << ": "
                   << bytes.substr(line == std::string_view::npos ? 0 : line + 1, i - line);
        }
    }
    return ::testing::AssertionSuccess();
}

// Every text with words of one of the shared screens (tests/support/screens.txt) comes in
// the transcript, without the frame around it; rows `skipped` (first, last) left out.
void expect_screen_texts(const std::string& transcript, std::string_view screen,
                         const prozent::testing::ScreenValues& values,
                         std::pair<int, int> skipped = {0, 0}) {
    for (const auto& check : prozent::testing::expected_screen(screen).checks) {
        if (check.first_row >= skipped.first && check.first_row <= skipped.second) continue;
        std::string text = prozent::testing::fill_in(check.text, values);
        const std::size_t first = text.find_first_not_of(" *");
        if (first == std::string::npos) continue;
        text = text.substr(first, text.find_last_not_of(" *") + 1 - first);
        const bool words = std::any_of(text.begin(), text.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
                   static_cast<unsigned char>(c) >= 0x80;
        });
        if (!words) continue;
        EXPECT_NE(transcript.find(one_blank(text)), std::string::npos)
            << "screen " << screen << ": " << text;
    }
}

// The texts in the transcript, in this order.
::testing::AssertionResult in_order(const std::string& all, const std::vector<std::string>& texts) {
    std::size_t at = 0;
    for (const std::string& expected : texts) {
        const std::size_t found_at = all.find(one_blank(expected), at);
        if (found_at == std::string::npos) {
            return ::testing::AssertionFailure()
                   << "missing or out of order: " << expected << "\nafter: " << all.substr(at);
        }
        at = found_at + expected.size();
    }
    return ::testing::AssertionSuccess();
}

class LineMode : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineMode, AWholeDrillAsLines) {
    const LinesCase& c = GetParam();
    Options options = drill_options();
    options.earlier_output.clear();
    options.columns = c.columns;
    options.rows = c.rows;
    options.set_env("TERM", c.term);
    options.set_env("PROZENT_ZEILEN", c.variable);
    options.set_env("NO_COLOR", c.no_color);
    if (c.option) options.args = {"--zeilen"};
    Session s(options);
    const auto text = [&s] { return read_as_text(s.output()); };
    const auto waits_at = [&](std::string_view prompt) {
        return s.wait_until([&] { return text().ends_with(std::string(prompt) + " "); }, 30s);
    };

    // The line being answered comes last; the rest up to the task count typed ahead.
    ASSERT_TRUE(waits_at("Vorname:")) << text();
    s.type("Ayşe\r\r2\r");
    ASSERT_TRUE(waits_at("Mein Ergebnis in kg:")) << text();
    std::smatch found;
    std::string so_far = text();
    const std::regex task_line(R"((\d+) % von (\d+) kg sind\.\.\.\.\.)");
    ASSERT_TRUE(std::regex_search(so_far, found, task_line)) << so_far;
    const Task first{std::stoi(found[1]), std::stoi(found[2])};
    s.type(first.answer() + "\r");
    // The second task answered wrong; Enter under the worked solution and n after the
    // evaluation typed ahead with it.
    ASSERT_TRUE(s.wait_until(
        [&] {
            so_far = text();
            return so_far.ends_with("Mein Ergebnis in kg: ") &&
                   so_far.find("Alles klar") != std::string::npos;
        },
        30s))
        << text();
    const std::string second_part = so_far.substr(so_far.find("Alles klar"));
    ASSERT_TRUE(std::regex_search(second_part, found, task_line)) << so_far;
    const Task second{std::stoi(found[1]), std::stoi(found[2])};
    s.type("1\r\rn");

    const auto status = s.wait_exit(60s);
    ASSERT_TRUE(status.has_value()) << text();
    EXPECT_EQ(*status, 0);
    const std::string& bytes = s.output();
    EXPECT_TRUE(only_lines(bytes, c.colours));
    if (c.colours) {
        EXPECT_NE(bytes.find("\x1b["), std::string::npos);
    }
    EXPECT_TRUE(fits(bytes, c.columns));
    EXPECT_EQ(s.bells(), 1 + 12);

    // Every text of every screen, in the order written.
    const std::string W = second.answer();
    const std::string W8 = W + "000000";
    const std::string task_text = "P R O Z E N T R E C H N U N G : Hinweis: Bei Dezimalbrüchen "
                                  "ist das K O M M A durch einen P U N K T zu ersetzen ! Runde "
                                  "auf zwei Stellen nach dem PUNKT ! ";
    const std::vector<std::string> texts = {
        "Zeilenmodus, ",
        c.why,
        "Formale Aufgaben zur Prozentrechnung ab Kl.7 Typ 1 - Prozentwert gesucht Erstellt als "
        "freies Übungsprogramm für Schulen Stufe 01 Gib bitte Deinen Vornamen ein und drücke "
        "anschließend <ENTER> ! Vorname: Ayşe Hallo Ayşe ! Ich stelle Dir einige Grundaufgaben "
        "in Mathematik. Mache einen sinnvollen Überschlag ! Nutze den Taschenrechner ! Viel "
        "Erfolg ! Weiter mit <ENTER> Na, Ayşe ! Max. 10 Aufgaben - Weiter mit <ENTER> Wieviel "
        "Aufgaben möchtest Du lösen ? 2 ",
        task_text + std::to_string(first.p) + " % von " + std::to_string(first.G) +
            " kg sind..... Mein Ergebnis in kg: " + first.answer() +
            " Alles klar, Ayşe. Deine Lösung ist richtig. ",
        task_text + std::to_string(second.p) + " % von " + std::to_string(second.G) +
            " kg sind..... Mein Ergebnis in kg: 1 Schade Ayşe. Dein Ergebnis ist leider "
            "falsch. Das richtige Ergebnis lautet: gegeben: p = " +
            std::to_string(second.p) + " %, G = " + std::to_string(second.G) +
            " kg; gesucht: W (1) W/G = p/100% | über Kreuz multiplizieren (2) W * 100 % = G * "
            "p | : 100% (3) W = G * p / 100% (4) W = " +
            std::to_string(second.G) + " kg * " + std::to_string(second.p) +
            " % / 100% (5) W = " + W + " kg [" + W8 +
            "] Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen ! B E W E R T U N G "
            "Du hast 2 Aufgaben bearbeitet. Von den 2 Aufgaben waren 1 richtig und 1 falsch. "
            "Bei einer Leistungskontrolle würde Deine Leistung mit 5 Punkten von 10 möglichen "
            "Punkten bewertet. Na Ayşe. Möchtest Du noch weitere Aufgaben lösen ? Gib entweder "
            "ein j oder ein n ein ! Arbeitszeit: ",
        // The question once more after the working time, the key echoed after it.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one text in two pieces
        " s Gib entweder ein j oder ein n ein ! n Tschüss ,Ayşe bis zum nächsten Mal. Last "
        "Update: 26.09.2009 ",
    };
    const std::string all = text();
    ASSERT_TRUE(in_order(all, texts));
    EXPECT_TRUE(all.ends_with("Last Update: 26.09.2009 ")) << all;

    // And so every text with words of every screen of the drill, the worked solution's
    // rows in their linear form (above).
    using prozent::testing::ScreenValues;
    const ScreenValues learner = learner_values("Ayşe");
    int minutes = 0, seconds = 0;
    ASSERT_EQ(std::sscanf(all.c_str() + all.find("Arbeitszeit: "), "Arbeitszeit: %d min %d s",
                          &minutes, &seconds),
              2);
    char two[8];
    std::snprintf(two, sizeof two, "%2d", seconds);
    ScreenValues evaluation = {{"worked", "2"},
                               {"right", "1"},
                               {"wrong", "1"},
                               {"points", "5"},
                               {"minutes", std::to_string(minutes)},
                               {"seconds", two}};
    evaluation.insert(learner.begin(), learner.end());
    for (const char* screen : {"title", "intro", "count", "right", "enter_prompt", "farewell"}) {
        expect_screen_texts(all, screen, learner);
    }
    for (const Task& task : {first, second}) {
        expect_screen_texts(all, "task", prozent::testing::task_values(task.p, task.G));
    }
    expect_screen_texts(all, "answer", {{"answer", first.answer()}});
    expect_screen_texts(all, "worked_solution", prozent::testing::task_values(second.p, second.G),
                        {3, 22});
    expect_screen_texts(all, "evaluation", evaluation);
    EXPECT_EQ(all.find("Tschüss"), all.rfind("Tschüss")) << "the staircase once";
    EXPECT_EQ(s.modes().c_lflag, s.initial_modes().c_lflag);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, LineMode,
    ::testing::Values(LinesCase{"Dumb40Columns", 40, 25, "dumb", false, std::nullopt, std::nullopt,
                                false, "TERM=dumb"},
                      LinesCase{"OptionInXterm80x24", 80, 24, "xterm-256color", true, std::nullopt,
                                std::nullopt, true, "--zeilen"},
                      LinesCase{"VariableOnLinuxConsole80x25", 80, 25, "linux", false, "1",
                                std::nullopt, true, "PROZENT_ZEILEN"},
                      LinesCase{"Xterm60x20NoColor", 60, 20, "xterm-256color", false, std::nullopt,
                                "1", false, "60 x 20"}),
    [](const auto& info) { return std::string(info.param.name); });

// Typ 3 in lines at 40 columns, as on a braille display: its title, its task lines, the
// prompt in %, and its worked solution one line a step.
TEST(LineModeKinds, ProzentsatzGesuchtAt40Columns) {
    Options options = drill_options();
    options.earlier_output.clear();
    options.columns = 40;
    options.set_env("TERM", "dumb");
    options.args = {"--typ", "3"};
    Session s(options);
    const auto text = [&s] { return read_as_text(s.output()); };
    ASSERT_TRUE(s.wait_until([&] { return text().ends_with("Vorname: "); }, 30s)) << text();
    s.type("Ayşe\r\r2\r");
    const std::regex task_line(R"(\.\.\.\.\. % von (\d+) kg sind (\d+)\.(\d+) kg)");
    std::smatch found;
    std::vector<Task> tasks;
    for (int i = 0; i < 2; ++i) {
        std::string so_far;
        ASSERT_TRUE(s.wait_until(
            [&] {
                so_far = text();
                const std::size_t tail = so_far.rfind("P R O Z E N T");
                return so_far.ends_with("Mein Ergebnis in %: ") && tail != std::string::npos &&
                       std::regex_search(so_far.cbegin() + static_cast<std::ptrdiff_t>(tail),
                                         so_far.cend(), found, task_line) &&
                       (i == 0 || so_far.find("Alles klar") != std::string::npos);
            },
            30s))
            << text();
        const int G = std::stoi(found[1]);
        const int W = std::stoi(found[2]) * 100 + std::stoi(found[3]);
        tasks.push_back({W / G, G});
        s.type(i == 0 ? std::to_string(W / G) + "\r" : "1\r\rn");
    }
    const auto status = s.wait_exit(60s);
    ASSERT_TRUE(status.has_value()) << text();
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(only_lines(s.output(), false));
    EXPECT_TRUE(fits(s.output(), 40));

    const Task& wrong = tasks[1];
    const std::string P = std::to_string(wrong.p);
    const std::string G = std::to_string(wrong.G);
    const std::string W = wrong.answer();
    const std::vector<std::string> texts = {
        "Typ 3 - Prozentsatz gesucht",
        "..... % von " + std::to_string(tasks[0].G) + " kg sind " + tasks[0].answer() +
            " kg Mein Ergebnis in %: " + std::to_string(tasks[0].p) +
            " Alles klar, Ayşe. Deine Lösung ist richtig.",
        "..... % von " + G + " kg sind " + W +
            " kg Mein Ergebnis in %: 1 Schade Ayşe. Dein Ergebnis ist leider falsch. Das "
            "richtige Ergebnis lautet: gegeben: G = " +
            G + " kg, W = " + W +
            " kg; gesucht: p (1) W/G = p/100% | über Kreuz multiplizieren (2) W * 100 % = G * p "
            "| : G (3) p = W * 100% / G (4) p = " +
            W + " kg * 100 % / " + G + " kg (5) p = " + P + ".00 % [" + P +
            ".00000000] Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !",
        "Von den 2 Aufgaben waren 1 richtig und 1 falsch.",
    };
    EXPECT_TRUE(in_order(text(), texts));
}

// Lines stay lines, whatever the window does: a window made large enough for the whole
// screen gets longer lines, a narrower one shorter lines; Ctrl-Z gives the terminal back
// and fg writes the line being answered once more, with what was typed so far.
TEST(LineModeStays, ResizedStoppedAndContinued) {
    Options options = drill_options();
    options.earlier_output.clear();
    options.columns = 60;
    options.rows = 20;
    Session s(options);
    const auto text = [&s] { return read_as_text(s.output()); };
    ASSERT_TRUE(s.wait_until([&] { return text().ends_with("Vorname: "); })) << text();
    s.resize(100, 30);
    s.type("Jö");
    ASSERT_TRUE(s.wait_until([&] { return text().ends_with("Vorname: Jö"); })) << text();

    s.control('z');
    ASSERT_TRUE(s.wait_stopped()) << text();
    EXPECT_EQ(s.modes().c_lflag, s.initial_modes().c_lflag);
    EXPECT_TRUE(s.output().ends_with("\x1b[0m\r\n")) << "the line ended, its colours too";
    s.resume();
    ASSERT_TRUE(s.wait_until([&] { return text().ends_with("Vorname: Jö Vorname: Jö"); }))
        << text();

    // Typed on as before: no echo from the terminal; the hint in one line of 100.
    s.type("rg\r\r1\r");
    ASSERT_TRUE(s.wait_until([&] { return text().ends_with("Mein Ergebnis in kg: "); }, 30s))
        << text();
    EXPECT_NE(s.output().find("Hallo Jörg !"), std::string::npos);
    EXPECT_NE(
        s.output().find("Bei Dezimalbrüchen ist das K O M M A durch einen P U N K T zu ersetzen !"),
        std::string::npos)
        << s.output();
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_TRUE(only_lines(s.output(), true));
    EXPECT_TRUE(fits(s.output(), 100));

    // Narrower again: the worked solution's lines within 40.
    s.resize(40, 20);
    const std::size_t narrow_from = s.output().size();
    s.type("1\r");
    ASSERT_TRUE(s.wait_until([&] { return text().ends_with("fortzusetzen ! "); }, 30s)) << text();
    EXPECT_TRUE(fits(std::string_view(s.output()).substr(narrow_from), 40))
        << s.output().substr(narrow_from);
    EXPECT_NE(s.output().find("(3) W = G * p / 100%", narrow_from), std::string::npos);
    EXPECT_TRUE(only_lines(s.output(), true));
    s.control('c');
    const auto status = s.wait_exit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 130);
}

} // namespace
} // namespace pty_harness
