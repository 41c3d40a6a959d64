// What a screen reader is to say of the drill's lines.
#include "console/spoken.hpp"
#include "support/virtual_console.hpp"

#include <gtest/gtest.h>

namespace prozent {
namespace {

using testing::chars;
using testing::utf8;

// What a sign becomes depends on its neighbours. A point between digits is said as Punkt, as in
// 48.36, but 26.09.2009 is a date and gets its month's name; 31.13.2009 has no such month and
// falls back to the rule for digits. A star between two operands is mal, while one at the end of a
// line or in a frame is dropped. Three spaced capitals are joined into a word, two are left as
// they are.
TEST(Spoken, SignsAndSpacedLettersInWords) {
    const struct {
        const char* line;
        const char* words;
    } cases[] = {
        {" 86 % von 231 kg sind.....", "86 Prozent von 231 kg sind....."},
        {"Bei Dezimalbrüchen ist das K O M M A durch einen P U N K T zu ersetzen !",
         "Bei Dezimalbrüchen ist das Komma durch einen Punkt zu ersetzen!"},
        {"P R O Z E N T R E C H N U N G : ", "Prozentrechnung:"},
        {"B E W E R T U N G", "Bewertung"},
        {" gegeben:             p = 26 %                gesucht: W",
         "gegeben: p gleich 26 Prozent gesucht: W"},
        {"(5)          W = 48.36 kg", "(5) W gleich 48 Punkt 36 kg"},
        {"(2)  W * 100 % = G * p", "(2) W mal 100 Prozent gleich G mal p"},
        {"                      ================", ""},
        {"* Hallo Käthe ! *", "Hallo Käthe!"},
        {" Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !",
         "Drücke bitte die Enter-Taste um die Übung fortzusetzen!"},
        {"Runde auf zwei Stellen nach dem PUNKT !", "Runde auf zwei Stellen nach dem Punkt!"},
        {" Last Update: 26.09.2009", "Last Update: 26. September 2009"},
        {"Gib entweder ein  j  oder ein  n  ein ! ", "Gib entweder ein j oder ein n ein!"},
        {" Weiter mit <ENTER>  ", "Weiter mit Enter"},
        {"Tschüss ,Ayşe  bis zum nächsten Mal.", "Tschüss, Ayşe bis zum nächsten Mal."},
        // What stands apart from the rules: a month that is none, a year of five digits,
        // capitals run into small letters, two spaced letters, a lone star.
        {"am 31.13.2009", "am 31 Punkt 13 Punkt 2009"},
        {"26.09.20091", "26 Punkt 09 Punkt 20091"},
        {"PUNKTe und A B c", "PUNKTe und A B c"},
        {"A B C Dx", "Abc Dx"},
        {"5 * ", "5"},
        {"(a)*(b)", "(a) mal (b)"},
        {"um 9.", "um 9."},
        {"12.3.", "12 Punkt 3."},
        {"Stufe 01", "Stufe 01"},
    };
    // The line is decoded to code points first, so that ü or ş is one letter to the rules, and
    // encoded again to keep failure messages readable.
    for (const auto& c : cases) EXPECT_EQ(utf8(spoken(chars(c.line))), c.words) << c.line;
}

// A line without a closing mark gets a full stop if the next one starts with a capital of any
// script, as gesucht does before Ωμέγα. Before "5 Punkten" the sentence runs on, so a space alone
// joins the two. An existing question mark or colon is kept without a stop being added, and the
// last line is closed with one.
TEST(Spoken, LinesSaidAsOneText) {
    const struct {
        std::vector<const char*> lines;
        const char* text;
    } cases[] = {
        {{"Wieviel Aufgaben möchtest Du lösen?", "Max. 10 Aufgaben - Weiter mit Enter"},
         "Wieviel Aufgaben möchtest Du lösen? Max. 10 Aufgaben - Weiter mit Enter."},
        {{"Bei einer Leistungskontrolle würde Deine Leistung mit",
          "5 Punkten von 10 möglichen Punkten bewertet.", "Stufe 01"},
         "Bei einer Leistungskontrolle würde Deine Leistung mit 5 Punkten von 10 möglichen "
         "Punkten bewertet. Stufe 01."},
        {{"Typ 1 - Prozentwert gesucht", "Ωμέγα 5"}, "Typ 1 - Prozentwert gesucht. Ωμέγα 5."},
        {{"Hinweis:", "ist so"}, "Hinweis: ist so."},
        {{}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::u32string> lines;
        for (const char* line : c.lines) lines.push_back(chars(line));
        EXPECT_EQ(utf8(said_as_one(lines)), c.text);
    }
}

} // namespace
} // namespace prozent
