#include "console/stand_in.hpp"

#include <array>

namespace prozent {

namespace {

// Characters our texts use whose spelling differs from their cell, or that are no letter.
struct Row {
    char32_t code;
    AsciiStandIn plain;
};
constexpr std::array<Row, 13> kRows = {{
    {U'ä', {'a', "ae"}},
    {U'ö', {'o', "oe"}},
    {U'ü', {'u', "ue"}},
    {U'Ä', {'A', "Ae"}},
    {U'Ö', {'O', "Oe"}},
    {U'Ü', {'U', "Ue"}},
    {U'ß', {'s', "ss"}},
    {U'„', {'"', "\""}},
    {U'“', {'"', "\""}},
    {U'–', {'-', "-"}},
    {U'·', {'*', "*"}},
    {U'×', {'x', "x"}},
    {U'…', {'.', "..."}},
}};

// Every other letter of U+00C0 to U+024F: what is left without the diacritic, or of a
// letter with a stroke or bar, in both columns; '?' for what has no plain letter.
constexpr std::string_view kLatin =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo?ouuuuyty" // U+00C0
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlL" // U+0100
    "lLlNnNnNn?NnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZz?" // U+0140
    "b?????????????????f????I????????Oo?????????????Uu????Zz?????????" // U+0180
    "?????????????AaIiOoUuUuUuUuUu?AaAa????GgKkOoOo??j???Gg??NnAa????" // U+01C0
    "AaAaEeEeIiIiOoOoRrRrUuUuSsTt??Hh??????AaEeOoOoOoOoYy????????????" // U+0200
    "????????????????";                                                // U+0240

// Printable ASCII, from the space on, each character standing for itself.
constexpr std::string_view kPrintable = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNO"
                                        "PQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

constexpr AsciiStandIn kUnknown{'?', "?"};

} // namespace

AsciiStandIn ascii_stand_in(char32_t code) {
    static_assert(kPrintable.size() == 0x7F - 0x20);
    if (code >= 0x20 && code < 0x7F) {
        const std::string_view one = kPrintable.substr(code - 0x20, 1);
        return {one[0], one};
    }
    for (const Row& row : kRows) {
        if (row.code == code) return row.plain;
    }
    if (code >= 0xC0 && code - 0xC0 < kLatin.size()) {
        const std::string_view one = kLatin.substr(code - 0xC0, 1);
        return one[0] == '?' ? kUnknown : AsciiStandIn{one[0], one};
    }
    return kUnknown;
}

} // namespace prozent
