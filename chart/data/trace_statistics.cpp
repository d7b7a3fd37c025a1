// Running sums rather than stored points: the statistics cover everything since Start, not only what the
// chart still holds.
#include "chart/data/trace_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tovanek::chart {
namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

}  // namespace

void TraceStatistics::Reset(size_t traces) {
    // The sum starts at 0, not NaN, because Add accumulates into it; the zero count marks the
    // trace as empty.
    traces_.assign(traces, Running{kNone, kNone, kNone, 0, 0});
    ++generation_;
}

void TraceStatistics::Add(size_t trace, double value) {
    // A single NaN or infinity would stay in the sum for good, so such a value leaves count and
    // generation alone.
    if (trace >= traces_.size() || !std::isfinite(value)) return;
    Running &running = traces_[trace];
    running.latest = value;
    // The first value replaces the NaN outright, since std::min and std::max would keep it: no
    // value orders below or above NaN.
    running.minimum = running.count ? std::min(running.minimum, value) : value;
    running.maximum = running.count ? std::max(running.maximum, value) : value;
    running.sum += value;
    ++running.count;
    ++generation_;
}

void TraceStatistics::Set(size_t trace, const TraceSummary &summary) {
    if (trace >= traces_.size()) return;
    // Rebuilds the sum so that later Adds carry the mean on: mean 2 of 3 values gives 6, and
    // adding 6 gives 12 / 4 = 3.
    const double sum = summary.count ? summary.mean * static_cast<double>(summary.count) : 0;
    traces_[trace] = Running{summary.latest, summary.minimum, summary.maximum, sum, summary.count};
    ++generation_;
}

TraceSummary TraceStatistics::Summary(size_t trace) const {
    if (trace >= traces_.size()) return {kNone, kNone, kNone, kNone, 0};
    const Running &running = traces_[trace];
    const double mean = running.count ? running.sum / static_cast<double>(running.count) : kNone;
    return {running.latest, running.minimum, running.maximum, mean, running.count};
}

}  // namespace tovanek::chart
