// Resident memory from /proc/self/statm and CPU time from getrusage.
#include "process_figures.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace bench {

// Memory is the second field of statm, counted in pages: 25,600 pages of 4096 bytes give 102,400
// KiB. CPU time is a running total, so callers subtract two readings to measure a stretch of work.
uint64_t ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    uint64_t sizePages = 0, residentPages = 0;
    if (!(statm >> sizePages >> residentPages)) return 0;
    return residentPages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

namespace {

double Seconds(const timeval &time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

}  // namespace

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

}  // namespace bench
