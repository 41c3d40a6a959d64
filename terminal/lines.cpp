/*
 * Shows a screen as running lines of output instead of a repainted picture. LineDevices keeps the
 * screen last presented and, before a key read, a bell or some delays, has LinePrinter turn what
 * was written since the last print into text, which send() writes out. LinePrinter keeps the
 * column, the colours in force and the one open line being answered. At a key wait it parts
 * finished lines from the prompt, after which the answer is echoed.
 */
#include "terminal/lines.hpp"

#include "console/unicode.hpp"
#include "terminal/wrap.hpp"

#include <algorithm>

namespace prozent {

LinePrinter::LinePrinter(LineTraits traits, int width)
    : traits_(traits), colours_(traits.depth, traits.palette), width_(kUnknownWidth) {
    set_width(width);
}

void LinePrinter::set_width(int columns) {
    width_ = columns > 0 ? columns : kUnknownWidth;
}

void LinePrinter::plain(std::string& out) {
    if (coloured_) out += "\x1b[0m";
    coloured_ = false;
}

void LinePrinter::put(const Cell& cell, std::string& out) {
    // A full line is broken only when one more cell comes, so text that just fills the width
    // leaves no empty line after it.
    if (column_ >= width_) line_end(out);
    const Look want = plain_ ? Look{} : colours_.look(cell);
    if (coloured_ ? want != look_ : want != Look{}) {
        colours_.change(coloured_ ? std::optional<Look>(look_) : std::nullopt, want, out);
        look_ = want;
        coloured_ = true;
    }
    append_glyph(cell.ch, traits_.encode, out);
    ++column_;
}

void LinePrinter::line_end(std::string& out) {
    // Colours are reset before the newline, so that no background runs into the next line.
    plain(out);
    out += '\n';
    column_ = 0;
    // Backspace cannot reach cells on a finished line, so the count of those within reach starts
    // again.
    echo_here_ = 0;
}

// Ends the line being answered, or a line of our own left standing.
void LinePrinter::close(std::string& out) {
    if (column_ > 0) line_end(out);
    // prompt_ stays, since print() may open the same line again.
    open_ = false;
}

void LinePrinter::say(std::u32string_view text, std::string& out) {
    close(out);
    plain_ = true;
    std::vector<Cell> cells;
    for (const char32_t ch : text) cells.push_back({ch});
    wrapped(cells, out);
    plain_ = false;
    line_end(out);
}

// Word by word into the width; a word wider than that cut where the line is full.
void LinePrinter::wrapped(const std::vector<Cell>& cells, std::string& out) {
    std::u32string text;
    for (const Cell& cell : cells) text += cell.ch;
    // Counted from column_, as the line may be begun already. The spans index cells directly,
    // because text has one character per cell.
    const std::vector<LineSpan> lines = wrap_lines(text, width_, column_);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (n > 0) line_end(out);
        for (std::size_t i = lines[n].begin; i < lines[n].end; ++i) put(cells[i], out);
    }
}

bool LinePrinter::block_came(const Screen& screen) const {
    std::uint64_t from = from_;
    const std::vector<Written> written = screen.written_since(from);
    return std::any_of(written.begin(), written.end(),
                       [](const Written& w) { return w.kind == Written::Kind::Block; });
}

void LinePrinter::open(const std::vector<Cell>& prompt, int row, std::uint64_t serial,
                       std::string& out) {
    prompt_ = prompt;
    answer_row_ = row;
    serial_ = serial;
    open_ = true;
    echo_.clear();
    wrapped(prompt_, out);
    if (!prompt_.empty() && column_ < width_) {
        plain(out);
        out += ' ';
        ++column_;
    }
    echo_here_ = 0;
}

// The count may exceed neither echo_here_ nor echo_.size(); both callers see to that. The reset
// before each blank keeps it free of a background colour.
void LinePrinter::take_back(std::size_t cells, std::string& out) {
    for (std::size_t i = 0; i < cells; ++i) {
        plain(out);
        out += "\b \b";
        --column_;
        --echo_here_;
    }
    echo_.resize(echo_.size() - cells);
}

// Brings the echo shown up to the line as it is now: taken back with backspace, space,
// backspace where it stands on the current line, else typed afresh after the prompt on a
// new line (and so after Escape).
void LinePrinter::echo(const std::vector<Cell>& now, std::string& out) {
    // Only characters are compared, not looks. With 125 shown and 13 wanted, same is 1 and back is
    // 2: two cells are taken back and the 3 is put.
    const auto differ = std::mismatch(echo_.begin(), echo_.end(), now.begin(), now.end(),
                                      [](const Cell& a, const Cell& b) { return a.ch == b.ch; });
    auto same = static_cast<std::size_t>(differ.first - echo_.begin());
    const std::size_t back = echo_.size() - same;
    // At the full width terminals commonly hold the cursor in the last column until the next
    // character, so a backspace would start one cell off.
    if (back > 0 && (last_key_ == 27 || back > echo_here_ || column_ >= width_)) {
        const int row = answer_row_;
        const std::uint64_t serial = serial_;
        close(out);
        open(prompt_, row, serial, out);
        same = 0;
    } else {
        take_back(back, out);
    }
    for (std::size_t i = same; i < now.size(); ++i) {
        if (column_ >= width_) line_end(out);
        put(now[i], out);
        echo_.push_back(now[i]);
        ++echo_here_;
    }
}

namespace {

// The line being typed as cells.
std::vector<Cell> cells_of(const TypedLine& line) {
    std::vector<Cell> cells;
    for (const char32_t ch : line.text) {
        Cell cell = line.look;
        cell.ch = ch;
        cells.push_back(cell);
    }
    return cells;
}

} // namespace

void LinePrinter::print(const Screen& screen, bool key_wait, std::string& out) {
    const TypedLine& line = screen.typed_line();
    // Done first, while the line is still open: text found below may close it.
    if (open_ && serial_ != 0 && line.serial == serial_) echo(cells_of(line), out);
    std::vector<ReadText> texts = read_written(screen, screen.written_since(from_));
    asks_.saw(texts);
    const int row = line.active ? line.row : screen.cursor_y();
    // Serial 0 stands for a key awaited on its own, with no line being typed.
    const std::uint64_t serial = line.active ? line.serial : 0;
    std::vector<Cell> prompt;
    if (key_wait) {
        // Texts on the awaited row are joined into the prompt, then removed from texts, or they
        // would be printed twice.
        for (const ReadText& text : texts) {
            if (text.row != row) continue;
            if (!prompt.empty()) prompt.push_back(Cell{U' '});
            prompt.insert(prompt.end(), text.cells.begin(), text.cells.end());
        }
        std::erase_if(texts, [row](const ReadText& text) { return text.row == row; });
        // Nothing on that row: the text that asks. Written last, it comes once, as the line
        // being answered.
        const bool fresh = asks_.news();
        const std::optional<ReadText> asks = asks_.take();
        if (prompt.empty() && fresh && asks) {
            prompt = asks->cells;
            if (!texts.empty() && texts.back() == *asks) texts.pop_back();
        }
    }
    if (!texts.empty() || !prompt.empty()) close(out);
    for (const ReadText& text : texts) {
        wrapped(text.cells, out);
        line_end(out);
    }
    if (!key_wait) return;
    const LinePlace place = place_of(screen);
    // Compared with the place at the last key wait; prints without one have returned above and
    // leave place_ alone.
    const bool asked_again = asks_again(place_, place, last_key_, false);
    place_ = place;
    if (!prompt.empty()) {
        open(prompt, row, serial, out);
    } else if (!open_) {
        // Asked for the same line again (a refused entry): its prompt on a new line.
        open(asked_again ? prompt_ : std::vector<Cell>{}, row, serial, out);
    } else if (serial == 0) {
        // A key read on its own asked for again: the one echoed goes.
        take_back(std::min(echo_.size(), echo_here_), out);
    } else {
        serial_ = serial; // the line typed into the one being answered
    }
}

void LinePrinter::typed(const Screen& screen, const Key& key, std::string& out) {
    last_key_ = key.ch;
    if (!open_) return;
    const bool typing = screen.typed_line().active;
    // Other keys of a typed line are not echoed here: the next print() reads them off the screen.
    // A key awaited on its own is in no typed line, so it is echoed at once.
    if (key.ch == U'\r' && typing) {
        close(out);
    } else if (!typing && serial_ == 0 && cell_width(key.ch) == 1) {
        std::vector<Cell> now = echo_;
        now.push_back(Cell{key.ch});
        echo(now, out);
    }
}

void LinePrinter::end(std::string& out) {
    close(out);
    plain(out);
}

void LinePrinter::again(std::string& out) {
    // Takes the terminal to stand at the start of a line in default colours, so the state is reset
    // without output before the open line is shown anew.
    column_ = 0;
    echo_here_ = 0;
    coloured_ = false;
    if (!open_) return;
    const std::vector<Cell> so_far = echo_;
    open(prompt_, answer_row_, serial_, out);
    echo(so_far, out);
}

LineDevices::LineDevices(LineTraits traits, Keyboard& keys, Clock& clock, Bell& bell,
                         LineOutput& output)
    : printer_(traits, output.width()), keys_(keys), clock_(clock), bell_(bell), output_(output) {}

void LineDevices::send() {
    if (!out_.empty()) output_.write(out_);
    out_.clear();
}

void LineDevices::say(std::u32string_view text) {
    printer_.set_width(output_.width());
    printer_.say(text, out_);
    send();
}

void LineDevices::print(bool key_wait) {
    if (screen_ == nullptr) return;
    printer_.set_width(output_.width());
    printer_.print(*screen_, key_wait, out_);
    send();
}

void LineDevices::present(const Screen& screen) {
    // Only the address is kept, so the screen must stay alive for the later calls that print from
    // it.
    screen_ = &screen;
    if (printer_.block_came(screen)) print(false);
}

Key LineDevices::read_key() {
    // This also sends, so the prompt is on the terminal before the read blocks.
    print(true);
    const Key key = keys_.read_key();
    if (screen_ != nullptr) printer_.typed(*screen_, key, out_);
    send();
    return key;
}

void LineDevices::delay(int ms) {
    // After a delay that is_moment turns down, what was written still waits for a later print.
    if (is_moment(ms)) print(false);
    clock_.delay(ms);
}

void LineDevices::ring() {
    print(false);
    bell_.ring();
}

void LineDevices::finish() {
    print(false);
    printer_.end(out_);
    send();
}

void LineDevices::again() {
    printer_.set_width(output_.width());
    printer_.again(out_);
    send();
}

} // namespace prozent
