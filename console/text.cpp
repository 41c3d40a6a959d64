#include "console/text.hpp"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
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

namespace {

// A natural number in base 2^32, least significant limb first: just what the exact decimal
// expansion of a long double needs, without the C library's printf.
using Limbs = std::vector<std::uint32_t>;

void trim(Limbs& n) {
    while (!n.empty() && n.back() == 0) n.pop_back();
}

Limbs shifted_left(const Limbs& n, int bits) {
    Limbs out(static_cast<std::size_t>(bits / 32), 0);
    const int rest = bits % 32;
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : n) {
        out.push_back(rest == 0 ? limb : (limb << rest) | carry);
        carry = rest == 0 ? 0 : limb >> (32 - rest);
    }
    out.push_back(carry);
    trim(out);
    return out;
}

// n >> bits, and n's low `bits` bits in `low`.
Limbs shifted_right(const Limbs& n, int bits, Limbs& low) {
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int rest = bits % 32;
    low.assign(n.begin(), n.begin() + static_cast<std::ptrdiff_t>(std::min(whole, n.size())));
    if (rest != 0 && whole < n.size()) low.push_back(n[whole] & ((1u << rest) - 1));
    trim(low);
    Limbs out;
    for (std::size_t i = whole; i < n.size(); ++i) {
        std::uint64_t limb = n[i] >> rest;
        if (rest != 0 && i + 1 < n.size())
            limb |= static_cast<std::uint64_t>(n[i + 1]) << (32 - rest);
        out.push_back(static_cast<std::uint32_t>(limb));
    }
    trim(out);
    return out;
}

// n * k + add, in place.
void times_plus(Limbs& n, std::uint32_t k, std::uint32_t add = 0) {
    std::uint64_t carry = add;
    for (std::uint32_t& limb : n) {
        const std::uint64_t v = static_cast<std::uint64_t>(limb) * k + carry;
        limb = static_cast<std::uint32_t>(v);
        carry = v >> 32;
    }
    if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

// n / d in place; the remainder.
std::uint32_t divide(Limbs& n, std::uint32_t d) {
    std::uint64_t rest = 0;
    for (auto limb = n.rbegin(); limb != n.rend(); ++limb) {
        const std::uint64_t v = (rest << 32) | *limb;
        *limb = static_cast<std::uint32_t>(v / d);
        rest = v % d;
    }
    trim(n);
    return static_cast<std::uint32_t>(rest);
}

std::string decimal(Limbs n) {
    if (n.empty()) return "0";
    std::string digits;
    while (!n.empty()) {
        std::uint32_t chunk = divide(n, 1'000'000'000);
        for (int i = 0; i < 9 && (chunk != 0 || !n.empty()); ++i, chunk /= 10) {
            digits.insert(digits.begin(), static_cast<char>('0' + chunk % 10));
        }
    }
    return digits;
}

// A finite non-negative value's exact decimal expansion, cut after `digits` decimals.
std::string exact_decimals(long double magnitude, int digits) {
    // magnitude = m * 2^(exponent - 32 * limbs), m taken 32 bits at a time, all exactly.
    int exponent = 0;
    long double fraction = std::frexp(magnitude, &exponent);
    constexpr int kLimbs = (LDBL_MANT_DIG + 31) / 32;
    Limbs m(kLimbs, 0);
    for (int i = kLimbs - 1; i >= 0; --i) {
        fraction = std::ldexp(fraction, 32);
        const auto limb = static_cast<std::uint32_t>(fraction);
        m[static_cast<std::size_t>(i)] = limb;
        fraction -= limb;
    }
    trim(m);
    const int shift = exponent - 32 * kLimbs;
    Limbs whole, rest;
    if (shift >= 0) {
        whole = shifted_left(m, shift);
    } else {
        whole = shifted_right(m, -shift, rest);
    }
    std::string text = decimal(whole) + ".";
    // Each decimal: the fraction rest / 2^-shift times ten, its whole part taken off.
    for (int i = 0; i < digits; ++i) {
        if (rest.empty()) {
            text += '0';
            continue;
        }
        times_plus(rest, 10);
        Limbs low;
        const Limbs digit = shifted_right(rest, -shift, low);
        text += static_cast<char>('0' + (digit.empty() ? 0 : digit[0]));
        rest = std::move(low);
    }
    return text;
}

} // namespace

std::string real_text(long double value, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    const bool negative = std::signbit(value);
    if (!std::isfinite(value)) {
        std::string text = std::isnan(value) ? "nan" : negative ? "-inf" : "inf";
        if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
        return text;
    }
    std::string text = exact_decimals(std::fabs(value), decimals + 1);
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
