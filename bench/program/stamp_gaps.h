// Gap figures of a series of wake-up or read stamps: the program's reads and the bare timer floor
// are summed up the same way, so that their rows compare.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

struct ReadPace {
    size_t reads = 0;
    uint64_t unstamped = 0;
    double gapP50Ms = 0;
    double gapP99Ms = 0;
    double gapLargestMs = 0;
};

// The figures for any series of monotonic nanosecond stamps, oldest first.
ReadPace PaceOf(const int64_t *stamps, size_t count, uint64_t unstamped);

}  // namespace bench
