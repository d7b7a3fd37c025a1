// The pace of the driver reads as the driver saw them: the program runs on the read-stamping shim, and a
// run's gaps between stamped reads are summed up here.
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

// Points the program's driver loader at the shim; call before the program starts.
void UseReadStampingDriver();
// Starts a fresh series of stamps.
void RestartReadPace();
// The gaps between the reads stamped since the last restart; no reads when the shim is not loaded.
ReadPace TakeReadPace();
// The same figures for any series of monotonic nanosecond stamps, oldest first.
ReadPace PaceOf(const int64_t *stamps, size_t count, uint64_t unstamped);

}  // namespace bench
