// The twenty rows of the worked solution for a task, as the learner reads them (UTF-8),
// screen rows 3 to 22 from column 4. Shared by the flow and the end-to-end tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace prozent::testing {

inline std::vector<std::string> worked_solution_rows(int p_value, int g_value) {
    const std::string p = std::to_string(p_value);
    const std::string g = std::to_string(g_value);
    const int hundredths = p_value * g_value;
    char w2[32];
    char w8[32];
    std::snprintf(w2, sizeof w2, "%d.%02d", hundredths / 100, hundredths % 100);
    std::snprintf(w8, sizeof w8, "%11s", (std::string(w2) + "000000").c_str());
    return {" ",
            " gegeben:             p = " + p + " %                gesucht: W",
            "                      G = " + g + " kg",
            "",
            " Lösung: (1)          W    p  ",
            "                      - = ---       | über Kreuz multiplizieren",
            "                      G   100%",
            "",
            "         (2)  W * 100 % = G * p     | : 100% ",
            "",
            "                          G * p",
            "         (3)          W = -----",
            "                          100% ",
            "",
            "                            " + g + " kg * " + p + " %",
            "         (4)          W = -----------------",
            "                               100% ",
            "",
            "         (5)          W = " + std::string(w2) + " kg              [" + w8 + "]",
            "                      ================"};
}

} // namespace prozent::testing
