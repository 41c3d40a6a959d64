/*
 * Computes percentages and judges answers with the same roundings whether or not long double is
 * the 80-bit format. SoftExtended works out a wider result in 128 bits, marks lost bits in the
 * lowest one, and lets rounded cut it back to a normalised significand. The functions without a
 * _soft suffix pick the hardware or the soft path at compile time. Both paths round after the same
 * steps, so a change of order in one has to be made in the other.
 */
#include "exercise/extended.hpp"

#include <bit>
#include <cmath>

namespace prozent {

using u128 = uint128;

// Rounds v * 2^e to the given width, ties to even. With bits = 3 and e = 0, v = 22 (binary 10110)
// drops two bits that are exactly half; the kept 5 is odd, so it becomes 6, worth 24. v = 18 keeps
// the even 4, worth 16.
SoftExtended SoftExtended::rounded(u128 v, int e, int bits) {
    SoftExtended r;
    if (v == 0) return r;
    const int top = 127 - (static_cast<std::uint64_t>(v >> 64) != 0
                               ? std::countl_zero(static_cast<std::uint64_t>(v >> 64))
                               : 64 + std::countl_zero(static_cast<std::uint64_t>(v)));
    if (top < bits) {
        const int up = bits - 1 - top;
        v <<= up;
        e -= up;
    } else {
        const int drop = top - (bits - 1);
        if (drop > 0) {
            const u128 rest = v & ((u128{1} << drop) - 1);
            const u128 half = u128{1} << (drop - 1);
            v >>= drop;
            e += drop;
            if (rest > half || (rest == half && (v & 1) != 0)) {
                ++v;
                // Rounding up a run of ones carries into one bit too many: 2^64 - 1 becomes 2^64,
                // which is stored as 2^63 with the exponent raised by one.
                if ((v >> bits) != 0) {
                    v >>= 1;
                    ++e;
                }
            }
        }
    }
    // Keep the significand at the top of 64 bits whatever the rounding width.
    r.m_ = static_cast<std::uint64_t>(v) << (64 - bits);
    r.e_ = e - (64 - bits);
    return r;
}

SoftExtended SoftExtended::from_int(std::uint64_t v) {
    return rounded(v, 0);
}

SoftExtended SoftExtended::from_double(double d) {
    int e = 0;
    const double f = std::frexp(std::fabs(d), &e); // f in [0.5, 1)
    // A finite double has at most 53 significant bits, so f * 2^64 is a whole number below 2^64
    // and the cast loses nothing: 2.5 becomes 0.625 * 2^64 with exponent -62.
    const auto m = static_cast<std::uint64_t>(std::ldexp(f, 64));
    return rounded(m, e - 64);
}

SoftExtended SoftExtended::c_0_2() {
    return from_int(2).divided_by(10);
}

SoftExtended SoftExtended::divided_by(std::uint32_t d) const {
    if (m_ == 0) return {};
    // m_ is at least 2^63 here, so the quotient has more than 90 bits even for the largest d, well
    // beyond the 64 that survive rounding. d must not be zero.
    const u128 numerator = u128{m_} << 63;
    u128 q = numerator / d;
    const bool inexact = numerator % d != 0;
    // Jam the remainder into a bit below every bit that rounding looks at.
    q = (q << 1) | (inexact ? 1 : 0);
    return rounded(q, e_ - 64);
}

SoftExtended SoftExtended::times(std::uint32_t k) const {
    return rounded(u128{m_} * k, e_);
}

namespace {
// Brings b down to a's exponent inside 126 bits, folding lost bits into the lowest one.
u128 aligned(std::uint64_t m, int shift) {
    const u128 wide = u128{m} << 62;
    // The widened value is below 2^126, so such a shift leaves only the marker bit. Returning here
    // also keeps the shift count under the 128 bits of the type.
    if (shift >= 126) return m != 0 ? 1 : 0;
    const u128 kept = wide >> shift;
    const bool lost = shift > 0 && (wide & ((u128{1} << shift) - 1)) != 0;
    return kept | (lost ? 1 : 0);
}
} // namespace

SoftExtended SoftExtended::plus(const SoftExtended& b) const {
    if (b.m_ == 0) return *this;
    if (m_ == 0) return b;
    // With normalised significands the larger exponent belongs to the larger value, so ordering by
    // it keeps the shift from going negative. Two terms below 2^126 sum to less than 2^127, which
    // leaves room for the carry.
    const SoftExtended& hi = e_ >= b.e_ ? *this : b;
    const SoftExtended& lo = e_ >= b.e_ ? b : *this;
    const u128 sum = (u128{hi.m_} << 62) + aligned(lo.m_, hi.e_ - lo.e_);
    return rounded(sum, hi.e_ - 62);
}

SoftExtended SoftExtended::minus(const SoftExtended& b) const {
    if (b.m_ == 0) return *this;
    // Relies on *this >= b; otherwise the shift could be negative or the unsigned difference wrap
    // around.
    const u128 diff = (u128{m_} << 62) - aligned(b.m_, e_ - b.e_);
    return rounded(diff, e_ - 62);
}

double SoftExtended::to_double() const {
    if (m_ == 0) return 0.0;
    const SoftExtended r = rounded(m_, e_, 53);
    return std::ldexp(static_cast<double>(r.m_ >> 11), r.e_ + 11);
}

long double SoftExtended::to_long_double() const {
    return std::ldexp(static_cast<long double>(m_), e_);
}

int SoftExtended::compare(double d) const {
    // from_double drops the sign, so negative answers are settled first; -0.0 passes this test and
    // compares as zero.
    if (d < 0) return (m_ == 0 && d == 0) ? 0 : -1;
    const SoftExtended x = from_double(d);
    // Zero has exponent 0 while 1 has -63, so zero cannot go through the exponent comparison
    // below.
    if (x.m_ == 0 || m_ == 0) return x.m_ == m_ ? 0 : (x.m_ == 0 ? -1 : 1);
    if (x.e_ != e_) return x.e_ < e_ ? -1 : 1;
    if (x.m_ != m_) return x.m_ < m_ ? -1 : 1;
    return 0;
}

namespace {
// Right when value - 0.2 < answer < value + 0.2, each bound rounded to extended.
bool within_band(const SoftExtended& value, double answer) {
    // minus needs a value of at least 0.2; the smallest task, 11 % of 11 kg, gives 1.21. An answer
    // exactly on a bound is wrong.
    const SoftExtended c = SoftExtended::c_0_2();
    const SoftExtended lower = value.minus(c);
    const SoftExtended upper = value.plus(c);
    return lower.compare(answer) > 0 && upper.compare(answer) < 0;
}

[[maybe_unused]] bool within_band(long double value, double answer) {
    const long double c = 0.2L;
    const long double lower = value - c;
    const long double upper = value + c;
    const long double a = answer;
    return a > lower && a < upper;
}
} // namespace

bool answer_accepted_soft(double answer, int p, int g) {
    return within_band(SoftExtended::from_int(static_cast<std::uint64_t>(p))
                           .divided_by(100)
                           .times(static_cast<std::uint32_t>(g)),
                       answer);
}

bool answer_accepted_whole_soft(double answer, int value) {
    return within_band(SoftExtended::from_int(static_cast<std::uint64_t>(value)), answer);
}

double percent_right_soft(int right, int worked) {
    return SoftExtended::from_int(static_cast<std::uint64_t>(right))
        .divided_by(static_cast<std::uint32_t>(worked))
        .times(100)
        .to_double();
}

bool answer_accepted(double answer, int p, int g) {
    if constexpr (kHardwareExtended) {
        // Stored first, so that p / 100 is rounded on its own before the multiplication, as on the
        // soft path.
        volatile long double quotient = static_cast<long double>(p) / 100.0L;
        return within_band(quotient * static_cast<long double>(g), answer);
    } else {
        return answer_accepted_soft(answer, p, g);
    }
}

bool answer_accepted_whole(double answer, int value) {
    if constexpr (kHardwareExtended) {
        return within_band(static_cast<long double>(value), answer);
    } else {
        return answer_accepted_whole_soft(answer, value);
    }
}

long double percentage_value(int p, int g) {
    if constexpr (kHardwareExtended) {
        // Multiplying first leaves a single rounding, while answer_accepted rounds the quotient
        // and then the product, so the two can differ in the last bits. p = 26 and g = 151 give
        // 3926 / 100.
        return static_cast<long double>(p * g) / 100.0L;
    } else {
        return SoftExtended::from_int(static_cast<std::uint64_t>(p) * static_cast<std::uint64_t>(g))
            .divided_by(100)
            .to_long_double();
    }
}

double percent_right(int right, int worked) {
    if constexpr (kHardwareExtended) {
        volatile long double share = static_cast<long double>(right) / worked;
        return static_cast<double>(share * 100.0L);
    } else {
        return percent_right_soft(right, worked);
    }
}

} // namespace prozent
