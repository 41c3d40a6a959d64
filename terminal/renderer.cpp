#include "terminal/renderer.hpp"

#include "console/stand_in.hpp"
#include "console/unicode.hpp"

#include <algorithm>

namespace prozent {

namespace {
// Blank runs at least this long are erased rather than written.
constexpr int kEraseRun = 5;

void append_number(std::string& out, int n) {
    out += std::to_string(n);
}
} // namespace

bool encode_utf8(char32_t code, std::string& out) {
    append_utf8(out, code);
    return true;
}

bool encode_ascii(char32_t code, std::string& out) {
    if (code >= 0x80) return false;
    out += static_cast<char>(code);
    return true;
}

char stand_in(char32_t code) {
    if (code == 0) return ' ';
    return ascii_stand_in(code).cell;
}

std::optional<Origin> origin_for(int columns, int rows) {
    if (columns < kColumns || rows < kRows - 1) return std::nullopt;
    if (rows == kRows - 1) return Origin{(columns - kColumns) / 2, -1};
    return Origin{(columns - kColumns) / 2, (rows - kRows) / 2};
}

Renderer::Renderer(TerminalTraits traits)
    : traits_(traits), colours_(traits.depth, traits.palette) {}

void append_glyph(char32_t code, Encoder encode, std::string& out) {
    if (cell_width(code) == 1 && encode(code, out)) return;
    out += stand_in(code);
}

void Renderer::append_glyph(char32_t code, std::string& out) const {
    prozent::append_glyph(code, traits_.encode, out);
}

void Renderer::set_origin(Origin origin) {
    origin_ = origin;
    invalidate();
}

void Renderer::invalidate() {
    known_ = false;
    tx_ = ty_ = 0;
    look_.reset();
}

void Renderer::set_look(const Look& want, std::string& out) {
    colours_.change(look_, want, out);
    look_ = want;
}

void Renderer::move_to(int x, int y, std::string& out) {
    if (tx_ == x && ty_ == y) return;
    if (ty_ == y && tx_ == x + 1) {
        out += '\b'; // one cell back, as line input's Backspace needs
    } else if (ty_ == y && tx_ > 0 && tx_ < x) {
        const int gap = x - tx_;
        // Rewriting a few unchanged cells in the current colours is cheaper than a move.
        bool rewrite = gap <= 3;
        for (int i = tx_; rewrite && i < x; ++i) {
            const Cell& c = shown_[y - 1][i - 1];
            rewrite = look_ && colours_.look(c) == *look_ && c.ch < 0x80; // one byte each
        }
        if (rewrite) {
            for (int i = tx_; i < x; ++i) append_glyph(shown_[y - 1][i - 1].ch, out);
        } else {
            out += "\x1b[";
            if (gap > 1) append_number(out, gap);
            out += 'C';
        }
    } else {
        out += "\x1b[";
        append_number(out, y + origin_.top);
        if (x + origin_.left > 1) {
            out += ';';
            append_number(out, x + origin_.left);
        }
        out += 'H';
    }
    tx_ = x;
    ty_ = y;
}

void Renderer::update(const Screen& screen, std::string& out) {
    const Grid& grid = screen.grid();
    for (int y = 1; y <= kRows; ++y) {
        if (y + origin_.top < 1) continue; // above the terminal's first row: not shown
        const auto& row = grid[y - 1];
        auto& shown = shown_[y - 1];
        int x = 1;
        while (x <= kColumns) {
            const Cell& cell = row[x - 1];
            if (known_ && cell == shown[x - 1]) {
                ++x;
                continue;
            }
            const Look look = colours_.look(cell);
            if (cell.ch == ' ' && ColourWriter::erases_as(look, traits_.erase_in_colour)) {
                int run = 1;
                while (x + run <= kColumns && row[x + run - 1] == cell) ++run;
                int changed_end = x + run;
                if (known_) { // erase only up to the last cell that needs it
                    while (changed_end > x && shown[changed_end - 2] == row[changed_end - 2]) {
                        --changed_end;
                    }
                }
                const int length = changed_end - x;
                // cppcheck-suppress knownConditionTrueFalse ; a false alarm: the run may be long
                if (length >= kEraseRun) {
                    move_to(x, y, out);
                    set_look(look, out);
                    // Erase exactly these cells: on a wider terminal the cells right of
                    // our 80 columns must stay as they are.
                    out += "\x1b[";
                    append_number(out, length);
                    out += 'X';
                    for (int i = x; i < changed_end; ++i) shown[i - 1] = cell;
                    x = changed_end;
                    continue;
                }
            }
            move_to(x, y, out);
            set_look(look, out);
            append_glyph(cell.ch, out);
            shown[x - 1] = cell;
            ++tx_;
            // Past the screen's last column the cursor waits at the terminal's margin, where
            // terminals differ, or stands right of the screen: the next move is absolute.
            if (tx_ > kColumns) tx_ = ty_ = 0;
            ++x;
        }
    }
    known_ = true;
    // A cursor in a row not shown waits at the same column of the first row shown.
    move_to(screen.cursor_x(), std::max(screen.cursor_y(), 1 - origin_.top), out);
}

} // namespace prozent
