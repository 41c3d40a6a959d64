// Runs a program under a pseudo-terminal and watches what it shows, the way a learner
// would: everything the program writes goes into a libvterm screen, keys go in as the
// bytes a terminal sends, and each cell can be read back with its PC colours.
//
// The program runs as a job of a tiny shell that owns the terminal's session, so the
// terminal's own signals (Ctrl-C, Ctrl-Z) and job control (stop, fg) work as under a
// real shell, and the exit status is reported the shell's way (128 + signal number).
#pragma once

#include "terminal/colours.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

namespace pty_harness {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

inline constexpr milliseconds kDefaultTimeout{10'000};

// Colour numbers for what is not one of the 16 PC colours.
inline constexpr int kDefaultColour = -1; // the terminal's own foreground or background
inline constexpr int kOtherColour = -2;   // a colour that stands for none of the 16

struct Options {
    std::string program;
    std::vector<std::string> args;
    int columns = 80;
    int rows = 25;
    // Changes to the inherited environment, in order: a value sets, nullopt removes.
    std::vector<std::pair<std::string, std::optional<std::string>>> env = {
        {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"},     {"LC_ALL", std::nullopt},
        {"LC_CTYPE", std::nullopt}, {"LINES", std::nullopt}, {"COLUMNS", std::nullopt}};
    bool stdin_is_terminal = true;  // otherwise /dev/null
    bool stdout_is_terminal = true; // otherwise a pipe: Session::stdout_bytes()
    bool stderr_is_terminal = true; // otherwise a pipe: Session::stderr_bytes()
    bool ignore_sighup = false;     // the program starts with SIGHUP ignored (as under nohup)
    // No shell: the program itself owns the terminal's session, as under `xterm -e`. Its
    // process group is then orphaned, so Ctrl-Z cannot stop it.
    bool session_leader = false;
    // Shown on the terminal before the program starts: what the shell left there.
    std::string earlier_output;

    // Sets (or with nullopt removes) one variable, replacing an earlier change to it.
    void set_env(const std::string& name, std::optional<std::string> value);
};

// One cell as the terminal shows it.
struct CellView {
    char32_t ch = U' ';
    int fg = kDefaultColour; // PC colour 0..15
    int bg = kDefaultColour; // PC colour 0..15 (8..15: the bright forms)
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    prozent::TermColour text, ground; // the colours as the program told them
    std::string utf8() const;
};

// A piece of output as it arrived.
struct Chunk {
    Clock::time_point when;
    std::size_t bytes;
};

class Session {
  public:
    explicit Session(Options options);
    ~Session(); // a program still running is killed
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // --- Keys: the bytes a UTF-8 xterm sends.
    void type(std::string_view bytes); // text as UTF-8, or any raw bytes
    void enter() { type("\r"); }
    void escape() { type("\x1b"); }
    void backspace() { type("\x7f"); }
    void up() { type("\x1b[A"); }
    void down() { type("\x1b[B"); }
    void right() { type("\x1b[C"); }
    void left() { type("\x1b[D"); }
    void control(char letter); // control('c') is Ctrl-C

    // --- The screen. Columns and rows are 1-based, as the program counts them.
    // Takes in what the program wrote, waiting up to `timeout` for the first byte.
    // True when something came.
    bool pump(milliseconds timeout = milliseconds{0});
    // Waits until `text` (UTF-8) shows from column, row on. False on time-out.
    bool wait_for_text(int column, int row, std::string_view text,
                       milliseconds timeout = kDefaultTimeout);
    // Waits until `done` holds, taking in output meanwhile. False on time-out.
    bool wait_until(const std::function<bool()>& done, milliseconds timeout = kDefaultTimeout);
    CellView cell(int column, int row) const;
    std::string text(int column, int row, int length) const; // UTF-8
    std::string row_text(int row) const;                     // trailing blanks dropped
    std::string screen_text() const;                         // all rows, for messages
    int cursor_column() const;
    int cursor_row() const;
    bool cursor_visible() const { return cursor_visible_; }
    bool alternate_screen() const { return alternate_screen_; }
    // True when the terminal's current attributes are its defaults (no colour, no bold).
    bool attributes_reset() const;
    int bells() const { return bells_; }
    // The rows (as row_text gives them) the screen showed as each bell rang, in order.
    const std::vector<std::vector<std::string>>& rows_at_bells() const { return rows_at_bells_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // --- The terminal.
    void resize(int columns, int rows); // the screen and the terminal's size, then SIGWINCH
    termios modes() const;              // the line discipline's settings now
    const termios& initial_modes() const { return initial_modes_; }
    std::size_t unread_input() const; // typed bytes the program has not read yet
    void hang_up();                   // the terminal goes away

    // --- The program.
    pid_t pid() const { return pid_; }
    void send_signal(int signo); // to the program itself
    bool wait_stopped(milliseconds timeout = kDefaultTimeout);
    void resume(); // as the shell's fg does
    // The shell-style status: the exit code, or 128 + the signal. nullopt on time-out.
    std::optional<int> wait_exit(milliseconds timeout = kDefaultTimeout);
    bool running() const { return !status_.has_value(); }
    // Processor time the program has used so far (all of it once it has ended).
    std::chrono::microseconds cpu_time() const;
    // What the program wrote to stdout and stderr when those are pipes.
    std::string stdout_bytes();
    std::string stderr_bytes();

    // --- Bytes received from the terminal, in order.
    const std::vector<Chunk>& received() const { return received_; }
    std::size_t bytes_received() const { return output_.size(); }
    const std::string& output() const { return output_; }

  private:
    struct Screen;
    bool step(Clock::time_point deadline);
    void take_output();
    void feed(const char* bytes, std::size_t length);
    void read_reports();

    Options options_;
    std::unique_ptr<Screen> screen_;
    int columns_, rows_;
    int master_ = -1;
    int slave_ = -1;
    int control_ = -1; // to and from the shell
    int stdout_pipe_ = -1;
    int stderr_pipe_ = -1;
    std::string stdout_text_, stderr_text_;
    pid_t shell_ = -1;
    pid_t pid_ = -1;
    bool stopped_ = false;
    std::optional<int> status_;
    std::chrono::microseconds final_cpu_{0};
    termios initial_modes_{};
    bool cursor_visible_ = true;
    bool alternate_screen_ = false;
    int bells_ = 0;
    std::vector<std::vector<std::string>> rows_at_bells_;
    std::vector<Chunk> received_;
    std::string output_;
    std::string report_; // partial records from the shell

    friend struct ScreenCallbacks;
};

} // namespace pty_harness
