// Random integers from a small deterministic generator (splitmix64).
#pragma once

#include <cstdint>

namespace prozent {

class Chance {
  public:
    void seed(std::uint64_t s) { state_ = s; }
    // Uniform in 0..n-1 (n >= 1), unbiased by rejection.
    int below(int n) {
        const auto range = static_cast<std::uint64_t>(n);
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
        std::uint64_t r = 0;
        do r = next();
        while (r >= limit);
        return static_cast<int>(r % range);
    }

  private:
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t state_ = 0;
};

} // namespace prozent
