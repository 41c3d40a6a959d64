#include "console/text.hpp"

#include <array>

namespace prozent {

namespace {

// The shared editing loop of both forms of READLN.
// In a window of one row the echo wraps back over the line's own start, so taking back
// cannot just blank the cell before the cursor: Backspace and Escape put the row back as
// it was when the line began and type what is left of the line again, and the row shows
// exactly what typing that afresh shows. Taller windows take back cell by cell, up over
// a wrap.
template <class Keep> void read_line(Console& con, Keep keep) {
    std::array<char32_t, kLineLength> line{};
    std::size_t length = 0;
    const bool one_row = con.screen().window().height() == 1;
    const Screen::RowMark start = con.mark_row();
    con.begin_line();
    auto retype = [&] {
        con.back_to(start);
        for (std::size_t i = 0; i < length; ++i) con.put(line[i]);
    };
    auto take_back = [&] {
        --length;
        if (one_row) {
            retype();
        } else {
            con.rub_out();
        }
    };
    while (true) {
        con.set_line({line.data(), length});
        const char32_t key = con.READKEY();
        if (key == 0) {
            con.READKEY(); // the code of a key without a character: no editing key of ours
            continue;
        }
        if (key == '\r') break;
        if (key == '\b') {
            if (length > 0) take_back();
            continue;
        }
        if (key == 27) {
            if (one_row) {
                length = 0;
                con.back_to(start);
            }
            for (; length > 0; --length) con.rub_out();
            continue;
        }
        // A mark typed after a letter (as an input method may send e and U+0308 for ë)
        // joins it where Unicode has the pair as one character.
        if (length > 0) {
            const char32_t joined = composed(line[length - 1], key);
            if (joined != 0 && cell_width(joined) == 1) {
                take_back();
                line[length++] = joined;
                con.put(joined);
                continue;
            }
        }
        // Controls, other marks that would combine with the cell before and characters two
        // cells wide have no place in a line of one character per cell.
        if (cell_width(key) != 1) continue;
        if (length == line.size()) continue;
        line[length++] = key;
        con.put(key);
    }
    con.set_line({line.data(), length});
    con.end_line();
    con.line_end();
    keep(std::u32string_view(line.data(), length));
}

} // namespace

void READLN(Console& con, ShortString& line) {
    read_line(con, [&](std::u32string_view text) { line.assign(text); });
}

void READLN(Console& con) {
    read_line(con, [](std::u32string_view) {});
}

} // namespace prozent
