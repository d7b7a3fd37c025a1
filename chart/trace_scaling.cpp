// The scaled range takes each trace's image of the volts range, so a trace with a negative scale, whose
// image runs the other way, still lies wholly inside it.
#include "chart/trace_scaling.h"

#include <algorithm>
#include <cmath>

namespace tovanek::chart {

bool TraceScaling::IsUsable() const { return std::isfinite(scale) && std::isfinite(offset) && scale != 0; }

TraceScaling ScalingOf(const std::vector<TraceScaling> &scalings, int trace) {
    return trace >= 0 && static_cast<size_t>(trace) < scalings.size() ? scalings[static_cast<size_t>(trace)]
                                                                      : TraceScaling{};
}

std::pair<double, double> ScaledRange(const std::vector<TraceScaling> &scalings, int traces, double voltsMinimum,
                                      double voltsMaximum) {
    double low = INFINITY;
    double high = -INFINITY;
    for (int trace = 0; trace < std::max(1, traces); ++trace) {
        const TraceScaling scaling = ScalingOf(scalings, trace);
        const double a = scaling.Apply(voltsMinimum);
        const double b = scaling.Apply(voltsMaximum);
        low = std::min({low, a, b});
        high = std::max({high, a, b});
    }
    if (!std::isfinite(low) || !std::isfinite(high) || !(low < high)) return {voltsMinimum, voltsMaximum};
    return {low, high};
}

}  // namespace tovanek::chart
