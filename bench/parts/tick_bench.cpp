// One tick of the program: two single-scan reads and two chart appends through its TimerCallback,
// and the heap allocations that such a tick makes (there must be none).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>

#include "acquisition_callbacks.h"
#include "allocation_counter.h"
#include "control_catalogue.h"
#include "loaded_program.h"
#include "panel/panel_registry.h"
#include "chart/strip_chart.h"
#include "ui.h"

namespace {

void Tick() { TimerCallback(bench::ProgramPanel(), PANEL_TIMER, UI_EVENT_TIMER_TICK, nullptr, 0, 0); }

void BM_Tick(benchmark::State &state) {
    const auto channels = static_cast<int>(state.range(0));
    if (!bench::StartAcquiring(channels)) return state.SkipWithError("Start did not leave both groups acquiring");
    for (auto _ : state) Tick();
    state.SetItemsProcessed(state.iterations() * 2 * channels);
    bench::StopAcquiring();
}
BENCHMARK(BM_Tick)->ArgName("channels_per_group")->Arg(1)->Arg(8)->Arg(32);

size_t PointsPerScreen() {
    return static_cast<size_t>(
        tovanek::ui::FindControlAs<tovanek::chart::StripChart>(bench::ProgramPanel(), PANEL_CHART_A)->pointsPerScreen());
}

// Between ticks the event loop runs for about a millisecond, so that the charts' frame timers expire
// and paint as in the program; only what happens inside the tick is counted, apart for the ticks that
// fill the chart histories after a Start (the first one included, whose read of group B starts that
// task in the driver) and for the ticks after that.
void BM_TickAllocations(benchmark::State &state) {
    if (!bench::StartAcquiring(static_cast<int>(state.range(0))))
        return state.SkipWithError("Start did not leave both groups acquiring");
    const size_t fillingTicks = PointsPerScreen();
    uint64_t whileFilling = 0, onceFull = 0, ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QThread::usleep(1000);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const uint64_t before = bench::AllocationsCounted();
        {
            bench::CountedAllocations counting;
            Tick();
        }
        (ticks++ < fillingTicks ? whileFilling : onceFull) += bench::AllocationsCounted() - before;
    }
    state.counters["allocations_while_filling"] = static_cast<double>(whileFilling);
    state.counters["allocations_per_tick_once_full"] =
        static_cast<double>(onceFull) / static_cast<double>(ticks > fillingTicks ? ticks - fillingTicks : 1);
    if (whileFilling + onceFull != 0) bench::PrintAllocationStacks();
    bench::StopAcquiring();
}
BENCHMARK(BM_TickAllocations)->ArgName("channels_per_group")->Arg(1)->Arg(32)->Iterations(3000);

}  // namespace
