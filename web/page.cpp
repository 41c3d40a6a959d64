#include "web/page.hpp"

#include "console/text.hpp"
#include "web/look.hpp"
#include "web/reading_words.hpp"
#include "web/wire_forms.hpp"

#include <emscripten.h>

// The JavaScript side of each call is the object `page`: the exports of page/main.js,
// which page/bridge.js makes.
// clang-format off
EM_JS(void, prozent_paint, (const std::uint32_t* changes, int count, int x, int y), {
    page.paint(HEAPU32.subarray(changes >> 2, (changes >> 2) + 2 * count), x, y);
});
// The screen's reading form (reading_words.hpp), ahead of the cells it reads: whenever it
// changed, with each row as a screen reader reads it. The views hold only during the call.
EM_JS(void, prozent_read, (const std::uint32_t* words, const std::uint32_t* spoken, int count), {
    page.read(HEAPU32.subarray(words >> 2, (words >> 2) + 25),
              HEAPU32.subarray(spoken >> 2, (spoken >> 2) + count));
});
// The forms of blocks of rows (see Screen::describe) that a narrow screen shows as they
// stand. The view holds only during the call: the page copies what it keeps.
EM_JS(void, prozent_blocks, (const std::uint32_t* words, int count), {
    if (page.blocks) page.blocks(HEAPU32.subarray(words >> 2, (words >> 2) + count));
});
// The line being typed (Screen::typed_line): whether it is, where (1-based), its characters
// and the most a line takes.
EM_JS(void, prozent_line, (int active, int row, int column, const char32_t* text, int length,
                           int limit), {
    page.line(active !== 0, row, column,
              String.fromCodePoint(...HEAPU32.subarray(text >> 2, (text >> 2) + length)), limit);
});
// What a screen reader is to say now (console/announce.hpp).
EM_JS(void, prozent_say, (const char32_t* text, int length), {
    page.say(String.fromCodePoint(...HEAPU32.subarray(text >> 2, (text >> 2) + length)));
});
EM_JS(int, prozent_take_key, (), {
    return page.takeKey();
});
// Waits for a key: `said`, what a screen reader is to say now, `asks`, the words of the text
// that asks for the key, and the row it stands on (1-based; 0 where none).
EM_ASYNC_JS(int, prozent_wait_key, (const char32_t* said, int said_length, const char32_t* asks,
                                    int asks_length, int asks_row), {
    return await page.waitKey(String.fromCodePoint(...HEAPU32.subarray(said >> 2, (said >> 2) + said_length)),
                              String.fromCodePoint(...HEAPU32.subarray(asks >> 2, (asks >> 2) + asks_length)),
                              asks_row);
});
EM_ASYNC_JS(void, prozent_sleep_until, (double deadline), {
    await page.sleepUntil(deadline);
});
// How long what the drill draws now takes to show, in ms (page/lead.js).
EM_JS(double, prozent_lead, (), {
    return page.lead();
});
EM_JS(void, prozent_ring, (), {
    page.ring();
});
EM_JS(double, prozent_shown_at, (), {
    return page.shownAt();
});
EM_JS(int, prozent_hundredths_of_day, (double at), {
    return page.hundredthsOfDay(at);
});
EM_ASYNC_JS(void, prozent_offer_restart, (), {
    await page.offerRestart();
});
// clang-format on

namespace prozent {

Page::Page()
    : first_tick_at_(prozent_shown_at()), first_time_at_(first_tick_at_),
      pauses_(kPagePauses, first_tick_at_) {
    changes_.reserve(2 * kColumns * kRows);
    // What the page shows before the drill's first screen is not the drill's to know: the
    // first screen is sent whole.
    constexpr Cell kUnknown{.ch = 0x110000};
    for (auto& row : shown_) row.fill(kUnknown);
}

void Page::present(const Screen& screen) {
    screen_ = &screen;
    changes_.clear();
    const Grid& grid = screen.grid();
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            const Cell& cell = grid[y][x];
            if (cell == shown_[y][x]) continue;
            shown_[y][x] = cell;
            changes_.push_back(static_cast<std::uint32_t>(y * kColumns + x));
            changes_.push_back(look(cell));
        }
    }
    // The reading form before the cells, so that the rows are drawn with it.
    const ScreenReading form = read_screen(screen);
    const ReadingWords reading = reading_words(form);
    std::vector<std::uint32_t> spoken = spoken_rows(screen, form);
    const bool read = reading != reading_ || spoken != spoken_;
    if (read) {
        reading_ = reading;
        spoken_ = std::move(spoken);
        prozent_read(reading_.data(), spoken_.data(), static_cast<int>(spoken_.size()));
    }
    const TypedLine& line = screen.typed_line();
    if (!(line == line_)) {
        line_ = line;
        prozent_line(line.active ? 1 : 0, line.row, line.column, line.text.data(),
                     static_cast<int>(line.text.size()), static_cast<int>(kLineLength));
    }
    const int x = screen.cursor_x();
    const int y = screen.cursor_y();
    if (!changes_.empty() || read || x != cursor_x_ || y != cursor_y_) {
        cursor_x_ = x;
        cursor_y_ = y;
        prozent_paint(changes_.data(), static_cast<int>(changes_.size() / 2), x, y);
    }
    // The forms after the cells they stand for (wire_forms.hpp); all of them whenever any
    // differ, none as an empty list.
    if (screen.blocks() == blocks_) return;
    blocks_ = screen.blocks();
    words_ = blocks_wire(screen);
    prozent_blocks(words_.data(), static_cast<int>(words_.size()));
    // Words given to a block are said at once, whatever the pause after them (a worked
    // solution is followed by its animation).
    if (!blocks_.empty()) say(screen, false);
}

void Page::say(const Screen& screen, bool waiting) {
    said_ = announcer_.announce(screen, waiting, last_key_);
    if (!waiting) prozent_say(said_.data(), static_cast<int>(said_.size()));
}

Key Page::read_key() {
    pauses_.broken();             // waiting for a key is no pause
    int key = prozent_take_key(); // (wire_forms.hpp)
    if (key < 0) {
        // Keys typed ahead are taken without a word; the wait is a moment to say what is new.
        if (screen_ != nullptr) say(*screen_, true);
        const std::u32string& asks = announcer_.asking();
        key = prozent_wait_key(said_.data(), static_cast<int>(said_.size()), asks.data(),
                               static_cast<int>(asks.size()), announcer_.asking_row());
    }
    const Key taken = key_of(static_cast<std::uint32_t>(key));
    last_key_ = taken.ch;
    return taken;
}

// While the title runs, the browser may tell only late when its first screen was seen, and
// the page measures how long a step takes to show.
void Page::delay(int ms) {
    if (is_moment(ms) && screen_ != nullptr) say(*screen_, false);
    double lead = 0;
    if (pauses_.from_paint()) {
        pauses_.seen(prozent_shown_at());
        lead = prozent_lead();
    }
    prozent_sleep_until(pauses_.due(ms, emscripten_get_now(), lead));
    pauses_.woke(emscripten_get_now());
}

// The drill's clock starts when the learner saw its first screen: its first tick count and
// its first time of day are those of that moment, however long the page took to start it.
std::uint64_t Page::tick_ms() {
    const double at = first_tick_at_ >= 0 ? first_tick_at_ : emscripten_get_now();
    first_tick_at_ = -1;
    return static_cast<std::uint64_t>(at);
}

TimeOfDay Page::time_of_day() {
    const int h = prozent_hundredths_of_day(first_time_at_);
    first_time_at_ = -1;
    return {h / 360000, h / 6000 % 60, h / 100 % 60, h % 100};
}

// A bell is a moment to say what is new (the farewell's tones follow its last line).
void Page::ring() {
    if (screen_ != nullptr) say(*screen_, false);
    prozent_ring();
}

void Page::offer_restart() {
    pauses_.broken();
    prozent_offer_restart();
}

} // namespace prozent
