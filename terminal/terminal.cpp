#include "terminal/terminal.hpp"

#include "console/unicode.hpp"
#include "terminal/locale.hpp"
#include "terminal/mode.hpp"
#include "terminal/terminfo.hpp"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace prozent {

namespace {

// The key decoder decides by the bytes alone; only when the input stops with something
// undecided (a lone Escape, a sequence begun) does it wait this much silence, and then
// counts those bytes as typed keys. Long enough for the rest of an arrow key's bytes over
// a slow remote link, short enough that Escape still clears the line at once.
constexpr double kEscapeWaitMs = 50;

// What a terminal that terminfo does not know gets: the sequences the renderer writes
// (SGR, CUP, CUF, ECH) are the ANSI subset every terminal in use speaks. The alternate
// screen too; should a terminal not have it, leaving clears the screen.
constexpr std::string_view kAnsiEnter = "\x1b[?1049h";
constexpr std::string_view kAnsiLeave = "\x1b[H\x1b[2J\x1b[?1049l";

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return value;
}

// What decides the mode, as the environment and the terminal tell it.
Environment environment(const Choices& choices, TtySize size) {
    Environment e;
    e.term = variable("TERM");
    e.colorterm = variable("COLORTERM");
    e.no_color = variable("NO_COLOR");
    e.lines_variable = variable(kLinesVariable);
    e.contrast_variable = variable(kContrastVariable);
    e.lines_asked = choices.in_lines;
    e.contrast_asked = choices.contrast;
    e.width = size.width;
    e.height = size.height;
    e.terminfo = look_up(std::getenv("TERM"));
    return e;
}

} // namespace

std::unique_ptr<Terminal> Terminal::open(std::string& why, const Choices& choices) {
    if (isatty(STDIN_FILENO) == 0) {
        why = "prozent: Die Eingabe kommt nicht von einem Terminal; die Übung braucht eins.";
        return nullptr;
    }
    if (isatty(STDOUT_FILENO) == 0) {
        why = "prozent: Die Ausgabe geht nicht an ein Terminal; die Übung braucht eins.";
        return nullptr;
    }
    const TtySize size = Tty::size().value_or(TtySize{});
    const Mode mode = decide_mode(environment(choices, size));

    // In an ASCII locale (LANG=C, as on many servers reached over SSH) a byte from 0x80 on
    // can only come from a terminal that speaks more, and that is UTF-8 today: the name
    // keeps its letters, while the screen shows their plain stand-ins.
    const Charset charset = locale_charset();
    const Encoder encode = charset == Charset::Utf8 ? encode_utf8 : encode_locale;
    KeyDecoder decoder = charset == Charset::OneByte ? KeyDecoder(locale_bytes()) : KeyDecoder();

    why = "prozent: Das Terminal lässt sich nicht einrichten.";
    std::unique_ptr<Tty> tty = Tty::open();
    if (!tty) return nullptr;
    std::unique_ptr<Terminal> terminal(new Terminal(std::move(tty), std::move(decoder)));
    terminal->line_traits_ = {mode.line_depth, mode.palette, encode};
    terminal->columns_ = size.width;
    if (mode.lines) {
        terminal->mode_line_ = code_points(mode.why);
    } else {
        const TerminalTraits traits{mode.screen_depth, mode.palette, mode.erase_in_colour, encode};
        std::string enter(kAnsiEnter), leave(kAnsiLeave);
        if (mode.known_terminal) {
            enter = capability("smcup");
            leave = capability("rmcup");
        }
        terminal->screen_.emplace(traits, *terminal->tty_, std::move(enter), std::move(leave));
    }
    terminal->enter_mode();
    if (terminal->screen_) terminal->screen_->fit(false);
    return terminal;
}

Terminal::Terminal(std::unique_ptr<Tty> tty, KeyDecoder decoder)
    : tty_(std::move(tty)), decoder_(std::move(decoder)) {}

Terminal::~Terminal() {
    leave_mode();
}

void Terminal::enter_mode() {
    tty_->take(in_lines());
    if (screen_) screen_->enter();
}

void Terminal::leave_mode() {
    if (!tty_->taken()) return;
    if (screen_) {
        tty_->give_back(screen_->leave_bytes());
        return;
    }
    // A line left open (a prompt) is ended, its colours with it.
    const bool line_open = !at_line_start_;
    at_line_start_ = true;
    tty_->give_back(!line_open ? "" : line_traits_.depth != Depth::None ? "\x1b[0m\n" : "\n");
}

// Asked at each moment the line mode prints: a resize signal may still wait to be
// handled behind keys already read.
int Terminal::width() {
    if (const std::optional<TtySize> size = Tty::size()) columns_ = size->width;
    return columns_;
}

void Terminal::write(std::string_view bytes) {
    if (bytes.empty()) return;
    tty_->write(bytes);
    at_line_start_ = bytes.back() == '\n';
}

void Terminal::present(const Screen& screen) {
    if (screen_) screen_->present(screen);
}

// The terminal is ours again: the whole screen drawn afresh; in line mode the line
// devices learn it at their next moment (resumed()).
void Terminal::continued_here() {
    if (screen_) {
        screen_->fit(true);
    } else {
        ++resumed_;
    }
}

void Terminal::handle_signal(int signo) {
    switch (signo) {
    case SIGWINCH:
        if (screen_) screen_->fit(true); // lines ask for the width as they go
        break;
    case SIGCONT:
        enter_mode();
        continued_here();
        break;
    case SIGTSTP:
        leave_mode();
        if (!Tty::stop_here()) {
            enter_mode();
            continued_here();
        }
        break;
    default: // SIGINT, SIGQUIT, SIGTERM, SIGHUP: end at once, the terminal as it was found
        leave_mode();
        Tty::end_by(signo);
    }
}

Terminal::Woke Terminal::wait(const double* deadline, bool for_input) {
    const std::uint64_t resumed_before = resumed_;
    while (true) {
        const Tty::Woken woken = tty_->wait(deadline, for_input);
        if (woken.by == Tty::Woken::By::Input) return Woke::Input;
        if (woken.by == Tty::Woken::By::Deadline) return Woke::Deadline;
        handle_signal(woken.signo);
        if (resumed_ != resumed_before) return Woke::Resumed;
    }
}

Key Terminal::read_key() {
    pauses_.broken(); // waiting for a key is no pause
    while (!decoder_.has_key()) {
        double escape_deadline = 0;
        const bool waiting = decoder_.waiting();
        if (waiting) escape_deadline = Tty::monotonic_ms() + kEscapeWaitMs;
        const Woke woke = wait(waiting ? &escape_deadline : nullptr, true);
        if (woke == Woke::Resumed) return kResumed;
        if (woke == Woke::Deadline) {
            decoder_.time_out();
            continue;
        }
        char bytes[4096];
        decoder_.feed(std::string_view(bytes, tty_->read(bytes, sizeof bytes)));
    }
    return decoder_.next_key();
}

void Terminal::delay(int ms) {
    const double due = pauses_.due(ms, Tty::monotonic_ms());
    while (wait(&due, false) != Woke::Deadline) {
    }
    pauses_.woke(Tty::monotonic_ms());
}

std::uint64_t Terminal::tick_ms() {
    return static_cast<std::uint64_t>(Tty::monotonic_ms());
}

TimeOfDay Terminal::time_of_day() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    tm local{};
    localtime_r(&t.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(t.tv_nsec / 10'000'000)};
}

void Terminal::ring() {
    tty_->write("\a");
}

} // namespace prozent
