// Ticks at 1 ms while charts show 64 Ki-point spectra refreshed ten times a second: the program's two
// groups of 32 timer-paced channels, or of 16 device-clocked channels at 100 kS/s (3.2 MS/s in all),
// driven by its real TimerControl and event loop. And the time from the Spectrum toggle to the first
// spectrum on screen.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSpinBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "chart/chart_analysis.h"
#include "chart/strip_chart.h"
#include "control_catalogue.h"
#include "loaded_program.h"
#include "panel/panel_registry.h"
#include "timer/timer_control.h"
#include "ui.h"

namespace {

using tovanek::chart::StripChart;
using tovanek::ui::FindControlAs;
using tovanek::ui::TimerControl;

constexpr int kSpectrumChannels = 32;
constexpr int kClockedChannels = 16;
constexpr size_t kSpectrumBlock = 65536;
constexpr int kSpectrumWarmUpMs = 3'000;

int SpectrumRunSeconds() {
    const char *seconds = std::getenv("TOVANEK_BENCH_SECONDS");
    return seconds && std::atoi(seconds) > 0 ? std::atoi(seconds) : 20;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void FillScans(StripChart &chart, size_t scans, int channels = kSpectrumChannels) {
    std::vector<double> scan(static_cast<size_t>(channels));
    for (size_t step = 0; step < scans; ++step) {
        for (int channel = 0; channel < channels; ++channel)
            scan[channel] = 9 * std::sin(0.05 * (channel + 1) * static_cast<double>(step));
        chart.Append(scan.data(), channels, 0, 0);
    }
}

// Both groups' sample rate fields: 0 keeps them timer-paced.
void SetSampleRates(int panel, double rate) {
    FindControlAs<QDoubleSpinBox>(panel, PANEL_RATE_A)->setValue(rate);
    FindControlAs<QDoubleSpinBox>(panel, PANEL_RATE_B)->setValue(rate);
}

void SpinEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void ShowSpectrum(StripChart &chart, bool shown) {
    tovanek::chart::SpectrumSettings settings = chart.Analysis().settings();
    settings.blockSize = kSpectrumBlock;
    chart.Analysis().SetSettings(settings);
    chart.Analysis().SetSpectrumShown(shown);
}

// Nearest rank of sorted gaps.
double Rank(const std::vector<double> &sorted, double share) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())))];
}

// Arguments: charts showing a spectrum (0: none, the baseline; 1: chart A; 2: both), and each group's
// sample rate (0: timer-paced, 32 channels each; else device-clocked, 16 channels each).
void BM_TicksWithSpectra(benchmark::State &state) {
    const int panel = bench::ProgramPanel();
    const double rate = static_cast<double>(state.range(1));
    const int channels = rate > 0 ? kClockedChannels : kSpectrumChannels;
    FindControlAs<QSpinBox>(panel, PANEL_INTERVAL_A)->setValue(1);
    FindControlAs<QSpinBox>(panel, PANEL_INTERVAL_B)->setValue(1);
    SetSampleRates(panel, rate);
    const bool started = bench::StartAcquiring(channels);
    SetSampleRates(panel, 0);
    if (!started) return state.SkipWithError("Start did not leave both groups acquiring");
    StripChart *charts[] = {FindControlAs<StripChart>(panel, PANEL_CHART_A), FindControlAs<StripChart>(panel, PANEL_CHART_B)};
    for (int chart = 0; chart < 2; ++chart) ShowSpectrum(*charts[chart], chart < state.range(0));
    auto &timer = *FindControlAs<TimerControl>(panel, PANEL_TIMER);
    std::vector<std::chrono::steady_clock::time_point> stamps;
    stamps.reserve(static_cast<size_t>(SpectrumRunSeconds() + 5) * 1100);
    const auto connection = QObject::connect(&timer, &TimerControl::ticked, [&stamps] {
        if (stamps.size() < stamps.capacity()) stamps.push_back(std::chrono::steady_clock::now());
    });
    // A block's worth of scans appended outside ticks, so that the first refresh already has its block.
    if (rate == 0)
        for (StripChart *chart : charts) FillScans(*chart, kSpectrumBlock);
    UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_ENABLED, 1);
    SpinEventLoop(kSpectrumWarmUpMs);
    for (auto _ : state) {
        stamps.clear();
        const auto pointsHeld = [&charts] { return charts[0]->NewestIndex() + 1 + charts[1]->NewestIndex() + 1; };
        const int64_t pointsBefore = pointsHeld();
        const quint64 delivered = timer.deliveredTicks(), missed = timer.missedTicks();
        const uint64_t dropped = charts[0]->Analysis().DroppedRequests();
        const double cpu = CpuSeconds();
        QElapsedTimer elapsed;
        elapsed.start();
        SpinEventLoop(SpectrumRunSeconds() * 1000);
        const double wall = elapsed.nsecsElapsed() / 1e9;
        std::vector<double> gaps;
        for (size_t tick = 1; tick < stamps.size(); ++tick)
            gaps.push_back(std::chrono::duration<double, std::milli>(stamps[tick] - stamps[tick - 1]).count());
        std::sort(gaps.begin(), gaps.end());
        state.counters["ticks_per_s"] = static_cast<double>(timer.deliveredTicks() - delivered) / wall;
        state.counters["missed_ticks"] = static_cast<double>(timer.missedTicks() - missed);
        state.counters["tick_gap_p50_ms"] = Rank(gaps, 0.5);
        state.counters["tick_gap_p99_ms"] = Rank(gaps, 0.99);
        state.counters["tick_gap_max_ms"] = gaps.empty() ? 0 : gaps.back();
        state.counters["cpu_percent"] = 100 * (CpuSeconds() - cpu) / wall;
        state.counters["dropped_requests_a"] = static_cast<double>(charts[0]->Analysis().DroppedRequests() - dropped);
        state.counters["samples_per_s"] = static_cast<double>(pointsHeld() - pointsBefore) * channels / wall;
    }
    UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_ENABLED, 0);
    QObject::disconnect(connection);
    for (StripChart *chart : charts) chart->Analysis().SetSpectrumShown(false);
    bench::StopAcquiring();
}
BENCHMARK(BM_TicksWithSpectra)
    ->ArgsProduct({{0, 1, 2}, {0, 100'000}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// A chart of 32 traces holding more than a block, not acquiring: the toggle copies the newest block in
// slices, the worker computes 32 spectra, the chart paints the first.
void BM_ToggleToFirstSpectrum(benchmark::State &state) {
    StripChart chart;
    chart.resize(900, 300);
    chart.setTraceCount(kSpectrumChannels);
    chart.setXGain(0.001);
    FillScans(chart, kSpectrumBlock + 1000);
    chart.show();
    ShowSpectrum(chart, false);
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        chart.Analysis().SetSpectrumShown(true);
        while (!chart.Analysis().Spectrum()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        chart.repaint();
        state.SetIterationTime(elapsed.nsecsElapsed() / 1e9);
        chart.Analysis().SetSpectrumShown(false);
    }
}
BENCHMARK(BM_ToggleToFirstSpectrum)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
