// tovanek-record: reads channels on a fixed schedule and records every scan, without a display.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "channel_names.h"
#include "recorder_options.h"
#include "recording.h"
#include "scan_schedule.h"
#include "tovanek/version.h"
#include "tovanek_daq.h"

using tovanek::recording::ChannelNames;
using tovanek::recording::RecordingAddScan;
using tovanek::recording::RecordingBegin;
using tovanek::recording::RecordingEnd;
using tovanek::recording::RecordingSetup;
using tovanek::recording::RecordingStatus;
using tovanek::recording::RecordingTakeMessage;

namespace {

constexpr int kExitDone = 0;
constexpr int kExitDriverFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFileFailure = 3;
constexpr double kProgressPeriod = 0.25;
// The driver's longest read time-out; long intervals wait no longer than this for one scan.
constexpr double kLongestReadTimeout = 86400.0;

volatile sig_atomic_t stopSignal = 0;

void onStopSignal(int signal) { stopSignal = signal; }

void catchStopSignals() {
    struct sigaction action{};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the schedule's sleep must return at once.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

std::string driverText() {
    const int32_t size = DaqGetErrorText(nullptr, 0);
    if (size <= 0) return "the driver gave no text";
    std::vector<char> text(static_cast<size_t>(size));
    DaqGetErrorText(text.data(), static_cast<uint32_t>(text.size()));
    return text.data();
}

struct Acquisition {
    uint32_t task = 0;
    std::vector<double> values;
};

bool openTask(const RecorderOptions &options, Acquisition &acquisition) {
    uint32_t count = 0;
    if (DaqCreateTask("", &acquisition.task) < 0) return false;
    if (DaqAddVoltageChannels(acquisition.task, options.channels.c_str(), "", DAQ_VAL_CFG_DEFAULT, options.minimum,
                              options.maximum, DAQ_VAL_VOLTS, nullptr) < 0)
        return false;
    if (DaqGetTaskAttribute(acquisition.task, DAQ_ATTR_NUM_CHANNELS, &count) < 0) return false;
    acquisition.values.resize(count);
    return DaqStartTask(acquisition.task) >= 0;
}

bool readScan(Acquisition &acquisition, double intervalMs) {
    int32_t read = 0;
    const double timeoutSeconds = std::clamp(10 * intervalMs / 1000, 1.0, kLongestReadTimeout);
    return DaqReadAnalog(acquisition.task, 1, timeoutSeconds, DAQ_VAL_GROUP_BY_SCAN_NUMBER, acquisition.values.data(),
                         static_cast<uint32_t>(acquisition.values.size()), &read, nullptr) >= 0 &&
           read == 1;
}

RecordingSetup setupFor(const RecorderOptions &options, const Acquisition &acquisition) {
    RecordingSetup setup;
    setup.file = options.output;
    setup.a.channels = ChannelNames(options.channels, static_cast<uint32_t>(acquisition.values.size()));
    setup.a.minimum = options.minimum;
    setup.a.maximum = options.maximum;
    setup.a.intervalMs = options.intervalMs;
    setup.version = TOVANEK_VERSION;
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

// Runs the schedule until its end, a signal, a driver failure or a recording failure.
int record(const RecorderOptions &options, Acquisition &acquisition) {
    const bool progress = isatty(STDERR_FILENO) != 0;
    ScanSchedule schedule(options.intervalMs, options.durationSeconds);
    uint64_t scans = 0;
    double nextCheck = 0;
    while (stopSignal == 0 && schedule.WaitForTick()) {
        const double seconds = schedule.Elapsed();
        if (!readScan(acquisition, options.intervalMs)) {
            const std::string text = driverText();
            if (progress) showProgress(schedule, scans, true);
            std::fprintf(stderr, "tovanek-record: %s\n", text.c_str());
            RecordingEnd(("driver failure: " + text).c_str());
            return kExitDriverFailure;
        }
        RecordingAddScan(seconds, acquisition.values.data(), static_cast<uint32_t>(acquisition.values.size()),
                         nullptr, 0);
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
    RecordingEnd(endingText(stopSignal, scans, schedule.Missed()).c_str());
    std::string message;
    if (RecordingTakeMessage(message)) {
        std::fprintf(stderr, "tovanek-record: %s\n", message.c_str());
        return kExitFileFailure;
    }
    return kExitDone;
}

int run(const RecorderOptions &options) {
    Acquisition acquisition;
    if (!openTask(options, acquisition)) {
        std::fprintf(stderr, "tovanek-record: %s\n", driverText().c_str());
        DaqClearTask(acquisition.task);
        return kExitDriverFailure;
    }
    if (!RecordingBegin(setupFor(options, acquisition))) {
        std::fprintf(stderr, "tovanek-record: %s\n", RecordingStatus().message.c_str());
        DaqClearTask(acquisition.task);
        return kExitFileFailure;
    }
    if (options.output != "-") std::fprintf(stderr, "tovanek-record: recording to %s\n", RecordingStatus().path.c_str());
    const int status = record(options, acquisition);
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
    catchStopSignals();
    return run(options);
}
