// The screen model under random sequences of WINDOW, GOTOXY, CLRSCR, colours and output:
// nothing outside the current window ever changes, the cursor stays inside it, and every
// step agrees with a plain model kept in absolute screen coordinates.
#include "expect.hpp"
#include "screen_ops.hpp"

#include "console/screen.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace prozent::fuzz {
namespace {

// The console as the drill sees it, written the simple way: absolute cell positions.
class PlainScreen {
  public:
    // A rectangle that leaves the screen or is inverted changes nothing, cursor included. Checking
    // only the low corner against 1 and the high corner against the screen size is enough, since
    // x1 <= x2 and y1 <= y2 bound the other sides.
    void window(int x1, int y1, int x2, int y2) {
        const bool on_screen = x1 >= 1 && y1 >= 1 && x2 <= kColumns && y2 <= kRows;
        if (!on_screen || x2 < x1 || y2 < y1) return;
        left_ = x1;
        top_ = y1;
        right_ = x2;
        bottom_ = y2;
        col_ = left_;
        row_ = top_;
    }
    void clear() {
        for (int y = top_; y <= bottom_; ++y) {
            for (int x = left_; x <= right_; ++x) blank(x, y);
        }
        col_ = left_;
        row_ = top_;
    }
    // Takes window coordinates: with columns 10 to 20, x = 11 lands on column 20 and x = 12 is
    // refused, leaving the cursor where it was.
    void go_to(int x, int y) {
        if (x < 1 || y < 1 || x > right_ - left_ + 1 || y > bottom_ - top_ + 1) return;
        col_ = left_ + x - 1;
        row_ = top_ + y - 1;
    }
    void text_colour(int c) {
        // C++ remainders keep the sign, so 256 is added before the second remainder: -1 becomes
        // 255, which gives text colour 15 with bright_bg set.
        const int byte = ((c % 256) + 256) % 256;
        colours_.fg = static_cast<std::uint8_t>(byte % 16);
        colours_.bright_bg = byte >= 128;
    }
    void background(int c) { colours_.bg = static_cast<std::uint8_t>(((c % 256) + 256) % 256 % 8); }
    // The cursor moves on at once, even after the last column, so it never rests beyond right_; a
    // glyph in the bottom right cell scrolls the window right away.
    void put(char32_t ch) {
        Cell& cell = cells_[row_ - 1][col_ - 1];
        cell = colours_;
        cell.ch = ch;
        if (col_ == right_) {
            new_line();
        } else {
            ++col_;
        }
    }
    void new_line() {
        col_ = left_;
        if (row_ < bottom_) {
            ++row_;
            return;
        }
        // A window one row high does not scroll: its text stays and only the cursor returns to the
        // left edge.
        if (top_ == bottom_) return;
        // Row y + 1 is copied onto row y from the top down, so each row is read before it is
        // overwritten; the cursor stays in the bottom row.
        for (int y = top_; y < bottom_; ++y) {
            for (int x = left_; x <= right_; ++x) cells_[y - 1][x - 1] = cells_[y][x - 1];
        }
        for (int x = left_; x <= right_; ++x) blank(x, bottom_);
    }
    // From the left edge it steps back to the right end of the row above; in the window's top left
    // corner it does nothing. The cell reached is blanked in the current colours, not those it
    // had.
    void rub_out() {
        if (col_ > left_) {
            --col_;
        } else if (row_ > top_) {
            --row_;
            col_ = right_;
        } else {
            return;
        }
        blank(col_, row_);
    }

    void apply(const ScreenOp& op) {
        switch (op.kind) {
        case ScreenOp::Window:
            window(op.a, op.b, op.c, op.d);
            break;
        case ScreenOp::GotoXY:
            go_to(op.a, op.b);
            break;
        case ScreenOp::ClrScr:
            clear();
            break;
        case ScreenOp::TextColor:
            text_colour(op.a);
            break;
        case ScreenOp::TextBackground:
            background(op.a);
            break;
        case ScreenOp::Put:
            for (char32_t ch : op.text) put(ch);
            break;
        case ScreenOp::LineEnd:
            new_line();
            break;
        case ScreenOp::RubOut:
            rub_out();
            break;
        }
    }

    void expect_same(const Screen& screen) const {
        FUZZ_EXPECT(screen.grid() == cells_);
        FUZZ_EXPECT((screen.window() == Rect{left_, top_, right_, bottom_}));
        FUZZ_EXPECT(screen.cursor_x() == col_ && screen.cursor_y() == row_);
        // The model's position is absolute, WHEREX and WHEREY count from the window's corner:
        // column 12 in a window starting at 10 reads as 3.
        FUZZ_EXPECT(screen.WHEREX() == col_ - left_ + 1 && screen.WHEREY() == row_ - top_ + 1);
        const Cell attr = screen.attr();
        FUZZ_EXPECT(attr.fg == colours_.fg && attr.bg == colours_.bg &&
                    attr.bright_bg == colours_.bright_bg);
    }

  private:
    void blank(int x, int y) {
        Cell& cell = cells_[y - 1][x - 1];
        cell = colours_;
        cell.ch = ' ';
    }

    Grid cells_{};
    int left_ = 1, top_ = 1, right_ = kColumns, bottom_ = kRows;
    int col_ = 1, row_ = 1;
    // Only the colours count here; blank and put set the character after copying it.
    Cell colours_{};
};

// A count of zero, as for a window touching the screen's edge, compares nothing and passes.
bool same(const Cell* a, const Cell* b, int count) {
    return count <= 0 || std::equal(a, a + count, b);
}

// Cells are judged by the window in force before the step, the cursor by the one after it.
void expect_sound(const Screen& before, const Rect& window_before, const Screen& after) {
    const Rect win = after.window();
    FUZZ_EXPECT(win.x1 >= 1 && win.y1 >= 1 && win.x2 <= kColumns && win.y2 <= kRows);
    FUZZ_EXPECT(win.x1 <= win.x2 && win.y1 <= win.y2);
    FUZZ_EXPECT(after.WHEREX() >= 1 && after.WHEREX() <= win.width());
    FUZZ_EXPECT(after.WHEREY() >= 1 && after.WHEREY() <= win.height());
    for (int y = 1; y <= kRows; ++y) {
        const Cell* was = &before.at(1, y);
        const Cell* is = &after.at(1, y);
        if (y < window_before.y1 || y > window_before.y2) {
            FUZZ_EXPECT(same(was, is, kColumns));
            continue;
        }
        const int right = window_before.x2; // columns right + 1 .. kColumns
        // With a window over columns 10 to 20 this compares columns 1 to 9, and the next line
        // starts at index 20, which is column 21.
        FUZZ_EXPECT(same(was, is, window_before.x1 - 1));
        FUZZ_EXPECT(same(was + right, is + right, kColumns - right));
    }
}

void expect_colours_in_range(const Screen& screen) {
    for (const auto& row : screen.grid()) {
        for (const Cell& cell : row) FUZZ_EXPECT(cell.fg < 16 && cell.bg < 8);
    }
}

} // namespace
} // namespace prozent::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace prozent;
    using namespace prozent::fuzz;
    FuzzedDataProvider data(bytes, size);
    Screen screen;
    PlainScreen plain;
    // Both must already agree on the starting grid, window, cursor and colours, or later
    // comparisons would mean nothing.
    plain.expect_same(screen);
    while (data.remaining_bytes() > 0) {
        const ScreenOp op = next_screen_op(data);
        const Screen before = screen;
        apply(screen, op);
        // The empty rectangle 0, 0, -1, -1 puts every row below the window, so whole rows must be
        // unchanged.
        plain.apply(op);
        // WINDOW draws nothing; everything else stays inside the window it found.
        expect_sound(before, op.kind == ScreenOp::Window ? Rect{0, 0, -1, -1} : before.window(),
                     screen);
        plain.expect_same(screen);
    }
    expect_colours_in_range(screen);
    return 0;
}
