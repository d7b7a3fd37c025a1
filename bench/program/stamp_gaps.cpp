// Nearest-rank percentiles of the gaps between stamps.
#include "stamp_gaps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

namespace {

double Milliseconds(int64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1e6; }

// Nearest rank: the smallest gap that at least `percent` of the gaps do not exceed.
double Percentile(const std::vector<int64_t> &sortedGaps, double percent) {
    const auto rank = static_cast<size_t>(std::max(1.0, std::ceil(percent / 100.0 * sortedGaps.size())));
    return Milliseconds(sortedGaps[std::min(rank, sortedGaps.size()) - 1]);
}

}  // namespace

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
