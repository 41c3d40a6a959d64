#include "console/screen.hpp"

#include <gtest/gtest.h>
#include <string>

namespace prozent {
namespace {

std::string row(const Screen& s, int y, int x1, int x2) {
    std::string out;
    for (int x = x1; x <= x2; ++x) out += static_cast<char>(s.at(x, y).ch);
    return out;
}

void write(Screen& s, const std::string& text) {
    for (char c : text) s.put(static_cast<unsigned char>(c));
}

TEST(ScreenWindow, OpensWithCursorInTopLeftCell) {
    Screen s;
    s.GOTOXY(5, 5);
    s.WINDOW(3, 2, 77, 25);
    EXPECT_EQ(s.window(), (Rect{3, 2, 77, 25}));
    EXPECT_EQ(s.WHEREX(), 1);
    EXPECT_EQ(s.WHEREY(), 1);
    EXPECT_EQ(s.cursor_x(), 3);
    EXPECT_EQ(s.cursor_y(), 2);
}

TEST(ScreenWindow, OffScreenOrOutOfOrderChangesNothing) {
    const Rect bad[] = {{0, 1, 10, 10}, {1, 0, 10, 10}, {1, 1, 81, 10},  {1, 1, 10, 26},
                        {10, 1, 9, 10}, {1, 10, 10, 9}, {-5, -5, -1, -1}};
    for (const Rect& r : bad) {
        Screen s;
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
    s.GOTOXY(61, 6);
    EXPECT_EQ(s.cursor_x(), 70);
    EXPECT_EQ(s.cursor_y(), 21);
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
    EXPECT_EQ(s.at(9, 10), Cell{});
    EXPECT_EQ(s.at(71, 14), Cell{});
    EXPECT_EQ(s.at(10, 15), Cell{});
    EXPECT_EQ(s.cursor_x(), 10);
    EXPECT_EQ(s.cursor_y(), 10);
}

TEST(ScreenOutput, WrapsAtTheWindowsLastColumnAtOnce) {
    Screen s;
    s.WINDOW(33, 20, 41, 21); // 9 x 2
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
    write(s, "cccc"); // the last cell of the bottom row: scrolls at once
    EXPECT_EQ(row(s, 5, 5, 8), "bbbb");
    EXPECT_EQ(row(s, 6, 5, 8), "cccc");
    EXPECT_EQ(row(s, 7, 5, 8), "    ");
    EXPECT_EQ(s.at(5, 7).bg, 2);
    EXPECT_EQ(s.WHEREX(), 1);
    EXPECT_EQ(s.WHEREY(), 3);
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

} // namespace
} // namespace prozent
