// The worked solution of a task as one table of steps: the values given and the one sought,
// then the steps by cross-multiplication. Its rows on the screen, its narrow and linear
// forms and its words are all written from that table, so that each step is said once.
#pragma once

#include "console/screen.hpp"
#include "exercise/kind.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace prozent {

// A term as it is written: its signs (letters, numbers, units, operators) a blank apart.
// {p}, {G} and {W} stand for the task's numbers, {R} for the result with two decimals.
// How each sign is read aloud is the words' concern (worked_lines.cpp).
using Term = std::string_view;

// One side of an equation: a term, or a fraction of two terms. The screen draws a fraction
// over three rows: a bar of `bar` dashes, the numerator `top_at` columns in, the
// denominator `bottom_at` columns in.
struct Side {
    Term top;
    Term bottom{}; // empty: no fraction
    int bar = 0, top_at = 0, bottom_at = 0;
    constexpr bool fraction() const { return !bottom.empty(); }
};

// left = right, and beside it a note on what to do next (none when empty).
struct Equation {
    Side left, right;
    Term note{};
};

// The last step is the result, which the solution also shows with eight decimals.
struct WorkedSteps {
    std::array<Equation, 2> given;
    Term sought;
    std::array<Equation, 5> steps;
};

// A task's numbers as the solution writes them: p and G whole, W with two decimals, and
// the result with two decimals (R) and with eight.
struct TaskNumbers {
    std::string p, G, W, R, R8;
};

// The table of a kind, and the numbers of the task p, G.
const WorkedSteps& worked_steps(Kind kind);
TaskNumbers task_numbers(Kind kind, int p, int g);

// The term written out, the task's numbers in place of {p}, {G}, {W} and {R}.
void write_term(std::string& out, Term term, const TaskNumbers& numbers);
// "(1)" to "(5)".
std::string step_number(std::size_t index);
// The result with eight decimals, right-aligned in `width`, in brackets.
std::string in_brackets(const TaskNumbers& numbers, int width);

// The twenty rows of the solution window, each from its first column, in UTF-8 (their
// layout: worked_layout.cpp).
std::vector<std::string> solution_rows(const WorkedSteps& table, const TaskNumbers& numbers);
// The same for a small screen: each fraction still stacked, each note on a line of its own,
// the eight decimals under the result; no line wider than kNarrowColumns.
std::vector<std::u32string> solution_narrow(const WorkedSteps& table, const TaskNumbers& numbers);
// One line a step, as a braille display or a line of text shows it (worked_lines.cpp).
std::vector<std::u32string> solution_linear(const WorkedSteps& table, const TaskNumbers& numbers);
// Read aloud, after the head line that the solution covers as soon as it is written.
std::u32string solution_words(const WorkedSteps& table, const TaskNumbers& numbers,
                              std::u32string_view head);

} // namespace prozent
