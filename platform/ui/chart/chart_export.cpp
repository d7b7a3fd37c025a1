// Images come from the widget's own painting, so that an export looks exactly like the screen; data
// goes through the recording's formatter, so that both files read the same way.
#include "chart/chart_export.h"

#include <QApplication>
#include <QClipboard>
#include <QSaveFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/pause_button.h"
#include "chart/strip_chart.h"
#include "csv_format.h"

namespace tovanek::ui {
namespace {

// Only a capital B as the last character counts, so a chart without a name falls into group A.
bool IsGroupB(const StripChart &chart) { return chart.objectName().endsWith('B'); }

// Fills one group and leaves the other at its defaults. The gain is in seconds per point and the
// setup wants milliseconds, so 0.01 becomes 10. A trace beyond the legend's names is called by its
// number from 0, such as "ch2".
RecordingSetup DescribeChart(const StripChart &chart) {
    RecordingGroup group;
    const QStringList names = chart.LegendNames();
    for (int trace = 0; trace < chart.traceCount(); ++trace)
        group.channels.push_back(trace < names.size() ? names[trace].toStdString() : "ch" + std::to_string(trace));
    group.minimum = chart.yMinimum();
    group.maximum = chart.yMaximum();
    group.intervalMs = chart.xGain() * 1000.0;
    RecordingSetup setup;
    (IsGroupB(chart) ? setup.b : setup.a) = group;
    setup.version = "chart export";
    return setup;
}

// NaN stands for a missing value. One real value is enough to keep a row, and a scan without
// traces has none.
bool AnyValue(const std::vector<double> &scan) {
    for (double value : scan)
        if (!std::isnan(value)) return true;
    return false;
}

// Text is handed to the file a megabyte at a time, so that memory does not grow with the history.
constexpr size_t kWritePiece = 1 << 20;

bool WritePiece(QSaveFile &file, std::string &text) {
    // A short write counts as a failure too. The text is emptied either way, so the caller can go
    // on appending to the same string.
    const bool written = file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
    text.clear();
    return written;
}

bool WriteRows(const ChartData &data, QSaveFile &file) {
    std::string text = MetadataLines(data.setup, std::chrono::system_clock::now()) + HeaderRow(data.setup);
    // The first trace speaks for all because TakeChartData cuts them to one length. Without traces
    // the file holds only the metadata and the header.
    const size_t held = data.traces.empty() ? 0 : data.traces[0].size();
    std::vector<double> scan(data.traces.size());
    const auto count = static_cast<uint32_t>(scan.size());
    for (size_t point = 0; point < held; ++point) {
        for (size_t trace = 0; trace < data.traces.size(); ++trace) scan[trace] = data.traces[trace][point];
        if (!AnyValue(scan)) continue;
        // Time comes from the point's index, not from the rows written, so rows left out do not
        // shift later ones. With first index 500 and 0.01 seconds per point, point 20 is at 5.2
        // seconds.
        const double seconds = static_cast<double>(data.firstIndex + point) * data.secondsPerPoint;
        if (data.groupB)
            AppendRow(text, seconds, nullptr, 0, scan.data(), count);
        else
            AppendRow(text, seconds, scan.data(), count, nullptr, 0);
        // Checked after a whole row, so a piece may exceed the limit by part of a row. What
        // remains, or the header alone, goes out in the last call below.
        if (text.size() >= kWritePiece && !WritePiece(file, text)) return false;
    }
    return WritePiece(file, text);
}

}  // namespace

// The Pause button is for the screen, not for a picture of the data.
QImage ChartImage(StripChart &chart) {
    PauseButton *pause = chart.findChild<PauseButton *>();
    // Remembered so that a button that was already hidden stays hidden afterwards. A chart may
    // also have no such button.
    const bool shown = pause && !pause->isHidden();
    if (shown) pause->hide();
    QImage image = chart.grab().toImage();
    if (shown) pause->show();
    return image;
}

void CopyChartImage(StripChart &chart) { QApplication::clipboard()->setImage(ChartImage(chart)); }

bool SaveChartImage(StripChart &chart, const QString &path, QString &error) {
    QSaveFile file(path);
    // Commit has to come last: QSaveFile writes to a temporary file and only commit puts it in
    // place, so a failed step before it leaves an existing file as it was. The format is PNG
    // whatever the path's ending.
    if (file.open(QIODevice::WriteOnly) && ChartImage(chart).save(&file, "PNG") && file.commit()) return true;
    error = QString("%1: %2").arg(path, file.errorString());
    return false;
}

ChartData TakeChartData(const StripChart &chart) {
    ChartData data;
    data.setup = DescribeChart(chart);
    data.groupB = IsGroupB(chart);
    data.secondsPerPoint = chart.xGain();
    size_t held = SIZE_MAX;
    // Traces may hold different numbers of points, and the shortest decides, so that every row has
    // an entry from each trace.
    for (int trace = 0; trace < chart.traceCount(); ++trace) held = std::min(held, chart.PointsHeld(trace));
    // Has to come before the subtraction below, as without traces held is still SIZE_MAX.
    if (chart.traceCount() == 0) return data;
    // With newest index 999 and 600 points held, the first one is 400.
    data.firstIndex = static_cast<uint64_t>(chart.NewestIndex() + 1) - held;
    for (int trace = 0; trace < chart.traceCount(); ++trace) {
        const std::vector<double> history = chart.History(trace);
        // Takes the last points of each history, so that the traces line up at their newest end,
        // and narrows them from double to float.
        data.traces.emplace_back(history.end() - static_cast<std::ptrdiff_t>(held), history.end());
    }
    return data;
}

// Works on the copied data alone and never touches the chart, which is what lets it run on another
// thread.
bool WriteChartData(const ChartData &data, const QString &path, QString &error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && WriteRows(data, file) && file.commit()) return true;
    error = QString("%1: %2").arg(path, file.errorString());
    return false;
}

}  // namespace tovanek::ui
