// What a screen reader is told and when, as the page tells it: the drill's own screens on
// the virtual clock, an announcement at each key wait and each long pause.
#include "console/announce.hpp"
#include "drill/drill.hpp"
#include "exercise/exercise.hpp"
#include "support/virtual_console.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace prozent {
namespace {

using testing::chars;
using testing::utf8;
using testing::VirtualClock;

// The drill between scripted keys and a listener: what was said at each moment (nothing
// new: an empty text), and the words that named each key wait.
struct Listener : Display, Keyboard, Clock, Bell {
    VirtualClock clock;
    testing::ScriptedKeyboard keys{clock};
    Announcer announcer;
    const Screen* screen = nullptr;
    char32_t last_key = 0;
    std::vector<std::string> said, asked;
    std::vector<int> asking_rows;
    Console con{*this, *this, *this, *this};
    DrillState state;

    std::vector<Block> blocks;
    // Words given to a block are a moment too, as the page has it.
    void present(const Screen& s) override {
        screen = &s;
        if (s.blocks() == blocks) return;
        blocks = s.blocks();
        if (!blocks.empty()) said.push_back(utf8(announcer.announce(s, false, last_key)));
    }
    Key read_key() override {
        said.push_back(utf8(announcer.announce(*screen, true, last_key)));
        asked.push_back(utf8(announcer.asking()));
        asking_rows.push_back(announcer.asking_row());
        const Key key = keys.read_key();
        last_key = key.ch;
        return key;
    }
    void delay(int ms) override {
        if (is_moment(ms)) said.push_back(utf8(announcer.announce(*screen, false, last_key)));
        clock.delay(ms);
    }
    std::uint64_t tick_ms() override { return clock.tick_ms(); }
    TimeOfDay time_of_day() override { return clock.time_of_day(); }
    void ring() override { said.push_back(utf8(announcer.announce(*screen, false, last_key))); }
};

TEST(Announce, AskedAgainOnlyAfterEnter) {
    Listener l;
    l.state.VORNAME.assign(chars("Jo"));
    l.keys.type("1\b11\r3\r");
    l.con.WINDOW(3, 2, 77, 25);
    task_count_dialogue(l.con, l.state);
    ASSERT_GE(l.said.size(), 6u);
    EXPECT_EQ(l.said[0], "Na, Jo! Wieviel Aufgaben möchtest Du lösen? Max. 10 Aufgaben - Weiter "
                         "mit Enter.");
    EXPECT_EQ(l.asked[0], "Wieviel Aufgaben möchtest Du lösen?");
    EXPECT_EQ(l.said[1], "") << "typing is the input's to echo";
    EXPECT_EQ(l.said[2], "") << "taking back too";
    // 11 is too many: the dialogue is drawn again on a cleared window, as it was; only the
    // question is said again.
    EXPECT_EQ(l.said[5], "Wieviel Aufgaben möchtest Du lösen?");
}

TEST(Announce, ARefusedEntryAskedAgain) {
    Listener l;
    l.keys.type("abc\r2.5\r");
    l.con.WINDOW(3, 2, 77, 25);
    EFENSTER2(l.con);
    WRITE(l.con, "Mein Ergebnis in kg:   ");
    EINLESEN(l.con, l.state);
    ASSERT_EQ(l.said.size(), 8u);
    EXPECT_EQ(l.said[0], "Mein Ergebnis in kg:");
    EXPECT_EQ(l.said[4], "Mein Ergebnis in kg:") << "asked for the same line again";
    EXPECT_EQ(l.said[5], "");
    for (const std::string& name : l.asked) EXPECT_EQ(name, "Mein Ergebnis in kg:");
}

// The evaluation waits for j or n with the cursor on an empty row: its question asks, once
// said in its place, and again on the next key wait only after Enter.
TEST(Announce, TheEvaluationsQuestionAsks) {
    Listener l;
    l.state.VORNAME.assign(chars("Jo"));
    l.state.GELOEST = 3;
    l.state.KORREKT = 2;
    l.state.FEHLER = 1;
    l.keys.type("x\rn");
    evaluation_screen(l.con, l.state);
    while (UPCASE(l.con.READKEY()) != U'N') {
    }
    const std::string question = "Gib entweder ein j oder ein n ein!";
    ASSERT_EQ(l.said.size(), 3u);
    EXPECT_NE(l.said[0].find("Bewertung"), std::string::npos) << l.said[0];
    EXPECT_NE(l.said[0].find(question + " Arbeitszeit: "), std::string::npos) << l.said[0];
    EXPECT_EQ(l.said[1], "") << "x is not Enter";
    EXPECT_EQ(l.said[2], question);
    for (const std::string& name : l.asked) EXPECT_EQ(name, question);
    // Where the question stands (window row 20), three rows above the cursor.
    for (const int row : l.asking_rows) EXPECT_EQ(row, 21);
}

TEST(Announce, DecorationLeftOutAndALineOnce) {
    Listener l;
    l.keys.line("Ayşe");
    l.keys.enter();
    l.con.WINDOW(3, 2, 77, 25);
    opening_screens(l.con, l.state);
    ASSERT_FALSE(l.said.empty());
    // Pauses of half a second are no moments: the title comes with its prompt, the title
    // box's stars and frame left out.
    EXPECT_EQ(l.said[0], "Formale Aufgaben zur Prozentrechnung ab Kl.7. Typ 1 - Prozentwert "
                         "gesucht. Erstellt als freies Übungsprogramm für Schulen. Gib bitte "
                         "Deinen Vornamen ein und drücke anschließend Enter! Vorname: Stufe 01.");
    EXPECT_EQ(l.asked[0], "Vorname:");
    // The greeting between its star rows, the introduction line by line at its pauses, and
    // the prompt for Enter, which names the wait though the cursor stands below it.
    const std::string all = [&] {
        std::string text;
        for (const std::string& s : l.said) text += s + "|";
        return text;
    }();
    EXPECT_NE(all.find("Hallo Ayşe!"), std::string::npos) << all;
    EXPECT_EQ(all.find('*'), std::string::npos) << all;
    EXPECT_EQ(l.asked.back(), "Weiter mit Enter");
    EXPECT_EQ(l.asking_rows.front(), 18) << "Vorname: on the cursor's row";
    EXPECT_EQ(l.asking_rows.back(), 24) << "the prompt above the cursor's row";
}

// The farewell's staircase is one line, said at its first tone, with its last line.
TEST(Announce, TheFarewellsStaircaseOnce) {
    Listener l;
    l.state.VORNAME.assign(chars("Ayşe"));
    l.con.WINDOW(3, 2, 77, 25);
    farewell(l.con, l.state);
    ASSERT_FALSE(l.said.empty());
    EXPECT_EQ(l.said[0], "Tschüss, Ayşe bis zum nächsten Mal. Last Update: 26. September 2009.");
    for (std::size_t i = 1; i < l.said.size(); ++i) EXPECT_EQ(l.said[i], "") << i;
}

// The worked solution's words as soon as it is written (its first row is blank); then the
// prompt under its star bar.
TEST(Announce, AWorkedSolutionsWordsWhenItIsWritten) {
    Listener l;
    l.state.VORNAME.assign(chars("Jo"));
    l.keys.type("\r");
    l.con.WINDOW(3, 2, 77, 25);
    FALSCH(l.con, l.state, 46, 26);
    ASSERT_EQ(l.said.size(), 4u);
    EXPECT_TRUE(l.said[0].starts_with("Schade Jo. Dein Ergebnis ist leider falsch. Gegeben: p "
                                      "gleich 46 Prozent, G gleich 26 kg."))
        << l.said[0];
    EXPECT_NE(l.said[0].find("Schritt 5: W gleich 11 Punkt 96 kg."), std::string::npos)
        << l.said[0];
    EXPECT_EQ(l.said[1], "") << "its bell: nothing new";
    EXPECT_EQ(l.said[2], "") << "the star bar is decoration";
    EXPECT_EQ(l.said[3], "Drücke bitte die Enter-Taste um die Übung fortzusetzen!");
}

TEST(Announce, ABlocksWordsInPlaceOfItsRows) {
    Screen screen;
    screen.WINDOW(4, 3, 76, 24);
    screen.GOTOXY(1, 5);
    for (const char32_t c : chars(" Lösung: (1)          W    p  ")) screen.put(c);
    screen.GOTOXY(1, 6);
    for (const char32_t c : chars("                      - = ---")) screen.put(c);
    screen.describe(5, 6, {U"Schritt 1: W durch G gleich p durch 100 Prozent.", {}, {}});
    Announcer announcer;
    EXPECT_EQ(utf8(announcer.announce(screen, false, 0)),
              "Schritt 1: W durch G gleich p durch 100 Prozent.");
    const ScreenReading reading = read_screen(screen);
    EXPECT_EQ(utf8(row_words(screen, reading, 7)),
              "Schritt 1: W durch G gleich p durch 100 Prozent.");
    EXPECT_EQ(utf8(row_words(screen, reading, 8)), "");
}

} // namespace
} // namespace prozent
