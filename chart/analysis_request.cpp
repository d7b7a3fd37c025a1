// Spans are in absolute point indexes, clamped to what trace 0 holds; a trace that holds fewer points
// (traces are dealt in turn) copies NaN for the rest, which the analysis reports as a gap.
#include "chart/analysis_request.h"

#include <algorithm>

#include "chart/chart_viewport.h"

namespace tovanek::chart {
namespace {

struct IndexSpan {
    int64_t first = 0;
    int64_t count = 0;
};

IndexSpan Clamped(int64_t first, int64_t last, const LiveSpan &live) {
    // Only raw points are analysed: a summarised span would copy gaps by the billion.
    first = std::max(first, live.OldestRaw());
    last = std::min(last, live.newestIndex);
    // A recording on screen may span far more than a trace holds live: its newest part is taken, as live.
    if (last - first >= live.heldPoints) first = last - live.heldPoints + 1;
    return {first, std::max<int64_t>(0, last - first + 1)};
}

IndexSpan OnScreen(ChartViewport &chart) {
    const VisibleSpan span = chart.Visible();
    return Clamped(span.rightIndex - span.points + 1, span.rightIndex, chart.Live());
}

// Live: the newest block of the chosen size; held: the largest block that the span on screen holds.
IndexSpan SpectrumSpan(ChartViewport &chart, const AnalysisRequest &request, std::string &shortfall) {
    const LiveSpan live = chart.Live();
    if (request.average) {
        const auto size = static_cast<int64_t>(request.settings.blockSize);
        const int64_t held = live.newestIndex - live.OldestRaw() + 1;
        if (held >= size) return {live.newestIndex - size + 1, size};
        shortfall = held <= 0 ? std::string("no samples yet")
                              : std::to_string(size) + " samples wanted, " + std::to_string(held) + " held";
        return {};
    }
    const IndexSpan shown = OnScreen(chart);
    const auto size = static_cast<int64_t>(LargestBlockWithin(static_cast<size_t>(shown.count)));
    if (size == 0) shortfall = "too few samples on screen";
    return {shown.first + shown.count - size, size};
}

IndexSpan MeasuredSpanOf(ChartViewport &chart, AnalysisRequest &request) {
    const ChartCursors &cursors = chart.Cursors();
    const auto a = cursors.Position(ChartCursors::Measure::A);
    const auto b = cursors.Position(ChartCursors::Measure::B);
    request.betweenCursors = a && b;
    if (!request.betweenCursors) return OnScreen(chart);
    return Clamped(std::min(*a, *b), std::max(*a, *b), chart.Live());
}

}  // namespace

std::vector<CopyJob> PlanRequest(ChartViewport &chart, AnalysisRequest &request, std::vector<TraceSamples> &spare) {
    const ChartContents contents = chart.Contents();
    std::string shortfall;
    const IndexSpan spectrum = request.wantSpectrum ? SpectrumSpan(chart, request, shortfall) : IndexSpan{};
    const IndexSpan measured = request.wantMeasurements ? MeasuredSpanOf(chart, request) : IndexSpan{};
    request.firstSeconds = static_cast<double>(measured.first) * contents.secondsPerPoint;
    request.lastSeconds = static_cast<double>(measured.first + std::max<int64_t>(measured.count - 1, 0)) * contents.secondsPerPoint;
    request.traces.clear();
    for (int trace = 0; trace < static_cast<int>(contents.traces.size()); ++trace) {
        if (!contents.palette.IsVisible(trace)) continue;
        const QString name = trace < contents.names.size() ? contents.names[trace] : QString("Trace %1").arg(trace + 1);
        TraceSamples samples;
        if (!spare.empty()) samples = std::move(spare.back()), spare.pop_back();
        samples.trace = trace;
        samples.name = name.toStdString();
        samples.spectrumBlock.clear();
        samples.measuredSpan.clear();
        samples.spectrumShortfall = shortfall;
        request.traces.push_back(std::move(samples));
    }
    std::vector<CopyJob> jobs;
    for (TraceSamples &samples : request.traces) {
        jobs.push_back({samples.trace, spectrum.first, static_cast<size_t>(spectrum.count), &samples.spectrumBlock});
        jobs.push_back({samples.trace, measured.first, static_cast<size_t>(measured.count), &samples.measuredSpan});
    }
    return jobs;
}

}  // namespace tovanek::chart
