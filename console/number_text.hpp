// Numbers as text and text as numbers, exactly and in ASCII alone: what the drill writes
// and what it makes of a typed answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace prozent {

// Number text: decimal, "-" for negatives, spaces on the left up to the width, never cut.
std::string int_text(long long value, int width = 0);
// Fixed point, halves rounded away from zero, exact for every long double.
std::string real_text(long double value, int width, int decimals);

// Text to number. Returns 0 on success, else the 1-based position of the first character
// that does not fit (one past the end when the text stops too early); number is 0 then.
// Only ASCII counts in number text: any other character fails where it stands.
int VAL(std::string_view text, std::int16_t& number);
int VAL(std::string_view text, double& number);
int VAL(std::u32string_view text, std::int16_t& number);
int VAL(std::u32string_view text, double& number);

} // namespace prozent
