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

// Other forms of screen rows whose meaning lies in their layout (a fraction written over
// three rows, say), for those who do not see the grid: words to be read aloud, a narrow
// form for a small screen (lines of at most kNarrowColumns, shown as they stand) and a
// linear form (one line for each thing, for a braille display or a line of text).
// Any of them may be empty.
inline constexpr int kNarrowColumns = 28;
struct BlockForms {
    std::u32string words;
    std::vector<std::u32string> narrow;
    std::vector<std::u32string> linear;
    bool operator==(const BlockForms&) const = default;
};

// Those forms for rows first to last, absolute, 1-based.
struct Block {
    int first = 1, last = 1;
    BlockForms forms;
    bool operator==(const Block&) const = default;
};

// What was written, in the order it was written, for a front end that shows the drill as
// a transcript of lines: text put in cells (erased at once or not), a line end, the echo of
// a line being typed, a cell taken back by line input, a row put back as it was (line
// input starting over), forms attached to rows. An entry once read is never changed:
// what is written after goes into a new one.
struct Written {
    enum class Kind : std::uint8_t { Text, LineEnd, Typed, RubOut, Restore, Block };
    Kind kind = Kind::Text;
    int row = 1, column = 1; // absolute: the first cell written, taken back or put back
                             // (column 1 for a row put back), a line end's row and column,
                             // or a block's first row
    std::vector<Cell> cells; // Text and Typed: the cells as written, left to right
    bool operator==(const Written&) const = default;
};

// The line being typed, as line input edits it: where it begins, its characters (each
// one cell) and their colours, and whether it is still being typed. `serial` counts the
// lines begun.
struct TypedLine {
    bool active = false;
    int row = 1, column = 1; // absolute: where its first character goes
    std::u32string text;
    Cell look{};
    std::uint64_t serial = 0;
    bool operator==(const TypedLine&) const = default;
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

    // Attaches other forms to rows first to last of the window (relative, like GOTOXY),
    // for a front end that does not show the grid as it is. They take the place of any
    // forms on those rows and go as soon as a cell of those rows changes. Rows outside the
    // window or out of order, or no forms at all, attach nothing.
    void describe(int first_row, int last_row, BlockForms forms);
    // The forms attached, ordered by their rows, none sharing a row.
    const std::vector<Block>& blocks() const { return blocks_; }

    // What was written from serial `from` on, as far as it is still kept (at least the
    // last kWrittenKept writes), and in `from` the serial to ask from next time.
    static constexpr std::size_t kWrittenKept = 1024;
    std::vector<Written> written_since(std::uint64_t& from) const;
    // Closes the newest entry of what was written: it is about to be read.
    void close_written() { open_ = false; }

    // Line input tells the line it reads: begun at the cursor, changed, ended by Enter.
    void begin_line();
    void set_line(std::u32string_view text);
    void end_line();
    const TypedLine& typed_line() const { return line_; }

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
    void forget_blocks(int first_row, int last_row);
    void note(Written entry);

    Grid grid_{};
    Rect win_{1, 1, kColumns, kRows};
    Cell attr_{};
    int cx_ = 1;
    int cy_ = 1;
    std::vector<Block> blocks_;
    std::vector<Written> written_;    // the newest writes, oldest first
    std::uint64_t written_first_ = 0; // the serial of written_.front()
    bool open_ = false;               // written_.back() may grow
    TypedLine line_;
};

} // namespace prozent
