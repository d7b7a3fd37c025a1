// The long soak: the real program at 1 ms on 2 x 16 simulated channels, stopped and started again and
// again by its own buttons, reporting ticks, open driver tasks, resident memory and chart points held.
//
// Usage: tovanek_soak [minutes (default 10)] [seconds per Start-Stop cycle (default 5)]
// Exit status 0 when every Start left both tasks open, every Stop none, and the program closed normally.
// The driver's task count is asked of the very library the program loaded, so both must be one file.
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "control_catalogue.h"
#include "process_figures.h"
#include "program_run.h"
#include "sim_devices.h"
#include "chart/strip_chart.h"
#include "timer/timer_control.h"

namespace {

// Repeats Start and Stop on the real panel for a set time and checks that driver tasks come and go
// with them. Soak runs as the script inside the program's event loop and calls RunOneCycle until
// the time is up. Each cycle adds to one SoakTally, from which the progress lines and the summary
// are printed. The tally belongs to main, which outlives the program run and derives the exit
// status from it.
constexpr int kChannelsPerGroup = 16;
constexpr int kIdleAfterStopMs = 250;
constexpr qint64 kReportEveryMs = 60'000;

struct SoakSettings {
    double minutes = 10;
    double cycleSeconds = 5;
};

struct SoakTally {
    uint64_t cycles = 0;
    // These two counts decide the exit status, while the task numbers below hold just the latest
    // cycle's reading.
    uint64_t stopsLeavingTasksOpen = 0;
    uint64_t startsWithoutBothTasks = 0;
    uint32_t tasksWhileRunning = 0;
    uint32_t tasksAfterStop = 0;
    qint64 acquiringMs = 0;
    uint64_t residentAtLaunchKiB = 0;
    // The first reading, made after the first cycle; 0 means none has been made yet.
    uint64_t residentHistoryFullKiB = 0;
    uint64_t residentPeakKiB = 0;
};

// The whole text must be a number: "5x" fails because parsing stops at the x, and empty text
// because nothing was read. NaN fails the test for being above 0. On failure out keeps its
// default.
bool ParsePositive(const char *text, double highest, double &out) {
    char *end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value > 0) || value > highest) return false;
    out = value;
    return true;
}

bool ParseSettings(int argc, char *argv[], SoakSettings &settings) {
    if (argc > 3) return false;
    // The upper limit is one week, 10,080 minutes.
    if (argc > 1 && !ParsePositive(argv[1], 7 * 24 * 60, settings.minutes)) return false;
    return argc <= 2 || ParsePositive(argv[2], 3600, settings.cycleSeconds);
}

size_t PointsHeld(int chart) {
    const tovanek::chart::StripChart &shown = bench::Chart(chart);
    size_t points = 0;
    for (int trace = 0; trace < shown.traceCount(); ++trace) points += shown.Trace(trace).size();
    return points;
}

void PrintFigures(const char *when, qint64 elapsedMs, const SoakTally &tally) {
    const auto &timer = bench::Timer();
    // At a 1 ms interval one tick is due per millisecond, so the acquiring time is also the number
    // of ticks due: 59,400 delivered in 60,000 ms is 99 %.
    const double nominal = static_cast<double>(tally.acquiringMs);
    std::printf("[%s %6lld s] cycles %llu  ticks delivered %llu (%.2f %% of nominal)  missed %llu  "
                "open tasks while running %u, after last Stop %u  RSS %llu KiB  points held A %zu B %zu\n",
                when, static_cast<long long>(elapsedMs / 1000), static_cast<unsigned long long>(tally.cycles),
                static_cast<unsigned long long>(timer.deliveredTicks()),
                nominal > 0 ? 100.0 * timer.deliveredTicks() / nominal : 0.0,
                static_cast<unsigned long long>(timer.missedTicks()), tally.tasksWhileRunning, tally.tasksAfterStop,
                static_cast<unsigned long long>(bench::ResidentKiB()), PointsHeld(PANEL_CHART_A),
                PointsHeld(PANEL_CHART_B));
    std::fflush(stdout);
}

void RunOneCycle(const SoakSettings &settings, SoakTally &tally) {
    QElapsedTimer acquiring;
    bench::Press(PANEL_START);
    acquiring.start();
    // The idle time is part of the cycle: 5 s means 4750 ms of acquiring and 250 ms of rest. main
    // refuses cycles of 250 ms or less, which keeps this above zero.
    bench::Pause(static_cast<int>(settings.cycleSeconds * 1000) - kIdleAfterStopMs);
    tally.tasksWhileRunning = bench::OpenDriverTasks();
    // One task is expected for each of the two channel groups.
    if (tally.tasksWhileRunning != 2) ++tally.startsWithoutBothTasks;
    bench::Press(PANEL_STOP);
    tally.acquiringMs += acquiring.elapsed();
    // Asked straight after the click, with no event loop turn in between, so a task that is
    // released only later counts as left open.
    tally.tasksAfterStop = bench::OpenDriverTasks();
    if (tally.tasksAfterStop != 0) ++tally.stopsLeavingTasksOpen;
    ++tally.cycles;
    bench::Pause(kIdleAfterStopMs);
}

void NoteResident(SoakTally &tally) {
    const uint64_t resident = bench::ResidentKiB();
    if (tally.residentHistoryFullKiB == 0) tally.residentHistoryFullKiB = resident;
    // Covers the readings made between cycles, so a short rise within a cycle can go unseen.
    if (resident > tally.residentPeakKiB) tally.residentPeakKiB = resident;
}

void PrintSummary(const SoakTally &tally) {
    std::printf("soak finished: %llu Start-Stop cycles, %llu Starts without both tasks open, "
                "%llu Stops left driver tasks open; RSS at launch %llu KiB, after the first full history %llu KiB, peak since %llu KiB, at end %llu KiB\n",
                static_cast<unsigned long long>(tally.cycles),
                static_cast<unsigned long long>(tally.startsWithoutBothTasks),
                static_cast<unsigned long long>(tally.stopsLeavingTasksOpen),
                static_cast<unsigned long long>(tally.residentAtLaunchKiB),
                static_cast<unsigned long long>(tally.residentHistoryFullKiB),
                static_cast<unsigned long long>(tally.residentPeakKiB),
                static_cast<unsigned long long>(bench::ResidentKiB()));
}

void Soak(const SoakSettings &settings, SoakTally &tally) {
    bench::SetText(PANEL_CHANNEL_A, bench::AllChannelsOf("Sim1", kChannelsPerGroup));
    bench::SetText(PANEL_CHANNEL_B, bench::AllChannelsOf("Sim2", kChannelsPerGroup));
    bench::SetNumber(PANEL_INTERVAL_A, 1);
    bench::SetNumber(PANEL_INTERVAL_B, 1);
    QElapsedTimer clock;
    clock.start();
    qint64 nextReportMs = kReportEveryMs;
    const auto durationMs = static_cast<qint64>(settings.minutes * 60'000);
    // Checked between cycles only, so the last cycle runs to its end and the soak can exceed its
    // time by about one cycle.
    while (clock.elapsed() < durationMs) {
        RunOneCycle(settings, tally);
        NoteResident(tally);
        if (clock.elapsed() < nextReportMs) continue;
        PrintFigures("at", clock.elapsed(), tally);
        // Steps from the planned time, not from now, so reports don't drift: one printed at 62 s
        // is still followed by one due at 120 s.
        nextReportMs += kReportEveryMs;
    }
    PrintFigures("end", clock.elapsed(), tally);
    PrintSummary(tally);
    bench::CloseWindow();
}

}  // namespace

int main(int argc, char *argv[]) {
    SoakSettings settings;
    // The cycle must outlast the idle time that RunOneCycle takes from it.
    if (!ParseSettings(argc, argv, settings) || settings.cycleSeconds * 1000 <= kIdleAfterStopMs) {
        std::fprintf(stderr, "usage: %s [minutes > 0] [seconds per Start-Stop cycle > 0.25]\n", argv[0]);
        return 2;
    }
    if (!bench::UseTwoSimDevices(kChannelsPerGroup)) {
        std::fprintf(stderr, "%s: cannot write the driver configuration under /tmp\n", argv[0]);
        return 2;
    }
    SoakTally tally;
    // Read before the program starts, as the baseline for the later memory figures.
    tally.residentAtLaunchKiB = bench::ResidentKiB();
    std::printf("soak: %.1f minutes, 1 ms interval, 2 x %d simulated channels, Start-Stop every %.1f s\n",
                settings.minutes, kChannelsPerGroup, settings.cycleSeconds);
    const int status = bench::RunProgram([&] { Soak(settings, tally); });
    // The driver is asked once more after the program has ended, so a task that outlives the
    // shutdown also fails the soak.
    const bool clean = status == 0 && tally.stopsLeavingTasksOpen == 0 && tally.startsWithoutBothTasks == 0 &&
                       bench::OpenDriverTasks() == 0;
    std::printf("program exit status %d, open driver tasks after exit %u\n", status, bench::OpenDriverTasks());
    return clean ? 0 : 1;
}
