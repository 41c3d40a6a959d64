// The moments at which the drill is read to those who do not see the grid, and what is
// read then: one set of rules for the page's screen reader and the terminal's line mode.
//   moments   each key wait, each pause of more than kLongPauseMs, each bell, and forms
//             just given to a block of rows (the worked solution, followed by its animation)
//   asking    the text that asks for the key the drill waits for
//   again     the drill asks for the same line again (an entry it did not take)
//   once      a line said or printed once in a moment, not again (a staircase of one line)
#pragma once

#include "console/reading.hpp"
#include "console/screen.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace prozent {

// Pauses longer than this are moments to read what came before them.
inline constexpr int kLongPauseMs = 500;
constexpr bool is_moment(int pause_ms) {
    return pause_ms > kLongPauseMs;
}

// Adds a line unless it is empty or among the lines already.
void add_once(std::vector<std::u32string>& lines, std::u32string line);

// The text that asks for a key: the question the drill left open (a text no line end
// followed) since the last key wait, else the last text written since then; with nothing
// written since, the one that asked then.
class Asking {
  public:
    void saw(const std::vector<ReadText>& texts);
    // Whether texts came since the last key wait.
    bool news() const { return last_.has_value(); }
    // At a key wait: the text that asks.
    std::optional<ReadText> take();

  private:
    std::optional<ReadText> last_, open_, asks_;
};

// Where a line is typed: the place and the words before it on its row. A line begun at the
// same place after the same words is the same line, asked for again.
struct LinePlace {
    bool active = false;
    int row = 0, column = 0;
    std::u32string before;
    bool operator==(const LinePlace&) const = default;
};
LinePlace place_of(const Screen& screen);

// Whether the drill asks for the line of the last key wait once more: the same place, after
// Enter, with nothing new to read.
bool asks_again(const LinePlace& last, const LinePlace& now, char32_t last_key, bool anything_new);

// A row (1-based) as a screen reader reads it: its text in words, a block's words on the
// block's first row; nothing for blanks, decoration and a block's other rows.
std::u32string row_words(const Screen& screen, const ScreenReading& reading, int y);

// What a screen reader is told at each moment: the rows that changed since they were last
// told, as one text in words; the line being typed is left to its own echo.
class Announcer {
  public:
    // At a moment (`waiting` at a key wait, `last_key` the key taken before it): the text to
    // say, empty when nothing is new.
    std::u32string announce(const Screen& screen, bool waiting, char32_t last_key);
    // At a key wait, after announce: the words of the text that asks (the input's name), and
    // the row it stands on (1-based; 0 where none asks).
    const std::u32string& asking() const { return asking_; }
    int asking_row() const { return asking_row_; }

  private:
    std::array<std::array<char32_t, kColumns>, kRows> heard_{};
    bool heard_any_ = false;
    LinePlace place_;
    Asking asks_;
    std::uint64_t from_ = 0;
    std::u32string asking_;
    int asking_row_ = 0;
};

} // namespace prozent
