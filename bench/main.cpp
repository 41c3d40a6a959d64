// prozent_bench: plays scripted sessions against the real program in a pseudo-terminal
// and prints one table of what they cost: bytes, pauses, idle processor time, key echo
// and start-up, each figure as the median over several runs with its spread, beside its
// goal. A measurement, not a test: missing a goal does not change the exit status.
//
//   prozent_bench PROGRAM [--runs N]
#include "sessions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

// Stated durations: the sums of the program's pauses between the two screens that
// bound each one.
constexpr double kTitleMs = 10 * 100 + 500 + 500;           // title box to name prompt
constexpr double kRightMs = 800;                            // RICHTIG
// The four terms come to 6518 ms, the number that the row's label in Table repeats as text, so the
// two must change together.
constexpr double kWrongMs = 50 + 61 * 88 + 100 + 1000;      // worked solution to prompt
constexpr double kFarewellMs = 17 * 20 + 10 + 10 + 3 * 930; // first line to the end
constexpr int kStars = 61;
constexpr double kIdleSeconds = 5;
// An even number, so that the last key is a Backspace and the field ends empty: 50 letters and 50
// Backspaces.
constexpr int kEchoKeys = 100;
constexpr const char* kEcho = "/bin/echo";

// One row of the table. The runs add to `samples`, and print_table reduces them to median,
// smallest and largest; with no samples the row says "no data", and with no goal it gets no
// verdict.
struct Figure {
    Figure(std::string group_, std::string label_, std::string unit_, int decimals_,
           std::optional<double> goal_, bool fidelity_ = false)
        : group(std::move(group_)), label(std::move(label_)), unit(std::move(unit_)),
          decimals(decimals_), goal(goal_), fidelity(fidelity_) {}
    std::string group;
    std::string label;
    std::string unit;
    int decimals = 2;
    std::optional<double> goal; // at most this; none: shown for information
    bool fidelity = false;      // measured / stated: never below 1, goal at most `goal`
    std::vector<double> samples;
};

// Takes a copy, so sorting leaves the caller's samples in the order of the runs. There must be at
// least one value. An even count averages the middle pair: 4, 1, 3, 2 gives 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Nearest rank: the smallest value with at least `p` percent of the values at or below it.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    // With 100 values and p = 99 the rank is 99, so the second largest value is returned. The
    // clamp turns rank 0, from p = 0, into 1; like the median, this needs at least one value.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

using Predicate = std::function<bool(const Frame&)>;

// The first frame from `from` on that shows what `shows` looks for.
std::size_t find(const std::vector<Frame>& frames, std::size_t from, const Predicate& shows,
                 const char* what) {
    for (std::size_t i = from; i < frames.size(); ++i) {
        if (shows(frames[i])) return i;
    }
    // Passes through run up to main, so a session that went another way ends the benchmark with
    // status 1 before a table is printed.
    throw std::runtime_error(std::string("the output never shows ") + what);
}

// Frame::text counts cells and not bytes, so the UTF-8 continuation bytes are left out of the
// length: "Tschüss ,Käthe" has 16 bytes but 14 characters. This holds for characters one cell
// wide. The predicate keeps its own copy of the text.
Predicate text_at(int column, int row, std::string text) {
    const int length = static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
    return [=](const Frame& f) { return f.text(column, row, length) == text; };
}

Predicate title_first_line() {
    return text_at(12, 3, std::string(62, '*'));
}

// The terminals the drill's bytes are measured in, beside the one of 16 colours that every
// other figure comes from: the same drill costs more where the colours take more to tell.
struct ColourTerminal {
    const char* name;
    Environment environment;
    std::optional<double> star_goal, cell_goal;
};
const ColourTerminal kSixteen{"16 colours", {{"TERM", "xterm-16color"}}, 4.0, 2.0};
// The order matters: entry k fills the rows 2k and 2k + 1 of Table::other_bytes.
const std::vector<ColourTerminal> kOtherColours = {
    {"8 colours", {{"TERM", "xterm"}}, 4.0, 2.0},
    {"256 colours", {{"TERM", "xterm-256color"}}, std::nullopt, std::nullopt},
    {"direct colour",
     {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}},
     std::nullopt,
     std::nullopt},
};

// Holds the figures of the whole benchmark: the measuring functions add samples by member name,
// and `all` fixes the order of printing. An empty group string marks a row that continues the
// group above it.
struct Table {
    Figure star{"1", "bytes per star of the star bar, 16 colours", "B", 2, kSixteen.star_goal};
    Figure cell{"", "bytes per cell change, 16 colours", "B", 2, kSixteen.cell_goal};
    // Two rows for each terminal, stars before cells. run finds them by index, so direct colour,
    // entry 2, has rows 4 and 5.
    std::vector<Figure> other_bytes = [] {
        std::vector<Figure> figures;
        for (const ColourTerminal& t : kOtherColours) {
            figures.emplace_back("", std::string("bytes per star, ") + t.name, "B", 2, t.star_goal);
            figures.emplace_back("", std::string("bytes per cell change, ") + t.name, "B", 2,
                                 t.cell_goal);
        }
        return figures;
    }();
    // For a pause the figure is measured time over stated time: a goal of 1.01 lets the median of
    // the 2000 ms reach 2020 ms.
    Figure title{"2", "pause: title box, 2000 ms", "x", 4, 1.01, true};
    Figure right{"", "pause: RICHTIG, 800 ms", "x", 4, 1.01, true};
    Figure wrong{"", "pause: FALSCH, solution to prompt, 6518 ms", "x", 4, 1.01, true};
    Figure farewell{"", "pause: farewell, 3150 ms", "x", 4, 1.01, true};
    Figure cpu{"3", "idle at a prompt: CPU", "ms/s", 3, 0.5};
    Figure wakeups{"", "idle at a prompt: wake-ups", "1/s", 2, 0.0};
    Figure echo_median{"4", "key echo: median", "ms", 3, 1.0};
    Figure echo_p99{"", "key echo: 99th percentile", "ms", 3, std::nullopt};
    Figure startup{"5", "start-up: exec to the title's first line", "ms", 1, 30.0};
    Figure memory{"", "peak resident memory", "MiB", 2, 8.0};

    // The pointers lead into this table: they hold while it lives and other_bytes is not resized.
    std::vector<Figure*> all() {
        std::vector<Figure*> figures = {&star, &cell};
        for (Figure& f : other_bytes) figures.push_back(&f);
        for (Figure* f : {&title, &right, &wrong, &farewell, &cpu, &wakeups, &echo_median,
                          &echo_p99, &startup, &memory}) {
            figures.push_back(f);
        }
        return figures;
    }
};

// What else a reader needs to judge the figures, collected over the runs.
struct Notes {
    std::vector<double> session_bytes, cell_changes, title_ms, right_ms, wrong_ms, farewell_ms;
    std::vector<double> idle_bytes, echo_bytes_per_key;
    std::vector<double> lines_session_bytes, lines_task_bytes;
    std::size_t echo_keys = 0;
    std::vector<double> bare_start_ms;
};

// What a drill's output cost: its bytes against the cells it changed, and the bytes of the
// worked solution's star bar per star.
struct Bytes {
    double session = 0, changed = 0, per_star = 0;
};
// Serves every colour terminal, so it looks only at bytes and cells and leaves the pauses to
// measure_drill. A session without exit code 0 is refused, since its output may stop short.
Bytes bytes_of(const DrillRecord& r) {
    const auto& f = r.frames;
    if (!r.exit_status || *r.exit_status != 0) {
        throw std::runtime_error("the drill session did not end with exit code 0");
    }
    Bytes b;
    for (const Frame& frame : f) {
        b.session += static_cast<double>(frame.bytes);
        b.changed += frame.changed;
    }
    const std::size_t solution =
        find(f, 0, text_at(26, 22, std::string(16, '=')), "the worked solution");
    const std::size_t bar_done =
        find(f, solution, text_at(10, 23, std::string(kStars, '*')), "the full star bar");
    double bar_bytes = 0;
    // The burst that completes the worked solution is left out and the one that completes the bar
    // is counted: with the solution in frame 40 and the bar in 101, frames 41 to 101 are added up.
    for (std::size_t i = solution + 1; i <= bar_done; ++i) {
        bar_bytes += static_cast<double>(f[i].bytes);
    }
    b.per_star = bar_bytes / kStars;
    return b;
}

// Walks forward through the frames: after the title, each search starts at the mark found before
// it, so a text that also stood on an earlier screen is not taken, and no interval between marks
// can be negative.
void measure_drill(const DrillRecord& r, Table& t, Notes& notes) {
    const auto& f = r.frames;
    const Bytes bytes = bytes_of(r);
    // bytes_of has found text on the screens, which began blank, so some cells did change and the
    // divisor is not 0.
    t.cell.samples.push_back(bytes.session / bytes.changed);
    t.star.samples.push_back(bytes.per_star);
    notes.session_bytes.push_back(bytes.session);
    notes.cell_changes.push_back(bytes.changed);

    // The title box: its first line to the name prompt.
    const std::size_t title = find(f, 0, title_first_line(), "the title box");
    const std::size_t name = find(f, title, text_at(12, 18, "Vorname: "), "the name prompt");
    // measure_prompt adds a start-up time too, so this figure has two samples per run.
    t.startup.samples.push_back(ms_between(r.started, f[title].at));
    const double title_ms = ms_between(f[title].at, f[name].at);
    t.title.samples.push_back(title_ms / kTitleMs);
    notes.title_ms.push_back(title_ms);

    // RICHTIG: its line to the next screen.
    const auto right_line = text_at(12, 16, "Alles klar, Käthe.");
    const std::size_t right = find(f, name, right_line, "the confirmation");
    // Starts at the frame that still shows the line, so the first frame without it marks the end
    // of the pause.
    const std::size_t after_right = find(
        f, right, [&](const Frame& x) { return !right_line(x); }, "the end of RICHTIG");
    const double right_ms = ms_between(f[right].at, f[after_right].at);
    t.right.samples.push_back(right_ms / kRightMs);
    notes.right_ms.push_back(right_ms);

    // FALSCH: the last row of the worked solution, the star bar, the prompt.
    const std::size_t solution =
        find(f, after_right, text_at(26, 22, std::string(16, '=')), "the worked solution");
    const std::size_t bar_done =
        find(f, solution, text_at(10, 23, std::string(kStars, '*')), "the full star bar");
    const std::size_t prompt =
        find(f, bar_done, text_at(10, 24, " Drücke bitte"), "the Enter prompt");
    const double wrong_ms = ms_between(f[solution].at, f[prompt].at);
    t.wrong.samples.push_back(wrong_ms / kWrongMs);
    notes.wrong_ms.push_back(wrong_ms);

    // The farewell: its first line to the program's last bytes.
    const std::size_t farewell = find(f, prompt, text_at(10, 5, "Tschüss ,Käthe"), "the farewell");
    const double farewell_ms = ms_between(f[farewell].at, f.back().at);
    t.farewell.samples.push_back(farewell_ms / kFarewellMs);
    notes.farewell_ms.push_back(farewell_ms);

    if (!r.peak_kib) throw std::runtime_error("the peak resident memory could not be read");
    t.memory.samples.push_back(static_cast<double>(*r.peak_kib) / 1024);
}

void measure_lines(const LinesRecord& r, Notes& notes) {
    if (!r.exit_status || *r.exit_status != 0) {
        throw std::runtime_error("the line mode's session did not end with exit code 0");
    }
    notes.lines_session_bytes.push_back(static_cast<double>(r.session_bytes));
    notes.lines_task_bytes.push_back(static_cast<double>(r.task_bytes) / 2);
}

void measure_prompt(const PromptRecord& r, Table& t, Notes& notes) {
    const std::size_t title = find(r.frames, 0, title_first_line(), "the title box");
    t.startup.samples.push_back(ms_between(r.started, r.frames[title].at));
    // Nanoseconds to milliseconds, then per second of waiting: 5,000,000 ns over 5 s is 1 ms/s.
    t.cpu.samples.push_back(static_cast<double>(r.idle_usage.cpu_ns) / 1e6 / r.idle_seconds);
    t.wakeups.samples.push_back(static_cast<double>(r.idle_usage.switches) / r.idle_seconds);
    // Each run gives one median and one percentile; the table then takes the median of these, so a
    // single disturbed run does not dominate the tail.
    t.echo_median.samples.push_back(median(r.echo_ms));
    t.echo_p99.samples.push_back(percentile(r.echo_ms, 99));
    notes.idle_bytes.push_back(static_cast<double>(r.idle_bytes));
    notes.echo_bytes_per_key.push_back(static_cast<double>(r.echo_bytes) /
                                       static_cast<double>(r.echo_ms.size()));
    notes.echo_keys += r.echo_ms.size();
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string load_average() {
    std::ifstream load("/proc/loadavg");
    std::string one, five;
    load >> one >> five;
    return one.empty() ? "unknown" : one + " (1 min), " + five + " (5 min)";
}

void print_table(Table& t, int runs) {
    std::printf("%-2s %-43s %10s  %-21s %-12s %7s  %s\n", "", "figure", "median",
                "spread (min..max)", "goal", "/goal", "");
    std::printf("%s\n", std::string(110, '-').c_str());
    for (Figure* f : t.all()) {
        const std::string unit = f->fidelity ? "" : " " + f->unit;
        std::string median_text = "-", spread_text = "no data", goal_text = "-", ratio = "-",
                    verdict;
        if (f->goal) {
            // A goal of 0 is printed without decimals, as "<= 0 1/s", the others with one, as "<=
            // 0.5 ms/s".
            goal_text = f->fidelity ? "1.000.." + fixed(*f->goal, 3)
                                    : "<= " + fixed(*f->goal, *f->goal == 0 ? 0 : 1) + unit;
        }
        if (!f->samples.empty()) {
            const double m = median(f->samples);
            const auto [low, high] = std::minmax_element(f->samples.begin(), f->samples.end());
            median_text = fixed(m, f->decimals) + unit;
            spread_text = fixed(*low, f->decimals) + ".." + fixed(*high, f->decimals);
            if (f->goal) {
                // A goal of 0 allows no division, so its ratio stays "-", yet the verdict still
                // works: only a median of 0 meets it.
                if (*f->goal > 0) ratio = fixed(m / *f->goal, 3);
                // Compares the unrounded median, so a row can show the goal's own digits and still
                // be missed.
                const bool met = m <= *f->goal;
                verdict = met ? "met" : "MISSED";
                if (f->fidelity) {
                    // A pause cut short is a deviation even if the median meets the goal, so runs
                    // under the stated time are counted: "met, below 1.000 in 1 of 5".
                    const auto below = std::count_if(f->samples.begin(), f->samples.end(),
                                                     [](double x) { return x < 1.0; });
                    if (below > 0) {
                        verdict += ", below 1.000 in " + std::to_string(below) + " of " +
                                   std::to_string(f->samples.size());
                    }
                }
            }
        }
        std::printf("%-2s %-43s %10s  %-21s %-12s %7s  %s\n", f->group.c_str(), f->label.c_str(),
                    median_text.c_str(), spread_text.c_str(), goal_text.c_str(), ratio.c_str(),
                    verdict.c_str());
    }
    std::printf("%s\n", std::string(110, '-').c_str());
    std::printf("median of %d runs each; /goal is the median divided by the goal "
                "(1.000 or less meets it)\n",
                runs);
}

void print_notes(const Notes& n) {
    // median needs a value, so an empty list is shown as 0.
    auto m = [](const std::vector<double>& v) { return v.empty() ? 0.0 : median(v); };
    std::printf("session: %.0f bytes for %.0f cell changes; ", m(n.session_bytes),
                m(n.cell_changes));
    std::printf("pauses measured: title %.1f ms, RICHTIG %.1f ms, FALSCH %.1f ms, farewell "
                "%.1f ms\n",
                m(n.title_ms), m(n.right_ms), m(n.wrong_ms), m(n.farewell_ms));
    if (!n.bare_start_ms.empty()) {
        std::printf("machine: exec to the first output of %s takes %.1f ms (%.1f..%.1f)\n", kEcho,
                    m(n.bare_start_ms),
                    *std::min_element(n.bare_start_ms.begin(), n.bare_start_ms.end()),
                    *std::max_element(n.bare_start_ms.begin(), n.bare_start_ms.end()));
    }
    std::printf("idle: %.0f bytes written while waiting; echo: %zu keys in all, %.1f bytes "
                "per key (letters and Backspaces)\n",
                m(n.idle_bytes), n.echo_keys, m(n.echo_bytes_per_key));
    if (!n.lines_task_bytes.empty()) {
        std::printf("line mode (--zeilen, 16 colours): %.0f bytes per task (a right one and a "
                    "wrong one with its worked solution), %.0f bytes the whole session\n",
                    m(n.lines_task_bytes), m(n.lines_session_bytes));
    }
}

// The benchmark notes the arrival of every byte; under load its own wake-ups would be late
// and blur the figures. At the lowest real-time priority it wakes at once, while the
// programs it starts return to the normal policy (SCHED_RESET_ON_FORK), so they get no
// help from it.
bool observe_in_real_time() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    // Pid 0 is the caller itself. A refusal is no error: the benchmark goes on at normal priority
    // and says so in its heading.
    return sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0;
}

// Each run plays every kind of session once, one after another, so a passing load on the machine
// touches a few samples of many figures rather than all the samples of one.
int run(const std::string& program, int runs) {
    const bool real_time = observe_in_real_time();
    std::printf("prozent benchmark: %s, %d runs, %u cores, load %s\n", program.c_str(), runs,
                std::thread::hardware_concurrency(), load_average().c_str());
    std::printf("observer at %s priority\n",
                real_time ? "real-time" : "normal (no permission for real-time)");
    // Into a pipe or file stdout is buffered in full, so without this the heading would appear
    // only after the runs.
    std::fflush(stdout);
    Table table;
    Notes notes;
    for (int i = 1; i <= runs; ++i) {
        // Progress goes to stderr, so that stdout holds nothing but the report.
        std::fprintf(stderr, "run %d of %d: whole drill", i, runs);
        measure_drill(play_drill(program, kSixteen.environment), table, notes);
        for (std::size_t k = 0; k < kOtherColours.size(); ++k) {
            std::fprintf(stderr, ", %s", kOtherColours[k].name);
            const Bytes bytes = bytes_of(play_drill(program, kOtherColours[k].environment));
            table.other_bytes[2 * k].samples.push_back(bytes.per_star);
            table.other_bytes[2 * k + 1].samples.push_back(bytes.session / bytes.changed);
        }
        std::fprintf(stderr, ", line mode");
        measure_lines(play_lines(program), notes);
        std::fprintf(stderr, ", prompt\n");
        measure_prompt(play_prompt(program, kIdleSeconds, kEchoKeys), table, notes);
        if (const auto ms = bare_start_ms(kEcho)) notes.bare_start_ms.push_back(*ms);
    }
    std::printf("\n");
    print_table(table, runs);
    print_notes(notes);
    std::printf("load afterwards %s\n", load_average().c_str());
    return 0;
}

} // namespace
} // namespace bench

int main(int argc, char** argv) {
    // Launch starts this same executable with this word first, then the stamp file, then the
    // program and its arguments. From argv + 3 on the array is already what execv needs: it begins
    // with the program and ends with the null pointer of argv.
    if (argc >= 4 && std::string(argv[1]) == bench::kExecStamped) {
        return bench::exec_stamped(argv[2], argv + 3);
    }
    std::string program;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            // atoi gives 0 for a word that is no number, which the check for runs < 1 turns into
            // the usage message.
            runs = std::atoi(argv[++i]);
        } else if (program.empty() && arg.rfind("--", 0) != 0) {
            program = arg;
        } else {
            // A second program, an unknown option and a --runs without its number all end here;
            // the empty name leads to the usage message.
            program.clear();
            break;
        }
    }
    if (program.empty() || runs < 1) {
        std::fprintf(stderr, "usage: %s PROGRAM [--runs N]\n", argv[0]);
        return 2;
    }
    try {
        return bench::run(program, runs);
    } catch (const std::exception& e) {
        // The line break comes first because the progress line on stderr may still be open.
        std::fprintf(stderr, "\nprozent_bench: %s\n", e.what());
        return 1;
    }
}
