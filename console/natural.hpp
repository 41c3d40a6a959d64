// A natural number in base 2^32, least significant limb first: just what exact decimal
// number text needs (the expansion of a long double, the double nearest to a decimal),
// without the C library's printf and strtod.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace prozent::natural {

using Limbs = std::vector<std::uint32_t>;

// Drops the zero limbs at the top.
void trim(Limbs& n);
Limbs shifted_left(const Limbs& n, int bits);
// n >> bits, and n's low `bits` bits in `low`.
Limbs shifted_right(const Limbs& n, int bits, Limbs& low);
// n * k + add, in place.
void times_plus(Limbs& n, std::uint32_t k, std::uint32_t add = 0);
// n / d in place; the remainder.
std::uint32_t divide(Limbs& n, std::uint32_t d);
// In decimal digits.
std::string decimal(Limbs n);
// -1, 0 or 1 as a is less than, equal to or greater than b.
int compare(const Limbs& a, const Limbs& b);
// a - b in place, for a >= b.
void subtract(Limbs& a, const Limbs& b);
int bit_length(const Limbs& n);

} // namespace prozent::natural
