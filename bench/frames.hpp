// A session's output cut into bursts, each with the screen it leaves behind.
//
// The program brings the terminal up to date in one write before each pause and each key
// read, so the bytes arrive in bursts with silence between them. Replaying the bursts
// through a terminal emulator of our own gives the screens the learner saw one after the
// other: their arrival times bound the pauses, and the cells that differ between
// successive screens are the changes the bytes paid for.
#pragma once

#include "pty_session.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

using pty_harness::Clock;

// One cell as the terminal shows it: character, colours (-1 the default, 0..255 an
// indexed colour, 0x1000000 | rgb otherwise) and the attributes that change its look.
struct Shown {
    char32_t ch = U' ';
    int fg = -1;
    int bg = -1;
    unsigned attrs = 0;
    bool operator==(const Shown&) const = default;
};

struct Frame {
    Clock::time_point at; // arrival of the burst's first byte
    std::size_t bytes = 0;
    int changed = 0; // cells that differ from the screen before the burst
    int columns = 0;
    std::vector<Shown> cells; // row by row

    const Shown& cell(int column, int row) const;            // 1-based
    std::string text(int column, int row, int length) const; // UTF-8
};

// Bytes that arrive less than this apart belong to one burst. The shortest pause of the
// program is 10 ms; a burst itself takes microseconds.
inline constexpr Clock::duration kBurstGap = std::chrono::milliseconds{3};

// The session's output so far, burst by burst. A burst also ends where a key was typed:
// `cuts` holds the number of chunks received before each key. The emulator keeps one
// screen: switching to and from the alternate screen changes no cell, so only what the
// program draws counts.
std::vector<Frame> replay(const pty_harness::Session& session,
                          const std::vector<std::size_t>& cuts = {},
                          Clock::duration gap = kBurstGap);

} // namespace bench
