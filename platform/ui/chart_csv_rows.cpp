// A chart's saved data in the recording's CSV layout: its metadata lines, header row and rows.
#include "chart_csv_rows.h"

#include <chrono>

#include "csv_format.h"

namespace tovanek::ui {
namespace {

using recording::RecordingGroup;
using recording::RecordingSetup;

bool IsGroupB(const chart::ChartData &data) { return data.group == "B"; }

RecordingSetup DescribeChart(const chart::ChartData &data) {
    RecordingGroup group;
    for (size_t trace = 0; trace < data.traces.size(); ++trace)
        group.channels.push_back(trace < data.names.size() ? data.names[trace] : "ch" + std::to_string(trace));
    group.minimum = data.voltsMinimum;
    group.maximum = data.voltsMaximum;
    group.unit = data.unit;
    for (size_t trace = 0; trace < data.scalings.size() && trace < data.traces.size(); ++trace)
        group.scalings.push_back({data.scalings[trace].scale, data.scalings[trace].offset});
    group.intervalMs = data.secondsPerPoint * 1000.0;
    RecordingSetup setup;
    (IsGroupB(data) ? setup.b : setup.a) = group;
    setup.version = "chart export";
    return setup;
}

}  // namespace

std::string ChartCsvRows::Head(const chart::ChartData &data) const {
    const RecordingSetup setup = DescribeChart(data);
    // The rows count from the chart's first point, so "started" is that point's time; an empty chart has none.
    const auto started = data.firstPointTime.value_or(std::chrono::system_clock::now());
    return recording::MetadataLines(setup, started) + recording::HeaderRow(setup);
}

void ChartCsvRows::AppendRow(std::string &text, const chart::ChartData &data, double seconds, const double *values,
                             size_t count) const {
    const auto scan = static_cast<uint32_t>(count);
    if (IsGroupB(data)) recording::AppendRow(text, seconds, nullptr, 0, values, scan);
    else recording::AppendRow(text, seconds, values, scan, nullptr, 0);
}

}  // namespace tovanek::ui
