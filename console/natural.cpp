/*
 * Does exact arithmetic on numbers of any length, limb by limb, with 64-bit intermediates to hold
 * carries and borrows. Zero is the empty vector, and compare, bit_length and decimal rely on the
 * top limb not being zero, so operations that can leave zeros there trim their results.
 */
#include "console/natural.hpp"

#include <algorithm>
#include <cstddef>

namespace prozent::natural {

void trim(Limbs& n) {
    while (!n.empty() && n.back() == 0) n.pop_back();
}

Limbs shifted_left(const Limbs& n, int bits) {
    Limbs out(static_cast<std::size_t>(bits / 32), 0);
    const int rest = bits % 32;
    std::uint32_t carry = 0;
    for (const std::uint32_t limb : n) {
        // A whole-limb shift is handled apart, since shifting a 32-bit value by 32 is undefined.
        // Shifting 1 by 33 gives the limbs 0, 2.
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
    // `low` is filled before n is read again, so the two must be different objects. For limbs 5, 3
    // and 33 bits, low becomes 5, 1 and the result 1.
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
void times_plus(Limbs& n, std::uint32_t k, std::uint32_t add) {
    std::uint64_t carry = add;
    for (std::uint32_t& limb : n) {
        // Cannot overflow: the largest product plus the largest carry is (2^32 - 1) * 2^32.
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
        // rest is below d, so the quotient fits one limb; d must not be 0.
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
        // Lower chunks keep their leading zeros while n is not yet used up: 5000000007 yields
        // 000000007 first, then 5.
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
        // If a were less than b, the last borrow would be lost and the result would wrap.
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
    // Limbs 0, 5 give 32 + 3 = 35 bits.
    for (std::uint32_t top = n.back(); top != 0; top >>= 1) ++bits;
    return bits;
}

} // namespace prozent::natural
