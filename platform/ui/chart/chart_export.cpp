// Images come from the widget's own painting, so that an export looks exactly like the screen; data
// goes through the recording's formatter, so that both files read the same way.
#include "chart/chart_export.h"

#include <QApplication>
#include <QClipboard>
#include <QSaveFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "chart/strip_chart.h"
#include "csv_format.h"
#include "recording_setup.h"

namespace tovanek::ui {
namespace {

bool IsGroupB(const StripChart &chart) { return chart.objectName().endsWith('B'); }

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

bool AnyValue(const std::vector<double> &scan) {
    for (double value : scan)
        if (!std::isnan(value)) return true;
    return false;
}

bool WriteWhole(const QString &path, const QByteArray &bytes, QString &error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    error = QString("%1: %2").arg(path, file.errorString());
    return false;
}

}  // namespace

QImage ChartImage(StripChart &chart) { return chart.grab().toImage(); }

void CopyChartImage(StripChart &chart) { QApplication::clipboard()->setImage(ChartImage(chart)); }

bool SaveChartImage(StripChart &chart, const QString &path, QString &error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && ChartImage(chart).save(&file, "PNG") && file.commit()) return true;
    error = QString("%1: %2").arg(path, file.errorString());
    return false;
}

std::string ChartDataCsv(const StripChart &chart) {
    const RecordingSetup setup = DescribeChart(chart);
    std::string out = MetadataLines(setup, std::chrono::system_clock::now()) + HeaderRow(setup);
    std::vector<std::vector<double>> histories;
    size_t held = SIZE_MAX;
    for (int trace = 0; trace < chart.traceCount(); ++trace) {
        histories.push_back(chart.History(trace));
        held = std::min(held, histories.back().size());
    }
    if (histories.empty()) return out;
    const uint64_t firstIndex = static_cast<uint64_t>(chart.NewestIndex() + 1) - held;
    std::vector<double> scan(histories.size());
    for (size_t point = 0; point < held; ++point) {
        for (size_t trace = 0; trace < histories.size(); ++trace)
            scan[trace] = histories[trace][histories[trace].size() - held + point];
        if (!AnyValue(scan)) continue;
        const double seconds = static_cast<double>(firstIndex + point) * chart.xGain();
        const auto count = static_cast<uint32_t>(scan.size());
        if (IsGroupB(chart))
            AppendRow(out, seconds, nullptr, 0, scan.data(), count);
        else
            AppendRow(out, seconds, scan.data(), count, nullptr, 0);
    }
    return out;
}

bool SaveChartData(const StripChart &chart, const QString &path, QString &error) {
    const std::string csv = ChartDataCsv(chart);
    return WriteWhole(path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())), error);
}

}  // namespace tovanek::ui
