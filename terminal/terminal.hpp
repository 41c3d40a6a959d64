// The real terminal: raw keyboard, our own output through the renderer, pauses on the
// monotonic clock, the bell, and the care of signals, resizes and a vanished terminal.
#pragma once

#include "console/devices.hpp"
#include "terminal/keys.hpp"
#include "terminal/renderer.hpp"

#include <ctime>
#include <memory>
#include <string>
#include <termios.h>
#include <vector>

namespace prozent {

class Terminal : public Display, public Keyboard, public Clock, public Bell {
  public:
    // Takes over the terminal on stdin/stdout; nullptr (with `why` set) when there is none
    // that can show the drill.
    static std::unique_ptr<Terminal> open(std::string& why);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void present(const Screen& screen) override;
    Key read_key() override;
    void delay(int ms) override;
    std::uint64_t tick_ms() override;
    TimeOfDay time_of_day() override;
    void ring() override;

  private:
    Terminal(TerminalTraits traits, KeyDecoder decoder, std::string enter, std::string leave);
    void enter_mode();
    void leave_mode();
    // Waits until the deadline (or for input when `for_input`), handling signals meanwhile.
    // Returns true when input is ready.
    bool wait(const timespec* deadline, bool for_input);
    void handle_signal(int signo);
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
    timespec due_{};       // where the last pause ended, on the monotonic clock
    bool chained_ = false; // the next pause may continue from due_
};

} // namespace prozent
