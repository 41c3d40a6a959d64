// What the drill's screens look like in a real terminal: cells with their colours,
// the task read off the screen, and the worked solution for a task.
#pragma once

#include "pty_session.hpp"
#include "support/worked_solution.hpp"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace pty_harness {

// Where the drill's 80 x 25 screen lies in the terminal: screen column x shows in terminal
// column x + left, screen row y in terminal row y + top.
struct Origin {
    int left = 0;
    int top = 0;
};

// Where the drill belongs in a terminal of the session's size now: centred in a larger
// one; in one of 24 rows, one row up, its first row left out.
inline Origin origin_in(const Session& s) {
    return {(s.columns() - 80) / 2, s.rows() == 24 ? -1 : (s.rows() - 25) / 2};
}

// The drill's screen as the terminal shows it, read in the drill's own columns and rows.
class Placed {
  public:
    // From a session: the screen in the terminal's top-left corner, as most tests have it.
    // cppcheck-suppress noExplicitConstructor ; a session stands for its screen on purpose
    Placed(const Session& s, Origin origin = {}) : s_(&s), origin_(origin) {}

    CellView cell(int column, int row) const {
        return s_->cell(column + origin_.left, row + origin_.top);
    }
    std::string text(int column, int row, int length) const {
        return s_->text(column + origin_.left, row + origin_.top, length);
    }
    int cursor_column() const { return s_->cursor_column() - origin_.left; }
    int cursor_row() const { return s_->cursor_row() - origin_.top; }
    std::string screen_text() const { return s_->screen_text(); }

  private:
    const Session* s_;
    Origin origin_;
};

// Waits for a text at a cell of the drill's screen placed at `origin`; on time-out the
// test stops and shows the screen.
#define WAIT_AT(session, origin, column, row, text)                                                \
    ASSERT_TRUE((session).wait_for_text((column) + (origin).left, (row) + (origin).top, (text)))   \
        << (session).screen_text()
#define WAIT_FOR(session, column, row, text) WAIT_AT(session, Origin{}, column, row, text)

inline Options drill_options() {
    Options options;
    options.program = PROZENT_PROGRAM;
    options.earlier_output = "$ prozent\r\n";
    return options;
}

// PC colours as the program means them: text 0..15, background 0..15 (8..15 bright).
struct Look {
    int fg;
    int bg;
};

// How the terminal shows them: all 16, or 8 with bright text as bold and bright
// backgrounds in their normal form.
enum class Palette { Sixteen, Eight };

// True when `text` shows from column, row on, every cell in the colours of `look`.
inline ::testing::AssertionResult shows(const Placed& s, int column, int row, std::string_view text,
                                        Look look, Palette palette = Palette::Sixteen) {
    const bool eight = palette == Palette::Eight;
    const int fg = eight ? look.fg % 8 : look.fg;
    const int bg = eight ? look.bg % 8 : look.bg;
    const bool bold = eight && look.fg >= 8;
    std::string shown;
    int i = 0;
    for (std::size_t at = 0; at < text.size(); ++i) {
        do ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
        const CellView c = s.cell(column + i, row);
        shown += c.utf8();
        if (c.fg != fg || c.bg != bg || c.bold != bold) {
            return ::testing::AssertionFailure()
                   << "cell " << column + i << "," << row << " '" << c.utf8() << "' shows " << c.fg
                   << " on " << c.bg << (c.bold ? " bold" : "") << ", expected " << fg << " on "
                   << bg << (bold ? " bold" : "") << "\n"
                   << s.screen_text();
        }
    }
    if (shown != text) {
        return ::testing::AssertionFailure() << "at " << column << "," << row << ": '" << shown
                                             << "' instead of '" << text << "'\n"
                                             << s.screen_text();
    }
    return ::testing::AssertionSuccess();
}

// How many cells a UTF-8 text takes: one per character.
inline int cells(std::string_view utf8) {
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The title box and the name prompt, as they stand while the name is read (the screen's
// first row aside, which a terminal of 24 rows leaves out).
inline void expect_title_screen(const Placed& s) {
    EXPECT_TRUE(shows(s, 1, 25, "  ", {7, 0}));
    EXPECT_TRUE(shows(s, 78, 25, "   ", {7, 0}));
    EXPECT_TRUE(shows(s, 3, 2, std::string(75, ' '), {15, 3}));
    EXPECT_TRUE(shows(s, 12, 3, std::string(62, '*'), {15, 3}));
    EXPECT_TRUE(
        shows(s, 12, 5, "*       Formale Aufgaben zur Prozentrechnung ab Kl.7         *", {15, 3}));
    EXPECT_TRUE(shows(s, 12, 8, "*                ", {15, 3}));
    EXPECT_TRUE(shows(s, 29, 8, "Typ 1 - Prozentwert gesucht", {4, 11}));
    EXPECT_TRUE(shows(s, 56, 8, "                 *", {15, 3}));
    EXPECT_TRUE(shows(s, 20, 10, "Erstellt als freies Übungsprogramm für Schulen", {10, 3}));
    EXPECT_TRUE(shows(s, 12, 12, std::string(62, '*'), {15, 3}));
    EXPECT_TRUE(shows(s, 66, 25, "Stufe 01", {7, 3}));
    EXPECT_TRUE(shows(s, 12, 16, "Gib bitte Deinen Vornamen ein und drücke anschließend <ENTER> !",
                      {15, 3}));
    EXPECT_TRUE(shows(s, 12, 18, "Vorname: ", {15, 3}));
}

inline constexpr std::string_view kIntroductionPrompt = " Weiter mit <ENTER>  ";

// The greeting between its two star rows and the introduction, waiting for Enter.
inline void expect_introduction(const Placed& s, std::string_view name) {
    const std::string greeting = "* Hallo " + std::string(name) + " ! *";
    const std::string stars(static_cast<std::size_t>(cells(greeting)), '*');
    EXPECT_TRUE(shows(s, 8, 5, stars + " ", {15, 3}));
    EXPECT_TRUE(shows(s, 8, 6, greeting, {15, 3}));
    EXPECT_TRUE(shows(s, 8, 7, stars + " ", {15, 3}));
    EXPECT_TRUE(shows(s, 8, 15, "Ich stelle Dir einige Grundaufgaben in Mathematik.", {15, 3}));
    EXPECT_TRUE(shows(s, 8, 17, "Mache einen sinnvollen Überschlag !", {15, 3}));
    EXPECT_TRUE(shows(s, 8, 19, "Nutze den Taschenrechner !", {15, 3}));
    EXPECT_TRUE(shows(s, 8, 21, "    Viel Erfolg !", {15, 3}));
    EXPECT_TRUE(shows(s, 12, 24, kIntroductionPrompt, {8, 7}));
    EXPECT_TRUE(shows(s, 66, 25, "        ", {15, 3}));
    EXPECT_EQ(s.cursor_column(), 3);
    EXPECT_EQ(s.cursor_row(), 25);
}

// A task as the task line at screen row 17 shows it.
struct Task {
    int p = 0;
    int G = 0;
    // W with two decimals, as the learner types it; `plus` in hundredths.
    std::string answer(int plus = 0) const {
        const int hundredths = p * G + plus;
        char text[32];
        std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
        return text;
    }
};

inline bool read_task(const Placed& s, Task& task) {
    const std::string line = s.text(11, 17, 40);
    char rest[16] = {};
    return std::sscanf(line.c_str(), "%d %% von %d kg sind%5s", &task.p, &task.G, rest) == 3 &&
           std::string_view(rest) == ".....";
}

// The entry field of the task screen holds `typed`, the cursor waiting after it.
inline bool entry_field_holds(const Placed& at, std::string_view typed) {
    const int length = cells(typed);
    return at.cursor_column() == 33 + length && at.cursor_row() == 20 &&
           at.text(33, 20, length) == typed;
}

// The task screen with its task window, waiting for the answer in the entry field (its
// text so far `typed`), the drill's screen placed at `origin`.
#define WAIT_FOR_TASK_AT(session, origin, task, typed)                                             \
    do {                                                                                           \
        WAIT_AT(session, origin, 11, 20, "Mein Ergebnis in kg:  " + std::string(typed) + " ");     \
        const Placed at_((session), (origin));                                                     \
        ASSERT_TRUE((session).wait_until([&] { return entry_field_holds(at_, (typed)); }))         \
            << (session).screen_text();                                                            \
        ASSERT_TRUE(read_task(at_, (task))) << (session).screen_text();                            \
    } while (false)
#define WAIT_FOR_TASK(session, task) WAIT_FOR_TASK_AT(session, Origin{}, task, "")

// The task screen with heading, hint lines, task window and the entry field holding
// `typed`.
inline void expect_task_screen(const Placed& s, const Task& task,
                               Palette palette = Palette::Sixteen, std::string_view typed = "") {
    const std::string line =
        std::to_string(task.p) + " % von " + std::to_string(task.G) + " kg sind.....";
    EXPECT_TRUE(shows(s, 3, 2, std::string(75, ' '), {15, 3}, palette));
    EXPECT_TRUE(shows(s, 5, 4, "Hinweis:", {10, 3}, palette));
    EXPECT_TRUE(shows(s, 5, 6,
                      "Bei Dezimalbrüchen ist das K O M M A durch einen P U N K T zu ersetzen !",
                      {10, 3}, palette));
    EXPECT_TRUE(shows(s, 5, 8, "Runde auf zwei Stellen nach dem PUNKT !", {10, 3}, palette));
    EXPECT_TRUE(shows(s, 7, 11, "P R O Z E N T R E C H N U N G : ", {15, 3}, palette));
    EXPECT_TRUE(shows(s, 10, 16, std::string(61, ' '), {15, 5}, palette));
    EXPECT_TRUE(
        shows(s, 10, 17, " " + line + std::string(60 - line.size(), ' '), {15, 5}, palette));
    EXPECT_TRUE(shows(s, 10, 20, " Mein Ergebnis in kg:  ", {15, 5}, palette));
    EXPECT_TRUE(shows(s, 33, 20, std::string(typed) + std::string(9 - typed.size(), ' '), {15, 4},
                      palette));
    EXPECT_TRUE(shows(s, 42, 20, std::string(29, ' '), {15, 5}, palette));
    EXPECT_TRUE(shows(s, 9, 21, " ", {15, 3}, palette));
}

// The worked solution of a wrong answer inside its light red frame, up to the star bar.
inline void expect_worked_solution(const Placed& s, const Task& task,
                                   Palette palette = Palette::Sixteen) {
    const auto rows = prozent::testing::worked_solution_rows(task.p, task.G);
    EXPECT_TRUE(shows(s, 3, 2, std::string(75, ' '), {15, 12}, palette));
    EXPECT_TRUE(shows(s, 3, 25, std::string(75, ' '), {15, 12}, palette));
    for (int row = 3; row <= 24; ++row) {
        EXPECT_TRUE(shows(s, 3, row, " ", {15, 12}, palette));
        EXPECT_TRUE(shows(s, 77, row, " ", {15, 12}, palette));
    }
    for (int i = 0; i < 20; ++i) {
        std::string text = rows[i];
        text.append(static_cast<std::size_t>(73 - cells(text)), ' ');
        EXPECT_TRUE(shows(s, 4, 3 + i, text, {14, 1}, palette));
    }
    EXPECT_TRUE(shows(s, 4, 23, std::string(6, ' '), {14, 1}, palette));
}

inline constexpr std::string_view kEnterPrompt =
    " Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !";

// The star bar and the prompt under it, as they stand when the worked solution waits.
inline void expect_enter_prompt(const Placed& s, Palette palette = Palette::Sixteen) {
    EXPECT_TRUE(shows(s, 10, 23, std::string(61, '*'), {3, 1}, palette));
    EXPECT_TRUE(shows(s, 10, 24, kEnterPrompt, {8, 7}, palette));
    EXPECT_TRUE(shows(s, 4, 24, std::string(6, ' '), {14, 1}, palette));
    EXPECT_TRUE(shows(s, 71, 24, std::string(6, ' '), {14, 1}, palette));
}

} // namespace pty_harness
