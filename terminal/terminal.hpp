// The real terminal: raw keyboard, our own output through the renderer, pauses on the
// monotonic clock, the bell, and the care of signals, resizes and a vanished terminal.
// In line mode the output is a transcript of lines (terminal/lines.hpp) instead.
#pragma once

#include "console/devices.hpp"
#include "terminal/arguments.hpp"
#include "terminal/keys.hpp"
#include "terminal/lines.hpp"
#include "terminal/mode.hpp"
#include "terminal/renderer.hpp"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <termios.h>
#include <vector>

namespace prozent {

class Terminal : public Display, public Keyboard, public Clock, public Bell, public LineOutput {
  public:
    // Takes over the terminal on stdin/stdout; nullptr (with `why` set) when there is none.
    // Shows the drill as decide_mode says, given the learner's `choices`.
    static std::unique_ptr<Terminal> open(std::string& why, const Choices& choices);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void present(const Screen& screen) override;
    Key read_key() override;
    void delay(int ms) override;
    std::uint64_t tick_ms() override;
    TimeOfDay time_of_day() override;
    void ring() override;

    // Line mode: its first line (which mode, why, how to get the other), its colours and
    // characters, and where the lines go.
    bool in_lines() const { return !mode_line_.empty(); }
    const std::u32string& mode_line() const { return mode_line_; }
    LineTraits line_traits() const { return line_traits_; }
    void write(std::string_view bytes) override;
    int width() override;
    // Called when the terminal is ours again after a stop, in line mode.
    void on_continue(std::function<void()> again) { again_ = std::move(again); }

  private:
    Terminal(TerminalTraits traits, KeyDecoder decoder, std::string enter, std::string leave);
    void enter_mode();
    void leave_mode();
    // Waits until the deadline (or for input when `for_input`), handling signals meanwhile.
    // Returns true when input is ready.
    bool wait(const timespec* deadline, bool for_input);
    void handle_signal(int signo);
    void continued_here();
    // Places the screen for the terminal's size, or shows the notice when it is too small.
    // Without `force_redraw` the terminal must have been cleared just before.
    void check_size(bool force_redraw);
    void redraw();
    void show_notice();
    void send(const std::string& bytes);
    [[noreturn]] void gone();

    Renderer renderer_;
    KeyDecoder decoder_;
    std::string enter_; // alternate screen and the like
    std::string leave_;
    termios saved_{};
    std::vector<int> handled_; // the signals we caught, given back at the end
    bool active_ = false;
    bool too_small_ = false;
    const Screen* last_ = nullptr;
    std::string out_;
    timespec due_{};           // where the last pause ended, on the monotonic clock
    bool chained_ = false;     // the next pause may continue from due_
    std::u32string mode_line_; // empty: the whole screen
    LineTraits line_traits_{};
    int columns_ = 0;           // the terminal's width, 0 when unknown
    bool at_line_start_ = true; // the last line written was ended
    std::function<void()> again_;
};

} // namespace prozent
