// Writing texts and numbers at the cursor, reading typed lines; number text itself is in
// console/number_text.hpp.
#pragma once

#include "console/console.hpp"
#include "console/number_text.hpp"
#include "console/unicode.hpp"

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace prozent {

// A text of at most 15 characters with its count.
class ShortString {
  public:
    static constexpr std::size_t kCapacity = 15;
    ShortString() = default;
    explicit ShortString(std::u32string_view text) { assign(text); }
    // Keeps the first 15 characters.
    void assign(std::u32string_view text) {
        length_ = static_cast<std::uint8_t>(text.size() < kCapacity ? text.size() : kCapacity);
        // cppcheck-suppress knownConditionTrueFalse ; a false alarm: length_ is 0 to 15
        for (std::size_t i = 0; i < length_; ++i) chars_[i] = text[i];
    }
    std::u32string_view view() const { return {chars_.data(), length_}; }
    std::size_t size() const { return length_; }
    bool operator==(const ShortString& other) const { return view() == other.view(); }

  private:
    std::array<char32_t, kCapacity> chars_{};
    std::uint8_t length_ = 0;
};

// An integer written right-aligned in at least `width` characters.
struct Padded {
    long long value;
    int width;
};

// A real in fixed point with `decimals` decimals, right-aligned in at least `width` characters.
struct Fixed {
    long double value;
    int width;
    int decimals;
};

// A text in UTF-8, character by character.
inline void write_item(Console& con, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) con.put(next_code_point(text, at));
}
inline void write_item(Console& con, char ch) {
    con.put(static_cast<unsigned char>(ch));
}
inline void write_item(Console& con, char32_t ch) {
    con.put(ch);
}
inline void write_item(Console& con, std::u32string_view text) {
    for (char32_t ch : text) con.put(ch);
}
inline void write_item(Console& con, const ShortString& text) {
    write_item(con, text.view());
}
template <std::integral T>
requires(!std::same_as<T, char> && !std::same_as<T, char32_t> &&
         !std::same_as<T, bool>) void write_item(Console& con, T value) {
    write_item(con, int_text(static_cast<long long>(value)));
}
inline void write_item(Console& con, const Padded& item) {
    write_item(con, int_text(item.value, item.width));
}
inline void write_item(Console& con, const Fixed& item) {
    write_item(con, real_text(item.value, item.width, item.decimals));
}

template <class... Items> void WRITE(Console& con, const Items&... items) {
    (write_item(con, items), ...);
}
template <class... Items> void WRITELN(Console& con, const Items&... items) {
    (write_item(con, items), ...);
    con.line_end();
}

// The most characters a typed line takes.
inline constexpr std::size_t kLineLength = 254;

// Reads a line with echo; Backspace takes back, Escape clears, Enter ends and echoes a
// line end. Only characters that take one cell are taken (not controls, wide characters
// or combining marks, but for a mark that Unicode composes with the character before it
// into one), at most kLineLength; `line` keeps the first 15. The console tells the line
// as it stands (Screen::typed_line).
void READLN(Console& con, ShortString& line);
// The same, the line dropped: waits for Enter.
void READLN(Console& con);

// VAL (console/number_text.hpp) of a typed line.
inline int VAL(const ShortString& text, std::int16_t& number) {
    return VAL(text.view(), number);
}
inline int VAL(const ShortString& text, double& number) {
    return VAL(text.view(), number);
}

constexpr char32_t UPCASE(char32_t ch) {
    return ch >= U'a' && ch <= U'z' ? ch - U'a' + U'A' : ch;
}
inline long long TRUNC(double x) {
    return static_cast<long long>(std::trunc(x));
}

} // namespace prozent
