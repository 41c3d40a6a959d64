/*
 * Takes the character set from the environment's locale and converts single characters to and from
 * it. locale_charset must run first, because wcrtomb, wcwidth and mbrtowc follow the locale it
 * sets.
 */
#include "terminal/locale.hpp"

#include "terminal/renderer.hpp"

#include <climits>
#include <clocale>
#include <cwchar>
#include <langinfo.h>

namespace prozent {

Charset charset_named(std::string_view codeset) {
    if (codeset == "UTF-8") return Charset::Utf8;
    if (codeset == "ANSI_X3.4-1968") return Charset::Ascii;
    return Charset::OneByte;
}

Charset locale_charset() {
    std::setlocale(LC_CTYPE, "");
    return charset_named(nl_langinfo(CODESET));
}

bool encode_locale(char32_t code, std::string& out) {
    if (code < 0x80) return encode_ascii(code, out);
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(code), &state);
    // wcwidth gives 2 for a wide character and -1 for a control one; refusing both before the
    // append leaves out untouched on false.
    if (n == static_cast<std::size_t>(-1) || wcwidth(static_cast<wchar_t>(code)) != 1) {
        return false;
    }
    out.append(buffer, n);
    return true;
}

std::array<char32_t, 256> locale_bytes() {
    std::array<char32_t, 256> codes{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        wchar_t wc = 0;
        std::mbstate_t state{};
        // A byte that is invalid or incomplete alone fails this test and stays 0.
        if (std::mbrtowc(&wc, &c, 1, &state) == 1) codes[b] = static_cast<char32_t>(wc);
    }
    return codes;
}

} // namespace prozent
