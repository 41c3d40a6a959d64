/*
 * Draws into a grid through a window with its own cursor, and logs what was written. The cursor
 * counts from 1 inside the window, and set() turns that into grid positions. put(), line_end(),
 * rub_out(), back_to() and describe() add to the log through note(), which drops the oldest half
 * when it is full; clearing and scrolling change cells without an entry. A block's forms last only
 * while its rows stay unchanged, because set() forgets any block whose row it alters.
 */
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
    // 143 gives colour 15 on a bright ground; 20 gives colour 4 and clears the bright flag.
    attr_.fg = static_cast<std::uint8_t>(colour % 16);
    attr_.bright_bg = colour >= 128;
}

void Screen::TEXTBACKGROUND(int colour) {
    // Leaves the bright flag to TEXTCOLOR: 9 sets background 1.
    attr_.bg = static_cast<std::uint8_t>((colour & 0xFF) % 8);
}

void Screen::put(char32_t ch) {
    Cell c = attr_;
    c.ch = ch;
    const int row = cursor_y();
    const int column = cursor_x();
    // Text goes on where the last text ended, until that is read, or starts anew; what is
    // typed into a line is its echo.
    const auto kind = line_.active ? Written::Kind::Typed : Written::Kind::Text;
    Written* last = open_ ? &written_.back() : nullptr;
    if (last != nullptr && last->kind == kind && last->row == row &&
        last->column + static_cast<int>(last->cells.size()) == column) {
        last->cells.push_back(c);
    } else {
        note({kind, row, column, {c}});
    }
    set(cx_, cy_, c);
    // A character in the last column moves the cursor on at once, so filling the bottom row
    // already scrolls, unless the window has one row.
    if (++cx_ > win_.width()) {
        cx_ = 1;
        next_row();
    }
}

void Screen::line_end() {
    note({Written::Kind::LineEnd, cursor_y(), cursor_x(), {}});
    cx_ = 1;
    next_row();
}

void Screen::next_row() {
    if (cy_ < win_.height()) {
        ++cy_;
        return;
    }
    if (win_.height() == 1) return; // a one-row window keeps its row
    // Top down, so each row is read before it is overwritten.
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
    note({Written::Kind::RubOut, cursor_y(), cursor_x(), {}});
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
    note({Written::Kind::Restore, cursor_y(), win_.x1, {}});
    for (int x = 1; x <= win_.width(); ++x) set(x, cy_, mark.cells[x - 1]);
}

void Screen::describe(int first_row, int last_row, BlockForms forms) {
    if (first_row < 1 || first_row > last_row || last_row > win_.height()) return;
    if (forms.words.empty() && forms.narrow.empty() && forms.linear.empty()) return;
    const int first = win_.y1 + first_row - 1;
    const int last = win_.y1 + last_row - 1;
    // Clearing overlaps first leaves at most one block on a row, and the insert below keeps them
    // sorted by first row.
    forget_blocks(first, last);
    const auto after = std::find_if(blocks_.begin(), blocks_.end(),
                                    [first](const Block& block) { return block.first > first; });
    blocks_.insert(after, Block{first, last, std::move(forms)});
    note({Written::Kind::Block, first, win_.x1, {}});
}

std::vector<Written> Screen::written_since(std::uint64_t& from) const {
    const std::uint64_t end = written_first_ + written_.size();
    const std::uint64_t start = std::max(from, written_first_);
    // Entries already dropped are skipped. With the oldest kept numbered 100 and 50 held, a from
    // of 120 returns the last 30 and becomes 150.
    from = end;
    if (start >= end) return {};
    return {written_.begin() + static_cast<std::ptrdiff_t>(start - written_first_), written_.end()};
}

void Screen::note(Written entry) {
    // Only the newest are kept: half of them go at once when there are too many.
    if (written_.size() == 2 * kWrittenKept) {
        written_.erase(written_.begin(), written_.begin() + kWrittenKept);
        // Moves with the erase, so an entry keeps its running number and a reader's from stays
        // valid.
        written_first_ += kWrittenKept;
    }
    open_ = entry.kind == Written::Kind::Text || entry.kind == Written::Kind::Typed;
    written_.push_back(std::move(entry));
}

void Screen::begin_line() {
    line_.active = true;
    line_.row = cursor_y();
    line_.column = cursor_x();
    line_.text.clear();
    line_.look = attr_;
    ++line_.serial;
    open_ = false; // the echo starts an entry of its own
}

void Screen::set_line(std::u32string_view text) {
    line_.text = text;
}

void Screen::end_line() {
    // Text after this differs in kind from the echo, so put() starts a new entry even in the next
    // column.
    line_.active = false;
}

void Screen::set(int x, int y, const Cell& value) {
    // Both the window's corner and x, y count from 1, hence the 2: with x1 at 5, x 1 is index 4.
    Cell& target = grid_[win_.y1 + y - 2][win_.x1 + x - 2];
    if (target == value) return;
    target = value;
    // The forms said what the rows showed; once a cell differs they may no longer.
    if (!blocks_.empty()) forget_blocks(win_.y1 + y - 1, win_.y1 + y - 1);
}

void Screen::forget_blocks(int first_row, int last_row) {
    std::erase_if(blocks_, [first_row, last_row](const Block& block) {
        return block.first <= last_row && first_row <= block.last;
    });
}

} // namespace prozent
