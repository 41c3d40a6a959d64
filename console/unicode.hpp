// Characters as the console holds them: Unicode code points, one to a cell.
// UTF-8 to and from code points, and how many cells a terminal gives a character.
#pragma once

#include "console/compose_table.hpp"
#include "console/width_table.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace prozent {

inline constexpr char32_t kReplacement = 0xFFFD;

// The UTF-8 bytes of a code point (a surrogate or a value past U+10FFFF as U+FFFD).
inline void append_utf8(std::string& out, char32_t code) {
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = kReplacement;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

inline std::string utf8_text(std::u32string_view text) {
    std::string out;
    for (char32_t code : text) append_utf8(out, code);
    return out;
}

// What a UTF-8 lead byte begins: the sequence's length in bytes (0 for a byte that begins
// none), the code point's bits it holds, and the range the second byte must lie in, which
// shuts out overlong forms, surrogates and values past U+10FFFF.
struct Utf8Lead {
    std::size_t length = 0;
    char32_t bits = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
};

constexpr Utf8Lead utf8_lead(unsigned char lead) {
    Utf8Lead begun;
    if (lead >= 0xC2 && lead <= 0xDF) {
        begun.length = 2;
        begun.bits = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        begun.length = 3;
        begun.bits = lead & 0x0Fu;
        if (lead == 0xE0) begun.lower = 0xA0; // no overlong forms
        if (lead == 0xED) begun.upper = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        begun.length = 4;
        begun.bits = lead & 0x07u;
        if (lead == 0xF0) begun.lower = 0x90;
        if (lead == 0xF4) begun.upper = 0x8F; // nothing past U+10FFFF
    }
    return begun;
}

// The code point that begins at text[at], and `at` moved past it: the one UTF-8 decoder.
// Strict: an overlong form, a surrogate, a value past U+10FFFF, a stray continuation byte
// or a sequence cut short is no character. A byte that begins no well-formed sequence
// gives U+FFFD and is passed over alone, so a caller that must tell it from a well-formed
// U+FFFD sees that `at` moved by one byte only.
inline char32_t next_code_point(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const Utf8Lead begun = utf8_lead(lead);
    const std::size_t length = begun.length;
    char32_t code = begun.bits;
    const unsigned char lower = begun.lower, upper = begun.upper;
    if (length == 0 || at + length > text.size()) {
        ++at;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(at + k);
        if (next < (k == 1 ? lower : 0x80) || next > (k == 1 ? upper : 0xBF)) {
            ++at;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    at += length;
    return code;
}

inline std::u32string code_points(std::string_view utf8) {
    std::u32string out;
    for (std::size_t at = 0; at < utf8.size();) out += next_code_point(utf8, at);
    return out;
}

// A blank between words: a space or a no-break space (which the drill writes as a gap).
constexpr bool is_space_or_nbsp(char32_t ch) {
    return ch == U' ' || ch == 0xA0;
}

namespace width_table {
template <std::size_t N> constexpr bool in(const std::array<CodeRange, N>& ranges, char32_t code) {
    std::size_t low = 0, high = N;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (code < ranges[mid].first) {
            high = mid;
        } else if (code > ranges[mid].last) {
            low = mid + 1;
        } else {
            return true;
        }
    }
    return false;
}
} // namespace width_table

// The cells a terminal gives a character: 2 for the wide ones (CJK, Hangul syllables,
// emoji, fullwidth forms), 0 for those that take no cell of their own (controls, marks
// that combine with the character before, invisible format characters, surrogates and
// values past U+10FFFF), 1 for every other, the letters of Latin, Greek and Cyrillic
// with all their diacritics among them.
constexpr int cell_width(char32_t code) {
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) return 0;
    if (code < 0x300) return code == 0xAD ? 0 : 1; // the soft hyphen shows only at a break
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    if (width_table::in(width_table::kZeroWidth, code)) return 0;
    if (width_table::in(width_table::kDoubleWidth, code)) return 2;
    return 1;
}

// The one character a character and a mark that follows it make together, where Unicode
// composes them (see compose_table.hpp); 0 where it does not.
constexpr char32_t composed(char32_t base, char32_t mark) {
    const auto& table = compose_table::kCompositions;
    std::size_t low = 0, high = table.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        const auto& c = table[mid];
        if (c.mark < mark || (c.mark == mark && c.base < base)) {
            low = mid + 1;
        } else if (c.mark == mark && c.base == base) {
            return c.composed;
        } else {
            high = mid;
        }
    }
    return 0;
}

} // namespace prozent
