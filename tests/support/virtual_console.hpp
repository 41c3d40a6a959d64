// A console for tests: scripted keys that arrive at virtual times, a virtual clock
// that pauses advance at once, a bell recorder, and snapshots of what was shown.
#pragma once

#include "console/console.hpp"
#include "console/screen.hpp"
#include "console/unicode.hpp"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace prozent::testing {

class VirtualClock : public Clock {
  public:
    // The run starts at this time of day.
    explicit VirtualClock(int hour = 9, int minute = 0, int second = 0)
        : start_ms_((hour * 3600LL + minute * 60LL + second) * 1000) {}
    void delay(int ms) override { now_ += static_cast<std::uint64_t>(ms); }
    std::uint64_t tick_ms() override { return 1'000'000 + now_; }
    TimeOfDay time_of_day() override {
        const std::uint64_t ms = (start_ms_ + now_) % 86'400'000;
        return {static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
                static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
    }
    std::uint64_t now() const { return now_; }
    void advance_to(std::uint64_t t) {
        if (t > now_) now_ = t;
    }

  private:
    std::uint64_t start_ms_;
    std::uint64_t now_ = 0;
};

// Thrown when the drill waits for a key that the script does not have.
struct OutOfKeys : std::runtime_error {
    OutOfKeys() : std::runtime_error("the script has no more keys") {}
};

class ScriptedKeyboard : public Keyboard {
  public:
    explicit ScriptedKeyboard(VirtualClock& clock) : clock_(clock) {}

    // Keys become available at virtual time `at` (ms since start); by default at once.
    void key(Key k, std::uint64_t at = 0) { keys_.push_back({at, k}); }
    // Each character of UTF-8 text as one key.
    void type(std::string_view text, std::uint64_t at = 0) {
        for (char32_t ch : code_points(text)) key({ch, 0}, at);
    }
    void enter(std::uint64_t at = 0) { key({'\r', 0}, at); }
    void line(std::string_view text, std::uint64_t at = 0) {
        type(text, at);
        enter(at);
    }
    std::size_t queued() const { return keys_.size(); }
    // Asked for more keys when the script runs dry (for answers that depend on the screen).
    std::function<void(ScriptedKeyboard&)> refill;

    Key read_key() override {
        if (keys_.empty() && refill) refill(*this);
        if (keys_.empty()) throw OutOfKeys();
        clock_.advance_to(keys_.front().at);
        const Key k = keys_.front().key;
        keys_.pop_front();
        return k;
    }

  private:
    struct Timed {
        std::uint64_t at;
        Key key;
    };
    VirtualClock& clock_;
    std::deque<Timed> keys_;
};

class BellRecorder : public Bell {
  public:
    explicit BellRecorder(VirtualClock& clock) : clock_(clock) {}
    void ring() override {
        rings.push_back(clock_.now());
        if (hook) hook();
    }
    std::vector<std::uint64_t> rings;
    std::function<void()> hook; // called at each ring

  private:
    VirtualClock& clock_;
};

// Counts presents; optionally calls a hook with the screen shown.
class RecordingDisplay : public Display {
  public:
    void present(const Screen& screen) override {
        ++presents;
        if (hook) hook(screen);
    }
    std::size_t presents = 0;
    std::function<void(const Screen&)> hook;
};

// Characters as UTF-8, for readable assertions; a cell never written (0) as '?'.
inline std::string utf8(std::u32string_view text) {
    std::string out;
    for (char32_t ch : text) append_utf8(out, ch == 0 ? U'?' : ch);
    return out;
}

// UTF-8 test text as the characters it holds.
inline std::u32string chars(std::string_view text) {
    return code_points(text);
}

// Screen text from absolute column x, row y, `length` cells, as UTF-8.
inline std::string text_at(const Screen& screen, int x, int y, int length) {
    std::u32string cells;
    for (int i = 0; i < length && x + i <= kColumns; ++i) cells += screen.at(x + i, y).ch;
    return utf8(cells);
}

inline std::string row_text(const Screen& screen, int y) {
    return text_at(screen, 1, y, kColumns);
}

// What the learner saw at one moment.
struct Snapshot {
    std::uint64_t at;
    Screen screen;
};

// The task line on the screen at 11,17, of any kind: "<p> % von <G> kg sind.....",
// "<p> % von ..... kg sind <W> kg" or "..... % von <G> kg sind <W> kg"; p and G, and the
// kind by what is sought (1: W, 2: G, 3: p).
struct TaskOnScreen {
    int p = 0, g = 0;
    int kind = 1;
};
inline TaskOnScreen task_on_screen(const Screen& screen) {
    const std::string line = text_at(screen, 11, 17, 40);
    TaskOnScreen t;
    int whole = 0, hundredths = 0;
    if (std::sscanf(line.c_str(), "%d %% von %d kg", &t.p, &t.g) == 2) return t;
    if (std::sscanf(line.c_str(), "%d %% von ..... kg sind %d.%d", &t.p, &whole, &hundredths) ==
        3) {
        t.kind = 2;
        t.g = (whole * 100 + hundredths) / t.p;
    } else if (std::sscanf(line.c_str(), "..... %% von %d kg sind %d.%d", &t.g, &whole,
                           &hundredths) == 3) {
        t.kind = 3;
        t.p = (whole * 100 + hundredths) / t.g;
    }
    return t;
}

// The exact answer of that task as the learner would type it: W with two decimals, or the
// whole G or p.
inline std::string right_answer(const Screen& screen) {
    const TaskOnScreen t = task_on_screen(screen);
    if (t.kind == 2) return std::to_string(t.g);
    if (t.kind == 3) return std::to_string(t.p);
    const int n = t.p * t.g;
    return std::to_string(n / 100) + "." + std::to_string(n % 100 / 10) + std::to_string(n % 10);
}

struct VirtualConsole {
    explicit VirtualConsole(int hour = 9, int minute = 0, int second = 0)
        : clock(hour, minute, second) {}
    VirtualClock clock;
    ScriptedKeyboard keys{clock};
    BellRecorder bell{clock};
    RecordingDisplay display;
    Console con{display, keys, clock, bell};

    const Screen& screen() const { return con.screen(); }
    std::string text(int x, int y, int length) const { return text_at(screen(), x, y, length); }
    const Cell& cell(int x, int y) const { return screen().at(x, y); }

    // Keeps a copy of every screen shown, with its virtual time.
    std::vector<Snapshot> snapshots;
    void record() {
        display.hook = [this](const Screen& s) { snapshots.push_back({clock.now(), s}); };
    }
};

} // namespace prozent::testing
