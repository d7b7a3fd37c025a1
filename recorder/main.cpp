// tovanek-record: reads channels on a fixed schedule, or on the device's clock, and records every scan, without a display.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "clocked_recorder.h"
#include "driver_text.h"
#include "exit_status.h"
#include "marker_input.h"
#include "readable_wait.h"
#include "recorder_options.h"
#include "recorder_task.h"
#include "recording.h"
#include "scan_reader.h"
#include "scan_schedule.h"
#include "stop_signals.h"
#include "tovanek/version.h"
#include "tovanek_daq.h"

using tovanek::recording::RecordingAddScan;
using tovanek::recording::RecordingBegin;
using tovanek::recording::RecordingEnd;
using tovanek::recording::RecordingSetup;
using tovanek::recording::RecordingStatus;
using tovanek::recording::RecordingTakeMessage;

namespace {

constexpr double kProgressPeriod = 0.25;
// The driver's longest read time-out; long intervals wait no longer than this for one scan.
constexpr double kLongestReadTimeout = 86400.0;

struct Acquisition {
    uint32_t task = 0;
    uint32_t channels = 0;
};

bool openTask(const RecorderOptions &options, Acquisition &acquisition) {
    return AddRecorderChannels(options, acquisition.task, acquisition.channels) && DaqStartTask(acquisition.task) >= 0;
}

double readTimeout(double intervalMs) { return std::clamp(10 * intervalMs / 1000, 1.0, kLongestReadTimeout); }

// Row times count from the schedule's start, so that is the clock time the file's `started` line gives.
RecordingSetup setupFor(const RecorderOptions &options, const Acquisition &acquisition,
                        std::chrono::system_clock::time_point scheduleStart) {
    RecordingSetup setup = RecorderSetup(options, acquisition.channels, scheduleStart);
    setup.a.intervalMs = options.intervalMs;
    return setup;
}

void showProgress(const ScanSchedule &schedule, uint64_t scans, bool last) {
    std::fprintf(stderr, "\relapsed %.1f s, %llu scans, %llu missed ticks%s", schedule.Elapsed(),
                 static_cast<unsigned long long>(scans), static_cast<unsigned long long>(schedule.Missed()),
                 last ? "\n" : "");
}

std::string endingText(int signal, uint64_t scans, uint64_t missed) {
    std::string how = signal == SIGINT ? "signal SIGINT" : signal == SIGTERM ? "signal SIGTERM" : "stopped";
    return how + " after " + std::to_string(scans) + " scans, " + std::to_string(missed) + " missed ticks";
}

// One scan from the reader, or false when a stop signal came first; the read may then still be under way.
// Markers that arrive meanwhile are taken at once, so a slow read does not make them late.
bool awaitScan(ScanReader &reader, MarkerInput &markers, const ScanSchedule &schedule) {
    reader.Begin();
    while (WaitForFirstReadable({reader.Descriptor(), StopSignalDescriptor(), markers.Descriptor()}, kNoDeadline) == 2)
        markers.Take(schedule.Elapsed());
    return StopSignalNumber() == 0 || !reader.Busy();
}

// Waits for the next tick, taking the markers that arrive before it; false when the run is over.
bool awaitTick(ScanSchedule &schedule, MarkerInput &markers) {
    for (;;) {
        if (StopSignalNumber() != 0) return false;
        const ScanSchedule::Wake wake = schedule.WaitForTick(StopSignalDescriptor(), markers.Descriptor());
        if (wake != ScanSchedule::Wake::Input) return wake == ScanSchedule::Wake::Tick;
        markers.Take(schedule.Elapsed());
    }
}

// Runs the schedule until its end, a signal, a driver failure or a recording failure.
int record(ScanSchedule &schedule, ScanReader &reader) {
    const bool progress = isatty(STDERR_FILENO) != 0;
    MarkerInput markers;
    uint64_t scans = 0;
    double nextCheck = 0;
    while (awaitTick(schedule, markers)) {
        const double seconds = schedule.Elapsed();
        if (!awaitScan(reader, markers, schedule)) break;
        if (!reader.End()) {
            if (progress) showProgress(schedule, scans, true);
            std::fprintf(stderr, "tovanek-record: %s\n", reader.Failure().c_str());
            RecordingEnd(("driver failure: " + reader.Failure()).c_str());
            return kExitDriverFailure;
        }
        RecordingAddScan(seconds, reader.Values().data(), static_cast<uint32_t>(reader.Values().size()), nullptr, 0);
        ++scans;
        if (seconds < nextCheck) continue;
        nextCheck = seconds + kProgressPeriod;
        if (progress) showProgress(schedule, scans, false);
        std::string message;
        if (RecordingTakeMessage(message)) {
            if (progress) showProgress(schedule, scans, true);
            std::fprintf(stderr, "tovanek-record: %s\n", message.c_str());
            RecordingEnd("recording error");
            return kExitFileFailure;
        }
    }
    if (progress) showProgress(schedule, scans, true);
    RecordingEnd(endingText(StopSignalNumber(), scans, schedule.Missed()).c_str());
    std::string message;
    if (RecordingTakeMessage(message)) {
        std::fprintf(stderr, "tovanek-record: %s\n", message.c_str());
        return kExitFileFailure;
    }
    return kExitDone;
}

// The driver cannot cancel a read, and the file is already complete: leave without waiting for it,
// and without running destructors that the reading thread may still need.
[[noreturn]] void leaveDuringRead(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

int run(const RecorderOptions &options) {
    Acquisition acquisition;
    if (!openTask(options, acquisition)) {
        std::fprintf(stderr, "tovanek-record: %s\n", DriverErrorText().c_str());
        DaqClearTask(acquisition.task);
        return kExitDriverFailure;
    }
    ScanReader reader(acquisition.task, acquisition.channels, readTimeout(options.intervalMs));
    if (!reader.Open()) {
        std::fprintf(stderr, "tovanek-record: cannot start reading: %s\n", std::strerror(errno));
        DaqClearTask(acquisition.task);
        return kExitDriverFailure;
    }
    const auto scheduleStart = std::chrono::system_clock::now();
    ScanSchedule schedule(options.intervalMs, options.durationSeconds);
    if (!RecordingBegin(setupFor(options, acquisition, scheduleStart))) {
        std::fprintf(stderr, "tovanek-record: %s\n", RecordingStatus().message.c_str());
        DaqClearTask(acquisition.task);
        return kExitFileFailure;
    }
    if (options.output != "-") std::fprintf(stderr, "tovanek-record: recording to %s\n", RecordingStatus().path.c_str());
    const int status = record(schedule, reader);
    if (reader.Busy()) leaveDuringRead(status);
    DaqStopTask(acquisition.task);
    DaqClearTask(acquisition.task);
    return status;
}

}  // namespace

int main(int argc, char **argv) {
    RecorderOptions options;
    std::string error;
    if (!ParseRecorderOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "tovanek-record: %s\n%s", error.c_str(), RecorderUsage());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(RecorderUsage(), stdout);
        return kExitDone;
    }
    if (options.version) {
        std::printf("tovanek-record %s\n", TOVANEK_VERSION);
        return kExitDone;
    }
    if (!CatchStopSignals()) {
        std::fprintf(stderr, "tovanek-record: cannot catch signals: %s\n", std::strerror(errno));
        return kExitDriverFailure;
    }
    return options.rateHz > 0 ? RecordDeviceClocked(options) : run(options);
}
