// Plain ASCII for a character a character set lacks: the screen's one cell and the
// messages' spelling, side by side for each character.
#include "console/stand_in.hpp"

#include <gtest/gtest.h>

#include <string>

namespace prozent {
namespace {

TEST(AsciiStandIn, TheCellAndTheSpellingOfEachCharacter) {
    struct Case {
        char32_t code;
        char cell;
        std::string spelled;
    };
    const Case cases[] = {
        // The drill's own letters: one cell on the screen, spelled out in messages.
        {U'ä', 'a', "ae"},
        {U'ö', 'o', "oe"},
        {U'ü', 'u', "ue"},
        {U'Ä', 'A', "Ae"},
        {U'Ö', 'O', "Oe"},
        {U'Ü', 'U', "Ue"},
        {U'ß', 's', "ss"},
        // The messages' signs.
        {U'„', '"', "\""},
        {U'“', '"', "\""},
        {U'–', '-', "-"},
        {U'·', '*', "*"},
        {U'×', 'x', "x"},
        {U'…', '.', "..."},
        // Other Latin letters: the base letter in both columns.
        {U'ş', 's', "s"},
        {U'Ł', 'L', "L"},
        {U'é', 'e', "e"},
        {U'Ș', 'S', "S"},
        {U'đ', 'd', "d"},
        {U'Ø', 'O', "O"},
        {U'ÿ', 'y', "y"},
        // ASCII as it is; what has no plain form '?'.
        {U'A', 'A', "A"},
        {U' ', ' ', " "},
        {U'~', '~', "~"},
        {U'\t', '?', "?"},
        {0x7F, '?', "?"},
        {0x85, '?', "?"},
        {U'÷', '?', "?"},
        {U'Ω', '?', "?"},
        {U'О', '?', "?"},
        {U'李', '?', "?"},
        {0xFFFD, '?', "?"},
        {0x110000, '?', "?"},
    };
    for (const Case& c : cases) {
        const AsciiStandIn plain = ascii_stand_in(c.code);
        EXPECT_EQ(plain.cell, c.cell) << std::hex << static_cast<unsigned>(c.code);
        EXPECT_EQ(plain.spelled, c.spelled) << std::hex << static_cast<unsigned>(c.code);
    }
}

} // namespace
} // namespace prozent
