#include "console/spoken.hpp"

#include <array>

namespace prozent {

namespace {

constexpr bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
constexpr bool is_capital(char32_t c) {
    return (c >= U'A' && c <= U'Z') || c == U'Ä' || c == U'Ö' || c == U'Ü';
}
// The letters of German words.
constexpr bool is_letter(char32_t c) {
    return is_capital(c) || (c >= U'a' && c <= U'z') || c == U'ä' || c == U'ö' || c == U'ü' ||
           c == U'ß';
}
// What makes up a word or a number.
constexpr bool is_word(char32_t c) {
    return is_letter(c) || is_digit(c) || c == U'_';
}
constexpr bool is_space(char32_t c) {
    return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

constexpr char32_t lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c - U'A' + U'a';
    if (c == U'Ä') return U'ä';
    if (c == U'Ö') return U'ö';
    if (c == U'Ü') return U'ü';
    return c;
}

// A word in capitals as a word: its first letter as it is, the others small.
std::u32string normal_case(std::u32string_view capitals) {
    std::u32string word(capitals.substr(0, 1));
    for (const char32_t c : capitals.substr(1)) word += lower(c);
    return word;
}

// The length of the run of digits at `at`.
std::size_t digits(std::u32string_view s, std::size_t at) {
    std::size_t n = 0;
    while (at + n < s.size() && is_digit(s[at + n])) ++n;
    return n;
}

int number(std::u32string_view s) {
    int n = 0;
    for (const char32_t c : s) n = n * 10 + static_cast<int>(c - U'0');
    return n;
}

// 26.09.2009 as "26. September 2009": a day and a month of one or two digits and a year of
// four, standing apart from other words.
std::u32string dates(std::u32string_view s) {
    static constexpr std::array<std::u32string_view, 12> kMonths = {
        U"Januar", U"Februar", U"März",      U"April",   U"Mai",      U"Juni",
        U"Juli",   U"August",  U"September", U"Oktober", U"November", U"Dezember"};
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const bool apart = i == 0 || !is_word(s[i - 1]);
        const std::size_t d = apart ? digits(s, i) : 0;
        const std::size_t m =
            d >= 1 && d <= 2 && i + d < s.size() && s[i + d] == U'.' ? digits(s, i + d + 1) : 0;
        const std::size_t at_year = i + d + 1 + m + 1;
        const std::size_t y = m >= 1 && m <= 2 && at_year - 1 < s.size() && s[at_year - 1] == U'.'
                                  ? digits(s, at_year)
                                  : 0;
        if (y == 4 && (at_year + y == s.size() || !is_word(s[at_year + y]))) {
            const int month = number(s.substr(i + d + 1, m));
            if (month >= 1 && month <= 12) {
                for (const char c : std::to_string(number(s.substr(i, d))))
                    out += static_cast<char32_t>(c);
                out += U". ";
                out += kMonths[static_cast<std::size_t>(month - 1)];
                out += U' ';
                out += s.substr(at_year, 4);
            } else {
                out += s.substr(i, at_year + 4 - i);
            }
            i = at_year + 4;
            continue;
        }
        out += s[i++];
    }
    return out;
}

// 48.36 as "48 Punkt 36", as the drill wants numbers typed.
std::u32string decimal_points(std::u32string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (i + 2 < s.size() && is_digit(s[i]) && s[i + 1] == U'.' && is_digit(s[i + 2])) {
            out += s[i];
            out += U" Punkt ";
            out += s[i + 2];
            i += 3;
            continue;
        }
        out += s[i++];
    }
    return out;
}

// Rules of =, *, _ or - (two or more of one sign) left out.
std::u32string rules(std::u32string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char32_t c = s[i];
        std::size_t n = 1;
        if (c == U'=' || c == U'*' || c == U'_' || c == U'-') {
            while (i + n < s.size() && s[i + n] == c) ++n;
        }
        if (n >= 2) {
            out += U' ';
        } else {
            out += c;
        }
        i += n;
    }
    return out;
}

// "%" as "Prozent", "=" with the blanks around it as "gleich".
std::u32string signs(std::u32string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == U'%') {
            out += U" Prozent ";
            ++i;
        } else if (s[i] == U'=') {
            while (!out.empty() && is_space(out.back())) out.pop_back();
            for (++i; i < s.size() && is_space(s[i]);) ++i;
            out += U" gleich ";
        } else {
            out += s[i++];
        }
    }
    return out;
}

// "*" between two terms as "mal"; any other "*" (a frame) as a blank.
std::u32string times(std::u32string_view s) {
    const auto ends_term = [](char32_t c) { return is_word(c) || c == U')'; };
    const auto starts_term = [](char32_t c) { return is_word(c) || c == U'('; };
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (ends_term(s[i])) {
            std::size_t j = i + 1;
            while (j < s.size() && is_space(s[j])) ++j;
            if (j < s.size() && s[j] == U'*') {
                std::size_t k = j + 1;
                while (k < s.size() && is_space(s[k])) ++k;
                if (k < s.size() && starts_term(s[k])) {
                    out += s[i];
                    out += U" mal ";
                    i = k;
                    continue;
                }
            }
        }
        out += s[i] == U'*' ? U' ' : s[i];
        ++i;
    }
    return out;
}

// Letter-spaced capitals ("K O M M A") as a word in its normal case ("Komma"): the most
// letters that are followed by no letter, three at least.
std::u32string spaced(std::u32string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if ((i == 0 || !is_letter(s[i - 1])) && is_capital(s[i])) {
            std::size_t letters = 1;
            while (i + 2 * letters < s.size() && s[i + 2 * letters - 1] == U' ' &&
                   is_capital(s[i + 2 * letters])) {
                ++letters;
            }
            for (; letters >= 3; --letters) {
                const std::size_t after = i + 2 * letters - 1;
                if (after < s.size() && is_letter(s[after])) continue;
                std::u32string word;
                for (std::size_t k = 0; k < letters; ++k) word += s[i + 2 * k];
                out += normal_case(word);
                i = after;
                break;
            }
            if (letters >= 3) continue;
        }
        out += s[i++];
    }
    return out;
}

// Words of four capitals or more ("PUNKT") in their normal case ("Punkt").
std::u32string capital_words(std::u32string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if ((i == 0 || !is_letter(s[i - 1])) && is_capital(s[i])) {
            std::size_t run = 0;
            while (i + run < s.size() && is_capital(s[i + run])) ++run;
            if (run >= 4 && (i + run == s.size() || !is_letter(s[i + run]))) {
                out += normal_case(s.substr(i, run));
                i += run;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

// Keys in angle brackets as their names: "<ENTER> - Taste" as "ENTER-Taste".
std::u32string keys(std::u32string_view s) {
    static constexpr std::u32string_view kKey = U" - Taste";
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == U'<') {
            std::size_t j = i + 1;
            while (j < s.size() && s[j] >= U'A' && s[j] <= U'Z') ++j;
            if (j > i + 1 && j < s.size() && s[j] == U'>') {
                out += s.substr(i + 1, j - i - 1);
                i = j + 1;
                if (s.substr(i, kKey.size()) == kKey) {
                    out += U"-Taste";
                    i += kKey.size();
                }
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

// Blanks as one, none before a stop or at the ends, one after a comma.
std::u32string blanks(std::u32string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (is_space(c)) {
            if (!out.empty() && out.back() != U' ') out += U' ';
            continue;
        }
        if ((c == U'!' || c == U'?' || c == U'.' || c == U':') && !out.empty() &&
            out.back() == U' ') {
            out.pop_back();
        }
        if (c == U',' && !out.empty() && out.back() == U' ' && i + 1 < s.size() &&
            !is_space(s[i + 1])) {
            out.back() = U',';
            out += U' ';
            continue;
        }
        out += c;
    }
    while (!out.empty() && out.back() == U' ') out.pop_back();
    if (!out.empty() && out.front() == U' ') out.erase(0, 1);
    return out;
}

} // namespace

std::u32string spoken(std::u32string_view line) {
    // A key's name in capitals, "ENTER", is read as a word once out of its brackets.
    const std::u32string words = spaced(times(signs(rules(decimal_points(dates(line))))));
    return blanks(capital_words(keys(words)));
}

std::u32string said_as_one(const std::vector<std::u32string>& lines) {
    std::u32string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u32string& line = lines[i];
        if (!text.empty()) text += U' ';
        text += line;
        const bool goes_on =
            i + 1 < lines.size() && !lines[i + 1].empty() &&
            (is_digit(lines[i + 1].front()) ||
             (is_letter(lines[i + 1].front()) && !is_capital(lines[i + 1].front())));
        const char32_t last = line.empty() ? U' ' : line.back();
        if (!(last == U'.' || last == U'!' || last == U'?' || last == U':') && !goes_on)
            text += U'.';
    }
    return text;
}

} // namespace prozent
