#include "console/text.hpp"

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h> // NOLINT(modernize-deprecated-headers): POSIX newlocale, locale_t
#include <vector>

namespace prozent {

std::string int_text(long long value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
    return digits;
}

std::string real_text(long double value, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    const bool negative = std::signbit(value);
    long double magnitude = std::fabs(value);
    // The exact decimal expansion: a long double has at most (mantissa bits - exponent)
    // fractional binary digits, and as many decimal ones.
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    int exact_digits = LDBL_MANT_DIG - exponent;
    if (exact_digits < 0) exact_digits = 0;
    const int precision = (exact_digits > decimals ? exact_digits : decimals) + 1;
    std::vector<char> buffer(static_cast<std::size_t>(precision) + LDBL_MAX_10_EXP + 8);
    std::snprintf(buffer.data(), buffer.size(), "%.*Lf", precision, magnitude);
    std::string text(buffer.data());

    // Cut after `decimals` digits; the first dropped digit decides (halves away from zero).
    const std::size_t point = text.find('.');
    const bool round_up = text[point + 1 + decimals] >= '5';
    text.resize(decimals > 0 ? point + 1 + decimals : point);
    if (round_up) {
        std::size_t i = text.size();
        while (true) {
            if (i == 0) {
                text.insert(0, 1, '1');
                break;
            }
            --i;
            if (text[i] == '.') continue;
            if (text[i] == '9') {
                text[i] = '0';
                continue;
            }
            ++text[i];
            break;
        }
    }
    const bool all_zero = text.find_first_not_of("0.") == std::string::npos;
    if (negative && !all_zero) text.insert(0, 1, '-');
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

namespace {

// The shared editing loop of both forms of READLN.
// In a window of one row the echo wraps back over the line's own start, so taking back
// cannot just blank the cell before the cursor: Backspace and Escape put the row back as
// it was when the line began and type what is left of the line again, and the row shows
// exactly what typing that afresh shows. Taller windows take back cell by cell, up over
// a wrap.
template <class Keep> void read_line(Console& con, Keep keep) {
    std::array<char32_t, 254> line{};
    std::size_t length = 0;
    const bool one_row = con.screen().window().height() == 1;
    const Screen::RowMark start = con.mark_row();
    auto retype = [&] {
        con.back_to(start);
        for (std::size_t i = 0; i < length; ++i) con.put(line[i]);
    };
    while (true) {
        const char32_t key = con.READKEY();
        if (key == 0) {
            con.READKEY(); // the code of a key without a character: no editing key of ours
            continue;
        }
        if (key == '\r') break;
        if (key == '\b') {
            if (length > 0) {
                --length;
                if (one_row) {
                    retype();
                } else {
                    con.rub_out();
                }
            }
            continue;
        }
        if (key == 27) {
            if (one_row) {
                length = 0;
                con.back_to(start);
            }
            for (; length > 0; --length) con.rub_out();
            continue;
        }
        // Controls, marks that would combine with the cell before and characters two
        // cells wide have no place in a line of one character per cell.
        if (cell_width(key) != 1) continue;
        if (length == line.size()) continue;
        line[length++] = key;
        con.put(key);
    }
    con.line_end();
    keep(std::u32string_view(line.data(), length));
}

// Number text is ASCII: characters are compared by their code, so a byte of a UTF-8
// sequence or a code point beyond ASCII is never a digit, sign, point or blank.
template <class Char> bool is_blank(Char ch) {
    return ch == ' ' || ch == '\t';
}
template <class Char> bool is_digit(Char ch) {
    return ch >= '0' && ch <= '9';
}

template <class Char> int digit_value(Char ch) {
    if (ch >= '0' && ch <= '9') return static_cast<int>(ch - '0');
    if (ch >= 'a' && ch <= 'f') return static_cast<int>(ch - 'a') + 10;
    if (ch >= 'A' && ch <= 'F') return static_cast<int>(ch - 'A') + 10;
    return 99;
}

template <class Char> int val_integer(std::basic_string_view<Char> text, std::int16_t& number) {
    number = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && is_blank(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < n && text[i] == '%') {
        base = 2;
        ++i;
    } else if (i < n && text[i] == '&') {
        base = 8;
        ++i;
    }
    if (i == n) return static_cast<int>(i) + 1;
    const long limit = negative ? 32768 : 32767;
    long value = 0;
    for (; i < n; ++i) {
        const int digit = digit_value(text[i]);
        if (digit >= base) return static_cast<int>(i) + 1;
        value = value * base + digit;
        if (value > limit) return static_cast<int>(i) + 1;
    }
    number = static_cast<std::int16_t>(negative ? -value : value);
    return 0;
}

template <class Char> int val_real(std::basic_string_view<Char> text, double& number) {
    number = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && is_blank(text[i])) ++i;
    const std::size_t start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return static_cast<int>(i) + 1;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < n && is_digit(text[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return static_cast<int>(i) + 1;
    }
    if (i < n) return static_cast<int>(i) + 1;

    // The syntax is ours; the rounding is the C library's, correct to the last bit.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    std::string number_text; // ASCII only, as checked above
    for (Char ch : text.substr(start)) number_text += static_cast<char>(ch);
    errno = 0;
    char* end = nullptr;
    const double value = strtod_l(number_text.c_str(), &end, c_locale);
    if (errno == ERANGE && std::isinf(value)) return static_cast<int>(n); // beyond the range
    number = value;
    return 0;
}

} // namespace

void READLN(Console& con, ShortString& line) {
    read_line(con, [&](std::u32string_view text) { line.assign(text); });
}

void READLN(Console& con) {
    read_line(con, [](std::u32string_view) {});
}

int VAL(std::string_view text, std::int16_t& number) {
    return val_integer(text, number);
}
int VAL(std::u32string_view text, std::int16_t& number) {
    return val_integer(text, number);
}
int VAL(std::string_view text, double& number) {
    return val_real(text, number);
}
int VAL(std::u32string_view text, double& number) {
    return val_real(text, number);
}

} // namespace prozent
