// The locale's character set by the name the C library gives it, and our messages in it.
#include "terminal/arguments.hpp"
#include "terminal/locale.hpp"

#include <gtest/gtest.h>

#include <string>

namespace prozent {
namespace {

TEST(Locale, TheCharacterSetByItsName) {
    struct Case {
        const char* codeset;
        Charset charset;
    };
    // Both ISO-8859 sets, KOI8-R and CP1252 share one value, so the result tells only that a
    // character takes one byte, not which set it is.
    const Case cases[] = {
        {"UTF-8", Charset::Utf8},         {"ANSI_X3.4-1968", Charset::Ascii},
        {"ISO-8859-1", Charset::OneByte}, {"ISO-8859-15", Charset::OneByte},
        {"KOI8-R", Charset::OneByte},     {"CP1252", Charset::OneByte},
    };
    for (const Case& c : cases) EXPECT_EQ(charset_named(c.codeset), c.charset) << c.codeset;
}

TEST(Locale, MessagesInPlainAsciiSpellTheDrillsLetters) {
    struct Case {
        std::string utf8;
        std::string ascii;
    };
    // One character may become several, as ß becomes ss and … three dots. What has no spelling
    // becomes one question mark per character, not per byte: the five Cyrillic letters take ten
    // bytes and give five marks. A lone lead byte gives one, and the blank after it survives.
    const Case cases[] = {
        {"Übungsprogramm zur Prozentrechnung", "Uebungsprogramm zur Prozentrechnung"},
        {"Die Ausgabe ließ sich nicht schreiben.", "Die Ausgabe liess sich nicht schreiben."},
        {"prozent 1.0.0 – Übung", "prozent 1.0.0 - Uebung"},
        {"„dumb“", "\"dumb\""},
        {"W = p/100 · G, 80 × 24", "W = p/100 * G, 80 x 24"},
        {"ab …", "ab ..."},
        {"a broken \xC3 byte", "a broken ? byte"},
        {"Олена", "?????"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(for_locale(c.utf8, false), c.ascii) << c.utf8;
        // In a UTF-8 locale the text comes back unchanged, even the broken byte.
        EXPECT_EQ(for_locale(c.utf8, true), c.utf8) << c.utf8;
    }
}

} // namespace
} // namespace prozent
