// The user's locale as the terminal front end needs it: which character set its bytes
// are in, and that set's bytes both ways where it is not UTF-8.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace prozent {

enum class Charset {
    Utf8,
    Ascii,   // the C locale, as on many servers reached over SSH
    OneByte, // another set of one byte a character (ISO 8859-1, KOI8-R, ...)
};

// By the name nl_langinfo(CODESET) gives.
Charset charset_named(std::string_view codeset);

// The character set of the locale the environment asks for (LC_ALL, LC_CTYPE, LANG),
// which from then on is the C library's too.
Charset locale_charset();

// A character in the locale's own character set (one that is not UTF-8), when it has it
// and draws it in one cell.
bool encode_locale(char32_t code, std::string& out);

// What each byte of a single-byte locale stands for (0 for none).
std::array<char32_t, 256> locale_bytes();

} // namespace prozent
