// A chart's ten-minute history: storing a point, the extents a whole-history view is drawn from, a full
// redraw of a live chart with its history full, saving its data, and the memory ten minutes of two
// charts take.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_export.h"
#include "chart/strip_chart.h"
#include "chart/data/trace_history.h"
#include "chart_csv_rows.h"
#include "process_figures.h"

namespace {

using tovanek::chart::StripChart;
using tovanek::chart::TraceHistory;

constexpr int kViewTraces = 32;
// Ten minutes at 1 ms.
constexpr size_t kTenMinutes = 600'000;
constexpr size_t kHeldPerTrace = StripChart::kPointBudget / kViewTraces;
constexpr int kViewColumns = 1920;

// A slow wave with fast ripple and now and then a missed point, different on each trace.
double WaveVolts(size_t scan, int trace) {
    if (scan % 997 == 0) return std::numeric_limits<double>::quiet_NaN();
    return 9.0 * std::sin(0.001 * static_cast<double>(scan) + trace) + 0.5 * std::sin(0.7 * static_cast<double>(scan));
}

// Appending to a ring that is full, so that each point overwrites the oldest.
void BM_HistoryAppend(benchmark::State &state) {
    std::vector<double> wave(4096);
    for (size_t scan = 0; scan < wave.size(); ++scan) wave[scan] = WaveVolts(scan, 0);
    TraceHistory history(kHeldPerTrace);
    for (size_t scan = 0; scan < kHeldPerTrace; ++scan) history.Append(wave[scan % wave.size()]);
    size_t scan = 0;
    for (auto _ : state) history.Append(wave[scan++ % wave.size()]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HistoryAppend);

// Filling an empty ring: the blocks are made as the points arrive.
void BM_HistoryFill(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto history = std::make_unique<TraceHistory>(kHeldPerTrace);
        state.ResumeTiming();
        for (size_t scan = 0; scan < kHeldPerTrace; ++scan) history->Append(static_cast<double>(scan & 4095));
        benchmark::DoNotOptimize(history->totalAppended());
        state.PauseTiming();
        history.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kHeldPerTrace));
}
BENCHMARK(BM_HistoryFill)->Unit(benchmark::kMillisecond);

// Traces that hold ten minutes each and have wrapped.
std::vector<TraceHistory> FullTraces(int count) {
    std::vector<TraceHistory> traces;
    traces.reserve(static_cast<size_t>(count));
    for (int trace = 0; trace < count; ++trace) {
        traces.emplace_back(kHeldPerTrace);
        for (size_t scan = 0; scan < kHeldPerTrace + kHeldPerTrace / 3; ++scan) traces.back().Append(WaveVolts(scan, trace));
    }
    return traces;
}

// One whole-history view: an extent per pixel column of each trace. With 32 traces the points are far
// larger than the cache, as in the program; with 2 they stay in it.
void BM_WholeHistoryExtents(benchmark::State &state) {
    const std::vector<TraceHistory> traces = FullTraces(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const TraceHistory &trace : traces) {
            const uint64_t oldest = trace.OldestIndex();
            for (int column = 0; column < kViewColumns; ++column) {
                float lowest = 0, highest = 0;
                benchmark::DoNotOptimize(trace.Extent(oldest + column * kHeldPerTrace / kViewColumns, oldest + (column + 1) * kHeldPerTrace / kViewColumns, lowest, highest));
                benchmark::DoNotOptimize(lowest + highest);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kViewColumns);
}
BENCHMARK(BM_WholeHistoryExtents)->ArgName("traces")->Arg(2)->Arg(kViewTraces)->Unit(benchmark::kMillisecond);

// The same view by a plain pass over every point held, for comparison.
void BM_WholeHistoryPlainPass(benchmark::State &state) {
    const std::vector<TraceHistory> traces = FullTraces(kViewTraces);
    for (auto _ : state) {
        for (const TraceHistory &trace : traces) {
            for (int column = 0; column < kViewColumns; ++column) {
                float lowest = std::numeric_limits<float>::infinity(), highest = -lowest;
                for (size_t position = column * kHeldPerTrace / kViewColumns; position < (column + 1) * kHeldPerTrace / kViewColumns; ++position) {
                    const auto value = static_cast<float>(trace.At(position));
                    lowest = std::min(lowest, value);
                    highest = std::max(highest, value);
                }
                benchmark::DoNotOptimize(lowest + highest);
            }
        }
    }
}
BENCHMARK(BM_WholeHistoryPlainPass)->Unit(benchmark::kMillisecond);

void FillTenMinutes(StripChart &chart) {
    std::vector<double> scan(kViewTraces);
    for (size_t index = 0; index < kTenMinutes; ++index) {
        for (int trace = 0; trace < kViewTraces; ++trace) scan[trace] = WaveVolts(index, trace);
        chart.Append(scan.data(), kViewTraces, 0, 0);
    }
}

// A chart of the given size, a thousand points a screen, whose 32 traces hold ten minutes.
void ShowTenMinutes(StripChart &chart, QSize size) {
    chart.resize(size);
    chart.setPointsPerScreen(1000);
    chart.setTraceCount(kViewTraces);
    FillTenMinutes(chart);
}

// A full redraw of a live 900 x 300 chart whose traces hold ten minutes: what a resize or a new range
// costs once the history is full.
void BM_TenMinuteChartFullRedraw(benchmark::State &state) {
    StripChart chart;
    ShowTenMinutes(chart, {900, 300});
    QImage target(chart.size(), QImage::Format_RGB32);
    chart.setAlwaysRedrawFully(true);
    for (auto _ : state) chart.render(&target);
}
BENCHMARK(BM_TenMinuteChartFullRedraw)->Unit(benchmark::kMillisecond);

// A whole frame of a paused chart zoomed out to its whole ten-minute history (32 traces, 19.2 M
// points) on a plot about 1,900 columns wide: each column's lowest and highest come from the summaries.
void BM_WholeHistoryViewFrame(benchmark::State &state) {
    StripChart chart;
    ShowTenMinutes(chart, {2000, 400});
    tovanek::chart::ChartViewport &viewport = chart.Viewport();
    const tovanek::chart::LiveSpan live = viewport.Live();
    viewport.View().ZoomTo(live, static_cast<double>(live.oldestIndex), static_cast<double>(live.newestIndex), -10, 10);
    QImage target(chart.size(), QImage::Format_RGB32);
    chart.setAlwaysRedrawFully(true);
    for (auto _ : state) chart.render(&target);
    state.counters["points_shown"] = static_cast<double>(viewport.Visible().points) * kViewTraces;
}
BENCHMARK(BM_WholeHistoryViewFrame)->Unit(benchmark::kMillisecond);

// "Save data…" of a chart whose 32 traces hold ten minutes: the copy the user-interface thread makes
// (what the ticks wait for), then the writing the thread pool does.
void BM_TenMinuteChartDataCopy(benchmark::State &state) {
    StripChart chart;
    chart.setTraceCount(kViewTraces);
    chart.setXGain(0.001);
    FillTenMinutes(chart);
    for (auto _ : state) benchmark::DoNotOptimize(tovanek::chart::TakeChartData(chart.Viewport()));
}
BENCHMARK(BM_TenMinuteChartDataCopy)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_TenMinuteChartDataText(benchmark::State &state) {
    StripChart chart;
    chart.setTraceCount(kViewTraces);
    chart.setXGain(0.001);
    FillTenMinutes(chart);
    const tovanek::chart::ChartData data = tovanek::chart::TakeChartData(chart.Viewport());
    const tovanek::ui::ChartCsvRows rows;
    const QString path = QDir::temp().filePath("tovanek-chart-data-bench.csv");
    for (auto _ : state) {
        QString error;
        if (!tovanek::chart::WriteChartData(data, rows, path, error)) state.SkipWithError(error.toStdString().c_str());
        state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    }
    QFile::remove(path);
}
BENCHMARK(BM_TenMinuteChartDataText)->Iterations(1)->Unit(benchmark::kSecond);

// Ten minutes of 2 x 32 channels at 1 ms, appended as fast as they go; resident memory before and after.
void BM_TenMinutesResident(benchmark::State &state) {
    for (auto _ : state) {
        const uint64_t before = bench::ResidentKiB();
        StripChart charts[2];
        for (StripChart &chart : charts) {
            chart.setTraceCount(kViewTraces);
            FillTenMinutes(chart);
        }
        const uint64_t after = bench::ResidentKiB();
        state.counters["rss_before_KiB"] = static_cast<double>(before);
        state.counters["rss_after_KiB"] = static_cast<double>(after);
        state.counters["held_per_chart_MiB"] = static_cast<double>(after - before) / 2 / 1024;
        state.counters["points_per_chart"] = static_cast<double>(charts[0].Trace(0).size()) * kViewTraces;
    }
}
BENCHMARK(BM_TenMinutesResident)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
