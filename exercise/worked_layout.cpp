// The worked solution's table laid out in rows: in the solution window, and narrow (the
// same layout from the column of the letters on, each note on a line of its own). Each row
// is written from left to right.
#include "console/unicode.hpp"
#include "exercise/worked.hpp"

#include <algorithm>

namespace prozent {

namespace {

// On the screen: the letter before "=" in window column 23, "=" two columns on, what
// follows from 27; a step's number in column 10, its note in 37; the result underlined.
constexpr int kLetterAt = 23;
constexpr int kNumberAt = 10;
constexpr int kNoteAt = 37;
constexpr int kSoughtAt = 47;
// The eight decimals of the result in one column whatever its unit: 17 after its number.
constexpr int kDecimalsAfter = 17;
// In the narrow form: the step's number in column 1, the letters from 6.
constexpr int kNarrowLeftAt = 6;
constexpr int kNarrowGivenAt = 11;
constexpr std::string_view kUnderline = "================";

// Characters, not bytes, of UTF-8 text.
int columns(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Blanks on `row` up to `column` (1-based).
void pad(std::string& row, int column) {
    const int blanks = column - 1 - columns(row);
    if (blanks > 0) row.append(static_cast<std::size_t>(blanks), ' ');
}

void put(std::string& row, int column, std::string_view text) {
    pad(row, column);
    row += text;
}

// A fraction as drawn.
struct Shape {
    int bar, top_at, bottom_at;
};

// Three rows of an equation: numerators, "=", denominators.
using Rows = std::array<std::string, 3>;

// The table's terms with the task's numbers, on the screen or narrow.
class Layout {
  public:
    Layout(const TaskNumbers& numbers, bool narrow) : numbers_(numbers), narrow_(narrow) {}

    int width(Term term) const {
        std::string text;
        write_term(text, term, numbers_);
        return columns(text);
    }
    int width(const Side& side) const {
        if (!side.fraction()) return width(side.top);
        const Shape s = shape(side);
        return std::max(std::max(s.bar, s.top_at + width(side.top)),
                        s.bottom_at + width(side.bottom));
    }
    void put_term(std::string& row, int column, Term term) const {
        pad(row, column);
        write_term(row, term, numbers_);
    }

    // The equation with its left side from `column`; gives the column its right side
    // starts in.
    int put_equation(Rows& rows, int column, const Equation& equation) const {
        put_side(rows, column, equation.left);
        const int right = column + width(equation.left) + 3;
        put(rows[1], right - 2, "=");
        put_side(rows, right, equation.right);
        return right;
    }

  private:
    // The narrow form cuts a bar longer than both its terms to the longer one, both then at
    // its start.
    Shape shape(const Side& side) const {
        const int longer = std::max(width(side.top), width(side.bottom));
        if (narrow_ && side.bar > longer) return {longer, 0, 0};
        return {side.bar, side.top_at, side.bottom_at};
    }

    void put_side(Rows& rows, int column, const Side& side) const {
        if (!side.fraction()) {
            put_term(rows[1], column, side.top);
            return;
        }
        const Shape s = shape(side);
        put_term(rows[0], column + s.top_at, side.top);
        put(rows[1], column, std::string(static_cast<std::size_t>(s.bar), '-'));
        put_term(rows[2], column + s.bottom_at, side.bottom);
    }

    const TaskNumbers& numbers_;
    bool narrow_;
};

// The rows an equation takes: three where it holds a fraction, else the middle one.
void add_rows(std::vector<std::string>& lines, const Equation& equation, const Rows& rows) {
    const bool stacked = equation.left.fraction() || equation.right.fraction();
    for (std::size_t i = stacked ? 0 : 1; i < (stacked ? 3 : 2); ++i) lines.push_back(rows[i]);
}

// A step's rows, its number on the first of them for the first step (beside `first`,
// "Lösung:" on the screen), on the row of its "=" for the others.
Rows numbered(std::size_t index, int column, std::string_view first) {
    Rows rows;
    if (index == 0 && !first.empty()) put(rows[0], 2, first);
    put(rows[index == 0 ? 0 : 1], column, step_number(index));
    return rows;
}

} // namespace

std::vector<std::string> solution_rows(const WorkedSteps& table, const TaskNumbers& numbers) {
    const Layout layout(numbers, false);
    const auto left_at = [&layout](const Equation& e) {
        return kLetterAt + 1 - layout.width(e.left);
    };
    std::vector<std::string> lines(1);
    for (const Equation& given : table.given) {
        Rows rows;
        const bool first = lines.size() == 1;
        if (first) put(rows[1], 2, "gegeben:");
        layout.put_equation(rows, left_at(given), given);
        if (first) {
            put(rows[1], kSoughtAt, "gesucht: ");
            rows[1] += table.sought;
        }
        lines.push_back(rows[1]);
    }
    for (std::size_t i = 0; i < table.steps.size(); ++i) {
        const Equation& step = table.steps[i];
        lines.emplace_back();
        Rows rows = numbered(i, kNumberAt, "Lösung:");
        const int right = layout.put_equation(rows, left_at(step), step);
        if (!step.note.empty()) {
            put(rows[1], kNoteAt, "| ");
            write_term(rows[1], step.note, numbers);
        }
        if (i + 1 == table.steps.size()) {
            put(rows[1], right + layout.width("{R}") + kDecimalsAfter, in_brackets(numbers, 11));
        }
        add_rows(lines, step, rows);
    }
    put(lines.emplace_back(), kLetterAt, kUnderline);
    return lines;
}

std::vector<std::u32string> solution_narrow(const WorkedSteps& table, const TaskNumbers& numbers) {
    const Layout layout(numbers, true);
    std::vector<std::string> lines;
    for (const Equation& given : table.given) {
        Rows rows;
        if (lines.empty()) rows[1] = "gegeben:";
        layout.put_equation(rows, kNarrowGivenAt, given);
        lines.push_back(rows[1]);
    }
    lines.push_back("gesucht:  " + std::string(table.sought));
    lines.emplace_back();
    lines.emplace_back("Lösung:");
    for (std::size_t i = 0; i < table.steps.size(); ++i) {
        const Equation& step = table.steps[i];
        if (i > 0) lines.emplace_back();
        Rows rows = numbered(i, 1, "");
        const int right = layout.put_equation(rows, kNarrowLeftAt, step);
        add_rows(lines, step, rows);
        if (!step.note.empty()) write_term(lines.emplace_back("| "), step.note, numbers);
        if (i + 1 == table.steps.size()) {
            // The eight decimals under the result, the underline under the letter.
            put(lines.emplace_back(), right, in_brackets(numbers, 1));
            put(lines.emplace_back(), kNarrowLeftAt, kUnderline);
        }
    }
    std::vector<std::u32string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines) out.push_back(code_points(line));
    return out;
}

} // namespace prozent
