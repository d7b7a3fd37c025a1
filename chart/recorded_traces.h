// Traces that live outside the chart, in a file too large to hold: the chart asks for what it shows and
// keeps none of it, so any length is drawn at a cost that follows the plot's width.
#ifndef TOVANEK_CHART_RECORDED_TRACES_H
#define TOVANEK_CHART_RECORDED_TRACES_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/data/trace_statistics.h"
#include "chart/scale_map.h"
#include "chart/trace_envelope.h"

namespace tovanek::chart {

class RecordedTraces {
public:
    virtual ~RecordedTraces() = default;

    // Points of each trace, from index 0 on; all traces have the same count.
    virtual int64_t PointCount() const = 0;
    // The ink of every column of `map`, one list per trace, as the held picture's columns are reduced.
    virtual void Columns(const ScaleMap &map, std::vector<std::vector<ColumnInk>> &columns) = 0;
    // What a cursor's readout says of the point at `index`; NaN where there is none.
    virtual double ReadingAt(int trace, int64_t index) = 0;
    // The readouts of the span [first, last]: its lowest and highest value, to the resolution the
    // source keeps at the span's ends, and its last point.
    virtual std::vector<TraceSummary> SpanSummary(int64_t first, int64_t last) = 0;
    // The values of every trace at points [first, first + count), point by point: `values` is replaced
    // by count × the trace count of them, NaN for points the source does not have. False with `error`
    // set when the source cannot be read there; those values are NaN then.
    virtual bool ReadPoints(int64_t first, size_t count, std::vector<double> &values, std::string &error) = 0;
    // When point 0 was taken, the origin of saved rows' times; none when the source does not say.
    virtual std::optional<std::chrono::system_clock::time_point> FirstPointTime() const = 0;
};

}  // namespace tovanek::chart

#endif
