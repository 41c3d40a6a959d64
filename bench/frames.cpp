/*
 * Replays a recorded session through a libvterm screen and pictures the grid after each burst of
 * output. replay feeds the recorded chunks to the emulator in order of arrival, and its snapshot
 * step turns each emulator cell into a Shown by way of colour_code and attr_bits. Comparing a
 * picture with the one before gives the number of changed cells. The accessors of Frame read the
 * stored grid afterwards, without the emulator.
 */
#include "frames.hpp"

#include <memory>
#include <vterm.h>

namespace bench {

namespace {

// The default is tested first because libvterm marks it with a flag beside the colour's own value.
// Bit 24 keeps RGB apart from the palette: black is 0x1000000, not index 0.
int colour_code(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return 0x1000000 | (colour.rgb.red << 16) | (colour.rgb.green << 8) | colour.rgb.blue;
}

unsigned attr_bits(const VTermScreenCellAttrs& a) {
    return a.bold | a.underline << 1 | a.italic << 3 | a.blink << 4 | a.reverse << 5 |
           a.strike << 6;
}

struct VTermDeleter {
    void operator()(VTerm* vt) const { vterm_free(vt); }
};

} // namespace

// Both coordinates must lie on the screen, as the index is not checked: with 80 columns, column 3
// of row 2 is cell 82.
const Shown& Frame::cell(int column, int row) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
}

std::string Frame::text(int column, int row, int length) const {
    std::string out;
    for (int i = 0; i < length && column + i <= columns; ++i) {
        pty_harness::CellView view;
        view.ch = cell(column + i, row).ch;
        out += view.utf8();
    }
    return out;
}

std::vector<Frame> replay(const pty_harness::Session& session, const std::vector<std::size_t>& cuts,
                          Clock::duration gap) {
    const int columns = session.columns();
    const int rows = session.rows();
    std::unique_ptr<VTerm, VTermDeleter> vt(vterm_new(rows, columns));
    vterm_set_utf8(vt.get(), 1);
    VTermScreen* screen = vterm_obtain_screen(vt.get());
    vterm_screen_reset(screen, 1);

    auto snapshot = [&](Frame& frame) {
        frame.columns = columns;
        frame.cells.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                VTermScreenCell c{};
                vterm_screen_get_cell(screen, VTermPos{row, column}, &c);
                Shown& s = frame.cells[(static_cast<std::size_t>(row) * columns) + column];
                // Zero marks an empty cell and -1 the right half of a wide character; both count
                // as a space.
                s.ch = c.chars[0] == 0 || c.chars[0] == static_cast<std::uint32_t>(-1)
                           ? U' '
                           : static_cast<char32_t>(c.chars[0]);
                s.fg = colour_code(c.fg, true);
                s.bg = colour_code(c.bg, false);
                s.attrs = attr_bits(c.attrs);
            }
        }
    };

    Frame before;
    snapshot(before);
    std::vector<Frame> frames;
    const std::string& output = session.output();
    std::size_t offset = 0;
    const auto& chunks = session.received();
    for (std::size_t i = 0; i < chunks.size();) {
        Frame frame;
        frame.at = chunks[i].when;
        Clock::time_point last = frame.at;
        // Runs at least once, so a cut at the chunk that starts a burst makes no empty frame. The
        // gap counts between neighbours: with 3 ms, arrivals at 0, 2 and 4 ms are one burst, and 8
        // ms opens the next.
        do {
            vterm_input_write(vt.get(), output.data() + offset, chunks[i].bytes);
            offset += chunks[i].bytes;
            frame.bytes += chunks[i].bytes;
            last = chunks[i].when;
            ++i;
        } while (i < chunks.size() && chunks[i].when - last < gap &&
                 std::find(cuts.begin(), cuts.end(), i) == cuts.end());
        snapshot(frame);
        for (std::size_t k = 0; k < frame.cells.size(); ++k) {
            if (!(frame.cells[k] == before.cells[k])) ++frame.changed;
        }
        before = frame;
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace bench
