// The worked solution's table as one line a step and as words read aloud.
#include "console/text.hpp"
#include "console/unicode.hpp"
#include "exercise/worked.hpp"

namespace prozent {

namespace {

// A fraction of two single signs as W/G, else with blanks round the "/".
void linear(std::string& out, const Side& side, const TaskNumbers& numbers) {
    write_term(out, side.top, numbers);
    if (!side.fraction()) return;
    // Looks at the terms as the table holds them, before the numbers go in: {W} has no blank and
    // counts as one sign, while a term such as "p * G" has blanks and gets the wide slash.
    const bool single = side.top.find(' ') == Term::npos && side.bottom.find(' ') == Term::npos;
    out += single ? "/" : " / ";
    write_term(out, side.bottom, numbers);
}

void linear(std::string& out, const Equation& equation, const TaskNumbers& numbers) {
    linear(out, equation.left, numbers);
    out += " = ";
    linear(out, equation.right, numbers);
}

// Read aloud sign by sign: operators in words, a number's point as "Punkt", as it is
// typed, and "%" as "Prozent".
void said(std::string& out, Term term, const TaskNumbers& numbers) {
    // Written out on its own first, so that the scan meets the task's numbers instead of
    // placeholders, and the looks at neighbouring signs stay within this term, whatever `out`
    // already holds.
    std::string text;
    write_term(text, term, numbers);
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char ch = text[at];
        // A sign is an operator only with a blank or the term's end on both sides. Those blanks
        // are copied too, so the words for "*" and ":" bring none of their own.
        const bool alone =
            (at == 0 || text[at - 1] == ' ') && (at + 1 == text.size() || text[at + 1] == ' ');
        if (alone && ch == '*') {
            out += "mal";
        } else if (alone && ch == ':') {
            out += "geteilt durch";
        } else if (ch == '.') {
            // The point sits between digits, so it brings its own blanks: "12.50" becomes "12
            // Punkt 50".
            out += " Punkt ";
        } else if (ch == '%') {
            // "5 %" already has its blank, "5%" needs one; both become "5 Prozent".
            out += alone ? "Prozent" : " Prozent";
        } else {
            // Bytes of a multi-byte UTF-8 character never equal the ASCII signs tested above, so
            // they pass through whole.
            out += ch;
        }
    }
}

void said(std::string& out, const Side& side, const TaskNumbers& numbers) {
    said(out, side.top, numbers);
    if (!side.fraction()) return;
    out += " durch ";
    said(out, side.bottom, numbers);
}

void said(std::string& out, const Equation& equation, const TaskNumbers& numbers) {
    said(out, equation.left, numbers);
    out += " gleich ";
    said(out, equation.right, numbers);
}

} // namespace

std::vector<std::u32string> solution_linear(const WorkedSteps& table, const TaskNumbers& numbers) {
    std::string line = "gegeben: ";
    linear(line, table.given[0], numbers);
    line += ", ";
    linear(line, table.given[1], numbers);
    line += "; gesucht: ";
    line += table.sought;
    std::vector<std::u32string> lines{code_points(line)};
    for (std::size_t i = 0; i < table.steps.size(); ++i) {
        const Equation& step = table.steps[i];
        line = step_number(i) + " ";
        linear(line, step, numbers);
        if (!step.note.empty()) {
            line += "   | ";
            write_term(line, step.note, numbers);
        }
        // A width of 1 is less than the eight decimals take, so no padding comes before them.
        if (i + 1 == table.steps.size()) line += "   " + in_brackets(numbers, 1);
        lines.push_back(code_points(line));
    }
    return lines;
}

std::u32string solution_words(const WorkedSteps& table, const TaskNumbers& numbers,
                              std::u32string_view head) {
    // Starts with a blank because `head` goes directly before it.
    std::string words = " Gegeben: ";
    said(words, table.given[0], numbers);
    words += ", ";
    said(words, table.given[1], numbers);
    words += ". Gesucht: ";
    // Added as it stands, without placeholders filled in or signs turned into words.
    words += table.sought;
    words += ". Lösung.";
    for (std::size_t i = 0; i < table.steps.size(); ++i) {
        const Equation& step = table.steps[i];
        words += " Schritt ";
        words += int_text(static_cast<long long>(i) + 1);
        words += ": ";
        said(words, step, numbers);
        words += '.';
        if (step.note.empty()) continue;
        // The note as a sentence of its own: its first letter a capital.
        std::string note;
        said(note, step.note, numbers);
        // Capitals come after said(), since an operator may open the note: "* 100" is "mal 100" by
        // now and becomes "Mal 100". "ü" and "Ü" take two bytes each in UTF-8, which the ASCII
        // test below would leave alone.
        if (note.starts_with("ü")) note.replace(0, 2, "Ü");
        if (note[0] >= 'a' && note[0] <= 'z') note[0] = static_cast<char>(note[0] - 'a' + 'A');
        words += ' ';
        words += note;
        words += '.';
    }
    std::u32string all(head);
    all += code_points(words);
    return all;
}

} // namespace prozent
