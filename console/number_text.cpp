#include "console/number_text.hpp"

#include "console/natural.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace prozent {

std::string int_text(long long value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
    return digits;
}

namespace {

using natural::bit_length;
using natural::compare;
using natural::decimal;
using natural::Limbs;
using natural::shifted_left;
using natural::shifted_right;
using natural::subtract;
using natural::times_plus;
using natural::trim;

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

// Number text is ASCII: characters are compared by their code, so a byte of a UTF-8
// sequence or a code point beyond ASCII is never a digit, sign, point or blank.
template <class Char> bool is_space_or_tab(Char ch) {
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
    while (i < n && is_space_or_tab(text[i])) ++i;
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
    while (i < n && is_space_or_tab(text[i])) ++i;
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
