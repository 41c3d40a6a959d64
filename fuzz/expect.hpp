// What every fuzz target shares: a broken expectation stops the run and names its place,
// so that libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace prozent::fuzz {

[[noreturn]] inline void broken(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: expectation broken: %s\n", file, line, what);
    std::abort();
}

} // namespace prozent::fuzz

// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): the place and the text of the condition
#define FUZZ_EXPECT(condition)                                                                     \
    do {                                                                                           \
        if (!(condition)) ::prozent::fuzz::broken(__FILE__, __LINE__, #condition);                 \
    } while (false)
