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

// The task screen with heading, hint lines, task window and the empty entry field.
inline void expect_task_screen(const Session& s, const Task& task,
                               Palette palette = Palette::Sixteen) {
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
    EXPECT_TRUE(shows(s, 33, 20, std::string(9, ' '), {15, 4}, palette));
    EXPECT_TRUE(shows(s, 42, 20, std::string(29, ' '), {15, 5}, palette));
    EXPECT_TRUE(shows(s, 9, 21, " ", {15, 3}, palette));
}

// The worked solution of a wrong answer inside its light red frame, up to the star bar.
inline void expect_worked_solution(const Session& s, const Task& task,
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
        const int length = static_cast<int>(text.size()) -
                           static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
                               return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
                           }));
        text.append(static_cast<std::size_t>(73 - length), ' ');
        EXPECT_TRUE(shows(s, 4, 3 + i, text, {14, 1}, palette));
    }
    EXPECT_TRUE(shows(s, 4, 23, std::string(6, ' '), {14, 1}, palette));
}

inline constexpr std::string_view kEnterPrompt =
    " Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !";

// The star bar and the prompt under it, as they stand when the worked solution waits.
inline void expect_enter_prompt(const Session& s, Palette palette = Palette::Sixteen) {
    EXPECT_TRUE(shows(s, 10, 23, std::string(61, '*'), {3, 1}, palette));
    EXPECT_TRUE(shows(s, 10, 24, kEnterPrompt, {8, 7}, palette));
    EXPECT_TRUE(shows(s, 4, 24, std::string(6, ' '), {14, 1}, palette));
    EXPECT_TRUE(shows(s, 71, 24, std::string(6, ' '), {14, 1}, palette));
}

} // namespace pty_harness
