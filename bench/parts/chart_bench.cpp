// The strip chart: storing one scan, and painting one frame with only the new points against a full
// redraw, for histories of different lengths and for 32 and 256 traces.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <cstdint>
#include <vector>

#include "chart/strip_chart.h"
#include "counting_chart.h"

namespace {

using tovanek::chart::StripChart;

constexpr int kTraces = 32;
constexpr int kWideTraces = 256;
// A 1 ms tick between frames of a 60 Hz display.
constexpr int kScansPerFrame = 17;

// A scan of slowly moving values, different on each trace, so that the lines cross many rows.
class ScanSource {
public:
    explicit ScanSource(int traces = kTraces) : values_(static_cast<size_t>(traces)) {}

    int traces() const { return static_cast<int>(values_.size()); }

    const double *Next() {
        ++scan_;
        for (int trace = 0; trace < traces(); ++trace) values_[trace] = 9.0 * std::sin(0.01 * scan_ + trace);
        return values_.data();
    }

private:
    std::vector<double> values_;
    long scan_ = 0;
};

void AppendScans(StripChart &chart, ScanSource &source, int scans) {
    for (int scan = 0; scan < scans; ++scan) chart.Append(source.Next(), source.traces(), 0, 0);
}

// A frame is the chart's own paint, rendered into an image of its size so that no window system
// decides whether and when it happens.
void PaintFrame(StripChart &chart, QImage &target) { chart.render(&target); }

// At about the size the panel gives a chart, and holding a full history.
QImage PrepareChart(StripChart &chart, ScanSource &source, int pointsPerTrace) {
    chart.resize(900, 300);
    chart.setPointsPerScreen(pointsPerTrace);
    chart.setTraceCount(source.traces());
    AppendScans(chart, source, pointsPerTrace);
    QImage target(chart.size(), QImage::Format_RGB32);
    PaintFrame(chart, target);
    return target;
}

void BM_ChartAppend(benchmark::State &state) {
    StripChart chart;
    ScanSource source;
    PrepareChart(chart, source, 1000);
    const double *scan = source.Next();
    for (auto _ : state) chart.Append(scan, kTraces, 0, 0);
    state.SetItemsProcessed(state.iterations() * kTraces);
}
BENCHMARK(BM_ChartAppend);

// The same scan with every trace scaled from volts into a unit of its own scale and offset.
void BM_ScaledChartAppend(benchmark::State &state) {
    StripChart chart;
    ScanSource source;
    std::vector<tovanek::chart::TraceScaling> scalings;
    for (int trace = 0; trace < kTraces; ++trace) scalings.push_back({100.0 + trace, -50.0});
    chart.SetScalings(scalings, "°C");
    PrepareChart(chart, source, 1000);
    const double *scan = source.Next();
    for (auto _ : state) chart.Append(scan, kTraces, 0, 0);
    state.SetItemsProcessed(state.iterations() * kTraces);
}
BENCHMARK(BM_ScaledChartAppend);

// The full redraw is asked for only around the paint: with it on, every append would redraw as well.
void BM_ChartFrame(benchmark::State &state) {
    tovanek::test::CountingChart chart;
    ScanSource source(static_cast<int>(state.range(2)));
    QImage target = PrepareChart(chart, source, static_cast<int>(state.range(0)));
    const bool redrawFully = state.range(1) != 0;
    const uint64_t framesBefore = chart.paints;
    const uint64_t redrawsBefore = chart.fullRedraws;
    for (auto _ : state) {
        state.PauseTiming();
        AppendScans(chart, source, kScansPerFrame);
        state.ResumeTiming();
        chart.setAlwaysRedrawFully(redrawFully);
        PaintFrame(chart, target);
        chart.setAlwaysRedrawFully(false);
    }
    state.counters["frames_painted"] = static_cast<double>(chart.paints - framesBefore);
    state.counters["full_redraws"] = static_cast<double>(chart.fullRedraws - redrawsBefore);
}
BENCHMARK(BM_ChartFrame)
    ->ArgNames({"points_per_trace", "full_redraw", "traces"})
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}, {kTraces}})
    ->Args({1000, 0, kWideTraces})
    ->Args({1000, 1, kWideTraces})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
