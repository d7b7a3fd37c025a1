// Every trace's latest value, minimum, maximum and mean since the chart was last reset.
#ifndef TOVANEK_CHART_TRACE_STATISTICS_H
#define TOVANEK_CHART_TRACE_STATISTICS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovanek::chart {

struct TraceSummary {
    // NaN until the trace has taken a value; gaps and NaN values never count.
    double latest;
    double minimum;
    double maximum;
    double mean;
    uint64_t count;
};

// Sized when the chart's traces are made, so that Add, on the acquisition's path, never allocates.
class TraceStatistics {
public:
    void Reset(size_t traces);
    void Add(size_t trace, double value);
    // Replaces what a trace says with a summary made elsewhere, of a span rather than of every value.
    void Set(size_t trace, const TraceSummary &summary);
    TraceSummary Summary(size_t trace) const;
    size_t traceCount() const { return traces_.size(); }
    // Counts every Add, so that a reader can tell cheaply whether anything changed since it last looked.
    uint64_t generation() const { return generation_; }

private:
    struct Running {
        double latest;
        double minimum;
        double maximum;
        double sum;
        uint64_t count;
    };

    std::vector<Running> traces_;
    uint64_t generation_ = 0;
};

}  // namespace tovanek::chart

#endif
