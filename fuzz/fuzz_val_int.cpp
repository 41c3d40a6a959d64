// VAL into a 16-bit integer on arbitrary text: never crashes, accepts exactly the texts a
// plain reading of the syntax accepts, with the same value, and its result code lies
// within the text or one past it.
#include "expect.hpp"

#include "console/text.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

struct Prefix {
    std::string_view text;
    int base;
};
constexpr std::array<Prefix, 7> kPrefixes = {
    {{"0x", 16}, {"0X", 16}, {"$", 16}, {"x", 16}, {"X", 16}, {"%", 2}, {"&", 8}}};

// Blanks, a sign, a base prefix, then digits of that base up to the end; the value must
// fit 16 bits. The digits are read by the standard library.
std::optional<long> expected_value(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text.remove_prefix(first);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    for (const Prefix& prefix : kPrefixes) {
        if (text.starts_with(prefix.text)) {
            base = prefix.base;
            text.remove_prefix(prefix.text.size());
            break;
        }
    }
    if (text.empty()) return std::nullopt;
    unsigned long long magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (end != text.data() + text.size()) return std::nullopt;
    if (error == std::errc::result_out_of_range) return std::nullopt;
    if (magnitude > (negative ? 32768U : 32767U)) return std::nullopt;
    return negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::int16_t number = 4711;
    const int code = prozent::VAL(text, number);
    FUZZ_EXPECT(code >= 0 && static_cast<std::size_t>(code) <= size + 1);
    const std::optional<long> expected = expected_value(text);
    if (expected) {
        FUZZ_EXPECT(code == 0);
        FUZZ_EXPECT(number == *expected);
    } else {
        FUZZ_EXPECT(code >= 1);
        FUZZ_EXPECT(number == 0);
    }
    return 0;
}
