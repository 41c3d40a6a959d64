/*
 * Plays scripted sessions against a program in a pseudo-terminal and records what each one cost.
 * The scripts wait for a known text or cursor position before they type, and throw with the
 * screen's contents when it does not come. Where the start time matters, Launch runs this same
 * executable first, and exec_stamped writes the time to a file and then becomes the program.
 * Typist notes where the keys fell, and replay uses that to cut the output into frames.
 */
#include "sessions.hpp"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace bench {

namespace {

using pty_harness::Options;
using pty_harness::Session;
using std::chrono::milliseconds;

void expect(bool shown, const Session& s, const std::string& what) {
    if (!shown) {
        throw std::runtime_error("waited in vain for " + what + "; the screen:\n" +
                                 s.screen_text());
    }
}

void expect_text(Session& s, int column, int row, const std::string& text) {
    expect(s.wait_for_text(column, row, text), s, "\"" + text + "\"");
}

void expect_cursor(Session& s, int column, int row) {
    expect(s.wait_until([&] { return s.cursor_column() == column && s.cursor_row() == row; }), s,
           "the cursor at " + std::to_string(column) + "," + std::to_string(row));
}

// Takes in output for a while without waiting for anything in particular.
void listen(Session& s, milliseconds how_long) {
    // The condition is never true, so nothing on the screen cuts the wait short.
    s.wait_until([] { return false; }, how_long);
}

// The right answer to the task on screen, W = p * G / 100 with two decimals.
std::string right_answer(const Session& s) {
    int p = 0, g = 0;
    if (std::sscanf(s.text(11, 17, 40).c_str(), "%d %% von %d kg", &p, &g) != 2) {
        throw std::runtime_error("no task line on the screen:\n" + s.screen_text());
    }
    char answer[32];
    // Whole numbers keep the result exact: 7 % of 15 kg is 105 hundredths, printed as 1.05, where
    // %02d supplies the zero.
    std::snprintf(answer, sizeof answer, "%d.%02d", p * g / 100, p * g % 100);
    return answer;
}

void wait_for_task(Session& s) {
    // The three blanks at the end must match too, so an answer still standing in the field is not
    // taken for the next task. They reach to column 33, where the cursor then waits.
    expect_text(s, 11, 20, "Mein Ergebnis in kg:   ");
    expect_cursor(s, 33, 20);
}

// Keys as a learner types them: one at a time, each after the program has shown the one
// before. Remembers where each key fell in the output, so that replaying it keeps the
// screens before and after a key apart.
class Typist {
  public:
    explicit Typist(Session& s) : s_(s) {}

    void key(std::string_view bytes) {
        // Noted before the key goes out, so the chunks counted here cannot belong to its echo.
        cuts_.push_back(s_.received().size());
        s_.type(bytes);
    }
    // Each character, then its echo.
    void text(std::string_view utf8) {
        for (std::size_t at = 0; at < utf8.size();) {
            std::size_t end = at + 1;
            // Takes the continuation bytes along, so a character goes out whole: "Käthe" is six
            // bytes but five keys.
            while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
                ++end;
            }
            key(utf8.substr(at, end - at));
            expect(s_.pump(milliseconds{2000}), s_, "the echo of a key");
            // Lets the rest of the echo come in, so that it lands before the next key's cut.
            listen(s_, milliseconds{30});
            at = end;
        }
    }
    void enter() { key("\r"); }
    const std::vector<std::size_t>& cuts() const { return cuts_; }

  private:
    Session& s_;
    std::vector<std::size_t> cuts_;
};

// The program started through this benchmark's own launcher, which notes the moment just
// before it executes the program (see exec_stamped).
struct Launch {
    std::string stamp_file;
    Options options;

    explicit Launch(const std::string& program) {
        char path[] = "/tmp/prozent_bench.XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) throw std::runtime_error("no temporary file for the exec time");
        ::close(fd);
        stamp_file = path;
        options.program = self_path();
        // These become argv[1] to argv[3] in main; whatever is added later goes to the program as
        // its own arguments.
        options.args = {kExecStamped, stamp_file, program};
    }
    ~Launch() { std::remove(stamp_file.c_str()); }
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    // Call it only once the program has shown something, since until then the file may be empty.
    // The number is a count of the same Clock that stamps the arrivals, so the two can be
    // subtracted.
    Clock::time_point exec_time() const {
        std::ifstream in(stamp_file);
        long long ns = 0;
        if (!(in >> ns)) throw std::runtime_error("the launcher left no exec time");
        return Clock::time_point(std::chrono::nanoseconds(ns));
    }

    static std::string self_path() {
        char path[4096];
        const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
        if (n <= 0) throw std::runtime_error("this program cannot find itself");
        return {path, static_cast<std::size_t>(n)};
    }
};

} // namespace

DrillRecord play_drill(const std::string& program, const Environment& environment) {
    DrillRecord record;
    Launch launch(program);
    for (const auto& [name, value] : environment) launch.options.set_env(name, value);
    Session s(launch.options);
    Typist learner(s);

    expect_text(s, 12, 18, "Vorname: ");
    expect_cursor(s, 21, 18);
    learner.text("Käthe");
    learner.enter();
    expect_text(s, 12, 24, " Weiter mit <ENTER>  ");
    learner.enter();
    expect_text(s, 8, 17, "Wieviel Aufgaben möchtest Du lösen ?");
    expect_cursor(s, 47, 17);
    learner.text("2");
    learner.enter();

    wait_for_task(s);
    learner.text(right_answer(s));
    learner.enter();
    expect_text(s, 12, 16, "Alles klar, Käthe.");

    wait_for_task(s);
    learner.text("0");
    learner.enter();
    expect_text(s, 10, 24, " Drücke bitte die <ENTER>");
    learner.enter();

    expect_text(s, 12, 23, "Arbeitszeit:");
    learner.key("n");
    // The farewell; the peak memory is read until the program is gone.
    s.wait_until(
        [&] {
            // A failed reading leaves the last good one in place, so the value from just before
            // the exit survives.
            if (const auto kib = peak_resident_kib(s.pid())) record.peak_kib = kib;
            return !s.running();
        },
        milliseconds{20'000});
    record.exit_status = s.wait_exit(milliseconds{1000});
    record.started = launch.exec_time();
    record.frames = replay(s, learner.cuts());
    return record;
}

LinesRecord play_lines(const std::string& program) {
    LinesRecord record;
    Options options;
    options.program = program;
    options.args = {"--zeilen"};
    options.set_env("TERM", "xterm-16color");
    Session s(options);
    const auto shows = [&s](std::string_view text, std::size_t from = 0) {
        return s.wait_until([&] { return s.output().find(text, from) != std::string::npos; },
                            milliseconds{20'000});
    };
    const auto ends_with = [&s](std::string_view text) {
        std::string what = "the lines ending in ";
        what += text;
        expect(s.wait_until([&] { return s.output().ends_with(text); }, milliseconds{20'000}), s,
               what);
    };
    ends_with("Vorname:\x1b[0m ");
    s.type("Käthe\r\r2\r");
    ends_with("Mein Ergebnis in kg:\x1b[0m ");
    const std::size_t first_task = s.output().find("P R O Z E N T");
    // The task line: "<p> % von <G> kg sind.....".
    const std::size_t line = s.output().rfind(" % von ");
    // Steps back from the percent sign to the m that ends the colour sequence before the numbers:
    // in "[0m12 % von 300 kg" the start falls on 12.
    const std::size_t start = s.output().rfind('m', line) + 1;
    int p = 0, g = 0;
    if (std::sscanf(s.output().c_str() + start, "%d %% von %d kg", &p, &g) != 2) {
        throw std::runtime_error("no task line in the lines");
    }
    char answer[32];
    std::snprintf(answer, sizeof answer, "%d.%02d\r", p * g / 100, p * g % 100);
    s.type(answer);
    expect(shows("Alles klar"), s, "the confirmation");
    // The first task's prompt is already in the output, so the search for the second begins at the
    // confirmation.
    expect(shows("Mein Ergebnis in kg:\x1b[0m ", s.output().find("Alles klar")), s,
           "the second task");
    s.type("0\r\rn");
    expect(shows("B E W E R T U N G"), s, "the evaluation");
    // Runs from the first "P R O Z E N T" to the evaluation's heading, so it covers both tasks;
    // measure_lines halves it.
    record.task_bytes = s.output().find("B E W E R T U N G") - first_task;
    record.exit_status = s.wait_exit(milliseconds{20'000});
    record.session_bytes = s.bytes_received();
    return record;
}

PromptRecord play_prompt(const std::string& program, double idle_seconds, int keys) {
    PromptRecord record;
    const Launch launch(program);
    Session s(launch.options);

    expect_text(s, 12, 18, "Vorname: ");
    expect_cursor(s, 21, 18);
    record.started = launch.exec_time();
    listen(s, milliseconds{300}); // nothing more should come

    const std::size_t bytes_before = s.bytes_received();
    const auto before = usage(s.pid());
    const Clock::time_point from = Clock::now();
    listen(s, milliseconds{static_cast<long>(idle_seconds * 1000)});
    const auto after = usage(s.pid());
    const Clock::time_point to = Clock::now();
    if (!before || !after) throw std::runtime_error("the program's usage cannot be read");
    record.idle_seconds = std::chrono::duration<double>(to - from).count();
    // Both counters run from the start of the process, so only the difference belongs to the idle
    // time.
    record.idle_usage = {after->cpu_ns - before->cpu_ns, after->switches - before->switches};
    record.idle_bytes = s.bytes_received() - bytes_before;
    record.frames = replay(s);

    // Keys at a typist's pace: a letter, then Backspace takes it back.
    const std::size_t echo_from = s.bytes_received();
    for (int k = 0; k < keys; ++k) {
        const bool letter = k % 2 == 0;
        listen(s, milliseconds{20});
        const std::size_t chunks = s.received().size();
        const Clock::time_point typed = Clock::now();
        s.type(letter ? "x" : "\x7f");
        expect(s.wait_until([&] {
            // The count proves that the chunk read below exists; cursor and cell then tell the two
            // keys apart: column 22 with an x in 21 after a letter, back to 21 with a blank after
            // Backspace.
            return s.received().size() > chunks && s.cursor_column() == (letter ? 22 : 21) &&
                   s.text(21, 18, 1) == (letter ? "x" : " ");
        }),
               s, "the echo of a key");
        // Uses the arrival of the first chunk after the key, not the moment the wait noticed the
        // finished echo.
        record.echo_ms.push_back(
            std::chrono::duration<double, std::milli>(s.received()[chunks].when - typed).count());
    }
    record.echo_bytes = s.bytes_received() - echo_from;
    return record;
}

std::optional<double> bare_start_ms(const std::string& echo_program) {
    if (::access(echo_program.c_str(), X_OK) != 0) return std::nullopt;
    Launch launch(echo_program);
    // Gives the program something to print, since the first output is what stops the clock.
    launch.options.args.emplace_back("x");
    Session s(launch.options);
    if (!s.pump(milliseconds{5000})) return std::nullopt;
    s.wait_exit(milliseconds{5000});
    return std::chrono::duration<double, std::milli>(s.received().front().when - launch.exec_time())
        .count();
}

int exec_stamped(const std::string& stamp_file, char** argv) {
    {
        // execv runs no destructors, so the block closes the file, and thereby writes it out,
        // before the program takes over.
        std::ofstream out(stamp_file);
        out << std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                   .count()
            << '\n';
    }
    ::execv(argv[0], argv);
    // Reached only if execv failed; 127 is the shell's status for a command not found.
    std::perror(argv[0]);
    return 127;
}

} // namespace bench
