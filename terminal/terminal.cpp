#include "terminal/terminal.hpp"

#include "console/screen.hpp"
#include "console/unicode.hpp"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <langinfo.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

namespace prozent {

namespace {

// The write end of the pipe through which signal handlers wake the waiting loop.
// A handler may touch nothing else, so this one file-scope descriptor is unavoidable.
int signal_pipe[2] = {-1, -1}; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

constexpr int kHandled[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};

// Whoever started us may have set one of these aside (nohup, a shell without job
// control): then it stays ignored.
bool may_stay_ignored(int signo) {
    return signo == SIGINT || signo == SIGQUIT || signo == SIGTERM || signo == SIGHUP ||
           signo == SIGTSTP;
}

// A pause that starts within this much after the end of the one before continues its chain.
constexpr long kChainSlackMs = 20;

// The key decoder decides by the bytes alone; only when the input stops with something
// undecided (a lone Escape, a sequence begun) does it wait this much silence, and then
// counts those bytes as typed keys. Long enough for the rest of an arrow key's bytes over
// a slow remote link, short enough that Escape still clears the line at once.
constexpr long kEscapeWaitMs = 50;

// Set when SIGCONT arrives: tells whether a stop really happened.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
volatile std::sig_atomic_t continued = 0;

extern "C" void on_signal(int signo) {
    if (signo == SIGCONT) continued = 1;
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] auto n = ::write(signal_pipe[1], &byte, 1);
    errno = saved;
}

void install_handler(int signo) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signo, &action, nullptr);
}

timespec now_monotonic() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

timespec plus_ms(timespec t, long ms) {
    t.tv_sec += ms / 1000;
    t.tv_nsec += (ms % 1000) * 1'000'000;
    if (t.tv_nsec >= 1'000'000'000) {
        t.tv_nsec -= 1'000'000'000;
        ++t.tv_sec;
    }
    return t;
}

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::string capability(const char* name) {
    char* value = tigetstr(name);
    // tigetstr answers (char*)-1 for a name that is no string capability.
    if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return {};
    return value;
}

// A character in the locale's own character set (one that is not UTF-8), when it has it
// and draws it in one cell.
bool encode_locale(char32_t code, std::string& out) {
    if (code < 0x80) return encode_ascii(code, out);
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(code), &state);
    if (n == static_cast<std::size_t>(-1) || wcwidth(static_cast<wchar_t>(code)) != 1) {
        return false;
    }
    out.append(buffer, n);
    return true;
}

// What a terminal that terminfo does not know gets: the sequences the renderer writes
// (SGR, CUP, CUF, ECH) are the ANSI subset every terminal in use speaks. The alternate
// screen too; should a terminal not have it, leaving clears the screen.
constexpr std::string_view kAnsiEnter = "\x1b[?1049h";
constexpr std::string_view kAnsiLeave = "\x1b[H\x1b[2J\x1b[?1049l";

// What each byte of a single-byte locale stands for.
std::array<char32_t, 256> locale_bytes() {
    std::array<char32_t, 256> codes{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        wchar_t wc = 0;
        std::mbstate_t state{};
        if (std::mbrtowc(&wc, &c, 1, &state) == 1) codes[b] = static_cast<char32_t>(wc);
    }
    return codes;
}

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return value;
}

// What terminfo says of TERM, where it knows a terminal that can address its cursor: an
// entry for a generic or printing terminal does not count, its name came from a terminal
// emulator after all (kitty, alacritty, foot over SSH).
std::optional<TermInfo> look_up(const char* term) {
    int error = 0;
    if (term == nullptr || setupterm(term, STDOUT_FILENO, &error) != 0 || tigetflag("hc") > 0 ||
        tigetflag("gn") > 0 || capability("cup").empty()) {
        return std::nullopt;
    }
    return TermInfo{tigetnum("colors"), tigetflag("bce") > 0};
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
    const char* term = std::getenv("TERM");
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = {};
    Environment environment;
    environment.term = variable("TERM");
    environment.colorterm = variable("COLORTERM");
    environment.no_color = variable("NO_COLOR");
    environment.lines_variable = variable(kLinesVariable);
    environment.contrast_variable = variable(kContrastVariable);
    environment.lines_asked = choices.in_lines;
    environment.contrast_asked = choices.contrast;
    environment.width = size.ws_col;
    environment.height = size.ws_row;
    environment.terminfo = look_up(term);
    const Mode mode = decide_mode(environment);

    TerminalTraits traits;
    traits.depth = mode.screen_depth;
    traits.palette = mode.palette;
    traits.erase_in_colour = mode.erase_in_colour;
    LineTraits line_look;
    line_look.depth = mode.line_depth;
    line_look.palette = mode.palette;
    std::string enter(kAnsiEnter), leave(kAnsiLeave);
    if (mode.known_terminal) {
        enter = capability("smcup");
        leave = capability("rmcup");
    }

    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8 = std::strcmp(codeset, "UTF-8") == 0;
    traits.encode = utf8 ? encode_utf8 : encode_locale;
    line_look.encode = traits.encode;
    // In an ASCII locale (LANG=C, as on many servers reached over SSH) a byte from 0x80 on
    // can only come from a terminal that speaks more, and that is UTF-8 today: the name
    // keeps its letters, while the screen shows their plain stand-ins.
    const bool ascii = std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
    KeyDecoder decoder = utf8 || ascii ? KeyDecoder() : KeyDecoder(locale_bytes());

    why = "prozent: Das Terminal lässt sich nicht einrichten.";
    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    std::unique_ptr<Terminal> terminal(
        new Terminal(traits, std::move(decoder), std::move(enter), std::move(leave)));
    tcgetattr(STDIN_FILENO, &terminal->saved_);
    for (int signo : kHandled) {
        struct sigaction current {};
        sigaction(signo, nullptr, &current);
        if (may_stay_ignored(signo) && current.sa_handler == SIG_IGN) continue;
        install_handler(signo);
        terminal->handled_.push_back(signo);
    }
    terminal->mode_line_ = code_points(mode.why);
    terminal->line_traits_ = line_look;
    terminal->columns_ = size.ws_col;
    terminal->enter_mode();
    if (!terminal->in_lines()) terminal->check_size(false);
    return terminal;
}

Terminal::Terminal(TerminalTraits traits, KeyDecoder decoder, std::string enter, std::string leave)
    : renderer_(traits), decoder_(std::move(decoder)), enter_(std::move(enter)),
      leave_(std::move(leave)) {}

Terminal::~Terminal() {
    leave_mode();
    for (int signo : handled_) signal(signo, SIG_DFL);
}

void Terminal::enter_mode() {
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Lines end as lines do, whatever the terminal was set to.
    if (in_lines()) raw.c_oflag |= OPOST | ONLCR;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw); // keys typed meanwhile stay queued
    active_ = true;
    if (in_lines()) return;
    send(enter_ + "\x1b[0m\x1b[H\x1b[2J");
    renderer_.invalidate();
}

void Terminal::leave_mode() {
    if (!active_) return;
    active_ = false;
    if (in_lines()) {
        // A line left open (a prompt) is ended, its colours with it.
        if (!at_line_start_) send(line_traits_.depth != Depth::None ? "\x1b[0m\n" : "\n");
        at_line_start_ = true;
    } else {
        std::string bytes = "\x1b[0m\x1b[?25h";
        bytes += leave_.empty() ? "\x1b[H\x1b[2J" : leave_;
        send(bytes);
    }
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
}

// Asked at each moment the line mode prints: a resize signal may still wait to be
// handled behind keys already read.
int Terminal::width() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) columns_ = size.ws_col;
    return columns_;
}

void Terminal::write(std::string_view bytes) {
    if (bytes.empty()) return;
    send(std::string(bytes));
    at_line_start_ = bytes.back() == '\n';
}

void Terminal::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&out, 1, 1000);
        } else {
            if (active_) gone();
            return;
        }
    }
}

void Terminal::gone() {
    // Nobody is left to see a restored screen; end without touching the terminal again.
    active_ = false;
    std::_Exit(1);
}

void Terminal::check_size(bool force_redraw) {
    winsize size{};
    std::optional<Origin> origin = Origin{}; // a size nobody tells: as if it were 80 x 25
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        origin = origin_for(size.ws_col, size.ws_row);
    }
    if (!origin) {
        too_small_ = true;
        show_notice();
        return;
    }
    const bool was_small = too_small_;
    too_small_ = false;
    renderer_.set_origin(*origin);
    if (was_small || force_redraw) redraw();
}

void Terminal::show_notice() {
    winsize size{};
    ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
    static const std::u32string notice =
        code_points("Bitte das Fenster auf mindestens 80 x 24 Zeichen vergrößern.");
    std::string bytes = "\x1b[0m\x1b[H\x1b[2J";
    const std::size_t wide = size.ws_col > 0 ? size.ws_col : 1;
    const std::size_t rows = size.ws_row > 0 ? size.ws_row : 1;
    // Word by word into the visible width.
    std::size_t row = 1, column = 0;
    std::size_t i = 0;
    while (i < notice.size() && row <= rows) {
        std::size_t end = notice.find(U' ', i);
        if (end == std::u32string::npos) end = notice.size();
        const std::u32string_view word = std::u32string_view(notice).substr(i, end - i);
        if (column > 0 && column + 1 + word.size() > wide) {
            ++row;
            column = 0;
            if (row > rows) break;
        }
        bytes += "\x1b[" + std::to_string(row) + ";" + std::to_string(column + 1) + "H";
        if (column > 0) {
            bytes += ' ';
            ++column;
        }
        for (std::size_t k = 0; k < word.size() && column < wide; ++k, ++column) {
            renderer_.append_glyph(word[k], bytes);
        }
        i = end + 1;
    }
    send(bytes);
    renderer_.invalidate();
}

void Terminal::redraw() {
    send("\x1b[0m\x1b[H\x1b[2J");
    renderer_.invalidate();
    if (last_ != nullptr) present(*last_);
}

void Terminal::present(const Screen& screen) {
    last_ = &screen;
    if (too_small_ || in_lines()) return;
    out_.clear();
    renderer_.update(screen, out_);
    if (!out_.empty()) send(out_);
}

// The terminal is ours again: the whole screen drawn afresh, or the line being answered
// written once more.
void Terminal::continued_here() {
    if (!in_lines()) {
        check_size(true);
    } else if (again_) {
        again_();
    }
}

void Terminal::handle_signal(int signo) {
    switch (signo) {
    case SIGWINCH:
        if (!in_lines()) check_size(true); // lines ask for the width as they go
        break;
    case SIGCONT:
        enter_mode();
        continued_here();
        break;
    case SIGTSTP:
        leave_mode();
        signal(SIGTSTP, SIG_DFL);
        continued = 0;
        raise(SIGTSTP); // stops here until the shell continues us
        // cppcheck-suppress unreachableCode ; raise returns once we are continued
        install_handler(SIGTSTP);
        // An orphaned process group (no shell to continue it) is not stopped and gets
        // no SIGCONT: then the terminal is ours again at once.
        if (continued == 0) {
            enter_mode();
            continued_here();
        }
        break;
    default: // SIGINT, SIGQUIT, SIGTERM, SIGHUP: end at once, the terminal as it was found
        leave_mode();
        signal(signo, SIG_DFL);
        raise(signo);
        // cppcheck-suppress unreachableCode ; should the signal be blocked after all
        std::_Exit(128 + signo);
    }
}

bool Terminal::wait(const timespec* deadline, bool for_input) {
    while (true) {
        pollfd fds[2] = {{signal_pipe[0], POLLIN, 0},
                         {STDIN_FILENO, static_cast<short>(for_input ? POLLIN : 0), 0}};
        timespec timeout{};
        const timespec* limit = nullptr;
        if (deadline != nullptr) {
            const timespec now = now_monotonic();
            if (!before(now, *deadline)) return false;
            timeout.tv_sec = deadline->tv_sec - now.tv_sec;
            timeout.tv_nsec = deadline->tv_nsec - now.tv_nsec;
            if (timeout.tv_nsec < 0) {
                timeout.tv_nsec += 1'000'000'000;
                --timeout.tv_sec;
            }
            limit = &timeout;
        }
        const int ready = ppoll(fds, 2, limit, nullptr);
        if (ready < 0) {
            if (errno == EINTR) continue;
            gone();
        }
        if ((fds[0].revents & POLLIN) != 0) {
            unsigned char signals[16];
            const ssize_t n = ::read(signal_pipe[0], signals, sizeof signals);
            for (ssize_t i = 0; i < n; ++i) handle_signal(signals[i]);
            // Handling may have changed the terminal (a stop, a mode switch): what poll
            // said about the input before is stale, so ask again.
            if (n > 0) continue;
        }
        if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
            (fds[1].revents & POLLIN) == 0) {
            gone();
        }
        if (for_input && (fds[1].revents & (POLLIN | POLLHUP)) != 0) return true;
        if (ready == 0) return false;
    }
}

Key Terminal::read_key() {
    chained_ = false; // waiting for a key is no pause
    while (!decoder_.has_key()) {
        timespec escape_deadline{};
        const bool waiting = decoder_.waiting();
        if (waiting) escape_deadline = plus_ms(now_monotonic(), kEscapeWaitMs);
        if (!wait(waiting ? &escape_deadline : nullptr, true)) {
            decoder_.time_out();
            continue;
        }
        char bytes[4096];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n > 0) {
            decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            gone();
        }
    }
    return decoder_.next_key();
}

void Terminal::delay(int ms) {
    // Pauses that follow one another closely (an animation) run on one chain of
    // deadlines, so the drawing between them does not add up; after anything longer
    // (a key read, a stop) the chain starts afresh from now.
    const timespec now = now_monotonic();
    const bool chained = chained_ && before(now, plus_ms(due_, kChainSlackMs));
    due_ = plus_ms(chained ? due_ : now, ms);
    chained_ = true;
    while (wait(&due_, false)) {
    }
}

std::uint64_t Terminal::tick_ms() {
    const timespec t = now_monotonic();
    return static_cast<std::uint64_t>(t.tv_sec) * 1000 +
           static_cast<std::uint64_t>(t.tv_nsec) / 1'000'000;
}

TimeOfDay Terminal::time_of_day() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    tm local{};
    localtime_r(&t.tv_sec, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(t.tv_nsec / 10'000'000)};
}

void Terminal::ring() {
    send("\a");
}

} // namespace prozent
