#include "exercise/worked.hpp"

#include "console/text.hpp"
#include "exercise/extended.hpp"

namespace prozent {

namespace {

// clang-format off
// W/G = p/100 %, the proportion every kind starts from.
constexpr Equation kProportion{{"W", "G", 1, 0, 0}, {"p", "100%", 3, 1, 0},
                               "über Kreuz multiplizieren"};

// W sought: each side a term, or numerator, denominator and how the screen draws them.
constexpr WorkedSteps kPercentageValue{
    {{{{"p"}, {"{p} %"}},
      {{"G"}, {"{G} kg"}}}},
    "W",
    {{kProportion,
      {{"W * 100 %"}, {"G * p"},                               ": 100%"},
      {{"W"},         {"G * p",          "100%", 5, 0, 0}},
      {{"W"},         {"{G} kg * {p} %", "100%", 17, 2, 5}},
      {{"W"},         {"{R} kg"}}}}};
// clang-format on

} // namespace

const WorkedSteps& worked_steps() {
    return kPercentageValue;
}

void write_term(std::string& out, Term term, const TaskNumbers& numbers) {
    for (std::size_t at = 0; at < term.size(); ++at) {
        if (term[at] != '{') {
            out += term[at];
            continue;
        }
        const char name = term[++at];
        out += name == 'p'   ? numbers.p
               : name == 'G' ? numbers.G
               : name == 'W' ? numbers.W
                             : numbers.R;
        ++at;
    }
}

std::string step_number(std::size_t index) {
    return "(" + int_text(static_cast<long long>(index) + 1) + ")";
}

std::string in_brackets(const TaskNumbers& numbers, int width) {
    return "[" + real_text(numbers.result, width, 8) + "]";
}

TaskNumbers task_numbers(int p, int g) {
    const long double W = percentage_value(p, g);
    const std::string w = real_text(W, 2, 2);
    return {int_text(p), int_text(g), w, w, W};
}

} // namespace prozent
