/*
 * Works out what to say at a moment by comparing the screen's characters with those remembered
 * from the previous call and reading the rows that differ, each distinct line once. Written texts
 * are collected alongside, and a key wait takes from them the one that asks, unless words stand
 * before the input on its own row. The remembered characters, the last wait's place and the
 * collected texts carry over between calls, so each result depends on the calls before it.
 */
#include "console/announce.hpp"

#include "console/spoken.hpp"

#include <algorithm>

namespace prozent {

void add_once(std::vector<std::u32string>& lines, std::u32string line) {
    if (line.empty() || std::find(lines.begin(), lines.end(), line) != lines.end()) return;
    lines.push_back(std::move(line));
}

void Asking::saw(const std::vector<ReadText>& texts) {
    for (const ReadText& text : texts) {
        last_ = text;
        // A finished text leaves open_ alone, so an open question still wins when finished lines
        // follow it.
        if (!text.ended) open_ = text;
    }
}

std::optional<ReadText> Asking::take() {
    // Without news asks_ keeps its old value, so a second wait with nothing written names the same
    // question.
    if (news()) asks_ = open_ ? open_ : last_;
    open_.reset();
    last_.reset();
    return asks_;
}

LinePlace place_of(const Screen& screen) {
    const TypedLine& line = screen.typed_line();
    LinePlace place{line.active,
                    line.active ? line.row : screen.cursor_y(),
                    line.active ? line.column : screen.cursor_x(),
                    {}};
    std::u32string before;
    for (int x = 1; x < place.column; ++x) before += screen.at(x, place.row).ch;
    place.before = unframed(before);
    return place;
}

bool asks_again(const LinePlace& last, const LinePlace& now, char32_t last_key, bool anything_new) {
    return now == last && last_key == U'\r' && !anything_new;
}

namespace {

// The block of words that covers row `y` (1-based), or null.
const Block* block_at(const Screen& screen, int y) {
    const auto& blocks = screen.blocks();
    const auto block = std::find_if(blocks.begin(), blocks.end(),
                                    [y](const Block& b) { return b.first <= y && y <= b.last; });
    return block == blocks.end() ? nullptr : &*block;
}

} // namespace

std::u32string row_words(const Screen& screen, const ScreenReading& reading, int y) {
    if (const Block* block = block_at(screen, y)) {
        return block->first == y ? block->forms.words : std::u32string();
    }
    const RowReading& row = reading[static_cast<std::size_t>(y - 1)];
    if (row.kind != RowReading::Kind::Text) return {};
    std::u32string text;
    for (int x = row.text_from; x <= row.text_to; ++x) text += screen.at(x, y).ch;
    return spoken(text);
}

std::u32string Announcer::announce(const Screen& screen, bool waiting, char32_t last_key) {
    if (!heard_any_) {
        // Blanks instead of the initial zeros, so that empty rows do not count as changed on the
        // first call.
        for (auto& row : heard_) row.fill(U' ');
        heard_any_ = true;
    }
    asks_.saw(read_written(screen, screen.written_since(from_)));
    const ScreenReading reading = read_screen(screen);
    const LinePlace now = place_of(screen);
    // Typing in the line of the last key wait: the input's echo says what changed there.
    const bool typing = waiting && now == place_;
    std::vector<std::u32string> lines;
    for (int y = 1; y <= kRows; ++y) {
        auto& heard = heard_[static_cast<std::size_t>(y - 1)];
        int first = 1;
        while (first <= kColumns &&
               heard[static_cast<std::size_t>(first - 1)] == screen.at(first, y).ch) {
            ++first;
        }
        if (first > kColumns) continue;
        // The row is remembered even when the next line skips it; otherwise typed characters would
        // be read out at a later moment.
        for (int x = 1; x <= kColumns; ++x)
            heard[static_cast<std::size_t>(x - 1)] = screen.at(x, y).ch;
        // With the input at column 10, a first change at column 10 or beyond is skipped, while one
        // at column 9 is read with its row.
        if (typing && now.active && y == now.row && first >= now.column) continue;
        // A row of a block that changed brings the block's words (its first row may be blank).
        const Block* block = block_at(screen, y);
        // row_words gives nothing for a block's later rows, hence the direct use of its words;
        // add_once keeps them single when several of its rows changed.
        add_once(lines, block != nullptr ? block->forms.words : row_words(screen, reading, y));
    }
    if (waiting) {
        const std::optional<ReadText> asks = asks_.take();
        asking_ = spoken(now.before);
        asking_row_ = asking_.empty() ? 0 : now.row;
        if (asking_.empty() && asks) {
            std::u32string text;
            for (const Cell& cell : asks->cells) text += cell.ch;
            asking_ = spoken(text);
            asking_row_ = asks->row;
        }
        if (asking_.empty()) asking_ = U"Eingabe";
        // The drill did not take what was entered, and asks for the line once more.
        if (asks_again(place_, now, last_key, !lines.empty())) add_once(lines, asking_);
        // Replaced only now, because both `typing` and asks_again need the place of the previous
        // key wait.
        place_ = now;
    }
    return said_as_one(lines);
}

} // namespace prozent
