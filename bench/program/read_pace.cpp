// Reads the shim's stamps through the handle the loader already holds and turns them into gap figures.
#include "read_pace.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "pace_stamp.h"

namespace bench {

namespace {

struct ShimFunctions {
    decltype(&::PaceStampRestart) restart = nullptr;
    decltype(&::PaceStampsTaken) taken = nullptr;
};

// Opening the same file again yields the instance the loader opened, so the stamps are the program's.
ShimFunctions Shim() {
    void *library = dlopen(TOVANEK_PACE_STAMP_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!library) return {};
    ShimFunctions shim{reinterpret_cast<decltype(&::PaceStampRestart)>(dlsym(library, "PaceStampRestart")),
                       reinterpret_cast<decltype(&::PaceStampsTaken)>(dlsym(library, "PaceStampsTaken"))};
    dlclose(library);
    return shim;
}

double Milliseconds(int64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e6; }

// Nearest rank: the smallest gap that at least `percent` of the gaps do not exceed.
double Percentile(const std::vector<int64_t> &sortedGaps, double percent) {
    const auto rank = static_cast<size_t>(std::max(1.0, std::ceil(percent / 100.0 * sortedGaps.size())));
    return Milliseconds(sortedGaps[std::min(rank, sortedGaps.size()) - 1]);
}

}  // namespace

void UseReadStampingDriver() { setenv("TOVANEK_DAQ_LIBRARY", TOVANEK_PACE_STAMP_LIBRARY, 1); }

void RestartReadPace() {
    if (const ShimFunctions shim = Shim(); shim.restart) shim.restart();
}

ReadPace TakeReadPace() {
    const ShimFunctions shim = Shim();
    if (!shim.taken) return {};
    const int64_t *stamps = nullptr;
    uint64_t unstamped = 0;
    const size_t reads = shim.taken(&stamps, &unstamped);
    return PaceOf(stamps, reads, unstamped);
}

ReadPace PaceOf(const int64_t *stamps, size_t count, uint64_t unstamped) {
    ReadPace pace;
    pace.reads = count;
    pace.unstamped = unstamped;
    if (pace.reads < 2) return pace;
    std::vector<int64_t> gaps(pace.reads - 1);
    for (size_t index = 1; index < pace.reads; ++index) gaps[index - 1] = stamps[index] - stamps[index - 1];
    std::sort(gaps.begin(), gaps.end());
    pace.gapP50Ms = Percentile(gaps, 50);
    pace.gapP99Ms = Percentile(gaps, 99);
    pace.gapLargestMs = Milliseconds(gaps.back());
    return pace;
}

}  // namespace bench
