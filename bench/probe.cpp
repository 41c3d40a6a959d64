/*
 * Reads a process's figures out of /proc. status_field finds one labelled line, while schedstat_ns
 * and stat_ns are two ways to the processor time, tried in that order by usage. A file that cannot
 * be opened or a label that is absent comes back as nullopt, not as an exception.
 */
#include "probe.hpp"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace bench {

namespace {

std::string proc_path(pid_t pid, const char* file) {
    return "/proc/" + std::to_string(pid) + "/" + file;
}

// The number after `key` in a "Key:   value" line of /proc/<pid>/status.
std::optional<long long> status_field(pid_t pid, const std::string& key) {
    std::ifstream status(proc_path(pid, "status"));
    std::string line;
    while (std::getline(status, line)) {
        // The match starts at the beginning of the line, so the voluntary count is not taken from
        // the nonvoluntary line. stoll skips the blanks and stops before a unit such as kB.
        if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() &&
            line[key.size()] == ':') {
            return std::stoll(line.substr(key.size() + 1));
        }
    }
    return std::nullopt;
}

std::optional<std::uint64_t> schedstat_ns(pid_t pid) {
    std::ifstream stat(proc_path(pid, "schedstat"));
    std::uint64_t ns = 0;
    if (stat >> ns) return ns;
    return std::nullopt;
}

std::optional<std::uint64_t> stat_ns(pid_t pid) {
    std::ifstream stat(proc_path(pid, "stat"));
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // The name in parentheses may itself hold spaces and brackets, so the fields are counted from
    // the last bracket on.
    const std::size_t end_of_name = line.rfind(')');
    if (end_of_name == std::string::npos) return std::nullopt;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    std::istringstream fields(line.substr(end_of_name + 2));
    std::string field;
    std::uint64_t ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14) ticks += std::stoull(field);
    }
    // At 100 ticks a second, 7 ticks are 70,000,000 ns.
    return ticks * 1'000'000'000ULL / static_cast<std::uint64_t>(sysconf(_SC_CLK_TCK));
}

} // namespace

std::optional<Usage> usage(pid_t pid) {
    const auto voluntary = status_field(pid, "voluntary_ctxt_switches");
    const auto involuntary = status_field(pid, "nonvoluntary_ctxt_switches");
    auto cpu = schedstat_ns(pid);
    if (!cpu) cpu = stat_ns(pid);
    if (!voluntary || !involuntary || !cpu) return std::nullopt;
    return Usage{*cpu, static_cast<std::uint64_t>(*voluntary + *involuntary)};
}

std::optional<long> peak_resident_kib(pid_t pid) {
    const auto kib = status_field(pid, "VmHWM");
    // A process that has exited but not been waited for has no Vm lines.
    if (!kib) return std::nullopt;
    return static_cast<long>(*kib);
}

} // namespace bench
