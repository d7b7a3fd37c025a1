// Figures of this process: resident memory and CPU time used so far.
#pragma once

#include <cstdint>

namespace bench {

// Resident set size in KiB, from /proc/self/statm; 0 if it cannot be read.
uint64_t ResidentKiB();
// User plus system CPU seconds of all threads, from getrusage.
double CpuSeconds();

}  // namespace bench
