#include "exercise/kind.hpp"

#include "exercise/exercise.hpp"
#include "exercise/extended.hpp"

#include <array>

namespace prozent {

namespace {

// What the kinds show, in their order: the title's words, the task line (W with two
// decimals, as the worked solution writes it) and the prompt, 23 characters each so that
// the entry field keeps its nine cells.
struct Shown {
    std::string_view name;
    Term task;
    std::string_view prompt;
};

constexpr std::array<Shown, 3> kShown = {{
    {"Prozentwert gesucht", "{p} % von {G} kg sind.....", "Mein Ergebnis in kg:   "},
    {"Grundwert gesucht", "{p} % von ..... kg sind {W} kg", "Mein Ergebnis in kg:   "},
    {"Prozentsatz gesucht", "..... % von {G} kg sind {W} kg", "Mein Ergebnis in %:    "},
}};

const Shown& shown(Kind kind) {
    return kShown[static_cast<std::size_t>(kind) - 1];
}

} // namespace

std::optional<Kind> kind_named(std::string_view text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '3') return std::nullopt;
    return static_cast<Kind>(text[0] - '0');
}

std::string_view kind_name(Kind kind) {
    return shown(kind).name;
}

Term task_line(Kind kind) {
    return shown(kind).task;
}

std::string_view answer_prompt(Kind kind) {
    return shown(kind).prompt;
}

bool answer_right(Kind kind, double answer, int p, int g) {
    switch (kind) {
    case Kind::Grundwert:
        return answer_accepted_whole(answer, g);
    case Kind::Prozentsatz:
        return answer_accepted_whole(answer, p);
    default:
        return answer_accepted(answer, p, g);
    }
}

} // namespace prozent
