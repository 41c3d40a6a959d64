// The terminal device on stdin and stdout: raw mode, the signals a terminal program must
// care for, waiting for input or a deadline, reading and writing bytes. It draws nothing
// and decides nothing about what is shown: a signal is told to whoever waits, who draws.
#pragma once

#include <csignal>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <termios.h>
#include <vector>

namespace prozent {

// The terminal's size in cells; 0 where it tells none.
struct TtySize {
    int width = 0;
    int height = 0;
};

class Tty {
  public:
    // Takes the terminal's settings and its signals (those whoever started us set aside
    // stay ignored); nullptr when the signal pipe cannot be made.
    static std::unique_ptr<Tty> open();
    ~Tty(); // the signals given back
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    // Raw keys from now on; with `lines_out` the output's lines end as lines do, whatever
    // the terminal was set to. Keys typed meanwhile stay queued.
    void take(bool lines_out);
    // The terminal's own settings again, after `last` (what restores its screen) is written.
    void give_back(std::string_view last);
    bool taken() const { return taken_; }

    // What ended a wait.
    struct Woken {
        enum class By { Input, Deadline, Signal } by = By::Deadline;
        int signo = 0;
    };
    // Until `deadline` (monotonic_ms; none: no end) or, `for_input`, until input is ready,
    // or until a signal came (one at a time, in order).
    Woken wait(const double* deadline, bool for_input);
    // Reads what input is ready into `bytes`: how many came (0 after an interruption).
    std::size_t read(char* bytes, std::size_t size);
    void write(std::string_view bytes);
    // nullopt when the terminal does not answer.
    static std::optional<TtySize> size();

    // SIGTSTP: stops here until the shell continues us; false when nobody will (an
    // orphaned process group is not stopped, and the terminal is ours again at once).
    static bool stop_here();
    // SIGINT, SIGQUIT, SIGTERM, SIGHUP: ends as the signal ends a program.
    [[noreturn]] static void end_by(int signo);
    // The terminal went away: nobody is left to see a restored screen.
    [[noreturn]] void gone();

    static double monotonic_ms();

  private:
    Tty() = default;

    termios saved_{};
    std::vector<int> handled_; // the signals we caught, given back at the end
    bool taken_ = false;
};

} // namespace prozent
