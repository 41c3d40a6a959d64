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

namespace pty_harness {

// Waits for a text at a cell; on time-out the test stops and shows the screen.
#define WAIT_FOR(session, column, row, text)                                                       \
    ASSERT_TRUE((session).wait_for_text((column), (row), (text))) << (session).screen_text()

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
inline ::testing::AssertionResult shows(const Session& s, int column, int row,
                                        std::string_view text, Look look,
                                        Palette palette = Palette::Sixteen) {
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

inline bool read_task(const Session& s, Task& task) {
    const std::string line = s.text(11, 17, 40);
    char rest[16] = {};
    return std::sscanf(line.c_str(), "%d %% von %d kg sind%5s", &task.p, &task.G, rest) == 3 &&
           std::string_view(rest) == ".....";
}

// The task screen with its task window, waiting for the answer.
#define WAIT_FOR_TASK(session, task)                                                               \
    do {                                                                                           \
        WAIT_FOR(session, 11, 20, "Mein Ergebnis in kg:   ");                                      \
        ASSERT_TRUE((session).wait_until([&] {                                                     \
            return (session).cursor_column() == 33 && (session).cursor_row() == 20;                \
        })) << (session).screen_text();                                                            \
        ASSERT_TRUE(read_task((session), (task))) << (session).screen_text();                      \
    } while (false)

// Every check of one of the shared screens (tests/support/screens.txt), with the cursor
// where the screen names one and `with_cursor` asks for it.
inline ::testing::AssertionResult shows_screen(const Session& s, std::string_view name,
                                               const prozent::testing::ScreenValues& values,
                                               Palette palette = Palette::Sixteen,
                                               bool with_cursor = false) {
    const prozent::testing::ExpectedScreen& screen = prozent::testing::expected_screen(name);
    for (const prozent::testing::ScreenCheck& check : screen.checks) {
        const std::string text = prozent::testing::fill_in(check.text, values, check.width);
        for (int row = check.first_row; row <= check.last_row; ++row) {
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

// The task screen with heading, hint lines, task window and the empty entry field.
inline void expect_task_screen(const Session& s, const Task& task,
                               Palette palette = Palette::Sixteen) {
    EXPECT_TRUE(shows_screen(s, "task", prozent::testing::task_values(task.p, task.G), palette));
}

// The worked solution of a wrong answer inside its light red frame, up to the star bar.
inline void expect_worked_solution(const Session& s, const Task& task,
                                   Palette palette = Palette::Sixteen) {
    EXPECT_TRUE(
        shows_screen(s, "worked_solution", prozent::testing::task_values(task.p, task.G), palette));
}

inline constexpr std::string_view kEnterPrompt =
    " Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !";

// The star bar and the prompt under it, as they stand when the worked solution waits.
inline void expect_enter_prompt(const Session& s, Palette palette = Palette::Sixteen) {
    EXPECT_TRUE(shows_screen(s, "enter_prompt", {}, palette));
}

} // namespace pty_harness
