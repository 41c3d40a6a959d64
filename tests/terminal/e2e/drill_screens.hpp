// What the drill's screens look like in a real terminal: cells with their colours,
// the task read off the screen, and the worked solution for a task.
#pragma once

#include "pty_session.hpp"
#include "support/screens.hpp"
#include "support/worked_solution.hpp"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>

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
    // False for a row of the drill's screen that the terminal leaves out (24 rows).
    bool on_terminal(int row) const { return row + origin_.top >= 1; }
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

// Every check of one of the shared screens (tests/support/screens.txt) on the rows the
// terminal shows, with the cursor where the screen names one and `with_cursor` asks for it.
// A check that starts at the cell `except` (column, row) is left out.
inline ::testing::AssertionResult shows_screen(const Placed& s, std::string_view name,
                                               const prozent::testing::ScreenValues& values,
                                               Palette palette = Palette::Sixteen,
                                               bool with_cursor = false,
                                               std::pair<int, int> except = {0, 0}) {
    const prozent::testing::ExpectedScreen& screen = prozent::testing::expected_screen(name);
    for (const prozent::testing::ScreenCheck& check : screen.checks) {
        if (check.column == except.first && check.first_row == except.second) continue;
        const std::string text = prozent::testing::fill_in(check.text, values, check.width);
        for (int row = check.first_row; row <= check.last_row; ++row) {
            if (!s.on_terminal(row)) continue;
            if (auto result = shows(s, check.column, row, text, {check.fg, check.bg}, palette);
                !result) {
                return result << "(screen " << name << ")";
            }
        }
    }
    if (with_cursor && screen.cursor &&
        (s.cursor_column() != screen.cursor->first || s.cursor_row() != screen.cursor->second)) {
        return ::testing::AssertionFailure()
               << "screen " << name << ": cursor at " << s.cursor_column() << "," << s.cursor_row()
               << ", expected " << screen.cursor->first << "," << screen.cursor->second << "\n"
               << s.screen_text();
    }
    return ::testing::AssertionSuccess();
}

// The values the screens take from the learner's name.
inline prozent::testing::ScreenValues learner_values(std::string_view name) {
    return {{"name", std::string(name)},
            {"stars", std::string(static_cast<std::size_t>(cells(name) + 12), '*')}};
}

// The title box and the name prompt, as they stand while the name is read.
inline void expect_title_screen(const Placed& s) {
    EXPECT_TRUE(shows_screen(s, "title", {}));
}

inline constexpr std::string_view kIntroductionPrompt = " Weiter mit <ENTER>  ";

// The greeting between its two star rows and the introduction, waiting for Enter.
inline void expect_introduction(const Placed& s, std::string_view name) {
    EXPECT_TRUE(shows_screen(s, "intro", learner_values(name), Palette::Sixteen, true));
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

// The task line of Typ 2 ("<p> % von ..... kg sind <W> kg") or Typ 3 ("..... % von <G> kg
// sind <W> kg"): p and G, the one sought worked out from W.
inline bool read_task_of_kind(const Placed& s, Task& task, int kind) {
    const std::string line = s.text(11, 17, 40);
    int known = 0, whole = 0, hundredths = 0;
    const char* format =
        kind == 2 ? "%d %% von ..... kg sind %d.%d kg" : "..... %% von %d kg sind %d.%d kg";
    if (std::sscanf(line.c_str(), format, &known, &whole, &hundredths) != 3 || known == 0)
        return false;
    const int W = whole * 100 + hundredths;
    task = kind == 2 ? Task{known, W / known} : Task{W / known, known};
    return true;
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
    const auto values = prozent::testing::task_values(task.p, task.G);
    if (typed.empty()) {
        EXPECT_TRUE(shows_screen(s, "task", values, palette));
        return;
    }
    EXPECT_TRUE(shows_screen(s, "task", values, palette, false, {33, 20}));
    EXPECT_TRUE(shows(s, 33, 20, std::string(typed) + std::string(9 - typed.size(), ' '), {15, 4},
                      palette));
}

// The worked solution of a wrong answer inside its light red frame, up to the star bar.
inline void expect_worked_solution(const Placed& s, const Task& task,
                                   Palette palette = Palette::Sixteen) {
    EXPECT_TRUE(
        shows_screen(s, "worked_solution", prozent::testing::task_values(task.p, task.G), palette));
}

inline constexpr std::string_view kEnterPrompt =
    " Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !";

// The star bar and the prompt under it, as they stand when the worked solution waits.
inline void expect_enter_prompt(const Placed& s, Palette palette = Palette::Sixteen) {
    EXPECT_TRUE(shows_screen(s, "enter_prompt", {}, palette));
}

// What a reader of the transcript sees: SGR left out, a character taken back with
// backspace, space, backspace gone, each run of blanks and line ends one blank.
inline std::string read_as_text(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1b') {
            i = bytes.find('m', i);
            if (i == std::string_view::npos) break;
        } else if (bytes.substr(i, 3) == "\b \b") {
            while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
                text.pop_back();
            }
            if (!text.empty()) text.pop_back();
            i += 2;
        } else if (c == ' ' || c == '\n') {
            if (!text.empty() && text.back() != ' ') text += ' ';
        } else if (c != '\a' && c != '\r') {
            text += c;
        }
    }
    return text;
}

// Blanks as read_as_text leaves them.
inline std::string one_blank(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

} // namespace pty_harness
