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

// The placeholders of the worked solution: p, G and W with two and with eight decimals.
inline ScreenValues task_values(int p_value, int g_value) {
    const int hundredths = p_value * g_value;
    char w2[32];
    char w8[32];
    std::snprintf(w2, sizeof w2, "%d.%02d", hundredths / 100, hundredths % 100);
    std::snprintf(w8, sizeof w8, "%11s", (std::string(w2) + "000000").c_str());
    return {{"p", std::to_string(p_value)}, {"G", std::to_string(g_value)}, {"W", w2}, {"W8", w8}};
}

inline std::vector<std::string> worked_solution_rows(int p_value, int g_value) {
    const ScreenValues values = task_values(p_value, g_value);
    std::vector<std::string> rows;
    for (const ScreenCheck& check : expected_screen("worked_solution").checks) {
        if (check.column == 4 && check.first_row >= 3 && check.first_row <= 22) {
            rows.push_back(fill_in(check.text, values));
        }
    }
    if (rows.size() != 20)
        throw std::runtime_error("screens.txt: the worked solution needs 20 rows");
    return rows;
}

} // namespace prozent::testing
