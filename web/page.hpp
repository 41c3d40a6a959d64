// The browser page: the grid in the DOM, keys from the page's input handlers, pauses on
// the page's clock, a tone through WebAudio. The JavaScript half lives in page/.
#pragma once

#include "console/announce.hpp"
#include "console/devices.hpp"
#include "console/screen.hpp"
#include "web/page_pauses.hpp"
#include "web/reading_words.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace prozent {

class Page : public Display, public Keyboard, public Clock, public Bell {
  public:
    Page();

    void present(const Screen& screen) override;
    Key read_key() override;
    void delay(int ms) override;
    std::uint64_t tick_ms() override;
    TimeOfDay time_of_day() override;
    void ring() override;

    // After the farewell: the offer to start again below the screen, until a key or a tap.
    void offer_restart();

  private:
    // At a moment: what a screen reader is to say (at a key wait, said with the wait).
    void say(const Screen& screen, bool waiting);

    const Screen* screen_ = nullptr; // as last presented
    Grid shown_{};                   // what the page shows now
    int cursor_x_ = 1, cursor_y_ = 1;
    std::vector<std::uint32_t> changes_; // cell index and look, two words per changed cell
    ReadingWords reading_{};             // the reading form the page has (all blank at first)
    std::vector<std::uint32_t> spoken_;  // and its rows as a screen reader reads them
    TypedLine line_{};                   // the line being typed, as the page has it
    std::vector<Block> blocks_;          // the forms for rows the page has
    std::vector<std::uint32_t> words_;   // those forms as sent: rows, lengths, code points
    double first_tick_at_; // when the page showed the first screen itself (or -1), for the
                           // drill's first tick count, until it is taken
    double first_time_at_; // and for its first time of day
    PauseChain pauses_;    // the pauses' deadlines, from the first screen's paint
    Announcer announcer_;  // what a screen reader has been told
    std::u32string said_;  // told at the last moment
    char32_t last_key_ = 0;
};

} // namespace prozent
