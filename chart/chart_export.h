// A chart as an image or as rows of its held history, for the chart's context menu.
#ifndef TOVANEK_CHART_CHART_EXPORT_H
#define TOVANEK_CHART_CHART_EXPORT_H

#include <QImage>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/trace_scaling.h"
#include "chart/trace_analysis.h"

namespace tovanek::chart {

class ChartViewport;

// The chart as it shows now, axes and legend included, at the screen's pixel density.
QImage ChartImage(ChartViewport &chart);
void CopyChartImage(ChartViewport &chart);
// False with a reason naming the file when it cannot be written; a file is never left half written.
bool SaveChartImage(ChartViewport &chart, const QString &path, QString &error);

// The points a chart holds, copied at once on the chart's thread, so that the slow part of saving ten
// minutes of them (hundreds of megabytes of text) can run on another thread while points keep coming.
struct ChartData {
    std::string group;
    std::vector<std::string> names;
    double yMinimum = -10;
    double yMaximum = 10;
    double secondsPerPoint = 1;
    // The values' unit, and how each trace's came from volts: trace k's scaling, volts where none is given.
    std::string unit = "V";
    std::vector<TraceScaling> scalings;
    double voltsMinimum = -10;
    double voltsMaximum = 10;
    uint64_t firstIndex = 0;
    std::vector<std::vector<float>> traces;  // all of one length
    // When the point at index 0 came, the origin of the rows' times; none while the chart holds no point.
    std::optional<std::chrono::system_clock::time_point> firstPointTime;
    // The measurement table as shown when the data was taken; none when it was hidden.
    std::optional<MeasuredSpan> measurements;
    // Why the points could not be taken; there is nothing to write then.
    std::string error;
};
// Every point held, or only those from index `first` to `last` (both included, in either order) that are
// still held; times stay on the chart's axis either way. A chart showing a recording has no points held:
// the first form takes the span on screen, both read only their span from the file, and a span longer
// than a trace holds live keeps its newest part.
ChartData TakeChartData(ChartViewport &chart);
ChartData TakeChartData(ChartViewport &chart, int64_t first, int64_t last);

// How saved data reads: the chart knows its points, its owner the file format. Called from any thread.
class ChartRowWriter {
public:
    virtual ~ChartRowWriter() = default;
    // What the save dialog offers: a filter such as "CSV (*.csv)" and a file name to start from.
    virtual QString FileFilter() const = 0;
    virtual QString SuggestedName() const = 0;
    // Everything before the first row.
    virtual std::string Head(const ChartData &data) const = 0;
    // One row: the point's time in seconds from the chart's first point, and one value per trace.
    virtual void AppendRow(std::string &text, const ChartData &data, double seconds, const double *values,
                           size_t count) const = 0;
    // Everything after the last row: by default the measurement table as comment lines (see
    // MeasurementLines), which a reader of "#" metadata lines passes over.
    virtual std::string Tail(const ChartData &data) const;
};

// "# measurements: …" and one comma-separated line per trace under a heading line, each starting "# ";
// "" without a table.
std::string MeasurementLines(const ChartData &data);

// One row per point held; points lost in missed slots are left out. Written in pieces to a file that
// appears whole or not at all; callable from any thread.
bool WriteChartData(const ChartData &data, const ChartRowWriter &rows, const QString &path, QString &error);

}  // namespace tovanek::chart

#endif
