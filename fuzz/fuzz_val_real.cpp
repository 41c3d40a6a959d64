// VAL into a real on arbitrary text: never crashes, accepts exactly the texts of the
// syntax (blanks, sign, digits with at most one point, an exponent) unless they lie
// beyond the range of a double, and an accepted text's value is the double nearest to
// it. "Nearest" is checked exactly, with big integers: the text's value must lie between
// the midpoints to the neighbouring doubles, a tie going to the even one.
#include "expect.hpp"

#include "console/text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---- The syntax, as a table of states and character classes. ----

enum CharClass { kBlank, kSign, kDigit, kPoint, kExp, kOther, kClasses };

CharClass class_of(char ch) {
    switch (ch) {
    case ' ':
    case '\t':
        return kBlank;
    case '+':
    case '-':
        return kSign;
    case '.':
        return kPoint;
    case 'e':
    case 'E':
        return kExp;
    default:
        return ch >= '0' && ch <= '9' ? kDigit : kOther;
    }
}

// States: 0 lead, 1 sign, 2 digits, 3 point first, 4 point after digits, 5 fraction,
// 6 exponent mark, 7 exponent sign, 8 exponent digits.
constexpr int kNo = -1;
constexpr std::array<std::array<int, kClasses>, 9> kNext = {{
    //  blank sign digit point exp  other
    {{0, 1, 2, 3, kNo, kNo}},
    {{kNo, kNo, 2, 3, kNo, kNo}},
    {{kNo, kNo, 2, 4, 6, kNo}},
    {{kNo, kNo, 5, kNo, kNo, kNo}},
    {{kNo, kNo, 5, kNo, 6, kNo}},
    {{kNo, kNo, 5, kNo, 6, kNo}},
    {{kNo, 7, 8, kNo, kNo, kNo}},
    {{kNo, kNo, 8, kNo, kNo, kNo}},
    {{kNo, kNo, 8, kNo, kNo, kNo}},
}};
constexpr std::array<bool, 9> kAccepting = {false, false, true,  false, true,
                                            true,  false, false, true};

bool well_formed(std::string_view text) {
    int state = 0;
    for (char ch : text) {
        state = kNext[static_cast<std::size_t>(state)][class_of(ch)];
        if (state == kNo) return false;
    }
    return kAccepting[static_cast<std::size_t>(state)];
}

// ---- Non-negative big integers, little-endian 32-bit limbs. ----

class Big {
  public:
    explicit Big(std::uint64_t v = 0) {
        while (v != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(v));
            v >>= 32;
        }
    }
    void multiply(std::uint32_t k) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t p = std::uint64_t{limb} * k + carry;
            limb = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
        trim();
    }
    void add(std::uint32_t k) {
        std::uint64_t carry = k;
        for (std::size_t i = 0; carry != 0; ++i) {
            if (i == limbs_.size()) limbs_.push_back(0);
            const std::uint64_t s = std::uint64_t{limbs_[i]} + carry;
            limbs_[i] = static_cast<std::uint32_t>(s);
            carry = s >> 32;
        }
    }
    void multiply_by_power_of_5(long n) {
        constexpr std::uint32_t k5to13 = 1220703125;
        for (; n >= 13; n -= 13) multiply(k5to13);
        for (; n > 0; --n) multiply(5);
    }
    void shift_left(long bits) {
        if (limbs_.empty()) return;
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0U);
        const int rest = static_cast<int>(bits % 32);
        if (rest == 0) return;
        std::uint32_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint32_t next = limb >> (32 - rest);
            limb = (limb << rest) | carry;
            carry = next;
        }
        if (carry != 0) limbs_.push_back(carry);
    }
    friend int compare(const Big& a, const Big& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

  private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

// A decimal text's value: digits * 10^exponent, the digits without leading or trailing zeros.
struct Decimal {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

Decimal decimal_of(std::string_view text) {
    Decimal d;
    text.remove_prefix(text.find_first_not_of(" \t"));
    if (text.front() == '+' || text.front() == '-') {
        d.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t i = 0;
    long fraction_digits = 0;
    bool after_point = false;
    for (; i < text.size() && class_of(text[i]) != kExp; ++i) {
        if (text[i] == '.') {
            after_point = true;
            continue;
        }
        d.digits += text[i];
        fraction_digits += after_point ? 1 : 0;
    }
    long exponent = 0;
    if (i < text.size()) {
        ++i;
        bool exponent_negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exponent_negative = text[i++] == '-';
        }
        for (; i < text.size(); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000L);
        if (exponent_negative) exponent = -exponent;
    }
    d.exponent = exponent - fraction_digits;
    const std::size_t lead = d.digits.find_first_not_of('0');
    d.digits.erase(0, lead == std::string::npos ? d.digits.size() : lead);
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    return d;
}

// -1, 0 or 1 as digits * 10^exponent lies below, on or above q * 2^e.
int compare(const Decimal& value, std::uint64_t q, long e) {
    Big a;
    for (char digit : value.digits) {
        a.multiply(10);
        a.add(static_cast<std::uint32_t>(digit - '0'));
    }
    Big b(q);
    long a_twos = 0;
    long b_twos = e;
    if (value.exponent >= 0) {
        a.multiply_by_power_of_5(value.exponent);
        a_twos = value.exponent;
    } else {
        b.multiply_by_power_of_5(-value.exponent);
        b_twos -= value.exponent;
    }
    if (a_twos > b_twos) {
        a.shift_left(a_twos - b_twos);
    } else {
        b.shift_left(b_twos - a_twos);
    }
    return compare(a, b);
}

// The midpoint between the largest double and the next power of two: from here on up a
// text rounds to infinity.
bool beyond_range(const Decimal& value) {
    const long magnitude = static_cast<long>(value.digits.size()) + value.exponent;
    if (value.digits.empty()) return false;
    if (magnitude > 310) return true;
    if (magnitude < 300) return false;
    return compare(value, (std::uint64_t{1} << 54) - 1, 970) >= 0;
}

// Whether d (non-negative, finite) is the double nearest to the value, ties to even.
bool nearest(const Decimal& value, double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    const auto biased = static_cast<long>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const long e = biased == 0 ? -1074 : biased - 1075;
    const bool even = (m & 1) == 0;

    if (value.digits.empty()) return m == 0;
    const long magnitude = static_cast<long>(value.digits.size()) + value.exponent;
    if (magnitude < -330) return m == 0; // below 10^-330, far under half the least double

    const int above_high = compare(value, 2 * m + 1, e - 1);
    if (above_high > 0 || (above_high == 0 && !even)) return false;
    if (m == 0) return true;
    const bool narrower_below = m == (std::uint64_t{1} << 52) && biased > 1;
    const int below_low =
        narrower_below ? compare(value, 4 * m - 1, e - 2) : compare(value, 2 * m - 1, e - 1);
    return below_low > 0 || (below_low == 0 && even);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    double number = 47.11;
    const int code = prozent::VAL(text, number);
    FUZZ_EXPECT(code >= 0 && static_cast<std::size_t>(code) <= size + 1);
    if (!well_formed(text)) {
        FUZZ_EXPECT(code >= 1);
        FUZZ_EXPECT(number == 0);
        return 0;
    }
    const Decimal value = decimal_of(text);
    if (beyond_range(value)) {
        // Refused, or saturated to the largest value or infinity with the text's sign.
        if (code != 0) {
            FUZZ_EXPECT(number == 0);
        } else {
            FUZZ_EXPECT(std::signbit(number) == value.negative);
            FUZZ_EXPECT(std::fabs(number) == std::numeric_limits<double>::max() ||
                        std::isinf(number));
        }
        return 0;
    }
    FUZZ_EXPECT(code == 0);
    FUZZ_EXPECT(std::isfinite(number));
    FUZZ_EXPECT(std::signbit(number) == value.negative);
    FUZZ_EXPECT(nearest(value, std::fabs(number)));
    return 0;
}
