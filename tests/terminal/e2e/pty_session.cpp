#include "pty_session.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

namespace pty_harness {

namespace {

// ANSI colour number -> PC colour number (the same swap both ways).
constexpr std::array<int, 8> kPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Records the shell sends: a kind and a number.
constexpr char kReportPid = 'p';
constexpr char kReportStopped = 's';
constexpr char kCommandContinue = 'f';
constexpr std::size_t kReportSize = 1 + sizeof(std::int32_t);

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

void set_cloexec(int fd) {
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int code_points(std::string_view utf8) {
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A colour as the terminal holds it, in the terms the program told it.
prozent::TermColour raw_colour(const VTermColor& colour, bool foreground) {
    using Kind = prozent::TermColour::Kind;
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return {};
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        const std::uint32_t index = colour.indexed.idx;
        return {index < 16 ? Kind::Ansi : Kind::Indexed, index};
    }
    return {Kind::Rgb, (std::uint32_t{colour.rgb.red} << 16) |
                           (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue};
}

// The PC colour a colour the program sent stands for: an ANSI number by its name, an RGB
// value of the PC's palette, or an entry the program takes for a PC colour in 256 colours
// (a text's entry depends on its ground, `ground`).
int pc_colour(const prozent::TermColour& colour, bool foreground, int ground) {
    using Kind = prozent::TermColour::Kind;
    static const prozent::IndexedColours indexed = prozent::indexed_colours(prozent::Palette::Pc);
    switch (colour.kind) {
    case Kind::Default:
        return kDefaultColour;
    case Kind::Ansi:
        return colour.value < 8 ? kPc[colour.value] : 8 + kPc[colour.value - 8];
    case Kind::Indexed:
        for (int pc = 0; pc < 16; ++pc) {
            if (foreground && ground >= 0 && indexed.texts[pc][ground] == colour.value) return pc;
            if (!foreground && indexed.grounds[pc] == colour.value) return pc;
        }
        return kOtherColour;
    case Kind::Rgb:
        for (int pc = 0; pc < 16; ++pc) {
            const prozent::Rgb c = prozent::kPcColours[pc];
            if (colour.value == ((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b)) {
                return pc;
            }
        }
        return kOtherColour;
    }
    return kOtherColour;
}

milliseconds left_until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
    return std::max(left, milliseconds{0});
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, 100);
        } else {
            return; // the other side is gone; nothing to deliver to
        }
    }
}

// The shell between the harness and the program: owns the terminal's session, runs the
// program as its foreground job, and reports its pid, its stops and (as its own exit
// status) how it ended. Runs in the forked child and never returns.
[[noreturn]] void run_shell(int master, int harness_end, int slave, int control,
                            const Options& options, const std::vector<char*>& argv,
                            const std::vector<char*>& envp, int null_fd, int stdout_fd,
                            int stderr_fd) {
    // The terminal must go away when the harness closes its side.
    ::close(master);
    ::close(harness_end);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);

    auto exec_program = [&] {
        for (int signo = 1; signo < NSIG; ++signo) signal(signo, SIG_DFL);
        if (options.ignore_sighup) signal(SIGHUP, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(options.stdin_is_terminal ? slave : null_fd, STDIN_FILENO);
        dup2(options.stdout_is_terminal ? slave : stdout_fd, STDOUT_FILENO);
        dup2(options.stderr_is_terminal ? slave : stderr_fd, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    };
    if (options.session_leader) {
        // The program keeps the report channel open; its end tells the harness.
        fcntl(control, F_SETFD, 0);
        exec_program();
    }
    for (int signo : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGHUP}) signal(signo, SIG_IGN);

    const pid_t job = fork();
    if (job < 0) _exit(127);
    if (job == 0) {
        ::close(control);
        setpgid(0, 0);
        tcsetpgrp(slave, getpid());
        exec_program();
    }
    setpgid(job, job);
    tcsetpgrp(slave, job);

    auto report = [control](char kind, std::int32_t value) {
        char record[kReportSize];
        record[0] = kind;
        std::memcpy(record + 1, &value, sizeof value);
        [[maybe_unused]] auto n = ::write(control, record, sizeof record);
    };
    report(kReportPid, job);
    while (true) {
        int status = 0;
        if (waitpid(job, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            _exit(127);
        }
        if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) _exit(128 + WTERMSIG(status));
        if (WIFSTOPPED(status)) {
            tcsetpgrp(slave, getpgrp()); // the shell has the terminal while the job waits
            report(kReportStopped, WSTOPSIG(status));
            char command = 0;
            while (true) {
                const ssize_t n = ::read(control, &command, 1);
                if (n == 1 && command == kCommandContinue) break;
                if (n == 0 || (n < 0 && errno != EINTR)) {
                    kill(job, SIGKILL);
                    break;
                }
            }
            tcsetpgrp(slave, job);
            kill(-job, SIGCONT);
        }
    }
}

// Takes what a pipe holds now.
void collect(int fd, std::string& into) {
    if (fd < 0) return;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

} // namespace

void Options::set_env(const std::string& name, std::optional<std::string> value) {
    std::erase_if(env, [&name](const auto& change) { return change.first == name; });
    env.emplace_back(name, std::move(value));
}

std::string CellView::utf8() const {
    std::string out;
    append_utf8(out, ch);
    return out;
}

// The terminal emulator the program writes into.
struct Session::Screen {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    VTermState* state = nullptr;
    VTermScreenCallbacks callbacks{};
    std::string replies; // what the terminal answers to queries
    ~Screen() {
        if (vt != nullptr) vterm_free(vt);
    }
};

struct ScreenCallbacks {
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        auto* session = static_cast<Session*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) session->cursor_visible_ = value->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) session->alternate_screen_ = value->boolean != 0;
        return 1;
    }
    static int bell(void* user) {
        auto* session = static_cast<Session*>(user);
        ++session->bells_;
        // The bytes before the bell are all on the screen already.
        std::vector<std::string> rows;
        for (int row = 1; row <= session->rows_; ++row) rows.push_back(session->row_text(row));
        session->rows_at_bells_.push_back(std::move(rows));
        return 1;
    }
    static void output(const char* bytes, std::size_t length, void* user) {
        static_cast<Session*>(user)->screen_->replies.append(bytes, length);
    }
};

Session::Session(Options options)
    : options_(std::move(options)), screen_(std::make_unique<Screen>()), columns_(options_.columns),
      rows_(options_.rows) {
    screen_->vt = vterm_new(rows_, columns_);
    vterm_set_utf8(screen_->vt, 1);
    screen_->screen = vterm_obtain_screen(screen_->vt);
    screen_->state = vterm_obtain_state(screen_->vt);
    screen_->callbacks.settermprop = ScreenCallbacks::settermprop;
    screen_->callbacks.bell = ScreenCallbacks::bell;
    vterm_screen_set_callbacks(screen_->screen, &screen_->callbacks, this);
    vterm_screen_enable_altscreen(screen_->screen, 1);
    vterm_screen_reset(screen_->screen, 1);
    vterm_output_set_callback(screen_->vt, ScreenCallbacks::output, this);
    if (!options_.earlier_output.empty()) {
        vterm_input_write(screen_->vt, options_.earlier_output.data(),
                          options_.earlier_output.size());
    }

    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns_);
    size.ws_row = static_cast<unsigned short>(rows_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) fail("openpty");
    set_cloexec(master_);
    set_cloexec(slave_);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    tcgetattr(slave_, &initial_modes_);

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) fail("socketpair");
    control_ = pair[0];
    const int shell_end = pair[1];

    int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    if (!options_.stdout_is_terminal && pipe2(out_pipe, O_CLOEXEC) != 0) fail("pipe");
    if (!options_.stderr_is_terminal && pipe2(err_pipe, O_CLOEXEC) != 0) fail("pipe");
    const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);

    // Everything the child needs is built before the fork.
    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
    for (const auto& change : options_.env) {
        const std::string& name = change.first;
        const std::optional<std::string>& value = change.second;
        std::erase_if(env_strings, [&name](const std::string& entry) {
            return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                   entry[name.size()] == '=';
        });
        if (value) env_strings.push_back(name + "=" + *value);
    }
    std::vector<std::string> arg_strings{options_.program};
    arg_strings.insert(arg_strings.end(), options_.args.begin(), options_.args.end());
    std::vector<char*> argv, envp;
    for (auto& a : arg_strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);

    shell_ = fork();
    if (shell_ < 0) fail("fork");
    if (shell_ == 0) {
        run_shell(master_, control_, slave_, shell_end, options_, argv, envp, null_fd, out_pipe[1],
                  err_pipe[1]);
    }
    ::close(shell_end);
    if (null_fd >= 0) ::close(null_fd);
    if (out_pipe[1] >= 0) ::close(out_pipe[1]);
    if (err_pipe[1] >= 0) ::close(err_pipe[1]);
    stdout_pipe_ = out_pipe[0];
    stderr_pipe_ = err_pipe[0];
    for (int fd : {stdout_pipe_, stderr_pipe_}) {
        if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }

    // The job's pid comes first.
    if (options_.session_leader) pid_ = shell_;
    const Clock::time_point deadline = Clock::now() + kDefaultTimeout;
    while (pid_ < 0 && !status_ && Clock::now() < deadline) {
        pollfd fd{control_, POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left_until(deadline).count()));
        read_reports();
    }
    if (pid_ < 0 && !status_) throw std::runtime_error("the shell did not start the program");
}

Session::~Session() {
    if (!status_) {
        if (pid_ > 0) kill(pid_, SIGKILL);
        kill(shell_, SIGKILL);
        int status = 0;
        while (waitpid(shell_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    for (int fd : {master_, slave_, control_, stdout_pipe_, stderr_pipe_}) {
        if (fd >= 0) ::close(fd);
    }
}

void Session::control(char letter) {
    const char byte = static_cast<char>(letter & 0x1F);
    type(std::string_view(&byte, 1));
}

// Not const: typing changes what the program does and shows.
// NOLINTNEXTLINE(readability-make-member-function-const)
void Session::type(std::string_view bytes) {
    if (master_ < 0) return;
    write_all(master_, bytes);
}

void Session::feed(const char* bytes, std::size_t length) {
    vterm_input_write(screen_->vt, bytes, length);
    if (!screen_->replies.empty() && master_ >= 0) {
        const std::string replies = std::move(screen_->replies);
        screen_->replies.clear();
        write_all(master_, replies);
    }
}

void Session::take_output() {
    if (master_ < 0) return;
    char buffer[16384];
    while (true) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            received_.push_back({Clock::now(), static_cast<std::size_t>(n)});
            output_.append(buffer, static_cast<std::size_t>(n));
            feed(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return; // EAGAIN: all there is; EIO: the terminal is closed
    }
}

void Session::read_reports() {
    char buffer[256];
    while (true) {
        const ssize_t n = ::recv(control_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            report_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break; // nothing more for now
        // End of file: the shell has ended, and so has the program.
        int status = 0;
        rusage usage{};
        while (wait4(shell_, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        final_cpu_ = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        take_output(); // whatever it wrote last
        collect(stdout_pipe_, stdout_text_);
        collect(stderr_pipe_, stderr_text_);
        break;
    }
    while (report_.size() >= kReportSize) {
        std::int32_t value = 0;
        std::memcpy(&value, report_.data() + 1, sizeof value);
        if (report_[0] == kReportPid) pid_ = value;
        if (report_[0] == kReportStopped) stopped_ = true;
        report_.erase(0, kReportSize);
    }
}

bool Session::step(Clock::time_point deadline) {
    pollfd fds[4] = {{master_, POLLIN, 0},
                     {status_ ? -1 : control_, POLLIN, 0},
                     {stdout_pipe_, POLLIN, 0},
                     {stderr_pipe_, POLLIN, 0}};
    const int ready = ::poll(fds, 4, static_cast<int>(left_until(deadline).count()));
    if (ready <= 0) return false;
    if (fds[0].revents != 0) take_output();
    if (fds[1].revents != 0) read_reports();
    if (fds[2].revents != 0) collect(stdout_pipe_, stdout_text_);
    if (fds[3].revents != 0) collect(stderr_pipe_, stderr_text_);
    return true;
}

bool Session::pump(milliseconds timeout) {
    const std::size_t before = output_.size();
    const Clock::time_point deadline = Clock::now() + timeout;
    do {
        if (!step(deadline)) break;
    } while (output_.size() == before && Clock::now() < deadline);
    take_output();
    return output_.size() != before;
}

bool Session::wait_until(const std::function<bool()>& done, milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    take_output();
    while (!done()) {
        // Once the program has ended and its last output is in, nothing more can change.
        if (status_ || Clock::now() >= deadline) return false;
        step(deadline);
    }
    return true;
}

bool Session::wait_for_text(int column, int row, std::string_view text, milliseconds timeout) {
    const int length = code_points(text);
    return wait_until([&] { return this->text(column, row, length) == text; }, timeout);
}

CellView Session::cell(int column, int row) const {
    CellView view;
    if (column < 1 || column > columns_ || row < 1 || row > rows_) return view;
    VTermScreenCell cell{};
    if (vterm_screen_get_cell(screen_->screen, VTermPos{row - 1, column - 1}, &cell) == 0) {
        return view;
    }
    if (cell.chars[0] != 0 && cell.chars[0] != static_cast<std::uint32_t>(-1)) {
        view.ch = cell.chars[0];
    }
    view.text = raw_colour(cell.fg, true);
    view.ground = raw_colour(cell.bg, false);
    view.bg = pc_colour(view.ground, false, -1);
    view.fg = pc_colour(view.text, true, view.bg);
    view.bold = cell.attrs.bold != 0;
    view.underline = cell.attrs.underline != 0;
    view.reverse = cell.attrs.reverse != 0;
    return view;
}

std::string Session::text(int column, int row, int length) const {
    std::string out;
    for (int i = 0; i < length; ++i) append_utf8(out, cell(column + i, row).ch);
    return out;
}

std::string Session::row_text(int row) const {
    std::string out = text(1, row, columns_);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string Session::screen_text() const {
    std::string out;
    for (int row = 1; row <= rows_; ++row) {
        if (row < 10) out += ' ';
        out += std::to_string(row) + '|';
        out += row_text(row);
        out += '\n';
    }
    return out;
}

int Session::cursor_column() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(screen_->state, &pos);
    return pos.col + 1;
}

int Session::cursor_row() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(screen_->state, &pos);
    return pos.row + 1;
}

bool Session::attributes_reset() const {
    VTermValue value{};
    vterm_state_get_penattr(screen_->state, VTERM_ATTR_BOLD, &value);
    if (value.boolean != 0) return false;
    vterm_state_get_penattr(screen_->state, VTERM_ATTR_FOREGROUND, &value);
    if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
    vterm_state_get_penattr(screen_->state, VTERM_ATTR_BACKGROUND, &value);
    return VTERM_COLOR_IS_DEFAULT_BG(&value.color);
}

void Session::resize(int columns, int rows) {
    take_output(); // what was written before belongs to the old size
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(screen_->vt, rows, columns);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

termios Session::modes() const {
    termios modes{};
    if (slave_ >= 0) tcgetattr(slave_, &modes);
    return modes;
}

std::size_t Session::unread_input() const {
    int pending = 0;
    if (slave_ >= 0) ioctl(slave_, FIONREAD, &pending);
    return static_cast<std::size_t>(pending);
}

void Session::hang_up() {
    take_output();
    for (int* fd : {&master_, &slave_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void Session::send_signal(int signo) {
    if (pid_ > 0 && !status_) kill(pid_, signo);
}

bool Session::wait_stopped(milliseconds timeout) {
    return wait_until([this] { return stopped_ || status_.has_value(); }, timeout) && stopped_;
}

void Session::resume() {
    if (!stopped_ || status_) return;
    stopped_ = false;
    const char command = kCommandContinue;
    [[maybe_unused]] auto n = ::send(control_, &command, 1, MSG_NOSIGNAL);
}

std::optional<int> Session::wait_exit(milliseconds timeout) {
    wait_until([this] { return status_.has_value(); }, timeout);
    return status_;
}

std::chrono::microseconds Session::cpu_time() const {
    if (status_) return final_cpu_;
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end_of_name = line.rfind(')');
    if (end_of_name == std::string::npos) return {};
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    std::istringstream fields(line.substr(end_of_name + 2));
    std::string field;
    long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14) ticks += std::stoll(field);
    }
    const long per_second = sysconf(_SC_CLK_TCK);
    return std::chrono::microseconds(ticks * 1'000'000 / per_second);
}

std::string Session::stdout_bytes() {
    collect(stdout_pipe_, stdout_text_);
    return stdout_text_;
}

std::string Session::stderr_bytes() {
    collect(stderr_pipe_, stderr_text_);
    return stderr_text_;
}

} // namespace pty_harness
