// How a trace's incoming volts become the values it shows: a linear map per trace and one unit per chart.
#ifndef TOVANEK_CHART_TRACE_SCALING_H
#define TOVANEK_CHART_TRACE_SCALING_H

#include <utility>
#include <vector>

namespace tovanek::chart {

struct TraceScaling {
    double scale = 1;
    double offset = 0;

    double Apply(double volts) const { return scale * volts + offset; }
    bool IsIdentity() const { return scale == 1 && offset == 0; }
    // A scaling that keeps distinct volts distinct and finite values finite.
    bool IsUsable() const;
    bool operator==(const TraceScaling &) const = default;
};

// Trace k takes scalings[k]; traces beyond the list take volts unchanged.
TraceScaling ScalingOf(const std::vector<TraceScaling> &scalings, int trace);

// The smallest range that holds [voltsMinimum, voltsMaximum] of each of `traces` traces through its
// scaling; the volts range itself when every trace shows volts.
std::pair<double, double> ScaledRange(const std::vector<TraceScaling> &scalings, int traces, double voltsMinimum,
                                      double voltsMaximum);

}  // namespace tovanek::chart

#endif
