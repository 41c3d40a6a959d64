#include "exercise/worked.hpp"

#include "console/text.hpp"
#include "exercise/extended.hpp"

namespace prozent {

namespace {

// clang-format off
// W/G = p/100 %, the proportion every kind starts from.
constexpr Equation kProportion{{"W", "G", 1, 0, 0}, {"p", "100%", 3, 1, 0},
                               "über Kreuz multiplizieren"};

// One table a kind: each side a term, or numerator, denominator and how the screen draws
// them; the note beside the step.
constexpr std::array<WorkedSteps, 3> kKinds{{
    // W sought.
    {{{{{"p"}, {"{p} %"}},
       {{"G"}, {"{G} kg"}}}},
     "W",
     {{kProportion,
       {{"W * 100 %"}, {"G * p"},                               ": 100%"},
       {{"W"},         {"G * p",          "100%", 5, 0, 0}},
       {{"W"},         {"{G} kg * {p} %", "100%", 17, 2, 5}},
       {{"W"},         {"{R} kg"}}}}},
    // G sought.
    {{{{{"p"}, {"{p} %"}},
       {{"W"}, {"{W} kg"}}}},
     "G",
     {{kProportion,
       {{"W * 100 %"}, {"G * p"},                               ": p"},
       {{"G"},         {"W * 100%",       "p", 8, 0, 4}},
       {{"G"},         {"{W} kg * 100 %", "{p} %", 21, 2, 8}},
       {{"G"},         {"{R} kg"}}}}},
    // p sought.
    {{{{{"G"}, {"{G} kg"}},
       {{"W"}, {"{W} kg"}}}},
     "p",
     {{kProportion,
       {{"W * 100 %"}, {"G * p"},                               ": G"},
       {{"p"},         {"W * 100%",       "G", 8, 0, 4}},
       {{"p"},         {"{W} kg * 100 %", "{G} kg", 21, 2, 8}},
       {{"p"},         {"{R} %"}}}}},
}};
// clang-format on

} // namespace

const WorkedSteps& worked_steps(Kind kind) {
    return kKinds[static_cast<std::size_t>(kind) - 1];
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
    // (Appended, not "(" + text: GCC 12 warns of an overlap in that at -O2, wrongly.)
    std::string text(1, '(');
    text += int_text(static_cast<long long>(index) + 1);
    text += ')';
    return text;
}

std::string in_brackets(const TaskNumbers& numbers, int width) {
    std::string text = "[";
    const auto blanks = width - static_cast<int>(numbers.R8.size());
    if (blanks > 0) text.append(static_cast<std::size_t>(blanks), ' ');
    text += numbers.R8;
    text += ']';
    return text;
}

TaskNumbers task_numbers(Kind kind, int p, int g) {
    const long double W = percentage_value(p, g);
    const long double result =
        kind == Kind::Prozentwert ? W : static_cast<long double>(kind == Kind::Grundwert ? g : p);
    return {int_text(p), int_text(g), real_text(W, 2, 2), real_text(result, 2, 2),
            real_text(result, 1, 8)};
}

} // namespace prozent
