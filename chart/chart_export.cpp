// Images come from the widget's own painting, so that an export looks exactly like the screen; data
// goes through the owner's row writer, so that it reads like the owner's other files.
#include "chart/chart_export.h"

#include <QApplication>
#include <QClipboard>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/analysis_text.h"
#include "chart/chart_viewport.h"
#include "chart/pause_button.h"

namespace tovanek::chart {
namespace {

// Takes a chart's picture or its points out to the clipboard or to a file. For data, TakeChartData
// first copies what is needed into a ChartData, from the live histories or by reading a recording,
// and WriteChartData then turns that copy into rows without going back to the chart. Both file
// savers go through QSaveFile, where only a successful commit puts the new file in place, so a
// failure on the way leaves an existing file as it was.
bool AnyValue(const std::vector<double> &scan) {
    for (double value : scan)
        if (!std::isnan(value)) return true;
    return false;
}

// Text is handed to the file a megabyte at a time, so that memory does not grow with the history.
constexpr size_t kWritePiece = 1 << 20;
// Saved figures keep what a double needs to come back the same.
constexpr int kSavedDigits = 17;
// Points of a recording read at a time.
constexpr int64_t kReadPiece = 1 << 16;

// A short write counts as a failure. The text is emptied either way, so the caller can go on
// filling the same string.
bool WritePiece(QSaveFile &file, std::string &text) {
    const bool written = file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
    text.clear();
    return written;
}

bool WriteRows(const ChartData &data, const ChartRowWriter &rows, QSaveFile &file) {
    std::string text = rows.Head(data);
    const size_t held = data.traces.empty() ? 0 : data.traces[0].size();
    std::vector<double> scan(data.traces.size());
    for (size_t point = 0; point < held; ++point) {
        for (size_t trace = 0; trace < data.traces.size(); ++trace) scan[trace] = data.traces[trace][point];
        // Skipping a row does not shift the ones after it, since each time comes from the point's
        // index and not from a count of rows written.
        if (!AnyValue(scan)) continue;
        // Point 5 of data starting at index 1000, at 0.01 s per point, is at 10.05 s.
        const double seconds = static_cast<double>(data.firstIndex + point) * data.secondsPerPoint;
        rows.AppendRow(text, data, seconds, scan.data(), scan.size());
        if (text.size() >= kWritePiece && !WritePiece(file, text)) return false;
    }
    text += rows.Tail(data);
    // Writes whatever is left below a full piece, which for data without rows is just the head and
    // the tail.
    return WritePiece(file, text);
}

// Everything but the points.
ChartData DescriptionOf(const ChartContents &contents) {
    ChartData data;
    data.group = contents.group.toStdString();
    for (const QString &name : contents.names) data.names.push_back(name.toStdString());
    data.yMinimum = contents.yMinimum;
    data.yMaximum = contents.yMaximum;
    data.secondsPerPoint = contents.secondsPerPoint;
    data.unit = contents.unit.toStdString();
    data.scalings = contents.scalings;
    data.voltsMinimum = contents.voltsMinimum;
    data.voltsMaximum = contents.voltsMaximum;
    if (contents.measurements) data.measurements = *contents.measurements;
    return data;
}

// A recording is read a piece at a time, so that only the span's values in single precision are held
// whole, as a live chart holds them.
void TakeRecorded(const ChartContents &contents, const LiveSpan &live, int64_t first, int64_t last, ChartData &data) {
    RecordedTraces &recorded = *contents.recorded;
    data.firstPointTime = recorded.FirstPointTime();
    first = std::max<int64_t>(first, 0);
    last = std::min(last, recorded.PointCount() - 1);
    // Keeps the newest part of a span that is too long: with 1000 held points, 0 to 4999 becomes
    // 4000 to 4999.
    if (last - first >= live.heldPoints) first = last - live.heldPoints + 1;
    // A span wholly outside the recording gives a count of 0; the loop is then skipped and each
    // trace stays empty.
    const int64_t count = std::max<int64_t>(0, last - first + 1);
    data.firstIndex = static_cast<uint64_t>(first);
    data.traces.assign(contents.traces.size(), {});
    for (std::vector<float> &trace : data.traces) trace.reserve(static_cast<size_t>(count));
    std::vector<double> points;
    for (int64_t piece = 0; piece < count; piece += kReadPiece) {
        const auto size = static_cast<size_t>(std::min(count - piece, kReadPiece));
        // A failure in a later piece also drops the pieces already read, so an error never comes
        // with half the points.
        if (!recorded.ReadPoints(first + piece, size, points, data.error)) {
            data.traces.clear();
            return;
        }
        // Values lie point by point, so the stride is the number of values per point: at stride 4,
        // trace 2 of point 10 is at 10 * 4 + 2 = 42. The size is at least 1 inside the loop. A
        // trace the recording has no column for is filled with NaN, which keeps all traces the
        // same length.
        const size_t stride = points.size() / size;
        for (size_t trace = 0; trace < data.traces.size(); ++trace)
            for (size_t point = 0; point < size; ++point)
                data.traces[trace].push_back(trace < stride ? static_cast<float>(points[point * stride + trace]) : NAN);
    }
}

}  // namespace

// The Pause button is for the screen, not for a picture of the data.
QImage ChartImage(ChartViewport &chart) {
    PauseButton *pause = chart.Widget().findChild<PauseButton *>();
    // isHidden tells whether the button itself was hidden, whatever its parent's state, so one
    // that was already hidden is not brought up by the export.
    const bool shown = pause && !pause->isHidden();
    if (shown) pause->hide();
    QImage image = chart.Widget().grab().toImage();
    if (shown) pause->show();
    return image;
}

void CopyChartImage(ChartViewport &chart) { QApplication::clipboard()->setImage(ChartImage(chart)); }

bool SaveChartImage(ChartViewport &chart, const QString &path, QString &error) {
    QSaveFile file(path);
    // The order matters: the chart is painted only once the file is open, and commit runs only
    // after the whole PNG was written.
    if (file.open(QIODevice::WriteOnly) && ChartImage(chart).save(&file, "PNG") && file.commit()) return true;
    error = QString("%1: %2").arg(path, file.errorString());
    return false;
}

ChartData TakeChartData(ChartViewport &chart) {
    // INT64_MAX as the end means up to the newest point; the other overload limits both ends to
    // what is held.
    if (!chart.Contents().recorded) return TakeChartData(chart, 0, INT64_MAX);
    const VisibleSpan span = chart.Visible();
    // Both ends are included, hence the + 1: 200 points ending at index 999 start at 800.
    return TakeChartData(chart, span.rightIndex - span.points + 1, span.rightIndex);
}

ChartData TakeChartData(ChartViewport &chart, int64_t first, int64_t last) {
    if (first > last) std::swap(first, last);
    const ChartContents contents = chart.Contents();
    ChartData data = DescriptionOf(contents);
    if (contents.recorded) {
        TakeRecorded(contents, chart.Live(), first, last, data);
        return data;
    }
    if (contents.traces.empty()) return data;
    if (contents.traces[0].totalAppended() > 0) data.firstPointTime = contents.firstPointTime;
    size_t held = SIZE_MAX;
    // The shortest history sets the limit, so that every trace can supply the whole range and all
    // come out at one length.
    for (const TraceHistory &trace : contents.traces) held = std::min(held, trace.size());
    const int64_t total = static_cast<int64_t>(contents.traces[0].totalAppended());
    // Indices count from the first point ever appended, so the oldest one held is total - held.
    // With 1000 appended and 600 held, asking from 0 starts at 400.
    const int64_t from = std::clamp(first, total - static_cast<int64_t>(held), total);
    // `to` is one past the last point. Testing against total first keeps last + 1 from overflowing
    // at INT64_MAX, and the lower bound `from` makes a range that is no longer held come out
    // empty.
    const int64_t to = std::clamp(last >= total ? total : last + 1, from, total);
    data.firstIndex = static_cast<uint64_t>(from);
    for (const TraceHistory &trace : contents.traces) {
        const std::vector<double> history = trace.Copy();
        // Counted back from the newest value, so traces that hold different numbers of points
        // still line up at the same index.
        const auto end = history.end() - static_cast<std::ptrdiff_t>(total - to);
        data.traces.emplace_back(end - static_cast<std::ptrdiff_t>(to - from), end);
    }
    return data;
}

std::string ChartRowWriter::Tail(const ChartData &data) const { return MeasurementLines(data); }

std::string MeasurementLines(const ChartData &data) {
    if (!data.measurements) return {};
    std::string lines = "# measurements: " + MeasuredSpanTitle(*data.measurements).toStdString() + "\n";
    lines += "# " + MeasurementHeadings(data.unit).join(",").toStdString() + "\n";
    for (const MeasuredTrace &row : data.measurements->rows) {
        QStringList cells = MeasurementCells(row, kSavedDigits);
        // A comma would split the cell in two, and a line break would end the comment line and
        // leave the rest without its "# ".
        for (QString &cell : cells) cell.replace(',', ' ').replace('\n', ' ');
        lines += "# " + cells.join(",").toStdString() + "\n";
    }
    return lines;
}

bool WriteChartData(const ChartData &data, const ChartRowWriter &rows, const QString &path, QString &error) {
    QSaveFile file(path);
    // When WriteRows fails, commit is never reached and the QSaveFile discards what was written as
    // it goes out of scope.
    if (file.open(QIODevice::WriteOnly) && WriteRows(data, rows, file) && file.commit()) return true;
    error = QString("%1: %2").arg(path, file.errorString());
    return false;
}

}  // namespace tovanek::chart
