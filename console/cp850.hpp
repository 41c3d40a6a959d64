// Code page 850: the one-byte character set of every text inside the drill.
// The upper half maps to Unicode through one table; the lower half is ASCII.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace prozent {

// Unicode code points of the CP850 bytes 0x80..0xFF.
inline constexpr std::array<char32_t, 128> kCp850Upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0, // F8
};

// The code point a CP850 byte stands for; bytes below 0x20 and 0x7F have none (0).
constexpr char32_t cp850_to_unicode(unsigned char byte) {
    if (byte >= 0x80) return kCp850Upper[byte - 0x80];
    if (byte < 0x20 || byte == 0x7F) return 0;
    return byte;
}

// The CP850 byte for a code point, or 0 when CP850 has no such printable character.
constexpr unsigned char unicode_to_cp850(char32_t code) {
    if (code >= 0x20 && code < 0x7F) return static_cast<unsigned char>(code);
    for (std::size_t i = 0; i < kCp850Upper.size(); ++i) {
        if (kCp850Upper[i] == code) return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

// A text literal written in UTF-8 in the source, held as CP850 bytes from compile time on:
//   "Lösung"_cp  is the six bytes  L 0x94 s u n g.
template <std::size_t N> struct Utf8Literal {
    char bytes[N]{};
    // Implicit on purpose: a string literal becomes the template argument of _cp.
    // cppcheck-suppress noExplicitConstructor
    consteval Utf8Literal(const char (&text)[N]) { // NOLINT(google-explicit-constructor)
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
};

template <std::size_t N> struct Cp850Text {
    std::array<char, N> bytes{};
    std::size_t size = 0;
    constexpr operator std::string_view() const { // NOLINT(google-explicit-constructor)
        return {bytes.data(), size};
    }
    constexpr std::string_view view() const { return {bytes.data(), size}; }
};

template <Utf8Literal L> consteval auto operator""_cp() {
    Cp850Text<sizeof(L.bytes)> out;
    std::size_t i = 0;
    while (i + 1 < sizeof(L.bytes)) {
        auto b0 = static_cast<unsigned char>(L.bytes[i]);
        char32_t code = 0;
        if (b0 < 0x80) {
            code = b0;
            i += 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            code = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(L.bytes[i + 1]) & 0x3Fu);
            i += 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            code = ((b0 & 0x0Fu) << 12) |
                   ((static_cast<unsigned char>(L.bytes[i + 1]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(L.bytes[i + 2]) & 0x3Fu);
            i += 3;
        } else {
            throw "literal holds a character outside CP850";
        }
        unsigned char byte =
            code < 0x80 ? static_cast<unsigned char>(code) : unicode_to_cp850(code);
        if (byte == 0) throw "literal holds a character outside CP850";
        out.bytes[out.size++] = static_cast<char>(byte);
    }
    return out;
}

} // namespace prozent
