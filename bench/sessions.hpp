// The scripted sessions the benchmark plays against the real program.
#pragma once

#include "frames.hpp"
#include "probe.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The launcher: notes the moment into `stamp_file`, then executes argv[0] with argv.
// The benchmark starts the program through it, as `prozent_bench --exec-stamped FILE
// PROGRAM`, so that start-up is timed from the exec on, without the harness's forks.
inline constexpr const char* kExecStamped = "--exec-stamped";
int exec_stamped(const std::string& stamp_file, char** argv);

// Changes to the environment the program starts in (a value sets, nullopt removes).
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A whole drill: the opening, a series of two tasks (the first answered right, the
// second wrong), the evaluation, n, and the farewell up to the program's end, in a terminal
// that `environment` describes (its colours).
struct DrillRecord {
    Clock::time_point started; // the exec of the program
    std::vector<Frame> frames;
    std::optional<long> peak_kib; // VmHWM, last read before the program ended
    std::optional<int> exit_status;
};
DrillRecord play_drill(const std::string& program, const Environment& environment);

// The same drill in line mode (--zeilen, 80 x 25, 16 colours): the bytes of the whole
// session and those from the first task's first line to the evaluation's.
struct LinesRecord {
    std::size_t session_bytes = 0;
    std::size_t task_bytes = 0; // both tasks
    std::optional<int> exit_status;
};
LinesRecord play_lines(const std::string& program);

// The title up to the name prompt, a quiet wait there, then keys typed one by one.
struct PromptRecord {
    Clock::time_point started;
    std::vector<Frame> frames; // up to the end of the quiet wait
    double idle_seconds = 0;
    Usage idle_usage;           // used during the quiet wait
    std::size_t idle_bytes = 0; // written during the quiet wait
    std::vector<double> echo_ms;
    std::size_t echo_bytes = 0;
};
PromptRecord play_prompt(const std::string& program, double idle_seconds, int keys);

// For comparison: from the exec of a program that writes at once (echo) to its output,
// what starting any program costs on this machine. nullopt when there is no such program.
std::optional<double> bare_start_ms(const std::string& echo_program);

} // namespace bench
