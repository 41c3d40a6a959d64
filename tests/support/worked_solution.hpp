// The twenty rows of the worked solution for a task, as the learner reads them (UTF-8),
// screen rows 3 to 22 from column 4, from the shared screens. Used by the flow and the
// end-to-end tests.
#pragma once

#include "support/screens.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace prozent::testing {

// A whole value with eight decimals, right-aligned in 11, as the solution shows a result.
inline std::string eight_decimals(const std::string& two_decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%11s", (two_decimals + "000000").c_str());
    return text;
}

// The placeholders of the worked solution: p, G and W with two and with eight decimals,
// and G and p with eight.
inline ScreenValues task_values(int p_value, int g_value) {
    const int hundredths = p_value * g_value;
    char w2[32];
    std::snprintf(w2, sizeof w2, "%d.%02d", hundredths / 100, hundredths % 100);
    return {{"p", std::to_string(p_value)},
            {"G", std::to_string(g_value)},
            {"W", w2},
            {"W8", eight_decimals(w2)},
            {"G8", eight_decimals(std::to_string(g_value) + ".00")},
            {"p8", eight_decimals(std::to_string(p_value) + ".00")}};
}

// The shared screen of the worked solution of a kind of task (1, 2 or 3).
inline std::string worked_solution_screen(int kind) {
    return kind == 1 ? "worked_solution" : "worked_solution_" + std::to_string(kind);
}

// Each row put together from the checks that start on it within the solution window.
inline std::vector<std::string> worked_solution_rows(int p_value, int g_value, int kind = 1) {
    const ScreenValues values = task_values(p_value, g_value);
    std::vector<std::string> rows(20);
    for (const ScreenCheck& check : expected_screen(worked_solution_screen(kind)).checks) {
        if (check.column < 4 || check.column > 76 || check.first_row < 3 || check.first_row > 22)
            continue;
        std::string& row = rows[static_cast<std::size_t>(check.first_row - 3)];
        const int blanks = check.column - 4 - utf8_length(row);
        if (blanks < 0) throw std::runtime_error("screens.txt: checks on one row overlap");
        row.append(static_cast<std::size_t>(blanks), ' ');
        row += fill_in(check.text, values);
    }
    return rows;
}

} // namespace prozent::testing
