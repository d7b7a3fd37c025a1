// Ticks at 1 ms while one chart is paused and zoomed into the middle of a long history: the program's
// two groups of 32 channels driven by its real TimerControl and event loop, chart B live.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSpinBox>
#include <QTimer>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "control_catalogue.h"
#include "loaded_program.h"
#include "paint_counter.h"
#include "panel/panel_registry.h"
#include "chart/strip_chart.h"
#include "timer/timer_control.h"
#include "ui.h"

namespace {

using tovanek::ui::FindControlAs;
using tovanek::chart::StripChart;
using tovanek::ui::TimerControl;

constexpr int kChannels = 32;
constexpr int kScansPerMinute = 60'000;
// Points on either side of the middle that the held view shows: ten seconds at 1 ms.
constexpr double kHalfSpan = 5'000;
constexpr int kWarmUpMs = 3'000;

int RunSeconds() {
    const char *seconds = std::getenv("TOVANEK_BENCH_SECONDS");
    return seconds && std::atoi(seconds) > 0 ? std::atoi(seconds) : 20;
}

// Outside ticks, so that filling takes no more than the appends themselves.
void FillHistory(StripChart &chart, int minutes) {
    std::vector<double> scan(kChannels);
    for (long step = 0; step < static_cast<long>(minutes) * kScansPerMinute; ++step) {
        for (int channel = 0; channel < kChannels; ++channel) scan[channel] = 9 * std::sin(0.001 * step + channel);
        chart.Append(scan.data(), kChannels, 0, 0);
    }
}

void RunEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_TicksWithAHeldView(benchmark::State &state) {
    const int panel = bench::ProgramPanel();
    FindControlAs<QSpinBox>(panel, PANEL_INTERVAL_A)->setValue(1);
    FindControlAs<QSpinBox>(panel, PANEL_INTERVAL_B)->setValue(1);
    if (!bench::StartAcquiring(kChannels)) return state.SkipWithError("Start did not leave both groups acquiring");
    StripChart &held = *FindControlAs<StripChart>(panel, PANEL_CHART_A);
    StripChart &live = *FindControlAs<StripChart>(panel, PANEL_CHART_B);
    const auto &timer = *FindControlAs<TimerControl>(panel, PANEL_TIMER);
    FillHistory(held, 10);
    FillHistory(live, 10);
    const tovanek::chart::LiveSpan span = held.Viewport().Live();
    const double middle = (static_cast<double>(span.oldestIndex) + static_cast<double>(span.newestIndex)) / 2;
    held.Viewport().View().ZoomTo(span, middle - kHalfSpan, middle + kHalfSpan, -5, 5);
    const int seconds = RunSeconds();
    // The first frames after the fill draw both charts whole; the figures are of the steady state.
    UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_ENABLED, 1);
    RunEventLoop(kWarmUpMs);
    UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_ENABLED, 0);
    for (auto _ : state) {
        const quint64 delivered = timer.deliveredTicks(), missed = timer.missedTicks();
        const uint64_t heldPaints = bench::PaintsOf(held), liveFrames = bench::PaintsOf(live);
        UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_ENABLED, 1);
        QElapsedTimer elapsed;
        elapsed.start();
        RunEventLoop(seconds * 1000);
        const double wall = elapsed.nsecsElapsed() / 1e9;
        UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_ENABLED, 0);
        const auto ticks = static_cast<double>(timer.deliveredTicks() - delivered);
        state.counters["seconds"] = wall;
        state.counters["ticks_per_s"] = ticks / wall;
        state.counters["share_of_nominal"] = ticks / wall / 1000;
        state.counters["missed_ticks"] = static_cast<double>(timer.missedTicks() - missed);
        state.counters["held_points_per_trace"] = static_cast<double>(held.Trace(0).size());
        state.counters["held_chart_paints"] = static_cast<double>(bench::PaintsOf(held) - heldPaints);
        state.counters["live_chart_frames_per_s"] = static_cast<double>(bench::PaintsOf(live) - liveFrames) / wall;
    }
    bench::StopAcquiring();
}
BENCHMARK(BM_TicksWithAHeldView)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
