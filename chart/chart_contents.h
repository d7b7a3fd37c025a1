// What a chart holds, as its readouts, pictures and exports read it: borrowed, valid until the chart
// next changes.
#ifndef TOVANEK_CHART_CHART_CONTENTS_H
#define TOVANEK_CHART_CHART_CONTENTS_H

#include <QString>
#include <QStringList>
#include <chrono>
#include <vector>

#include "chart/chart_view.h"
#include "chart/data/trace_history.h"
#include "chart/recorded_traces.h"
#include "chart/trace_palette.h"
#include "chart/trace_scaling.h"

namespace tovanek::chart {

struct MeasuredSpan;

struct ChartContents {
    const std::vector<TraceHistory> &traces;
    const TracePalette &palette;
    // One name per trace, "Trace N" where none was given.
    const QStringList &names;
    double secondsPerPoint = 1;
    // The range the chart shows while live.
    double yMinimum = -10;
    double yMaximum = 10;
    QString group;
    // The unit of every value, "V" unless the owner scaled the traces.
    QString unit = "V";
    // When the point at index 0 came; meaningless before any point.
    std::chrono::system_clock::time_point firstPointTime;
    // How each trace's values came from volts, and the range in volts before that.
    std::vector<TraceScaling> scalings = {};
    double voltsMinimum = -10;
    double voltsMaximum = 10;
    // The measurement table's rows while it is shown, else none.
    const MeasuredSpan *measurements = nullptr;
    // Set while the chart shows traces read from a file rather than its own histories.
    RecordedTraces *recorded = nullptr;
};

// What a readout says of trace `trace` at point `index`, wherever the chart's points come from.
inline double ReadingOf(const ChartContents &contents, size_t trace, int64_t index) {
    if (contents.recorded) return contents.recorded->ReadingAt(static_cast<int>(trace), index);
    return ReadingAt(contents.traces[trace], index);
}

}  // namespace tovanek::chart

#endif
