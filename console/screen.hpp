// The 80 x 25 text screen: cells, the current window, colours and cursor.
// Pure model, no I/O: the renderer copies it to a real terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace prozent {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// One screen cell: a character (a Unicode code point) with its PC colours.
struct Cell {
    char32_t ch = U' ';
    std::uint8_t fg = 7;    // text colour 0..15
    std::uint8_t bg = 0;    // background 0..7
    bool bright_bg = false; // background shown in its bright form
    bool operator==(const Cell&) const = default;
};

using Grid = std::array<std::array<Cell, kColumns>, kRows>;

// Words to be read aloud in place of whole screen rows whose meaning lies in their layout,
// a fraction written over three rows say: rows first to last, absolute, 1-based.
struct Spoken {
    int first = 1, last = 1;
    std::u32string text;
    bool operator==(const Spoken&) const = default;
};

struct Rect {
    int x1, y1, x2, y2; // absolute, 1-based, inclusive
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
    bool operator==(const Rect&) const = default;
};

class Screen {
  public:
    Screen();

    void WINDOW(int x1, int y1, int x2, int y2);
    void CLRSCR();
    void GOTOXY(int x, int y);
    int WHEREX() const { return cx_; }
    int WHEREY() const { return cy_; }
    void TEXTCOLOR(int colour);
    void TEXTBACKGROUND(int colour);

    // Character output at the cursor with wrapping and scrolling inside the window.
    void put(char32_t ch);
    // Line end: column 1 of the next row, scrolling at the bottom.
    void line_end();
    // Takes back the cell left of the cursor (line input's Backspace).
    void rub_out();

    // The window's row under the cursor and the cursor, to come back to: line input in a
    // window of one row puts the row back and types the line again, since its echo may
    // have wrapped over its own start.
    struct RowMark {
        std::array<Cell, kColumns> cells{};
        int x = 1, y = 1;
    };
    RowMark mark_row() const;
    void back_to(const RowMark& mark);

    // Attaches words to rows first to last of the window (relative, like GOTOXY), for a
    // front end that reads the screen aloud row by row. They take the place of any words
    // on those rows and go as soon as a cell of those rows changes. Rows outside the
    // window or out of order, or no words, attach nothing.
    void speak(int first_row, int last_row, std::u32string text);
    // The words attached, ordered by their rows, none sharing a row.
    const std::vector<Spoken>& spoken() const { return spoken_; }

    const Grid& grid() const { return grid_; }
    const Cell& at(int x, int y) const { return grid_[y - 1][x - 1]; } // absolute, 1-based
    Rect window() const { return win_; }
    Cell attr() const { return attr_; }                // current colours, ch unused
    int cursor_x() const { return win_.x1 + cx_ - 1; } // absolute
    int cursor_y() const { return win_.y1 + cy_ - 1; }

  private:
    void next_row();
    const Cell& cell(int x, int y) const { return grid_[win_.y1 + y - 2][win_.x1 + x - 2]; }
    // Every cell is written through here, relative to the window.
    void set(int x, int y, const Cell& value);
    void forget_spoken(int first_row, int last_row);

    Grid grid_{};
    Rect win_{1, 1, kColumns, kRows};
    Cell attr_{};
    int cx_ = 1;
    int cy_ = 1;
    std::vector<Spoken> spoken_;
};

} // namespace prozent
