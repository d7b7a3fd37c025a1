// The real program with both groups on their devices' clocks: samples acquired against samples shown,
// tick pacing, CPU, resident memory and the longest time input would have waited for the window, every
// ten seconds; recorded too when TOVANEK_BENCH_RECORD names a folder.
//
// Usage: tovanek_clocked_bench [seconds (60)] [rate S/s per channel (100000)] [channels per group (16)]
// Exit status 0 when no "DAQ Error" box came and, after a last read, every acquired sample was shown.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "chart/strip_chart.h"
#include "control_catalogue.h"
#include "daq.h"
#include "loop_wait.h"
#include "process_figures.h"
#include "program_run.h"
#include "sim_devices.h"
#include "timer/timer_control.h"
#include "ui.h"

namespace {

// Runs the program for a set time with both groups at one sample rate and turns the outcome into
// an exit status. main prepares the settings folder and the simulated devices, then Run hands
// RunProgram a function that fills in the panel, presses Start and alternates pauses with reports.
// Meanwhile a watch timer collects message boxes in boxesSeen; text there ends the loop early and
// rules out the final check. That check needs the tasks, so it comes before Stop is pressed.
constexpr int kTickMs = 10;
constexpr int kReportEveryMs = 10'000;
constexpr int kBoxCheckMs = 50;

struct ClockedBenchSettings {
    double seconds = 60;
    double rate = 100'000;
    int channels = 16;
};

// State at the previous report, from which the next one works out CPU use over the time between
// them.
struct Window {
    qint64 elapsedMs = 0;
    double cpuSeconds = 0;
};

// Accepts the text only if all of it is one number within the limits. The negated comparison also
// turns away NaN, for which every ordered comparison is false. On failure out keeps its old value.
bool ParseNumber(const char *text, double lowest, double highest, double &out) {
    char *end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= lowest) || value > highest) return false;
    out = value;
    return true;
}

// Arguments are positional, and one left out keeps its default. The time limit is a week, 604,800
// seconds. Channels are parsed as a double and cut to a whole number, so 16.9 becomes 16.
bool ParseSettings(int argc, char *argv[], ClockedBenchSettings &settings) {
    double channels = settings.channels;
    if (argc > 4) return false;
    if (argc > 1 && !ParseNumber(argv[1], 1, 7 * 24 * 3600, settings.seconds)) return false;
    if (argc > 2 && !ParseNumber(argv[2], 1, 10'000'000, settings.rate)) return false;
    if (argc > 3 && !ParseNumber(argv[3], 1, 1024, channels)) return false;
    settings.channels = static_cast<int>(channels);
    return true;
}

// A negative driver status counts as 0 samples, so a failed query looks the same as a task that
// has acquired nothing.
uint64_t Acquired(uint32_t task) {
    uint64_t acquired = 0;
    return DaqGetTaskAttribute(task, DAQ_ATTR_SAMPLES_ACQUIRED, &acquired) >= 0 ? acquired : 0;
}

// The newest index counts from 0, so index 99 means 100 samples per channel.
uint64_t Shown(int chart) { return static_cast<uint64_t>(bench::Chart(chart).NewestIndex() + 1); }

// A box of the program would hold the run; its text is the finding, so it is noted and closed.
std::string boxesSeen;
void CloseBoxes() {
    // The cast gives null both when no modal widget is active and when the active one is not a
    // message box; either is left alone.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    boxesSeen += box->windowTitle().toStdString() + ": " + box->text().toStdString() + "\n";
    box->done(0);
}

void Report(qint64 elapsedMs, Window &last, bench::LoopWait &loopWait) {
    const auto &timer = bench::Timer();
    const double cpu = bench::CpuSeconds();
    // CPU use covers only the time since the last report: 5 CPU seconds over a 10 second window
    // print as 50 %. With several threads busy it can pass 100 %.
    const double windowSeconds = (elapsedMs - last.elapsedMs) / 1000.0;
    const ChannelGroup &a = acquisitionState.groupA, &b = acquisitionState.groupB;
    // Sample and tick counts are running totals, while the input wait restarts with each report
    // because TakeLongest clears it. The acquired counts are queried again for the "behind"
    // figures, so these need not equal the difference of the printed totals. Nominal ticks are
    // elapsed time over the tick length: 10,000 ms give 1000.
    std::printf("[%5.0f s] acquired A %llu B %llu  shown A %llu B %llu  behind A %lld B %lld  ticks %llu "
                "(nominal %lld) missed %llu  CPU %.0f %%  RSS %llu MiB  input wait max %lld ms\n",
                elapsedMs / 1000.0, static_cast<unsigned long long>(Acquired(a.taskHandle)),
                static_cast<unsigned long long>(Acquired(b.taskHandle)),
                static_cast<unsigned long long>(Shown(PANEL_CHART_A)), static_cast<unsigned long long>(Shown(PANEL_CHART_B)),
                static_cast<long long>(Acquired(a.taskHandle) - Shown(PANEL_CHART_A)),
                static_cast<long long>(Acquired(b.taskHandle) - Shown(PANEL_CHART_B)),
                static_cast<unsigned long long>(timer.deliveredTicks()), static_cast<long long>(elapsedMs / kTickMs),
                static_cast<unsigned long long>(timer.missedTicks()), 100.0 * (cpu - last.cpuSeconds) / windowSeconds,
                static_cast<unsigned long long>(bench::ResidentKiB() / 1024),
                static_cast<long long>(loopWait.TakeLongest()));
    std::fflush(stdout);
    last = {elapsedMs, cpu};
}

// With the timer off, one last read must bring every sample acquired before it onto the chart.
bool EverySampleShown() {
    UiSetAttribute(acquisitionState.panelHandle, PANEL_TIMER, UI_ATTR_ENABLED, 0);
    // Taken before the read, since the devices may go on acquiring during it. Samples that arrive
    // later can only raise the shown counts, hence the comparison with >= below.
    const uint64_t beforeA = Acquired(acquisitionState.groupA.taskHandle);
    const uint64_t beforeB = Acquired(acquisitionState.groupB.taskHandle);
    TimerCallback(acquisitionState.panelHandle, PANEL_TIMER, UI_EVENT_TIMER_TICK, nullptr, 0, 0);
    const uint64_t shownA = Shown(PANEL_CHART_A), shownB = Shown(PANEL_CHART_B);
    std::printf("last read: acquired before it A %llu B %llu, shown after it A %llu B %llu\n",
                static_cast<unsigned long long>(beforeA), static_cast<unsigned long long>(beforeB),
                static_cast<unsigned long long>(shownA), static_cast<unsigned long long>(shownB));
    // Without the handle check, a run whose group A has no task could pass with 0 acquired and 0
    // shown.
    return shownA >= beforeA && shownB >= beforeB && acquisitionState.groupA.taskHandle != 0;
}

int Run(const ClockedBenchSettings &settings) {
    bool allShown = false;
    // Declared outside the function below, which captures it and allShown by reference, so both
    // last until RunProgram returns.
    QTimer boxWatch;
    const int status = bench::RunProgram([&] {
        QObject::connect(&boxWatch, &QTimer::timeout, &CloseBoxes);
        // Started before Record and Start are pressed, so that a box raised by either can be
        // closed from the box's own event loop.
        boxWatch.start(kBoxCheckMs);
        bench::SetText(PANEL_CHANNEL_A, bench::AllChannelsOf("Sim1", settings.channels));
        bench::SetText(PANEL_CHANNEL_B, bench::AllChannelsOf("Sim2", settings.channels));
        bench::SetNumber(PANEL_INTERVAL_A, kTickMs);
        bench::SetNumber(PANEL_INTERVAL_B, kTickMs);
        bench::SetNumber(PANEL_RATE_A, settings.rate);
        bench::SetNumber(PANEL_RATE_B, settings.rate);
        if (const char *folder = std::getenv("TOVANEK_BENCH_RECORD")) {
            // The folder is set before Record is pressed. A path longer than the field is cut to
            // fit and still ends in a null character.
            std::snprintf(acquisitionState.recording.folder, sizeof acquisitionState.recording.folder, "%s", folder);
            bench::Press(PANEL_RECORD);
        }
        // By default 2 x 16 channels x 100,000 S/s give 3.2 MS/s.
        std::printf("clocked program on 2 x %d channels at %.0f S/s: %.1f MS/s shown%s\n", settings.channels,
                    settings.rate, 2 * settings.channels * settings.rate / 1e6,
                    std::getenv("TOVANEK_BENCH_RECORD") ? " and recorded" : "");
        QElapsedTimer clock;
        clock.start();
        // The CPU baseline is read before Start is pressed, so the first report includes the cost
        // of starting.
        Window last{0, bench::CpuSeconds()};
        bench::LoopWait loopWait;
        bench::Press(PANEL_START);
        const auto durationMs = static_cast<qint64>(settings.seconds * 1000);
        while (clock.elapsed() < durationMs && boxesSeen.empty()) {
            // The last pause is shortened to the time left, so a 25 second run reports at about
            // 10, 20 and 25 seconds. A box is noticed by the loop only after the current pause and
            // its report.
            bench::Pause(static_cast<int>(std::min<qint64>(kReportEveryMs, durationMs - clock.elapsed())));
            Report(clock.elapsed(), last, loopWait);
        }
        std::printf("input would have waited at most %lld ms for the window over the run\n",
                    static_cast<long long>(loopWait.LongestOfRun()));
        // After a box the last read is skipped and the run counts as failed.
        allShown = boxesSeen.empty() && EverySampleShown();
        // A writer that fell too far behind ends the recording with a notice while the charts go on.
        if (std::getenv("TOVANEK_BENCH_RECORD") && !acquisitionState.recording.active) {
            std::printf("the recording stopped before the end\n");
            allShown = false;
        }
        bench::Press(PANEL_STOP);
        bench::Pause(500);
        bench::CloseWindow();
    });
    if (!boxesSeen.empty()) std::printf("boxes:\n%s", boxesSeen.c_str());
    std::printf("%s\n", allShown ? "no sample lost" : "SAMPLES LOST OR A FAILURE");
    return status == 0 && allShown ? 0 : 1;
}

}  // namespace

int main(int argc, char *argv[]) {
    ClockedBenchSettings settings;
    if (!ParseSettings(argc, argv, settings)) {
        std::fprintf(stderr, "usage: %s [seconds] [rate S/s per channel] [channels per group]\n", argv[0]);
        return 2;
    }
    // The remembered fields of a run at these rates must not become the operator's next Start.
    char configHome[] = "/tmp/tovanek-clocked-bench-XXXXXX";
    // mkdtemp writes the folder's unique name over the X's, so configHome must be a writable
    // array. The variable is set before Run starts the program, and the final 1 replaces a value
    // already in the environment.
    if (!mkdtemp(configHome) || setenv("XDG_CONFIG_HOME", configHome, 1) != 0) {
        std::fprintf(stderr, "%s: cannot make a private settings folder under /tmp\n", argv[0]);
        return 1;
    }
    if (!bench::UseTwoSimDevices(settings.channels)) {
        std::fprintf(stderr, "%s: cannot write the driver configuration under /tmp\n", argv[0]);
        return 1;
    }
    return Run(settings);
}
