/*
 * Each signal handler puts the signal's number as one byte into a non-blocking pipe, and wait()
 * polls that pipe beside stdin, so signals come to ordinary code in order. A caller opens first,
 * which makes the pipe and saves the settings of stdin, then takes raw mode and goes round wait,
 * read and write until it gives the saved settings back. The pipe and the SIGCONT flag belong to
 * the whole process; taken_ decides whether failing output ends the program.
 */
#include "terminal/tty.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace prozent {

namespace {

// The pipe through which signal handlers wake the waiting loop. A handler may touch
// nothing else, so this one file-scope pair of descriptors is unavoidable.
int signal_pipe[2] = {-1, -1}; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

constexpr int kHandled[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};

// Whoever started us may have set one of these aside (nohup, a shell without job
// control): then it stays ignored.
bool may_stay_ignored(int signo) {
    return signo == SIGINT || signo == SIGQUIT || signo == SIGTERM || signo == SIGHUP ||
           signo == SIGTSTP;
}

// Set when SIGCONT arrives: tells whether a stop really happened.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
volatile std::sig_atomic_t continued = 0;

extern "C" void on_signal(int signo) {
    if (signo == SIGCONT) continued = 1;
    // The write may change errno, which the interrupted code may be about to look at, as wait()
    // does after ppoll.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] auto n = ::write(signal_pipe[1], &byte, 1);
    errno = saved;
}

void install_handler(int signo) {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes start again by themselves; ppoll never does, so wait() sees
    // EINTR and goes round to find the byte.
    action.sa_flags = SA_RESTART;
    sigaction(signo, &action, nullptr);
}

// 1500.25 ms become 1 s and 500,250,000 ns; wait() passes only what is above zero.
timespec span(double ms) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ms / 1000);
    t.tv_nsec = static_cast<long>(std::fmod(ms, 1000) * 1'000'000);
    return t;
}

} // namespace

std::unique_ptr<Tty> Tty::open() {
    if (pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    std::unique_ptr<Tty> tty(new Tty());
    tcgetattr(STDIN_FILENO, &tty->saved_);
    for (int signo : kHandled) {
        struct sigaction current {};
        sigaction(signo, nullptr, &current);
        if (may_stay_ignored(signo) && current.sa_handler == SIG_IGN) continue;
        install_handler(signo);
        tty->handled_.push_back(signo);
    }
    return tty;
}

Tty::~Tty() {
    for (int signo : handled_) signal(signo, SIG_DFL);
}

void Tty::take(bool lines_out) {
    // Starting from saved_ keeps repeated calls from adding up. ISIG is left as it was, so Ctrl+C
    // can still raise SIGINT; without ICRNL, Enter arrives as 13, not 10.
    termios raw = saved_;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (lines_out) raw.c_oflag |= OPOST | ONLCR;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
    taken_ = true;
}

void Tty::give_back(std::string_view last) {
    // Cleared first, so that a failing write returns and the settings are still put back.
    taken_ = false;
    write(last);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
}

double Tty::monotonic_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1'000'000;
}

Tty::Woken Tty::wait(const double* deadline, bool for_input) {
    while (true) {
        pollfd fds[2] = {{signal_pipe[0], POLLIN, 0},
                         {STDIN_FILENO, static_cast<short>(for_input ? POLLIN : 0), 0}};
        timespec timeout{};
        const timespec* limit = nullptr;
        if (deadline != nullptr) {
            // Reckoned anew each round, so interruptions do not lengthen the wait. Once the
            // deadline has passed, a signal still in the pipe is left for the next call.
            const double left = *deadline - monotonic_ms();
            if (left <= 0) return {};
            timeout = span(left);
            limit = &timeout;
        }
        const int ready = ppoll(fds, 2, limit, nullptr);
        if (ready < 0) {
            if (errno == EINTR) continue;
            gone();
        }
        if ((fds[0].revents & POLLIN) != 0) {
            unsigned char signo = 0;
            if (::read(signal_pipe[0], &signo, 1) == 1) return {Woken::By::Signal, signo};
        }
        // After a hangup, input still unread is handed out first when it was asked for; without
        // for_input POLLIN is never reported, and the hangup ends the program at once.
        if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 &&
            (fds[1].revents & POLLIN) == 0) {
            gone();
        }
        if (for_input && (fds[1].revents & (POLLIN | POLLHUP)) != 0) return {Woken::By::Input};
        if (ready == 0) return {};
    }
}

std::size_t Tty::read(char* bytes, std::size_t size) {
    const ssize_t n = ::read(STDIN_FILENO, bytes, size);
    if (n > 0) return static_cast<std::size_t>(n);
    // With VMIN at 1, zero bytes mean the end of input, not a lack of keys.
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) gone();
    return 0;
}

void Tty::write(std::string_view bytes) {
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
            if (taken_) gone();
            return;
        }
    }
}

std::optional<TtySize> Tty::size() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return std::nullopt;
    return TtySize{size.ws_col, size.ws_row};
}

bool Tty::stop_here() {
    // With our own handler in place the raise would only write a byte and stop nothing. The flag
    // is cleared before it, so an earlier SIGCONT does not count.
    signal(SIGTSTP, SIG_DFL);
    continued = 0;
    raise(SIGTSTP); // stops here until the shell continues us
    // cppcheck-suppress unreachableCode ; raise returns once we are continued
    install_handler(SIGTSTP);
    return continued != 0;
}

void Tty::end_by(int signo) {
    signal(signo, SIG_DFL);
    raise(signo);
    // cppcheck-suppress unreachableCode ; should the signal be blocked after all
    std::_Exit(128 + signo);
}

void Tty::gone() {
    // _Exit runs no destructors, so nothing more is written to the lost terminal.
    taken_ = false;
    std::_Exit(1);
}

} // namespace prozent
