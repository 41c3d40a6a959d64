// What the kernel knows about a running process: processor time, context switches and
// peak resident memory, read from /proc.
#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace bench {

struct Usage {
    std::uint64_t cpu_ns = 0;   // processor time, user and system
    std::uint64_t switches = 0; // voluntary and involuntary context switches
};

// nullopt when the process is gone. The processor time comes from schedstat in
// nanoseconds where the kernel has it, otherwise from the clock ticks of stat.
std::optional<Usage> usage(pid_t pid);

// VmHWM in KiB: the most resident memory the process has had so far.
std::optional<long> peak_resident_kib(pid_t pid);

} // namespace bench
