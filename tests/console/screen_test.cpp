/*
 * Drives a Screen through windows, cursor moves, colours, output and scrolling, then compares
 * single cells and positions with fixed values. GOTOXY, WHEREX, WHEREY and describe count from 1
 * inside the current window, while at, cursor_x, cursor_y and the rows of a Block are places on
 * the whole screen, so the expected numbers are often shifted by the window's corner. The last
 * tests attach words to rows with describe and check that blocks drops them once a cell in those
 * rows changes. Text must therefore be written before it is described.
 */
#include "console/screen.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace prozent {
namespace {

// Takes screen columns, both ends included. Each cell is narrowed to one char, so it suits ASCII
// text alone.
std::string row(const Screen& s, int y, int x1, int x2) {
    std::string out;
    for (int x = x1; x <= x2; ++x) out += static_cast<char>(s.at(x, y).ch);
    return out;
}

// Forms with words alone.
BlockForms said(std::u32string words) {
    // The other two parts stay empty, since these tests tell blocks apart by rows and words.
    return {std::move(words), {}, {}};
}

// Going through unsigned char keeps a byte above 127 from turning negative and then into a huge
// code point.
void write(Screen& s, const std::string& text) {
    for (char c : text) s.put(static_cast<unsigned char>(c));
}

TEST(ScreenWindow, OpensWithCursorInTopLeftCell) {
    Screen s;
    // The cursor is moved away first, so finding it at 1, 1 afterwards shows that WINDOW put it
    // there.
    s.GOTOXY(5, 5);
    s.WINDOW(3, 2, 77, 25);
    EXPECT_EQ(s.window(), (Rect{3, 2, 77, 25}));
    EXPECT_EQ(s.WHEREX(), 1);
    EXPECT_EQ(s.WHEREY(), 1);
    EXPECT_EQ(s.cursor_x(), 3);
    EXPECT_EQ(s.cursor_y(), 2);
}

TEST(ScreenWindow, OffScreenOrOutOfOrderChangesNothing) {
    // A zero or negative corner, column 81, row 26, right before left and bottom above top: each
    // breaks a different bound.
    const Rect bad[] = {{0, 1, 10, 10}, {1, 0, 10, 10}, {1, 1, 81, 10},  {1, 1, 10, 26},
                        {10, 1, 9, 10}, {1, 10, 10, 9}, {-5, -5, -1, -1}};
    for (const Rect& r : bad) {
        Screen s;
        // A valid window and a cursor away from its corner, so a refused call that reset either
        // one would show.
        s.WINDOW(10, 16, 70, 21);
        s.GOTOXY(4, 3);
        s.WINDOW(r.x1, r.y1, r.x2, r.y2);
        EXPECT_EQ(s.window(), (Rect{10, 16, 70, 21})) << r.x1 << "," << r.y1;
        EXPECT_EQ(s.WHEREX(), 4);
        EXPECT_EQ(s.WHEREY(), 3);
    }
}

TEST(ScreenCursor, GotoxyOutsideTheWindowStaysPut) {
    Screen s;
    s.WINDOW(10, 16, 70, 21); // 61 x 6
    // The far corner still counts as inside: 10 + 61 - 1 = 70 and 16 + 6 - 1 = 21.
    s.GOTOXY(61, 6);
    EXPECT_EQ(s.cursor_x(), 70);
    EXPECT_EQ(s.cursor_y(), 21);
    // A refused move is dropped whole, not clamped: {1, 7} has a valid column, yet the column
    // stays 61.
    const int bad[][2] = {{0, 1}, {1, 0}, {62, 1}, {1, 7}, {-1, -1}};
    for (const auto& p : bad) {
        s.GOTOXY(p[0], p[1]);
        EXPECT_EQ(s.WHEREX(), 61);
        EXPECT_EQ(s.WHEREY(), 6);
    }
}

TEST(ScreenColours, TextColourAndBackgroundFollowThePcRules) {
    struct Case {
        int colour, background;
        int fg, bg;
        bool bright;
    };
    // 132 is 128 + 4, which gives text colour 4 and a bright background. 31 mod 16 is 15, and 13
    // mod 8 is 5.
    const Case cases[] = {
        {132, 3, 4, 3, true},   // red on light cyan
        {143, 4, 15, 4, true},  // white on light red
        {10, 1, 10, 1, false},  // below 128 clears the flag
        {31, 13, 15, 5, false}, // text mod 16, background mod 8
        {8, 7, 8, 7, false},
    };
    for (const Case& c : cases) {
        Screen s;
        s.TEXTCOLOR(143); // flag set first: a colour below 128 must clear it
        s.TEXTCOLOR(c.colour);
        s.TEXTBACKGROUND(c.background);
        s.put('x');
        const Cell& cell = s.at(1, 1);
        EXPECT_EQ(cell.fg, c.fg) << c.colour;
        EXPECT_EQ(cell.bg, c.bg) << c.background;
        EXPECT_EQ(cell.bright_bg, c.bright) << c.colour;
    }
}

// The bright flag comes from TEXTCOLOR, so choosing a background afterwards must leave it set.
TEST(ScreenColours, BackgroundKeepsTheBrightFlag) {
    Screen s;
    s.TEXTCOLOR(143);
    s.TEXTBACKGROUND(4);
    s.put('x');
    EXPECT_TRUE(s.at(1, 1).bright_bg);
    EXPECT_EQ(s.at(1, 1).bg, 4);
}

TEST(ScreenClear, FillsOnlyTheWindowInTheCurrentColours) {
    Screen s;
    s.WINDOW(10, 10, 70, 14);
    s.TEXTCOLOR(10);
    s.TEXTBACKGROUND(1);
    s.CLRSCR();
    EXPECT_EQ(s.at(10, 10), (Cell{' ', 10, 1, false}));
    EXPECT_EQ(s.at(70, 14), (Cell{' ', 10, 1, false}));
    // Neighbours just outside the left, right and bottom edges must still equal an untouched cell.
    EXPECT_EQ(s.at(9, 10), Cell{});
    EXPECT_EQ(s.at(71, 14), Cell{});
    EXPECT_EQ(s.at(10, 15), Cell{});
    EXPECT_EQ(s.cursor_x(), 10);
    EXPECT_EQ(s.cursor_y(), 10);
}

TEST(ScreenOutput, WrapsAtTheWindowsLastColumnAtOnce) {
    Screen s;
    s.WINDOW(33, 20, 41, 21); // 9 x 2
    // Nine characters fill the nine cells, and the cursor is on the second row before a tenth
    // arrives.
    write(s, "123456789");
    EXPECT_EQ(s.WHEREX(), 1);
    EXPECT_EQ(s.WHEREY(), 2);
    write(s, "ab");
    EXPECT_EQ(row(s, 20, 33, 41), "123456789");
    EXPECT_EQ(row(s, 21, 33, 34), "ab");
    EXPECT_EQ(s.at(32, 20).ch, ' ');
    EXPECT_EQ(s.at(42, 20).ch, ' ');
}

TEST(ScreenOutput, ScrollsOnlyTheWindowWithABottomRowInTheCurrentColours) {
    Screen s;
    s.put('#'); // outside the window, must survive
    s.WINDOW(5, 5, 8, 7);
    s.TEXTBACKGROUND(2);
    write(s, "aaaa");
    write(s, "bbbb");
    // Rows 5 to 7 hold aaaa, bbbb and cccc for a moment; the scroll drops aaaa and leaves an empty
    // row 7 with background 2.
    write(s, "cccc"); // the last cell of the bottom row: scrolls at once
    EXPECT_EQ(row(s, 5, 5, 8), "bbbb");
    EXPECT_EQ(row(s, 6, 5, 8), "cccc");
    EXPECT_EQ(row(s, 7, 5, 8), "    ");
    EXPECT_EQ(s.at(5, 7).bg, 2);
    EXPECT_EQ(s.WHEREX(), 1);
    EXPECT_EQ(s.WHEREY(), 3);
    // The cursor is on the bottom row, so this line end scrolls once more and lifts cccc from row
    // 6 to row 5.
    s.line_end();
    EXPECT_EQ(row(s, 5, 5, 8), "cccc");
    EXPECT_EQ(s.at(1, 1).ch, '#');
    EXPECT_EQ(s.at(9, 5).ch, ' ');
}

TEST(ScreenOutput, OneRowWindowNeverScrolls) {
    // The prompt of the wrong-answer screen: 62 characters into 61 cells, then a line end.
    Screen s;
    s.WINDOW(10, 24, 70, 24);
    std::string prompt = " ";
    for (int i = 0; i < 60; ++i) prompt += static_cast<char>('A' + i % 26);
    prompt += " "; // 62 characters, the last a space like the first
    write(s, prompt);
    s.line_end();
    // Character 61 fills the row and the cursor returns to column 1, where character 62 puts a
    // space over a space. A scroll at either the wrap or the line end would have emptied the row.
    EXPECT_EQ(row(s, 24, 10, 70), prompt.substr(0, 61));
    EXPECT_EQ(s.WHEREX(), 1);
    EXPECT_EQ(s.WHEREY(), 1);
    EXPECT_EQ(s.at(9, 24).ch, ' ');
    EXPECT_EQ(s.at(71, 24).ch, ' ');
}

TEST(ScreenOutput, LineEndGoesToColumnOneOfTheNextRow) {
    Screen s;
    s.WINDOW(3, 2, 77, 25);
    s.GOTOXY(10, 5);
    s.line_end();
    EXPECT_EQ(s.WHEREX(), 1);
    EXPECT_EQ(s.WHEREY(), 6);
}

TEST(ScreenOutput, RubOutTakesBackTheCellLeftOfTheCursor) {
    Screen s;
    s.WINDOW(33, 20, 35, 21);
    // The window is three cells wide, so abc fills row 20 and d lands at column 33 of row 21.
    write(s, "abcd");
    s.rub_out();
    EXPECT_EQ(s.at(33, 21).ch, ' ');
    EXPECT_EQ(s.WHEREX(), 1);
    EXPECT_EQ(s.WHEREY(), 2);
    s.rub_out(); // back across the wrap
    EXPECT_EQ(s.at(35, 20).ch, ' ');
    EXPECT_EQ(s.WHEREX(), 3);
    EXPECT_EQ(s.WHEREY(), 1);
}

// Words attached to rows: the fraction of step (1) of the worked solution, in a window.
struct SpokenRows : ::testing::Test {
    Screen s;
    void SetUp() override {
        s.WINDOW(10, 5, 30, 15);
        s.GOTOXY(1, 3);
        write(s, "W    p");
        s.line_end();
        write(s, "- = ---");
        s.line_end();
        write(s, "G   100%");
        // Window row 3 is screen row 5 + 3 - 1 = 7. The cells are written first, because a later
        // change in these rows would detach the words.
        s.describe(3, 5, said(U"W durch G gleich p durch 100 Prozent.")); // screen rows 7 to 9
        s.GOTOXY(1, 8);
        write(s, "x");
        s.describe(8, 8, said(U"x")); // screen row 12
    }
    // The first rows of the words still attached.
    std::vector<int> kept() const {
        // The first row is enough to name a block here: 7 is the fraction and 12 is the x.
        std::vector<int> firsts;
        for (const Block& block : s.blocks()) firsts.push_back(block.first);
        return firsts;
    }
};

TEST_F(SpokenRows, RowsAreTheWindowsAndTheCellsStayAsWritten) {
    ASSERT_EQ(s.blocks().size(), 2u);
    EXPECT_EQ(s.blocks()[0], (Block{7, 9, said(U"W durch G gleich p durch 100 Prozent.")}));
    EXPECT_EQ(s.blocks()[1], (Block{12, 12, said(U"x")}));
    EXPECT_EQ(row(s, 8, 10, 16), "- = ---");
    EXPECT_EQ(s.WHEREX(), 2); // the cursor stays where the writing left it
    EXPECT_EQ(s.WHEREY(), 8);
}

TEST_F(SpokenRows, GoWhenACellOfTheirRowsChangesAndOnlyThen) {
    struct Case {
        const char* what;
        // A plain function pointer suffices, as the lambdas capture nothing and get the screen as
        // an argument.
        void (*act)(Screen&);
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"a write on another row",
         [](Screen& sc) {
             sc.GOTOXY(1, 1);
             write(sc, "abc");
         },
         {7, 12}},
        {"a write in the middle row",
         [](Screen& sc) {
             // Window row 4 is screen row 8; the plus replaces the equals sign, and one changed
             // cell drops the words of all three rows.
             sc.GOTOXY(3, 4);
             write(sc, "+");
         },
         {12}},
        {"the same character in the same colours",
         [](Screen& sc) {
             sc.GOTOXY(1, 5);
             write(sc, "G");
         },
         {7, 12}},
        {"the same character in other colours",
         [](Screen& sc) {
             // A cell's colours are part of its content, so an equal letter in colour 14 counts as
             // a change.
             sc.TEXTCOLOR(14);
             sc.GOTOXY(1, 5);
             write(sc, "G");
         },
         {12}},
        {"a write on the row outside the window that spoke",
         [](Screen& sc) {
             // Blocks span the full screen width: column 70 lies outside the window that described
             // them, but row 9 is one of theirs.
             sc.WINDOW(1, 1, 80, 25);
             sc.GOTOXY(70, 9);
             write(sc, "!");
         },
         {12}},
        {"a rub-out in the last row",
         [](Screen& sc) {
             sc.GOTOXY(2, 5);
             sc.rub_out();
         },
         {12}},
        {"a clear of the window",
         [](Screen& sc) {
             sc.TEXTBACKGROUND(1);
             sc.CLRSCR();
         },
         {}},
        {"a clear of a window sharing one row",
         [](Screen& sc) {
             // Only row 9 is shared with the fraction's rows 7 to 9, and that is enough.
             sc.WINDOW(40, 9, 60, 10);
             sc.TEXTBACKGROUND(1);
             sc.CLRSCR();
         },
         {12}},
        {"a clear of a window over other rows",
         [](Screen& sc) {
             sc.WINDOW(40, 10, 60, 11);
             sc.TEXTBACKGROUND(1);
             sc.CLRSCR();
         },
         {7, 12}},
        {"a clear that leaves every cell as it was",
         [](Screen& sc) {
             // Rows 7 to 9 are cleared, but these columns were blank in the same colours before,
             // so no cell differs.
             sc.WINDOW(40, 7, 60, 9);
             sc.CLRSCR();
         },
         {7, 12}},
        {"a scroll of the window",
         [](Screen& sc) {
             // Window row 11 is the bottom row, screen row 15, so the line end moves every row of
             // the window up.
             sc.GOTOXY(1, 11);
             sc.line_end();
         },
         {}},
        {"a scroll of a window below them",
         [](Screen& sc) {
             sc.WINDOW(1, 20, 80, 25);
             write(sc, "abc");
             sc.GOTOXY(1, 6);
             sc.line_end();
         },
         {7, 12}},
        {"a window, colours and the cursor alone",
         [](Screen& sc) {
             // None of these calls writes a cell, and the line end from row 8 has room below, so
             // nothing scrolls.
             sc.WINDOW(1, 1, 80, 25);
             sc.TEXTCOLOR(143);
             sc.TEXTBACKGROUND(4);
             sc.GOTOXY(20, 8);
             sc.line_end();
         },
         {7, 12}},
    };
    for (const Case& c : cases) {
        // Each case needs the untouched starting screen, and the framework calls SetUp just once
        // for the whole test.
        s = Screen{};
        SetUp();
        c.act(s);
        EXPECT_EQ(kept(), c.kept) << c.what;
    }
}

TEST(ScreenSpoken, NewWordsTakeThePlaceOfThoseOnTheirRows) {
    Screen s;
    // Attached out of order on purpose: blocks must come back sorted by row.
    s.describe(10, 12, said(U"c"));
    s.describe(2, 3, said(U"a"));
    s.describe(5, 6, said(U"b"));
    EXPECT_EQ(s.blocks(),
              (std::vector<Block>{{2, 3, said(U"a")}, {5, 6, said(U"b")}, {10, 12, said(U"c")}}));
    // Rows 6 to 10 touch b at row 6 and c at row 10. Both go entirely, even though rows 5, 11 and
    // 12 are not covered by the new words.
    s.describe(6, 10, said(U"d"));
    EXPECT_EQ(s.blocks(), (std::vector<Block>{{2, 3, said(U"a")}, {6, 10, said(U"d")}}));
    s.describe(2, 3, said(U"e"));
    EXPECT_EQ(s.blocks(), (std::vector<Block>{{2, 3, said(U"e")}, {6, 10, said(U"d")}}));
}

TEST(ScreenSpoken, RowsOutsideTheWindowOrOutOfOrderOrNoWordsAttachNothing) {
    // The window has 22 rows, so 23 is one too many both as an end and as a start; {2, 1} runs
    // backwards.
    const int bad[][2] = {{0, 1}, {-1, 3}, {2, 1}, {1, 23}, {23, 23}};
    for (const auto& rows : bad) {
        Screen s;
        s.WINDOW(4, 3, 76, 24); // 22 rows
        s.describe(rows[0], rows[1], said(U"Worte"));
        EXPECT_TRUE(s.blocks().empty()) << rows[0] << ".." << rows[1];
    }
    Screen s;
    s.WINDOW(4, 3, 76, 24);
    s.describe(1, 22, said(U""));
    EXPECT_TRUE(s.blocks().empty());
    // The widest range this window allows: rows 1 to 22 become screen rows 3 to 24.
    s.describe(1, 22, said(U"Worte"));
    EXPECT_EQ(s.blocks(), (std::vector<Block>{{3, 24, said(U"Worte")}}));
}

} // namespace
} // namespace prozent
