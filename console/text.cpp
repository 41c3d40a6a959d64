#include "console/text.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ranges>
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
    for (std::size_t i = n.size(); i-- > 0;) {
        const std::uint64_t v = (rest << 32) | n[i];
        n[i] = static_cast<std::uint32_t>(v / d);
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

int compare(const Limbs& a, const Limbs& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// a - b in place, for a >= b.
void subtract(Limbs& a, const Limbs& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t v = static_cast<std::int64_t>(a[i]) - borrow - (i < b.size() ? b[i] : 0);
        borrow = v < 0 ? 1 : 0;
        if (v < 0) v += std::int64_t{1} << 32;
        a[i] = static_cast<std::uint32_t>(v);
    }
    trim(a);
}

int bit_length(const Limbs& n) {
    if (n.empty()) return 0;
    int bits = 32 * static_cast<int>(n.size() - 1);
    for (std::uint32_t top = n.back(); top != 0; top >>= 1) ++bits;
    return bits;
}

// The double nearest to the decimal text (sign, digits with at most one point, an optional
// exponent: the syntax checked before), ties to the even one, exactly; false when that is
// beyond the largest double.
bool nearest_double(const std::string& text, double& value) {
    std::size_t i = 0;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-') ++i;
    Limbs n;
    long digits = 0, exponent = 0;
    for (bool fraction = false; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            fraction = true;
            continue;
        }
        if (n.empty() && text[i] == '0') {
            exponent -= fraction ? 1 : 0; // a leading zero counts for nothing but its place
            continue;
        }
        times_plus(n, 10, static_cast<std::uint32_t>(text[i] - '0'));
        ++digits;
        exponent -= fraction ? 1 : 0;
    }
    if (i < text.size()) {
        ++i; // past the e
        const bool down = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        long e = 0;
        for (; i < text.size(); ++i) e = std::min(e * 10 + (text[i] - '0'), 1'000'000'000L);
        exponent += down ? -e : e;
    }
    value = negative ? -0.0 : 0.0;
    // n * 10^exponent lies below 10^(digits + exponent).
    if (n.empty() || digits + exponent < -330) return true;
    if (digits + exponent > 310) return false;
    Limbs d{1};
    for (long k = exponent; k > 0; --k) times_plus(n, 10);
    for (long k = exponent; k < 0; ++k) times_plus(d, 10);
    // n / d = q * 2^unit, q of 53 bits (fewer below the normal range), the rest rounded.
    int unit = std::max(bit_length(n) - bit_length(d) - 1 - 52, -1074);
    std::uint64_t q = 0;
    Limbs rest, divisor;
    while (true) {
        rest = unit < 0 ? shifted_left(n, -unit) : n;
        divisor = unit > 0 ? shifted_left(d, unit) : d;
        q = 0;
        for (int bit = 54; bit >= 0; --bit) {
            const Limbs part = shifted_left(divisor, bit);
            if (compare(rest, part) < 0) continue;
            subtract(rest, part);
            q |= std::uint64_t{1} << bit;
        }
        if (q < (std::uint64_t{1} << 53)) break;
        ++unit;
    }
    times_plus(rest, 2);
    const int half = compare(rest, divisor);
    if (half > 0 || (half == 0 && (q & 1) != 0)) ++q;
    const double magnitude = std::ldexp(static_cast<double>(q), unit);
    if (std::isinf(magnitude)) return false;
    value = negative ? -magnitude : magnitude;
    return true;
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
    std::array<char32_t, kLineLength> line{};
    std::size_t length = 0;
    const bool one_row = con.screen().window().height() == 1;
    const Screen::RowMark start = con.mark_row();
    con.begin_line();
    auto retype = [&] {
        con.back_to(start);
        for (std::size_t i = 0; i < length; ++i) con.put(line[i]);
    };
    auto take_back = [&] {
        --length;
        if (one_row) {
            retype();
        } else {
            con.rub_out();
        }
    };
    while (true) {
        con.set_line({line.data(), length});
        const char32_t key = con.READKEY();
        if (key == 0) {
            con.READKEY(); // the code of a key without a character: no editing key of ours
            continue;
        }
        if (key == '\r') break;
        if (key == '\b') {
            if (length > 0) take_back();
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
        // A mark typed after a letter (as an input method may send e and U+0308 for ë)
        // joins it where Unicode has the pair as one character.
        if (length > 0) {
            const char32_t joined = composed(line[length - 1], key);
            if (joined != 0 && cell_width(joined) == 1) {
                take_back();
                line[length++] = joined;
                con.put(joined);
                continue;
            }
        }
        // Controls, other marks that would combine with the cell before and characters two
        // cells wide have no place in a line of one character per cell.
        if (cell_width(key) != 1) continue;
        if (length == line.size()) continue;
        line[length++] = key;
        con.put(key);
    }
    con.set_line({line.data(), length});
    con.end_line();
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

    // The syntax is ours, and so is the rounding, correct to the last bit.
    std::string number_text; // ASCII only, as checked above
    for (Char ch : text.substr(start)) number_text += static_cast<char>(ch);
    double value = 0;
    if (!nearest_double(number_text, value)) return static_cast<int>(n); // beyond the range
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
