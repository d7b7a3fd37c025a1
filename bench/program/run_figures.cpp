// Snapshots of the counters, CPU time and resident memory around one run, turned into rates.
#include "run_figures.h"

#include <QElapsedTimer>
#include <cstdio>

#include "process_figures.h"
#include "program_run.h"

namespace bench {

namespace {

// Measures one run by difference. MeasureRun takes a Snapshot, lets the event loop run, takes
// another and divides the growth by the time that really passed. The read stamps restart before
// the first snapshot and are collected after the second, so they cover the whole stretch. PrintRow
// lays the result out under PrintHeader's columns.
struct Snapshot {
    uint64_t ticks, missed, frames;
    double cpuSeconds;
    uint64_t residentKiB;
};

Snapshot Take(const RunCounters &counters) {
    // Values are matched to the fields by position, so this order must follow the struct's.
    return {counters.ticks(), counters.missed(), counters.frames(), CpuSeconds(), ResidentKiB()};
}

}  // namespace

RunFigures MeasureRun(const std::string &name, double seconds, double intervalSeconds, const RunCounters &counters) {
    RestartReadPace();
    const Snapshot before = Take(counters);
    QElapsedTimer clock;
    clock.start();
    Pause(static_cast<int>(seconds * 1000));
    // The pause can overrun, so rates use measured time: 10,050 ticks in 10.05 s are 1000 ticks/s,
    // not 1005.
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const Snapshot after = Take(counters);
    const ReadPace pace = TakeReadPace();
    RunFigures figures;
    figures.name = name;
    figures.ticksPerSecond = static_cast<double>(after.ticks - before.ticks) / elapsed;
    // Ticks per second times seconds per tick: 950 ticks/s at 0.001 s gives 95 %.
    figures.percentOfNominal = 100.0 * figures.ticksPerSecond * intervalSeconds;
    figures.missedTicks = after.missed - before.missed;
    figures.cpuPercentOfOneCore = 100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed;
    figures.framesPerSecond = static_cast<double>(after.frames - before.frames) / elapsed;
    figures.residentStartKiB = before.residentKiB;
    figures.residentEndKiB = after.residentKiB;
    figures.pace = pace;
    return figures;
}

void PrintHeader() {
    std::printf("%-34s %9s %10s %7s %7s %9s %10s %10s %9s %9s %9s\n", "run", "ticks/s", "% nominal", "missed",
                "CPU %", "frames/s", "RSS start", "RSS end", "gap p50", "gap p99", "gap max");
}

namespace {

// Gaps in ms between the reads the driver saw; dashes for a run without reads.
void PrintPace(const ReadPace &pace) {
    // A gap needs two stamps, so a single read also prints dashes.
    if (pace.reads < 2) {
        std::printf(" %9s %9s %9s\n", "-", "-", "-");
        return;
    }
    std::printf(" %9.3f %9.3f %9.3f", pace.gapP50Ms, pace.gapP99Ms, pace.gapLargestMs);
    if (pace.unstamped > 0) std::printf("  (%llu reads unstamped)", static_cast<unsigned long long>(pace.unstamped));
    std::printf("\n");
}

}  // namespace

void PrintRow(const RunFigures &figures) {
    std::printf("%-34s %9.1f %10.2f %7llu %7.1f %9.1f %6llu KiB %6llu KiB", figures.name.c_str(),
                figures.ticksPerSecond, figures.percentOfNominal, static_cast<unsigned long long>(figures.missedTicks),
                figures.cpuPercentOfOneCore, figures.framesPerSecond,
                static_cast<unsigned long long>(figures.residentStartKiB),
                static_cast<unsigned long long>(figures.residentEndKiB));
    // The row is still open here; PrintPace adds the gap columns and the newline.
    PrintPace(figures.pace);
    std::fflush(stdout);
}

}  // namespace bench
