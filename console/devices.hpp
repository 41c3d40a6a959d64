// The narrow interfaces through which the console reaches the outside world.
// The real terminal implements all four; tests use scripted and virtual ones.
#pragma once

#include <cstdint>

namespace prozent {

class Screen;

// A key as the keyboard delivers it: a character (a Unicode code point), or ch == 0 and a
// key code (PC scan code) for a key without a character.
struct Key {
    char32_t ch = 0;
    unsigned char code = 0;
    bool operator==(const Key&) const = default;
};

struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Display {
  public:
    virtual ~Display() = default;
    // Brings what the learner sees up to date with the screen model.
    virtual void present(const Screen& screen) = 0;
};

class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // Waits for the next key; keys typed earlier come first, in order.
    virtual Key read_key() = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual void delay(int ms) = 0;
    virtual std::uint64_t tick_ms() = 0; // monotonic millisecond count
    virtual TimeOfDay time_of_day() = 0;
};

class Bell {
  public:
    virtual ~Bell() = default;
    virtual void ring() = 0;
};

} // namespace prozent
