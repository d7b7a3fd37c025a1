// Whole-program benchmark: the real program with its window shown, 2 x 32 and 2 x 256 simulated
// channels, group A at each interval, against an empty callback on the same timer control and a plain
// precise QTimer, and against the same program redrawing both charts in full on every tick. The program
// runs on the read-stamping driver shim, so each row also gives the gaps between reads as the driver saw them;
// the rows of the empty callbacks give the gaps between the callbacks, what the machine allows at best.
//
// Usage (under a display, e.g. xvfb-run): tovanek_program_bench [seconds per run (20)] [interval ms ...]
// Channels per group: TOVANEK_BENCH_CHANNELS, a comma-separated list (default 32,256), each measured in turn.
// TOVANEK_BENCH_RECORD=<folder> adds, for each width, a run recording both groups into that folder
// right after the same run without recording, with the bytes written per second and the peak memory.
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "acquisition_state.h"
#include "control_catalogue.h"
#include "paint_counter.h"
#include "program_run.h"
#include "read_pace.h"
#include "run_figures.h"
#include "sim_devices.h"
#include "chart/strip_chart.h"
#include "timer/timer_control.h"

namespace {

// Each device has the most channels measured; a narrower run reads the first ones of each.
constexpr int kLargestSimDevice = 1024;

struct BenchSettings {
    double seconds = 20;
    std::vector<int> intervalsMs{1, 10};
    std::vector<int> channelsPerGroup{32, 256};
};

bool ParseChannelCounts(const char *text, std::vector<int> &counts) {
    if (text == nullptr) return true;
    counts.clear();
    for (const QString &entry : QString(text).split(',')) {
        bool isNumber = false;
        const int channels = entry.trimmed().toInt(&isNumber);
        if (!isNumber || channels < 1 || channels > kLargestSimDevice) return false;
        counts.push_back(channels);
    }
    return true;
}

bool ParseSettings(int argc, char *argv[], BenchSettings &settings) {
    for (int index = 1; index < argc; ++index) {
        char *end = nullptr;
        const double value = std::strtod(argv[index], &end);
        if (end == argv[index] || *end != '\0' || !(value > 0) || value > 3600) return false;
        if (index == 1) settings.seconds = value;
        if (index == 2) settings.intervalsMs.clear();
        if (index >= 2 && value != static_cast<int>(value)) return false;
        if (index >= 2) settings.intervalsMs.push_back(static_cast<int>(value));
    }
    return true;
}

// The monotonic time of each empty callback, kept without allocating while a run goes on.
class CallbackStamps {
public:
    CallbackStamps(int intervalMs, double seconds) { stamps_.reserve(static_cast<size_t>(seconds * 1000 / intervalMs * 2 + 100)); }
    void Stamp() {
        if (stamps_.size() == stamps_.capacity()) {
            ++unstamped_;
            return;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        stamps_.push_back(int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec);
    }
    // Stamps from before the run began are left out, like the reads before a run's restart.
    void Restart() { stamps_.clear(); }
    bench::ReadPace Pace() const { return bench::PaceOf(stamps_.data(), stamps_.size(), unstamped_); }

private:
    std::vector<int64_t> stamps_;
    uint64_t unstamped_ = 0;
};

// An empty callback's gaps are the floor that the machine's timer wake-ups set for any program's reads.
bench::RunFigures EmptyTimerControl(int intervalMs, double seconds) {
    CallbackStamps stamps(intervalMs, seconds);
    tovanek::ui::TimerControl timer;
    QObject::connect(&timer, &tovanek::ui::TimerControl::ticked, [&stamps] { stamps.Stamp(); });
    timer.setInterval(intervalMs / 1000.0);
    timer.setEnabled(true);
    stamps.Restart();
    bench::RunFigures figures = bench::MeasureRun("empty callback, timer control", seconds, intervalMs / 1000.0,
                                                  {[&] { return uint64_t{timer.deliveredTicks()}; },
                                                   [&] { return uint64_t{timer.missedTicks()}; }});
    figures.pace = stamps.Pace();
    return figures;
}

bench::RunFigures PlainPreciseQTimer(int intervalMs, double seconds) {
    CallbackStamps stamps(intervalMs, seconds);
    QTimer timer;
    uint64_t ticks = 0;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        stamps.Stamp();
    });
    timer.start(intervalMs);
    bench::RunFigures figures =
        bench::MeasureRun("empty callback, precise QTimer", seconds, intervalMs / 1000.0, {[&] { return ticks; }});
    figures.pace = stamps.Pace();
    return figures;
}

uint64_t FramesOfBothCharts() {
    return bench::PaintsOf(bench::Chart(PANEL_CHART_A)) + bench::PaintsOf(bench::Chart(PANEL_CHART_B));
}

// Both charts count frames; the rate printed is per chart, as a display would see it.
bench::RunFigures Program(const char *name, int intervalMs, double seconds, bool redrawFully) {
    bench::Chart(PANEL_CHART_A).setAlwaysRedrawFully(redrawFully);
    bench::Chart(PANEL_CHART_B).setAlwaysRedrawFully(redrawFully);
    bench::Press(PANEL_START);
    bench::Pause(bench::Chart(PANEL_CHART_A).pointsPerScreen() * intervalMs + 1000);
    auto &timer = bench::Timer();
    bench::RunFigures figures = bench::MeasureRun(
        name, seconds, intervalMs / 1000.0,
        {[&] { return uint64_t{timer.deliveredTicks()}; }, [&] { return uint64_t{timer.missedTicks()}; },
         [] { return FramesOfBothCharts() / 2; }});
    bench::Press(PANEL_STOP);
    return figures;
}

uint64_t BytesIn(const std::filesystem::path &folder) {
    uint64_t bytes = 0;
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator(folder, ignored))
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    return bytes;
}

uint64_t PeakResidentKiB() {
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %llu", &kib) == 1) break;
    std::fclose(status);
    return kib;
}

// The same run as "new points only" with Record on; the file is written while the figures are taken.
void BenchRecording(const char *folder, int intervalMs, double seconds, const bench::RunFigures &notRecording) {
    std::snprintf(acquisitionState.recording.folder, sizeof acquisitionState.recording.folder, "%s", folder);
    const uint64_t peakBefore = PeakResidentKiB();
    bench::Press(PANEL_RECORD);
    const uint64_t bytesBefore = BytesIn(folder);
    const auto started = std::chrono::steady_clock::now();
    const bench::RunFigures recording = Program("program, recording", intervalMs, seconds, false);
    bench::Press(PANEL_RECORD);
    const double recordedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    bench::PrintRow(recording);
    std::printf("recording: %.0f bytes/s, extra CPU %.1f %% of one core, ticks %.3f of not recording, "
                "peak resident %llu KiB (before %llu KiB)\n",
                (BytesIn(folder) - bytesBefore) / recordedSeconds, recording.cpuPercentOfOneCore - notRecording.cpuPercentOfOneCore,
                recording.ticksPerSecond / notRecording.ticksPerSecond, (unsigned long long)PeakResidentKiB(),
                (unsigned long long)peakBefore);
}

void BenchOneWidth(int channels, int intervalMs, double seconds, const bench::RunFigures &empty) {
    std::printf("program on 2 x %d simulated channels\n", channels);
    std::fflush(stdout);
    bench::SetText(PANEL_CHANNEL_A, bench::AllChannelsOf("Sim1", channels));
    bench::SetText(PANEL_CHANNEL_B, bench::AllChannelsOf("Sim2", channels));
    const bench::RunFigures incremental = Program("program, new points only", intervalMs, seconds, false);
    bench::PrintRow(incremental);
    if (const char *folder = std::getenv("TOVANEK_BENCH_RECORD")) BenchRecording(folder, intervalMs, seconds, incremental);
    const bench::RunFigures full = Program("program, full redraw every tick", intervalMs, seconds, true);
    bench::PrintRow(full);
    std::printf("ticks of the program / empty callback on the timer control: %.3f\n",
                incremental.ticksPerSecond / empty.ticksPerSecond);
    std::printf("ticks with full redraw every tick / new points only: %.3f\n",
                full.ticksPerSecond / incremental.ticksPerSecond);
}

void BenchOneInterval(int intervalMs, const std::vector<int> &channelsPerGroup, double seconds) {
    std::printf("\ngroup A at %d ms, %.0f s per run, platform %s (gaps between reads of group A in ms)\n",
                intervalMs, seconds, qPrintable(QGuiApplication::platformName()));
    bench::PrintHeader();
    bench::SetNumber(PANEL_INTERVAL_A, intervalMs);
    const bench::RunFigures empty = EmptyTimerControl(intervalMs, seconds);
    bench::PrintRow(empty);
    bench::PrintRow(PlainPreciseQTimer(intervalMs, seconds));
    for (int channels : channelsPerGroup) BenchOneWidth(channels, intervalMs, seconds, empty);
}

void BenchAll(const BenchSettings &settings) {
    for (int intervalMs : settings.intervalsMs) BenchOneInterval(intervalMs, settings.channelsPerGroup, settings.seconds);
    bench::CloseWindow();
}

}  // namespace

int main(int argc, char *argv[]) {
    BenchSettings settings;
    if (!ParseSettings(argc, argv, settings) || !ParseChannelCounts(std::getenv("TOVANEK_BENCH_CHANNELS"), settings.channelsPerGroup)) {
        std::fprintf(stderr, "usage: [TOVANEK_BENCH_CHANNELS=n,...] %s [seconds per run > 0] [interval in whole ms > 0 ...]\n", argv[0]);
        return 2;
    }
    const int largest = *std::max_element(settings.channelsPerGroup.begin(), settings.channelsPerGroup.end());
    if (!bench::UseTwoSimDevices(largest)) {
        std::fprintf(stderr, "%s: cannot write the driver configuration under /tmp\n", argv[0]);
        return 2;
    }
    bench::UseReadStampingDriver();
    const int status = bench::RunProgram([&] { BenchAll(settings); });
    if (status != 0) std::fprintf(stderr, "%s: the program ended with status %d\n", argv[0], status);
    return status == 0 ? 0 : 1;
}
