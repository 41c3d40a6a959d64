#include "console/screen.hpp"

#include <algorithm>
#include <utility>

namespace prozent {

Screen::Screen() = default;

void Screen::WINDOW(int x1, int y1, int x2, int y2) {
    if (x1 < 1 || y1 < 1 || x2 > kColumns || y2 > kRows || x1 > x2 || y1 > y2) return;
    win_ = {x1, y1, x2, y2};
    cx_ = 1;
    cy_ = 1;
}

void Screen::CLRSCR() {
    Cell blank = attr_;
    blank.ch = ' ';
    for (int y = 1; y <= win_.height(); ++y) {
        for (int x = 1; x <= win_.width(); ++x) set(x, y, blank);
    }
    cx_ = 1;
    cy_ = 1;
}

void Screen::GOTOXY(int x, int y) {
    if (x < 1 || y < 1 || x > win_.width() || y > win_.height()) return;
    cx_ = x;
    cy_ = y;
}

void Screen::TEXTCOLOR(int colour) {
    colour &= 0xFF;
    attr_.fg = static_cast<std::uint8_t>(colour % 16);
    attr_.bright_bg = colour >= 128;
}

void Screen::TEXTBACKGROUND(int colour) {
    attr_.bg = static_cast<std::uint8_t>((colour & 0xFF) % 8);
}

void Screen::put(char32_t ch) {
    Cell c = attr_;
    c.ch = ch;
    set(cx_, cy_, c);
    if (++cx_ > win_.width()) {
        cx_ = 1;
        next_row();
    }
}

void Screen::line_end() {
    cx_ = 1;
    next_row();
}

void Screen::next_row() {
    if (cy_ < win_.height()) {
        ++cy_;
        return;
    }
    if (win_.height() == 1) return; // a one-row window keeps its row
    for (int y = 1; y < win_.height(); ++y) {
        for (int x = 1; x <= win_.width(); ++x) set(x, y, cell(x, y + 1));
    }
    Cell blank = attr_;
    blank.ch = ' ';
    for (int x = 1; x <= win_.width(); ++x) set(x, win_.height(), blank);
}

void Screen::rub_out() {
    if (cx_ > 1) {
        --cx_;
    } else if (cy_ > 1) {
        cx_ = win_.width();
        --cy_;
    } else {
        return;
    }
    Cell c = attr_;
    c.ch = ' ';
    set(cx_, cy_, c);
}

Screen::RowMark Screen::mark_row() const {
    RowMark mark;
    for (int x = 1; x <= win_.width(); ++x) mark.cells[x - 1] = cell(x, cy_);
    mark.x = cx_;
    mark.y = cy_;
    return mark;
}

void Screen::back_to(const RowMark& mark) {
    if (mark.x > win_.width() || mark.y > win_.height()) return; // another window meanwhile
    cx_ = mark.x;
    cy_ = mark.y;
    for (int x = 1; x <= win_.width(); ++x) set(x, cy_, mark.cells[x - 1]);
}

void Screen::speak(int first_row, int last_row, std::u32string text) {
    if (first_row < 1 || first_row > last_row || last_row > win_.height() || text.empty()) return;
    const int first = win_.y1 + first_row - 1;
    const int last = win_.y1 + last_row - 1;
    forget_spoken(first, last);
    const auto after = std::find_if(spoken_.begin(), spoken_.end(),
                                    [first](const Spoken& block) { return block.first > first; });
    spoken_.insert(after, Spoken{first, last, std::move(text)});
}

void Screen::set(int x, int y, const Cell& value) {
    Cell& target = grid_[win_.y1 + y - 2][win_.x1 + x - 2];
    if (target == value) return;
    target = value;
    // The words said what the rows showed; once a cell differs they may no longer.
    if (!spoken_.empty()) forget_spoken(win_.y1 + y - 1, win_.y1 + y - 1);
}

void Screen::forget_spoken(int first_row, int last_row) {
    std::erase_if(spoken_, [first_row, last_row](const Spoken& block) {
        return block.first <= last_row && first_row <= block.last;
    });
}

} // namespace prozent
