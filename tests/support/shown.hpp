// Whether a screen of the virtual console shows one of the shared screens
// (tests/support/screens.txt): every check's text in its colours, and the cursor.
#pragma once

#include "support/screens.hpp"
#include "support/virtual_console.hpp"

#include <gtest/gtest.h>

namespace prozent::testing {

// Goes through the checks in file order, each row from left to right, and stops at the first cell
// that differs. The message names that cell but quotes the whole stretch the check covers, so a
// wrong colour can show two equal texts. An unknown screen name or placeholder throws instead of
// returning a failure.
inline ::testing::AssertionResult shows_screen(const Screen& screen, std::string_view name,
                                               const ScreenValues& values) {
    const ExpectedScreen& expected = expected_screen(name);
    for (const ScreenCheck& check : expected.checks) {
        // Padded to the check's width, so blanks after the text are compared too, and split into
        // characters so that i counts columns, not UTF-8 bytes.
        const std::u32string text = chars(fill_in(check.text, values, check.width));
        for (int row = check.first_row; row <= check.last_row; ++row) {
            for (std::size_t i = 0; i < text.size(); ++i) {
                const int column = check.column + static_cast<int>(i);
                const Cell& cell = screen.at(column, row);
                const int fg = cell.fg;
                // The shared screens give one background number, while a cell keeps brightness
                // apart: background 1 with bright_bg compares as 9.
                const int bg = cell.bg + (cell.bright_bg ? 8 : 0);
                if (cell.ch != text[i] || fg != check.fg || bg != check.bg) {
                    return ::testing::AssertionFailure()
                           << name << ": at " << column << "," << row << " '"
                           << text_at(screen, check.column, row, static_cast<int>(text.size()))
                           << "' in " << fg << " on " << bg << ", expected '" << utf8(text)
                           << "' in " << check.fg << " on " << check.bg;
                }
            }
        }
    }
    // A screen without a cursor line leaves the cursor unchecked.
    if (expected.cursor && (screen.cursor_x() != expected.cursor->first ||
                            screen.cursor_y() != expected.cursor->second)) {
        return ::testing::AssertionFailure()
               << name << ": the cursor at " << screen.cursor_x() << "," << screen.cursor_y();
    }
    return ::testing::AssertionSuccess();
}

} // namespace prozent::testing
