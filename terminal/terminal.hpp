// The real terminal: raw keys (terminal/tty.hpp), the whole screen through the renderer
// (terminal/full_screen.hpp) or a transcript of lines (terminal/lines.hpp), pauses on the
// monotonic clock, the bell; after a stop, a resize or a signal to end, what is shown is
// cared for here.
#pragma once

#include "console/devices.hpp"
#include "console/pause_chain.hpp"
#include "terminal/arguments.hpp"
#include "terminal/full_screen.hpp"
#include "terminal/keys.hpp"
#include "terminal/lines.hpp"
#include "terminal/resume.hpp"
#include "terminal/tty.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace prozent {

// The terminal's pauses: the drawing of a step takes well under 20 ms, and a wake comes on
// time, so a chain keeps its deadlines.
inline constexpr PauseRules kTerminalPauses{.chain_slack_ms = 20};

class Terminal : public Display,
                 public Keyboard,
                 public Clock,
                 public Bell,
                 public LineOutput,
                 public Resumable {
  public:
    // Takes over the terminal on stdin/stdout; nullptr (with `why` set) when there is none.
    // Shows the drill as decide_mode says, given the learner's `choices`.
    static std::unique_ptr<Terminal> open(std::string& why, const Choices& choices);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void present(const Screen& screen) override;
    // In line mode kResumed, should the terminal be ours again after a stop meanwhile.
    Key read_key() override;
    void delay(int ms) override;
    std::uint64_t tick_ms() override;
    TimeOfDay time_of_day() override;
    void ring() override;

    // Line mode: its first line (which mode, why, how to get the other), its colours and
    // characters, and where the lines go.
    bool in_lines() const { return !screen_.has_value(); }
    const std::u32string& mode_line() const { return mode_line_; }
    LineTraits line_traits() const { return line_traits_; }
    void write(std::string_view bytes) override;
    int width() override;
    std::uint64_t resumed() const override { return resumed_; }

  private:
    enum class Woke { Input, Deadline, Resumed };
    Terminal(std::unique_ptr<Tty> tty, KeyDecoder decoder);
    void enter_mode();
    void leave_mode();
    // Until the deadline (or input, `for_input`), caring for signals meanwhile; in line
    // mode back at once when the terminal is ours again after a stop.
    Woke wait(const double* deadline, bool for_input);
    void handle_signal(int signo);
    void continued_here();

    std::unique_ptr<Tty> tty_;
    KeyDecoder decoder_;
    PauseChain pauses_{kTerminalPauses};
    std::optional<FullScreen> screen_; // none: lines
    std::u32string mode_line_;
    LineTraits line_traits_{};
    int columns_ = 0;           // the terminal's width, 0 when unknown
    bool at_line_start_ = true; // the last line written was ended
    std::uint64_t resumed_ = 0; // in line mode: how often the terminal was ours again
};

} // namespace prozent
