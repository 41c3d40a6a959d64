#include "web/page.hpp"

#include "web/look.hpp"
#include "web/reading_words.hpp"

#include <emscripten.h>

// The JavaScript side of each call is the object `page`: the exports of page/main.js,
// which page/bridge.js makes.
// clang-format off
EM_JS(void, prozent_paint, (const std::uint32_t* changes, int count, int x, int y), {
    page.paint(HEAPU32.subarray(changes >> 2, (changes >> 2) + 2 * count), x, y);
});
// The screen's reading form (reading_words.hpp), ahead of the cells it reads: whenever it
// changed. The view holds only during the call.
EM_JS(void, prozent_read, (const std::uint32_t* words), {
    page.read(HEAPU32.subarray(words >> 2, (words >> 2) + 25));
});
// The forms for the rows a screen reader should hear as one and a narrow screen shows as
// they stand (see Screen::describe). The view holds only during the call: the page copies
// what it keeps.
EM_JS(void, prozent_spoken, (const std::uint32_t* words, int count), {
    if (page.spoken) page.spoken(HEAPU32.subarray(words >> 2, (words >> 2) + count));
});
EM_JS(int, prozent_take_key, (), {
    return page.takeKey();
});
EM_ASYNC_JS(int, prozent_wait_key, (), {
    return await page.waitKey();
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
    const ReadingWords reading = reading_words(screen);
    const bool read = reading != reading_;
    if (read) {
        reading_ = reading;
        prozent_read(reading_.data());
    }
    const int x = screen.cursor_x();
    const int y = screen.cursor_y();
    if (!changes_.empty() || read || x != cursor_x_ || y != cursor_y_) {
        cursor_x_ = x;
        cursor_y_ = y;
        prozent_paint(changes_.data(), static_cast<int>(changes_.size() / 2), x, y);
    }
    // The forms after the cells they stand for; all of them whenever any differ, none as
    // an empty list. Per block: first row, last row, the words' length and code points,
    // the number of narrow lines, then each line's length and code points.
    if (screen.blocks() == blocks_) return;
    blocks_ = screen.blocks();
    words_.clear();
    for (const Block& block : blocks_) {
        const std::u32string& text = block.forms.words;
        words_.push_back(static_cast<std::uint32_t>(block.first));
        words_.push_back(static_cast<std::uint32_t>(block.last));
        words_.push_back(static_cast<std::uint32_t>(text.size()));
        words_.insert(words_.end(), text.begin(), text.end());
        words_.push_back(static_cast<std::uint32_t>(block.forms.narrow.size()));
        for (const std::u32string& line : block.forms.narrow) {
            words_.push_back(static_cast<std::uint32_t>(line.size()));
            words_.insert(words_.end(), line.begin(), line.end());
        }
    }
    prozent_spoken(words_.data(), static_cast<int>(words_.size()));
}

Key Page::read_key() {
    pauses_.broken(); // waiting for a key is no pause
    // A character's code point, or a key code << 21 for a key without one.
    int key = prozent_take_key();
    if (key < 0) key = prozent_wait_key();
    const auto bits = static_cast<std::uint32_t>(key);
    return {static_cast<char32_t>(bits & 0x1FFFFFU), static_cast<unsigned char>(bits >> 21)};
}

// While the title runs, the browser may tell only late when its first screen was seen, and
// the page measures how long a step takes to show.
void Page::delay(int ms) {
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

void Page::ring() {
    prozent_ring();
}

void Page::offer_restart() {
    pauses_.broken();
    prozent_offer_restart();
}

} // namespace prozent
