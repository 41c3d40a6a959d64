// Arithmetic in the 80-bit extended format (64-bit significand, round to nearest even).
// Where long double is that format the hardware does it; elsewhere SoftExtended
// reproduces every rounding exactly. Both decide the same on every input.
#pragma once

#include <cstdint>
#include <limits>

namespace prozent {

__extension__ typedef unsigned __int128 uint128; // NOLINT(modernize-use-using)

// A non-negative extended value m * 2^e, m normalised to its top bit (or zero).
class SoftExtended {
  public:
    static SoftExtended from_int(std::uint64_t v);
    static SoftExtended from_double(double d); // exact; |d| only, sign kept apart
    static SoftExtended c_0_2();               // 0.2 rounded to extended

    SoftExtended divided_by(std::uint32_t d) const;
    SoftExtended times(std::uint32_t k) const;
    SoftExtended plus(const SoftExtended& b) const;
    SoftExtended minus(const SoftExtended& b) const; // requires *this >= b

    double to_double() const;
    long double to_long_double() const;
    // -1, 0 or 1 as the double `d` lies below, on or above this value.
    int compare(double d) const;

    std::uint64_t mantissa() const { return m_; }
    int exponent() const { return e_; }

  private:
    static SoftExtended rounded(uint128 v, int e, int bits = 64);
    std::uint64_t m_ = 0;
    int e_ = 0;
};

inline constexpr bool kHardwareExtended = std::numeric_limits<long double>::digits == 64;

// The percentage value W = p / 100 * G with its acceptance band of 0.2 on both sides:
// right when lower < answer < upper, each step rounded to extended.
bool answer_accepted(double answer, int p, int g);
bool answer_accepted_soft(double answer, int p, int g);

// The same band round a whole value (G or p sought): right when value - 0.2 < answer <
// value + 0.2, each bound rounded to extended.
bool answer_accepted_whole(double answer, int value);
bool answer_accepted_whole_soft(double answer, int value);

// W = (p * G) / 100, the product exact, the quotient rounded to extended.
long double percentage_value(int p, int g);

// right / worked * 100 in extended, stored as a double.
double percent_right(int right, int worked);
double percent_right_soft(int right, int worked);

} // namespace prozent
