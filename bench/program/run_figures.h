// One measured run of the whole-program benchmark: what was counted, and how it is printed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "read_pace.h"

namespace bench {

struct RunFigures {
    std::string name;
    double ticksPerSecond = 0;
    double percentOfNominal = 0;
    uint64_t missedTicks = 0;
    double cpuPercentOfOneCore = 0;
    double framesPerSecond = 0;
    uint64_t residentStartKiB = 0;
    uint64_t residentEndKiB = 0;
    ReadPace pace;
};

// What a run counts; each returns a running total.
struct RunCounters {
    std::function<uint64_t()> ticks;
    std::function<uint64_t()> missed = [] { return uint64_t{0}; };
    std::function<uint64_t()> frames = [] { return uint64_t{0}; };
};

// Lets the event loop run for `seconds` and reports the counters' growth per second of wall time.
RunFigures MeasureRun(const std::string &name, double seconds, double intervalSeconds, const RunCounters &counters);

void PrintHeader();
void PrintRow(const RunFigures &figures);

}  // namespace bench
