#include "console/reading.hpp"
#include "drill/drill.hpp"
#include "exercise/exercise.hpp"
#include "support/virtual_console.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace prozent {
namespace {

using testing::chars;
using testing::OutOfKeys;
using testing::utf8;
using testing::VirtualConsole;
using Kind = RowReading::Kind;

TEST(ReadingText, WordsAreLettersOfAnyScriptOrDigits) {
    struct Case {
        const char* text;
        bool words;
    };
    const Case cases[] = {
        {"", false},
        {"      ", false},
        {"**************", false},
        {"=====  -----", false},
        {"─────┼──█▓░", false},
        {"* Hallo ! *", true},
        {"100%", true},
        {"Олена", true},
        {"Ωμέγα", true},
        {"ß", true},
        {"× ÷ · « »", false},
        {"!?.:", false},
    };
    for (const Case& c : cases) EXPECT_EQ(has_words(chars(c.text)), c.words) << c.text;
}

TEST(ReadingText, UnframedDropsBlanksAndFramesAtTheEndsOfWords) {
    struct Case {
        const char* text;
        const char* inner;
    };
    const Case cases[] = {
        {"* Hallo Ayşe ! *", "Hallo Ayşe !"},
        {"*       Formale Aufgaben zur Prozentrechnung ab Kl.7         *",
         "Formale Aufgaben zur Prozentrechnung ab Kl.7"},
        {"  Gib entweder ein  j  oder ein  n  ein ! ", "Gib entweder ein  j  oder ein  n  ein !"},
        {"│ W = G * p │", "W = G * p"},
        {"  *****  ", "*****"}, // no words: the signs are what there is
        {"", ""},
        {"Typ 1 - Prozentwert gesucht", "Typ 1 - Prozentwert gesucht"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(unframed(chars(c.text))), c.inner) << c.text;
}

// The rows of real screens as they are read.
struct ReadScreens : ::testing::Test {
    VirtualConsole vc;
    DrillState s;
    std::string text(const ScreenReading& reading, int y) const {
        const RowReading& row = reading[y - 1];
        return testing::text_at(vc.screen(), row.text_from, y, row.text_to - row.text_from + 1);
    }
};

TEST_F(ReadScreens, TheTitleItsFrameAndThePrompt) {
    EXPECT_THROW(run_drill(vc.con, s), OutOfKeys); // at the name prompt
    const ScreenReading r = read_screen(vc.screen());
    EXPECT_EQ(r[0].kind, Kind::Blank);      // black, above the window
    EXPECT_EQ(r[2].kind, Kind::Decoration); // the star row
    EXPECT_EQ(r[3].kind, Kind::Decoration); // the frame's sides
    EXPECT_EQ(r[4].kind, Kind::Text);
    EXPECT_EQ(text(r, 5), "Formale Aufgaben zur Prozentrechnung ab Kl.7");
    EXPECT_EQ(r[4].from, 12);
    EXPECT_EQ(r[4].to, 73);
    EXPECT_EQ(text(r, 8), "Typ 1 - Prozentwert gesucht");
    EXPECT_EQ(text(r, 16), "Gib bitte Deinen Vornamen ein und drücke anschließend <ENTER> !");
    EXPECT_EQ(text(r, 18), "Vorname:");
    EXPECT_EQ(r[17].ground.bg, 3); // the cyan window
    EXPECT_EQ(text(r, 25), "Stufe 01");
}

TEST_F(ReadScreens, TheTaskBoxAndItsEntryField) {
    s.VORNAME.assign(U"Anna");
    EXPECT_THROW(AUFGABE(vc.con, s), OutOfKeys); // at the answer
    const ScreenReading r = read_screen(vc.screen());
    EXPECT_EQ(text(r, 6),
              "Bei Dezimalbrüchen ist das K O M M A durch einen P U N K T zu ersetzen !");
    // Row 20: the prompt on the magenta box, then the red field of nine blanks.
    EXPECT_EQ(r[19].kind, Kind::Text);
    EXPECT_EQ(r[19].ground.bg, 5);
    EXPECT_EQ(r[19].from, 11);
    EXPECT_EQ(r[19].to, 41);
    EXPECT_EQ(r[15].kind, Kind::Blank); // the box's empty top row on its own ground
}

TEST_F(ReadScreens, TheWorkedSolutionIsOneBlockInItsFrame) {
    s.VORNAME.assign(U"Anna");
    EXPECT_THROW(FALSCH(vc.con, s, 46, 26), OutOfKeys); // at the Enter prompt
    const ScreenReading r = read_screen(vc.screen());
    EXPECT_EQ(r[1].kind, Kind::Blank); // the frame's top: blanks on light red
    for (int y = 3; y <= 22; ++y) EXPECT_EQ(r[y - 1].kind, Kind::Block) << y;
    EXPECT_EQ(r[22].kind, Kind::Decoration); // the star bar
    EXPECT_EQ(text(r, 24), "Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !");
}

// What was written, in order: runs of text as they were put, erased or not, the line
// input's corrections, and blocks of forms.
TEST(Written, TextRunsAsPutInOrder) {
    Screen s;
    std::uint64_t from = 0;
    s.WINDOW(3, 2, 77, 25);
    s.GOTOXY(5, 5);
    for (char32_t ch : chars("Schade")) s.put(ch);
    s.TEXTCOLOR(14);
    for (char32_t ch : chars(" Anna")) s.put(ch); // goes on: same row, next cell
    s.CLRSCR();                                   // erased, still written
    s.GOTOXY(1, 1);
    s.put(U'x');
    const std::vector<Written> w = s.written_since(from);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].kind, Written::Kind::Text);
    EXPECT_EQ(w[0].row, 6);
    EXPECT_EQ(w[0].column, 7);
    std::u32string text;
    for (const Cell& c : w[0].cells) text += c.ch;
    EXPECT_EQ(utf8(text), "Schade Anna");
    EXPECT_EQ(w[0].cells[0].fg, 7);
    EXPECT_EQ(w[0].cells[6].fg, 14);
    EXPECT_EQ(w[1].row, 2);
    EXPECT_EQ(w[1].column, 3);
    EXPECT_TRUE(s.written_since(from).empty()); // nothing new since
}

TEST(Written, CorrectionsAndBlocksInTheirPlace) {
    Screen s;
    std::uint64_t from = 0;
    s.WINDOW(10, 24, 70, 24);
    const Screen::RowMark mark = s.mark_row();
    s.put(U'a');
    s.put(U'b');
    s.rub_out();
    s.back_to(mark);
    s.WINDOW(4, 3, 76, 24);
    s.put(U'W');
    s.describe(1, 3, {U"W", {}, {U"W"}});
    using K = Written::Kind;
    std::vector<K> kinds;
    for (const Written& w : s.written_since(from)) kinds.push_back(w.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::Text, K::RubOut, K::Restore, K::Text, K::Block}));
    from = 1;
    const std::vector<Written> later = s.written_since(from);
    ASSERT_EQ(later.size(), 4u);
    EXPECT_EQ(later[0].column, 11); // the cell taken back
    EXPECT_EQ(later[3].row, 3);     // the block's first row
}

TEST(Written, OnlyTheNewestAreKept) {
    Screen s;
    std::uint64_t from = 0;
    const std::size_t writes = 3 * Screen::kWrittenKept;
    for (std::size_t i = 0; i < writes; ++i) {
        s.GOTOXY(1 + 2 * static_cast<int>(i % 2), 1); // every put starts a run of its own
        s.put(U'a');
    }
    const std::vector<Written> kept = s.written_since(from);
    EXPECT_GE(kept.size(), Screen::kWrittenKept);
    EXPECT_LE(kept.size(), 2 * Screen::kWrittenKept);
    EXPECT_EQ(from, writes);
}

// What was written as a transcript reads it: the texts alone, as UTF-8.
std::vector<std::string> read_lines(const Screen& screen, std::uint64_t from = 0) {
    std::vector<std::string> lines;
    for (const ReadText& text : read_written(screen, screen.written_since(from))) {
        std::u32string line;
        for (const Cell& cell : text.cells) line += cell.ch;
        lines.push_back(utf8(line));
    }
    return lines;
}

TEST(ReadWritten, DecorationFramesAndRepeatsLeftOutErasedTextKept) {
    Screen s;
    const auto write = [&s](int x, int y, std::string_view text) {
        s.GOTOXY(x, y);
        for (const char32_t ch : chars(text)) s.put(ch);
    };
    for (int x = 6; x <= 21; ++x) write(x, 4, "*"); // a star row, star by star
    write(6, 5, "* Hallo Ayşe ! *");
    write(10, 7, "──────────");
    write(10, 8, "B E W E R T U N G");
    for (int y = 10; y <= 13; ++y) write(y, y, "Tschüss ,Ayşe  bis zum nächsten Mal.");
    write(10, 20, "Schade Ayşe.");
    s.CLRSCR(); // erased at once: still written
    write(10, 21, "  Vorname:  ");
    EXPECT_EQ(read_lines(s), (std::vector<std::string>{"Hallo Ayşe !", "B E W E R T U N G",
                                                       "Tschüss ,Ayşe  bis zum nächsten Mal.",
                                                       "Schade Ayşe.", "Vorname:"}));
}

TEST(ReadWritten, TextsKeepTheirRowsAndColours) {
    Screen s;
    s.GOTOXY(5, 9);
    s.TEXTCOLOR(14);
    s.TEXTBACKGROUND(1);
    for (const char32_t ch : chars("* ok *")) s.put(ch);
    std::uint64_t from = 0;
    const std::vector<ReadText> read = read_written(s, s.written_since(from));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].row, 9);
    EXPECT_EQ(read[0].cells, (std::vector<Cell>{{U'o', 14, 1, false}, {U'k', 14, 1, false}}));
}

// A wrong answer with its worked solution, up to the wait for Enter.
VirtualConsole& worked_solution(VirtualConsole& vc) {
    DrillState state;
    state.VORNAME.assign(chars("Ayşe"));
    EXPECT_THROW(FALSCH(vc.con, state, 46, 26), OutOfKeys);
    return vc;
}

TEST(ReadWritten, TheWorkedSolutionInItsLinearFormAfterTheHeadThatWasCovered) {
    VirtualConsole vc;
    const std::vector<std::string> lines = read_lines(worked_solution(vc).screen());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Schade Ayşe. Dein Ergebnis ist leider falsch.",
                         "Das richtige Ergebnis lautet:",
                         "gegeben: p = 46 %, G = 26 kg; gesucht: W",
                         "(1) W/G = p/100%   | über Kreuz multiplizieren",
                         "(2) W * 100 % = G * p   | : 100%",
                         "(3) W = G * p / 100%",
                         "(4) W = 26 kg * 46 % / 100%",
                         "(5) W = 11.96 kg   [11.96000000]",
                         "Drücke bitte die <ENTER> - Taste um die Übung fortzusetzen !",
                     }));
    // In the colours of the solution's rows, where the block begins.
    std::uint64_t from = 0;
    const std::vector<ReadText> read = read_written(vc.screen(), vc.screen().written_since(from));
    ASSERT_GE(read.size(), 3u);
    EXPECT_EQ(read[2].row, 3);
    EXPECT_EQ(read[2].cells.front(), (Cell{U'g', 14, 1, false}));
}

TEST(ReadWritten, RowsThatChangedAreReadAsTheyWereWritten) {
    VirtualConsole vc;
    Console& con = worked_solution(vc).con;
    con.WINDOW(4, 3, 76, 24);
    con.GOTOXY(2, 2);
    con.put(U'X'); // the block's forms go
    const std::vector<std::string> lines = read_lines(vc.screen());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "(3) W = G * p / 100%"), 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Lösung: (1)          W    p"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "(3)          W = -----"), lines.end());
}

} // namespace
} // namespace prozent
