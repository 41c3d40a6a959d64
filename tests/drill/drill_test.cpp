/*
 * Plays the drill's screens on a virtual console with scripted keys and compares the cells shown,
 * the virtual time they appeared and the values left in DrillState. The first groups call one
 * screen or calculation at a time, setting up the window and state it needs; the last runs the
 * whole drill from title to farewell. Keys are queued and recording is switched on before the code
 * under test starts, because it runs to its end in one call. Where the script stops early, a
 * screen waiting for input ends with OutOfKeys and leaves its picture to be examined.
 */
#include "drill/drill.hpp"
#include "support/learner.hpp"
#include "support/virtual_console.hpp"

#include <gtest/gtest.h>

namespace prozent {
namespace {

using testing::chars;
using testing::Learner;
using testing::OutOfKeys;
using testing::Snapshot;
using testing::text_at;
using testing::VirtualConsole;

// The drill window as start-up leaves it.
void drill_window(Console& con) {
    // The window spans columns 3 to 77 and rows 2 to 25. The positions tested below count from the
    // corner of the whole screen, so column 8 there is the window's sixth.
    con.WINDOW(3, 2, 77, 25);
    con.TEXTCOLOR(15);
    con.TEXTBACKGROUND(3);
}

// Runs through all snapshots and keeps the latest match, or null if there is none. The result
// points into the vector, so it is valid only while no snapshot is added.
const Snapshot* last_showing(const std::vector<Snapshot>& snaps, int x, int y,
                             const std::string& text) {
    const Snapshot* found = nullptr;
    for (const auto& s : snaps) {
        // The width is counted in characters, since a cell holds one whatever its length in UTF-8:
        // "Tschüss" has eight bytes but covers seven cells.
        if (text_at(s.screen, x, y, static_cast<int>(chars(text).size())) == text) found = &s;
    }
    return found;
}

// Stops at the earliest match, which makes its time the moment the text appeared. Null means it
// was never shown at this place.
const Snapshot* first_showing(const std::vector<Snapshot>& snaps, int x, int y,
                              const std::string& text) {
    for (const auto& s : snaps) {
        if (text_at(s.screen, x, y, static_cast<int>(chars(text).size())) == text) return &s;
    }
    return nullptr;
}

// When a text was first shown; never when it was not.
std::uint64_t shown_at(const std::vector<Snapshot>& snaps, int x, int y, const std::string& text) {
    const Snapshot* s = first_showing(snaps, x, y, text);
    // The largest value equals no expected time, so a missing text fails the comparison instead of
    // reading through a null pointer.
    return s == nullptr ? UINT64_MAX : s->at;
}

// ---------------------------------------------------------------- opening screens

TEST(Opening, TitleBoxSubtitleCreditAndNamePrompt) {
    VirtualConsole vc;
    vc.record();
    DrillState s;
    drill_window(vc.con);
    // No keys are queued, so the name prompt's first read throws and the finished opening screen
    // stays in place for the checks below.
    EXPECT_THROW(opening_screens(vc.con, s), OutOfKeys);

    const std::string stars(62, '*');
    const std::string side = "*" + std::string(60, ' ') + "*";
    const std::string box[] = {
        stars, side, "*       Formale Aufgaben zur Prozentrechnung ab Kl.7         *",
        side,  side, side,
        side,  side, side,
        stars};
    // Line by line, one every 100 ms.
    for (int row = 0; row < 10; ++row) {
        // The first ten snapshots must be the ten lines of the box in turn: index 2, the title, is
        // drawn on screen row 5 at 200 ms while row 6 is still blank.
        const Snapshot& shown = vc.snapshots[static_cast<std::size_t>(row)];
        EXPECT_EQ(shown.at, static_cast<std::uint64_t>(100 * row));
        EXPECT_EQ(text_at(shown.screen, 12, row + 3, 62), box[row]);
        EXPECT_EQ(text_at(shown.screen, 12, row + 4, 1), " "); // the next line not yet
    }
    // A Cell is compared by character, text colour, ground and a flag; with the flag set, ground 3
    // shows as light cyan.
    EXPECT_EQ(vc.cell(12, 3), (Cell{'*', 15, 3, false}));
    EXPECT_EQ(vc.text(29, 8, 27), "Typ 1 - Prozentwert gesucht");
    EXPECT_EQ(vc.cell(29, 8), (Cell{'T', 4, 3, true})); // red on light cyan
    // The cell left of the subtitle keeps the plain ground, so the bright one starts exactly at
    // column 29.
    EXPECT_EQ(vc.cell(28, 8), (Cell{' ', 15, 3, false}));
    // The credit line: 46 characters in light green, inside the box.
    const std::string credit = vc.text(20, 10, 46);
    // Letters at both ends and blanks just outside fix the line's extent: 46 cells from column 20
    // end at column 65.
    EXPECT_NE(credit.front(), ' ');
    EXPECT_NE(credit.back(), ' ');
    EXPECT_EQ(vc.cell(20, 10).fg, 10);
    EXPECT_EQ(vc.cell(65, 10).fg, 10);
    EXPECT_EQ(vc.text(19, 10, 1), " ");
    EXPECT_EQ(vc.text(66, 10, 1), " ");
    EXPECT_EQ(vc.text(66, 25, 8), "Stufe 01");
    EXPECT_EQ(vc.cell(66, 25).fg, 7);
    EXPECT_EQ(vc.text(12, 16, 63),
              "Gib bitte Deinen Vornamen ein und drücke anschließend <ENTER> !");
    EXPECT_EQ(vc.cell(12, 16), (Cell{'G', 15, 3, false}));
    EXPECT_EQ(vc.text(12, 18, 10), "Vorname:  ");
    // "Vorname: " has nine characters, and 12 + 9 = 21. The second blank read above is the empty
    // cell under the cursor.
    EXPECT_EQ(vc.screen().cursor_x(), 21);
    EXPECT_EQ(vc.screen().cursor_y(), 18);
    // The pauses of the whole screen add up to two seconds; waiting for the name adds none.
    EXPECT_EQ(vc.clock.now(), 2000u);
}

TEST(Opening, GreetingFitsEveryName) {
    struct Case {
        const char* typed;
        // At most 15 characters are kept, counted as letters and not as bytes: the 16 letters of
        // "Олександра-Марія" lose the last one.
        const char* kept;
    };
    // A mark that composes does not count by itself: "Rene" with U+0301 is five code points typed
    // and four kept. In "Ayşe", U+0308, backspace, x, the mark turns e into ë, the backspace
    // removes that ë whole, and x follows ş.
    const Case cases[] = {{"", ""},
                          {"Anna", "Anna"},
                          {"Jürgen", "Jürgen"},
                          {"Jürgen Öß", "Jürgen Öß"},
                          {"Ayşe", "Ayşe"},
                          {"Şükrü Buğra", "Şükrü Buğra"},
                          {"Łukasz", "Łukasz"},
                          {"Олена", "Олена"},
                          {"Ελένη", "Ελένη"},
                          {"Ștefan Đorđe", "Ștefan Đorđe"},
                          // Two cells wide, or combining with the cell before: refused,
                          // but for a mark that makes one letter with the one before.
                          {"李明", ""},
                          {"Li 李明", "Li "},
                          {"😀Mia", "Mia"},
                          {"Rene\u0301", "René"},
                          {"A\u0301ys\u0327e", "Áyşe"},
                          {"Jo\u0308rg\u20DD", "Jörg"},
                          {"\u0308Ida", "Ida"},
                          {"Ole\u0301\u0301", "Olé"},
                          {"Ayşe\u0308\bx", "Ayşx"},
                          // Backspace takes back a letter of two bytes in UTF-8 whole.
                          {"Ayş\bse", "Ayse"},
                          {"Олена\b\b\b\b\bIda", "Ida"},
                          {"  Jo", "  Jo"},
                          {"Maximilian-Joha", "Maximilian-Joha"},
                          {"Maximilian-Johannes!", "Maximilian-Joha"},
                          {"Олександра-Марія", "Олександра-Марі"}};
    for (const Case& c : cases) {
        VirtualConsole vc;
        vc.record();
        DrillState s;
        Learner learner(vc);
        // The first line answers the name prompt, the second the Enter prompt, where any text may
        // precede the Enter.
        learner.line(c.typed).line("xyz");
        drill_window(vc.con);
        opening_screens(vc.con, s);
        const std::u32string kept = chars(c.kept);
        EXPECT_EQ(s.VORNAME.view(), kept) << c.typed;
        // The last screen shown: the introduction and the Enter prompt with what was typed.
        // (The Enter's line end then scrolls the window, but the next screen clears it
        // before anything is shown again.)
        const Screen& shown = vc.snapshots.back().screen;
        auto text = [&shown](int x, int y, int n) { return text_at(shown, x, y, n); };
        EXPECT_EQ(s.LAENGE, kept.size());
        // "* Hallo " has eight characters and " ! *" four, hence 12 besides the name: 16 stars for
        // Anna. Reading one cell more and finding a blank shows that the row ends there.
        const int stars = static_cast<int>(kept.size()) + 12;
        EXPECT_EQ(text(8, 5, stars + 1), std::string(static_cast<std::size_t>(stars), '*') + " ");
        EXPECT_EQ(text(8, 7, stars + 1), std::string(static_cast<std::size_t>(stars), '*') + " ");
        EXPECT_EQ(text(8, 6, stars + 1), "* Hallo " + std::string(c.kept) + " ! * ");
        EXPECT_EQ(text(8, 15, 50), "Ich stelle Dir einige Grundaufgaben in Mathematik.");
        EXPECT_EQ(text(8, 17, 35), "Mache einen sinnvollen Überschlag !");
        EXPECT_EQ(text(8, 19, 26), "Nutze den Taschenrechner !");
        EXPECT_EQ(text(8, 21, 17), "    Viel Erfolg !");
        EXPECT_EQ(text(12, 24, 22), " Weiter mit <ENTER>   ");
        EXPECT_EQ(shown.at(12, 24), (Cell{' ', 8, 7, false}));
        // What was typed at the Enter prompt shows at the start of the last row, and no more.
        EXPECT_EQ(text(3, 25, 4), "xyz ");
        EXPECT_EQ(shown.at(3, 25), (Cell{'x', 8, 7, false}));
        EXPECT_EQ(s.VORNAME.view(), kept);
        // Back in the drill window, white on cyan.
        EXPECT_EQ(vc.screen().window(), (Rect{3, 2, 77, 25}));
        EXPECT_EQ(vc.screen().attr().fg, 15);
        EXPECT_EQ(vc.screen().attr().bg, 3);

        // Timing: the greeting's stars at 20 ms, then four lines at 500 ms.
        const Snapshot* name_done = first_showing(vc.snapshots, 8, 5, "*");
        ASSERT_NE(name_done, nullptr);
        // Two rows of stars at 20 ms a star and 100 ms more: for Anna 2 * 16 * 20 + 100 = 740 ms,
        // then 4 * 500 ms up to the last line.
        const std::uint64_t greeting = 2ull * static_cast<std::uint64_t>(stars) * 20 + 100;
        const Snapshot* last_intro = first_showing(vc.snapshots, 8, 21, "    Viel Erfolg !");
        ASSERT_NE(last_intro, nullptr);
        EXPECT_EQ(last_intro->at - name_done->at, greeting + 2000) << c.typed;
    }
}

TEST(Opening, IntroductionCursorWaitsWhereTheNextLineAppears) {
    VirtualConsole vc;
    vc.record();
    DrillState s;
    Learner learner(vc);
    learner.line("Anna").enter();
    drill_window(vc.con);
    opening_screens(vc.con, s);
    for (int row : {15, 17, 19, 21}) {
        // One snapshot is enough, but it must have the cursor in column 8 of the row while that
        // cell is still blank; once the line is drawn, the cursor's place proves nothing.
        bool waited_there = false;
        for (const auto& snap : vc.snapshots) {
            waited_there |= snap.screen.cursor_x() == 8 && snap.screen.cursor_y() == row &&
                            text_at(snap.screen, 8, row, 1) == " ";
        }
        EXPECT_TRUE(waited_there) << row;
    }
}

// ---------------------------------------------------------------- task-count dialogue

struct Dialogue : ::testing::Test {
    VirtualConsole vc;
    // The loops below open a fresh console for each case but go on with this one state, whose name
    // is Anna throughout.
    DrillState s;
    // Called alone, the dialogue misses what the opening screens would leave behind: the window,
    // its colours and a name. A test that makes its own console has to set the window again.
    void SetUp() override {
        drill_window(vc.con);
        s.VORNAME.assign(U"Anna");
    }
};

TEST_F(Dialogue, ScreenAndAcceptedCounts) {
    // Leading blanks, a plus sign and hexadecimal after a dollar sign are number text too, so "$A"
    // asks for ten tasks.
    for (const auto& [typed, count] : std::vector<std::pair<const char*, int>>{
             {"1", 1}, {"10", 10}, {" 7", 7}, {"+3", 3}, {"$A", 10}}) {
        VirtualConsole fresh;
        drill_window(fresh.con);
        fresh.record();
        fresh.keys.line(typed);
        task_count_dialogue(fresh.con, s);
        EXPECT_EQ(s.ANZAHL, count) << typed;
        // The first snapshot shows the dialogue before the answer is echoed, with the cursor still
        // at the start of the answer field.
        const Screen& asked = fresh.snapshots.front().screen;
        EXPECT_EQ(text_at(asked, 8, 9, 11), "Na, Anna ! ");
        EXPECT_EQ(text_at(asked, 8, 17, 39), "Wieviel Aufgaben möchtest Du lösen ?   ");
        EXPECT_EQ(text_at(asked, 12, 24, 40), " Max. 10 Aufgaben - Weiter mit <ENTER>  ");
        EXPECT_EQ(asked.at(12, 24), (Cell{' ', 8, 7, false}));
        // The grey bar covers columns 12 to 50; the last of the 40 cells compared above, column
        // 51, is already cyan again.
        EXPECT_EQ(asked.at(50, 24), (Cell{' ', 8, 7, false}));
        EXPECT_EQ(asked.at(51, 24), (Cell{' ', 15, 3, false}));
        // The question starts in column 8 and takes 39 cells with its trailing blanks: 8 + 39 =
        // 47.
        EXPECT_EQ(asked.cursor_x(), 47);
        EXPECT_EQ(asked.cursor_y(), 17);
        EXPECT_EQ(fresh.cell(47, 17).fg, 15); // the echo is white on cyan
        EXPECT_EQ(fresh.cell(47, 17).bg, 3);
    }
}

TEST_F(Dialogue, UnreadableLinesAreReadAgainWithoutRedrawing) {
    // A blank may stand before the number but not after it. 65537 must fail as well: cut to 16
    // bits it would become 1 and pass as a valid count.
    for (const char* typed : {"abc", "", "5 ", "65537", "1.5", "zehn"}) {
        VirtualConsole fresh;
        drill_window(fresh.con);
        fresh.keys.line(typed);
        // An accepted line would let the call return. The exception shows that the dialogue
        // refused the line and asked for another, which the script does not have.
        EXPECT_THROW(task_count_dialogue(fresh.con, s), OutOfKeys);
        // Not zero marks a line that is no number. A number outside the range leaves 0 here, and
        // the next tests show that the two cases are handled differently on the screen.
        EXPECT_NE(s.KONTROLLE, 0) << typed;
        EXPECT_EQ(fresh.screen().cursor_x(), 47) << typed;
        EXPECT_EQ(fresh.screen().cursor_y(), 17);
        const std::string shown = typed;
        EXPECT_EQ(fresh.text(47, 17, static_cast<int>(shown.size())), shown); // not cleared
    }
}

TEST_F(Dialogue, NewInputOverwritesTheOldOneWithoutErasing) {
    vc.keys.line("abcd");
    vc.keys.line("12x");
    EXPECT_THROW(task_count_dialogue(vc.con, s), OutOfKeys);
    // The second answer covers three of the four old letters, so the d of "abcd" stays behind it.
    EXPECT_EQ(vc.text(47, 17, 5), "12xd ");
    EXPECT_EQ(vc.screen().cursor_x(), 47);
    EXPECT_EQ(vc.screen().cursor_y(), 17);
}

TEST_F(Dialogue, CountsOutsideOneToTenRedrawTheDialogue) {
    // 32767 and -32768 are the ends of the 16-bit range: still read as numbers, and refused only
    // for being outside one to ten.
    for (const char* typed : {"0", "-3", "11", "32767", "-32768"}) {
        VirtualConsole fresh;
        drill_window(fresh.con);
        fresh.keys.line(typed);
        EXPECT_THROW(task_count_dialogue(fresh.con, s), OutOfKeys);
        EXPECT_EQ(s.KONTROLLE, 0) << typed;
        // Unlike after an unreadable line, the old answer is gone, since the whole dialogue was
        // drawn anew.
        EXPECT_EQ(fresh.text(47, 17, 6), "      ") << typed; // cleared and drawn again
        EXPECT_EQ(fresh.text(8, 9, 10), "Na, Anna !");
        EXPECT_EQ(fresh.screen().cursor_x(), 47);
    }
}

// ---------------------------------------------------------------- continue or stop

TEST(ContinueOrStop, OnlyJAndNCount) {
    // The keys typed and the one that must end the wait. Control keys, digits and other letters
    // are passed over, and the case of the letter is kept as typed.
    const std::pair<std::string, unsigned char> cases[] = {
        {"j", 'j'}, {"J", 'J'}, {"n", 'n'}, {"N", 'N'}, {"\r\x1b 5xq?j", 'j'}, {"\x01\tN", 'N'}};
    for (const auto& [keys, taken] : cases) {
        VirtualConsole vc;
        DrillState s;
        vc.keys.type(keys);
        vc.keys.type("n"); // a spare key that must stay queued
        continue_or_stop_key(vc.con, s);
        EXPECT_EQ(s.ABBRUCH, taken);
        // Reading stops at the accepted key; taking one more would swallow input meant for the
        // next screen.
        EXPECT_EQ(vc.keys.queued(), 1u);
    }
    VirtualConsole vc;
    DrillState s;
    vc.keys.key({0, 72}); // an arrow: 0 and its code, both ignored
    vc.keys.type("j");
    continue_or_stop_key(vc.con, s);
    EXPECT_EQ(s.ABBRUCH, 'j');
}

// ---------------------------------------------------------------- farewell

TEST(Farewell, StaircaseLastUpdateAndTones) {
    // No name, a short one and one of the full 15 characters, since the length of the line depends
    // on it.
    for (const char* name : {"", "Anna", "Maximilian-Joha"}) {
        VirtualConsole vc;
        vc.record();
        DrillState s;
        s.VORNAME.assign(chars(name));
        drill_window(vc.con);
        farewell(vc.con, s);
        const std::string line = "Tschüss ," + std::string(name) + "  bis zum nächsten Mal.";
        // The fixed text has 32 characters, 9 before the name and 23 after it. With the longest
        // name the lowest line takes 47 cells from column 26 and ends at 72, inside the window.
        const int length = 32 + static_cast<int>(s.VORNAME.size());
        // Seventeen lines, each one row lower and one column further right, from column 10 in row
        // 5 to column 26 in row 21.
        for (int k = 4; k <= 20; ++k) {
            EXPECT_EQ(vc.text(k + 6, k + 1, length + 1), line + " ") << k;
            EXPECT_EQ(vc.text(k + 5, k + 1, 1), " ");
            EXPECT_EQ(vc.cell(k + 6, k + 1), (Cell{'T', 15, 5, false}));
        }
        EXPECT_EQ(vc.text(3, 24, 25), " Last Update: 26.09.2009 ");
        EXPECT_EQ(vc.cell(4, 24), (Cell{'L', 7, 5, false}));
        EXPECT_EQ(vc.cell(3, 2).bg, 5);
        EXPECT_EQ(vc.cell(77, 25).bg, 5);
        // One line every 20 ms.
        EXPECT_EQ(shown_at(vc.snapshots, 10, 5, "T"), 0u);
        // The last line comes 16 steps after the first: 16 * 20 = 320 ms.
        EXPECT_EQ(shown_at(vc.snapshots, 26, 21, "T"), 320u);
        // Three passes of four tones, 930 ms each, after 360 ms.
        std::vector<std::uint64_t> tones;
        for (std::uint64_t pass = 0; pass < 3; ++pass) {
            for (std::uint64_t t : {0, 210, 420, 630}) tones.push_back(360 + pass * 930 + t);
        }
        EXPECT_EQ(vc.bell.rings, tones);
        // 360 ms before the tones and three passes of 930 ms make 3150; the last pass runs out in
        // full after its fourth tone.
        EXPECT_EQ(vc.clock.now(), 3150u);
    }
}

// ---------------------------------------------------------------- grade and time

TEST(Note, GradeBands) {
    struct Case {
        int right, worked;
        int points;
    };
    // A point is given for each full ten percent, and ten points from 98 percent on: 8 of 9 is
    // 88.9 percent and gives 8, 48 of 50 is 96 and gives 9, 49 of 50 is 98 and gives 10. The
    // counts above 32767 need more than 16 bits.
    const Case cases[] = {
        {1, 1, 10},   {49, 50, 10}, {48, 50, 9},   {9, 10, 9},         {8, 9, 8},
        {4, 5, 8},    {7, 10, 7},   {2, 3, 6},     {3, 5, 6},          {1, 2, 5},
        {2, 5, 4},    {1, 3, 3},    {3, 10, 3},    {1, 5, 2},          {1, 10, 1},
        {1, 11, 0},   {0, 4, 0},    {0, 1, 0},     {32766, 32767, 10}, {9, 100, 0},
        {19, 100, 1}, {29, 100, 2}, {59, 100, 5},  {69, 100, 6},       {79, 100, 7},
        {89, 100, 8}, {97, 100, 9}, {98, 100, 10}, {40000, 70000, 5},  {65536, 65537, 10},
    };
    for (const Case& c : cases) {
        std::int32_t wrong = c.worked - c.right, right = c.right, worked = c.worked;
        // Neither -1 is a possible result, so both values must come from NOTE.
        std::int16_t points = -1;
        double percent = -1;
        NOTE(wrong, right, worked, points, percent);
        EXPECT_EQ(points, c.points) << c.right << " of " << c.worked;
        EXPECT_NEAR(percent, 100.0 * c.right / c.worked, 1e-9);
    }
}

// Lets working_time measure a stay of the given length and puts its minutes and seconds into a
// line worded like that of the evaluation screen. The stay starts at nine o'clock unless told
// otherwise.
std::string time_line(int seconds, int start_second = 9 * 3600) {
    DrillState s;
    s.start_second_of_day = start_second;
    // ANFZEIT has 16 bits: 32400 for nine o'clock fits, but 86340 for 23:59 becomes 20804.
    // start_second_of_day holds the full value.
    s.ANFZEIT = static_cast<std::int16_t>(start_second);
    s.start_tick_ms = 5000;
    // The time of day starts again at midnight: 86340 + 125 = 86465 becomes 65, which is 00:01:05.
    const int end = (start_second + seconds) % 86400;
    // The second of the day is split into hour, minute and second, 33000 into 9, 10 and 0. The
    // extra 400 ms on the tick must not count as a second.
    working_time(s, {end / 3600, end / 60 % 60, end % 60, 0},
                 5000 + static_cast<std::uint64_t>(seconds) * 1000 + 400);
    // The seconds beyond the full minutes are padded to two places with a blank, hence the two
    // blanks in "1 min  5 s".
    return "Arbeitszeit: " + std::to_string(s.MINUTENDAUER) + " min " +
           int_text(s.SEKUNDENDAUER - 60 * s.MINUTENDAUER, 2) + " s";
}

TEST(WorkingTime, Lines) {
    EXPECT_EQ(time_line(0), "Arbeitszeit: 0 min  0 s");
    EXPECT_EQ(time_line(65), "Arbeitszeit: 1 min  5 s");
    EXPECT_EQ(time_line(754), "Arbeitszeit: 12 min 34 s");
    EXPECT_EQ(time_line(3600), "Arbeitszeit: 60 min  0 s");
    EXPECT_EQ(time_line(600, 9 * 3600), "Arbeitszeit: 10 min  0 s"); // 32400 -> 33000
    EXPECT_EQ(time_line(32767, 0), "Arbeitszeit: 546 min  7 s");
}

TEST(WorkingTime, EveryDurationWithinADayIsExact) {
    for (int seconds = 0; seconds <= 32767; ++seconds) {
        // Spreads the starting times over the day, while the modulus keeps the end before
        // midnight: for 100 seconds, 791900 % 86300 = 15200, and the end is 15300.
        const int start = static_cast<int>((seconds * 7919LL) % (86400 - seconds));
        DrillState s;
        s.start_second_of_day = start;
        s.ANFZEIT = static_cast<std::int16_t>(start);
        const int end = start + seconds;
        // 999 ms beyond the last full second is the most that can be cut off; rounding would give
        // one second too many.
        working_time(s, {end / 3600, end / 60 % 60, end % 60, 0},
                     static_cast<std::uint64_t>(seconds) * 1000 + 999);
        // Stops at the first wrong duration, as one error would otherwise be reported for
        // thousands of them.
        ASSERT_EQ(s.SEKUNDENDAUER, seconds) << start;
        ASSERT_EQ(s.MINUTENDAUER, seconds / 60);
    }
}

TEST(WorkingTime, AcrossMidnightAndBeyondNineHoursTheRealTimeShows) {
    EXPECT_EQ(time_line(125, 86400 - 60), "Arbeitszeit: 2 min  5 s"); // 23:59:00 -> 00:01:05
    EXPECT_EQ(time_line(40000, 3600), "Arbeitszeit: 666 min 40 s");   // longer than 32767 s
    // The clock goes from 01:00 to 02:00, a difference of one hour; the 90000 seconds can be told
    // from the ticks alone.
    EXPECT_EQ(time_line(90000, 3600), "Arbeitszeit: 1500 min  0 s");  // more than a day
    // The wall clock set back by an hour meanwhile: the monotonic time still counts.
    DrillState s;
    s.start_second_of_day = 10 * 3600;
    s.ANFZEIT = static_cast<std::int16_t>(s.start_second_of_day);
    // By the clock the half hour would be -1800 seconds, or 84600 if taken as a passage over
    // midnight.
    working_time(s, {9, 30, 0, 0}, 1800ULL * 1000);
    EXPECT_EQ(s.SEKUNDENDAUER, 1800);
}

// ---------------------------------------------------------------- evaluation screen

TEST(Evaluation, ScreenTextsColoursAndPauses) {
    // The virtual clock starts at nine, in agreement with the start second stored below.
    VirtualConsole vc(9, 0, 0);
    vc.record();
    DrillState s;
    s.VORNAME.assign(U"Anna");
    s.GELOEST = 5;
    s.KORREKT = 3;
    s.FEHLER = 2;
    s.start_second_of_day = 9 * 3600;
    s.ANFZEIT = static_cast<std::int16_t>(s.start_second_of_day);
    // Taken before the delay, so that the 64.5 seconds count as working time.
    s.start_tick_ms = vc.clock.tick_ms();
    vc.clock.delay(64'500); // 64.5 s: the screen's own 800 ms make it 65
    evaluation_screen(vc.con, s);
    EXPECT_EQ(vc.clock.now(), 65'300u);
    EXPECT_EQ(vc.text(27, 4, 17), "B E W E R T U N G");
    EXPECT_EQ(vc.text(25, 5, 21), "---------------------");
    EXPECT_EQ(vc.text(12, 8, 30), "Du hast 5 Aufgaben bearbeitet.");
    EXPECT_EQ(vc.text(12, 10, 50), "Von den 5 Aufgaben waren 3 richtig und 2 falsch.  ");
    EXPECT_EQ(vc.text(12, 14, 55), "Bei einer Leistungskontrolle würde Deine Leistung mit  ");
    // 3 of 5 is 60 percent, which gives six points.
    EXPECT_EQ(vc.text(12, 16, 46), "6 Punkten von 10 möglichen Punkten bewertet.  ");
    EXPECT_EQ(vc.text(12, 19, 50), "Na Anna. Möchtest Du noch weitere Aufgaben lösen ?");
    EXPECT_EQ(vc.text(12, 21, 41), "Gib entweder ein  j  oder ein  n  ein !  ");
    EXPECT_EQ(vc.text(12, 23, 24), "Arbeitszeit: 1 min  5 s ");
    EXPECT_EQ(vc.cell(27, 4), (Cell{'B', 14, 6, false}));
    EXPECT_EQ(vc.cell(12, 21), (Cell{'G', 14, 6, false}));
    EXPECT_EQ(vc.cell(12, 23), (Cell{'A', 1, 6, false}));
    EXPECT_EQ(vc.cell(3, 2).bg, 6);
    EXPECT_EQ(vc.cell(77, 25).bg, 6);
    EXPECT_EQ(vc.screen().cursor_x(), 3);
    EXPECT_EQ(vc.screen().cursor_y(), 24);
    EXPECT_EQ(vc.screen().attr().fg, 1);
    EXPECT_EQ(s.ZENSUR, 6);
    // The pauses: 100 ms after the rule and each count line, 500 ms after the points.
    EXPECT_EQ(shown_at(vc.snapshots, 12, 8, "Du hast"), 64'600u);
    // The two count lines follow at 64600 and 64700 and the points at 64800; the 500 ms after them
    // end at 65300, the time checked above.
    EXPECT_EQ(shown_at(vc.snapshots, 12, 16, "6 Punkten"), 64'800u);
}

TEST(Evaluation, LongestNameFitsTheQuestionLine) {
    VirtualConsole vc;
    DrillState s;
    s.VORNAME.assign(U"Maximilian-Joha");
    s.GELOEST = 1;
    evaluation_screen(vc.con, s);
    // The question takes 61 cells from column 12 and ends at column 72. The blank read after it
    // shows that nothing was wrapped or left over.
    EXPECT_EQ(vc.text(12, 19, 62),
              "Na Maximilian-Joha. Möchtest Du noch weitere Aufgaben lösen ? ");
}

// ---------------------------------------------------------------- whole runs

TEST(WholeRun, TwoSeriesFromTheTitleToTheFarewell) {
    VirtualConsole vc;
    vc.record();
    DrillState s;
    Learner learner(vc);
    learner.line("Jürgen").enter();
    // "abc" is no number and 0 is out of range, so the dialogue takes 3 as its first valid count,
    // and three right answers follow.
    learner.line("abc").line("0").line("3").right().right().right();
    learner.key('x').key('j');
    learner.line("2").wrong().wrong();
    learner.key('n');
    EXPECT_EQ(run_drill(vc.con, s), 0);
    // No step is left over, so the drill asked for exactly the input scripted here, including the
    // x that the continue prompt ignores.
    EXPECT_TRUE(learner.done());
    // The counters are not reset between the series: three right in the first and two wrong in the
    // second make five, and 60 percent gives six points.
    EXPECT_EQ(s.GELOEST, 5);
    EXPECT_EQ(s.KORREKT, 3);
    EXPECT_EQ(s.FEHLER, 2);
    EXPECT_EQ(s.ZENSUR, 6);

    // Both evaluations, each counting everything since start-up.
    const Snapshot* first = last_showing(vc.snapshots, 12, 8, "Du hast 3 Aufgaben bearbeitet.");
    // The latest match is needed: the count line is already visible during the pause before the
    // points, so the first snapshot showing it would lack the lines checked below.
    const Snapshot* second =
        last_showing(vc.snapshots, 12, 10, "Von den 5 Aufgaben waren 3 richtig und 2 falsch.");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(text_at(first->screen, 12, 16, 11), "10 Punkten ");
    EXPECT_EQ(text_at(second->screen, 12, 16, 10), "6 Punkten ");
    EXPECT_EQ(text_at(second->screen, 12, 19, 52),
              "Na Jürgen. Möchtest Du noch weitere Aufgaben lösen ?");
    // The working time counts from start-up, the opening screens included.
    const auto seconds = static_cast<int>(second->at / 1000);
    const std::string line =
        "Arbeitszeit: " + std::to_string(seconds / 60) + " min " + int_text(seconds % 60, 2) + " s";
    EXPECT_EQ(text_at(second->screen, 12, 23, 40), line + std::string(40 - line.size(), ' '));
    EXPECT_GT(seconds, 20);

    // The greeting and the farewell use the name.
    EXPECT_NE(first_showing(vc.snapshots, 8, 6, "* Hallo Jürgen ! *"), nullptr);
    EXPECT_NE(first_showing(vc.snapshots, 8, 9, "Na, Jürgen !"), nullptr);
    EXPECT_NE(first_showing(vc.snapshots, 12, 16, "Alles klar, Jürgen. Deine Lösung ist richtig."),
              nullptr);
    EXPECT_NE(last_showing(vc.snapshots, 26, 21, "Tschüss ,Jürgen  bis zum nächsten Mal."),
              nullptr);
    // Twelve rings are the farewell's three passes of four tones; the other two come earlier in
    // the run.
    EXPECT_EQ(vc.bell.rings.size(), 2u + 12u);
}

TEST(WholeRun, KeysTypedDuringTheConfirmationReachTheNextInput) {
    VirtualConsole vc;
    DrillState s;
    Learner learner(vc);
    learner.line("Anna").enter().line("2");
    learner.step([&vc](testing::ScriptedKeyboard& k, const Screen& screen) {
        // Answers the first task from what the screen shows. The two calls after it queue keys
        // with a later arrival time, so they come in while the confirmation is still displayed.
        k.line(testing::right_answer(screen));
        // Typed ahead during the green screen, for the next task.
        k.type("0", vc.clock.now() + 100);
        k.enter(vc.clock.now() + 200);
    });
    learner.enter(); // Enter under the worked solution of the second task
    learner.key('n');
    EXPECT_EQ(run_drill(vc.con, s), 0);
    EXPECT_EQ(s.KORREKT, 1);
    // The 0 typed ahead must have been read as the second answer. If waiting keys were thrown away
    // at the change of screen, the second task would still lack one.
    EXPECT_EQ(s.FEHLER, 1);
}

TEST(WholeRun, NamesOfEveryLengthOnEveryScreen) {
    for (const char* typed :
         {"", "Ännchen Müßig", "Maximilian-Johannes", "Łukasz Wójcik", "Олена"}) {
        VirtualConsole vc;
        vc.record();
        DrillState s;
        Learner learner(vc);
        // Two tasks, one right and one wrong, take the run through the confirmation that carries
        // the name as well as the worked solution.
        learner.line(typed).enter().line("2").right().wrong().key('n');
        EXPECT_EQ(run_drill(vc.con, s), 0);
        // The expected texts use the stored name and not the typed one, which may have been
        // shortened: "Maximilian-Johannes" has 19 characters and keeps 15.
        const std::string name = testing::utf8(s.VORNAME.view());
        EXPECT_LE(s.VORNAME.size(), 15u);
        EXPECT_NE(first_showing(vc.snapshots, 8, 6, "* Hallo " + name + " ! *"), nullptr) << typed;
        EXPECT_NE(first_showing(vc.snapshots, 8, 9, "Na, " + name + " !"), nullptr) << typed;
        EXPECT_NE(first_showing(vc.snapshots, 12, 16,
                                "Alles klar, " + name + ". Deine Lösung ist richtig."),
                  nullptr)
            << typed;
        EXPECT_NE(first_showing(vc.snapshots, 12, 19,
                                "Na " + name + ". Möchtest Du noch weitere Aufgaben lösen ?"),
                  nullptr)
            << typed;
        // Column 26 in row 21 is the lowest line of the staircase, the one that starts furthest
        // right and leaves the least room for a long name.
        EXPECT_NE(
            last_showing(vc.snapshots, 26, 21, "Tschüss ," + name + "  bis zum nächsten Mal."),
            nullptr)
            << typed;
    }
}

} // namespace
} // namespace prozent
