// The clock goes on between adding the channels and starting; each wake-up then takes all that arrived.
#include "clocked_recorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "driver_text.h"
#include "exit_status.h"
#include "marker_input.h"
#include "readable_wait.h"
#include "recorder_task.h"
#include "recording.h"
#include "stop_signals.h"
#include "tovanek_daq.h"

using tovanek::recording::RecordingAddScan;
using tovanek::recording::RecordingBegin;
using tovanek::recording::RecordingEnd;
using tovanek::recording::RecordingSetup;
using tovanek::recording::RecordingStatus;
using tovanek::recording::RecordingTakeMessage;

namespace {

// Opens a task on the device's clock, begins a recording and drains the driver's buffer into it
// until the duration is reached, a stop signal comes or something fails. RecordDeviceClocked sets
// this up and hands over to ClockedRun, whose loop waits, takes markers and reads scans in turn.
// The count taken_ ties the loop together: it times each sample, bounds the run and appears in the
// closing text. The task must have started before the monotonic start time is read, and
// RecordingBegin must succeed before Run.
constexpr int64_t kWakePeriodNs = 50'000'000;
// The driver keeps this much for a recorder held up by the disk or the scheduler.
constexpr double kDriverBufferSeconds = 4.0;
// The driver refuses a buffer of more samples than this over all channels.
constexpr double kDriverBufferLimit = 134217728.0;
// The writer's queue takes a couple of seconds of samples, within this many values.
constexpr double kQueueSeconds = 2.0;
constexpr double kQueueValueLimit = 32.0 * 1024 * 1024;

struct ClockedTask {
    uint32_t task = 0;
    uint32_t channels = 0;
    double rate = 0.0;
};

// Four seconds of scans, at least 64, capped so that scans times channels stays within the
// driver's limit: 1000 Hz on 8 channels asks for 4000, well under the cap of 16777216.
uint64_t driverBufferScans(double rate, uint32_t channels) {
    const double wanted = std::max(std::ceil(rate * kDriverBufferSeconds), 64.0);
    return static_cast<uint64_t>(std::min(wanted, std::floor(kDriverBufferLimit / std::max(channels, 1u))));
}

// The rate read back after the clock is configured, not the one asked for, times the samples from
// here on. On false a task may already exist, so the caller clears it.
bool openClockedTask(const RecorderOptions &options, ClockedTask &clocked) {
    if (!AddRecorderChannels(options, clocked.task, clocked.channels)) return false;
    if (DaqCfgSampleClock(clocked.task, options.rateHz, driverBufferScans(options.rateHz, clocked.channels)) < 0)
        return false;
    if (DaqGetTaskAttribute(clocked.task, DAQ_ATTR_SAMPLE_RATE, &clocked.rate) < 0) return false;
    return DaqStartTask(clocked.task) >= 0;
}

// Two seconds and 1024 scans to spare, 3024 at 1000 Hz, unless the value limit divided by the
// channels is less.
uint32_t queueScans(const ClockedTask &clocked) {
    const double wanted = std::ceil(clocked.rate * kQueueSeconds) + 1024;
    return static_cast<uint32_t>(std::min(wanted, kQueueValueLimit / clocked.channels));
}

RecordingSetup setupFor(const RecorderOptions &options, const ClockedTask &clocked,
                        std::chrono::system_clock::time_point started) {
    RecordingSetup setup = RecorderSetup(options, clocked.channels, started);
    setup.a.intervalMs = 1000.0 / clocked.rate;
    setup.a.rateHz = clocked.rate;
    setup.queueScans = queueScans(clocked);
    return setup;
}

// Run ends the recording on each of its ways out, but the task stays with the caller, which stops
// and clears it.
class ClockedRun {
public:
    // `startNs`: the monotonic time the task started, from which markers count as its samples do.
    ClockedRun(const ClockedTask &clocked, double durationSeconds, int64_t startNs)
        : clocked_(clocked), startNs_(startNs),
          lastScan_(durationSeconds > 0 ? static_cast<uint64_t>(std::llround(durationSeconds * clocked.rate)) : UINT64_MAX),
          scans_(readScans(clocked) * clocked.channels) {}

    int Run() {
        while (taken_ < lastScan_) {
            // A stop signal or a marker line cuts the wait short; otherwise the period bounds it,
            // since arriving samples wake nothing here.
            WaitForReadable({StopSignalDescriptor(), markers_.Descriptor()}, MonotonicNow() + kWakePeriodNs);
            if (StopSignalNumber() != 0) break;
            markers_.Take(static_cast<double>(MonotonicNow() - startNs_) / 1e9);
            if (!ReadAvailable()) return Failed(kExitDriverFailure, "driver failure: " + failure_);
            std::string message;
            if (RecordingTakeMessage(message)) return Failed(kExitFileFailure, "recording error", message);
        }
        RecordingEnd(EndingText().c_str());
        // Asked once more after RecordingEnd, so that a failure which shows only while the
        // recording is being finished still changes the exit status.
        std::string message;
        if (!RecordingTakeMessage(message)) return kExitDone;
        std::fprintf(stderr, "tovanek-record: %s\n", message.c_str());
        return kExitFileFailure;
    }

private:
    // A second of samples per read at most; the rest waits in the driver for the next one.
    static uint32_t readScans(const ClockedTask &clocked) {
        const double limit = std::min(kDriverBufferLimit, 2147483647.0) / clocked.channels;
        return static_cast<uint32_t>(std::clamp(std::ceil(clocked.rate), 1.0, limit));
    }

    bool ReadAvailable() {
        int32_t read = 0;
        if (DaqReadAnalog(clocked_.task, DAQ_VAL_READ_ALL_AVAILABLE, 0.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER, scans_.data(),
                          static_cast<uint32_t>(scans_.size()), &read, nullptr) < 0) {
            failure_ = DriverErrorText();
            return false;
        }
        // Scans past the duration are dropped: with lastScan_ at 10000, 9990 taken and 50 read, 10
        // are kept. The loop in Run guarantees that taken_ is below lastScan_, so the subtraction
        // cannot wrap.
        const uint64_t keep = std::min<uint64_t>(static_cast<uint64_t>(std::max(read, 0)), lastScan_ - taken_);
        for (uint64_t i = 0; i < keep; ++i, ++taken_) {
            // The time comes from the index, so rounding does not add up: at 1000 Hz scan 500 lies
            // at 0.5 s. Grouping by scan number puts one scan's channels side by side, hence the
            // offset.
            RecordingAddScan(static_cast<double>(taken_) / clocked_.rate, scans_.data() + i * clocked_.channels,
                             clocked_.channels, nullptr, 0);
        }
        return true;
    }

    // An empty `message` means a driver failure, whose text is in failure_.
    int Failed(int status, const std::string &how, const std::string &message = {}) {
        std::fprintf(stderr, "tovanek-record: %s\n", message.empty() ? failure_.c_str() : message.c_str());
        RecordingEnd(how.c_str());
        return status;
    }

    std::string EndingText() const {
        const int signal = StopSignalNumber();
        const std::string how = signal == SIGINT ? "signal SIGINT" : signal == SIGTERM ? "signal SIGTERM" : "stopped";
        return how + " after " + std::to_string(taken_) + " samples per channel";
    }

    const ClockedTask clocked_;
    const int64_t startNs_;
    MarkerInput markers_;
    const uint64_t lastScan_;
    std::vector<double> scans_;
    uint64_t taken_ = 0;
    std::string failure_;
};

}  // namespace

int RecordDeviceClocked(const RecorderOptions &options) {
    ClockedTask clocked;
    const bool opened = openClockedTask(options, clocked);
    // Read straight after the start and before the file is opened, so that marker times and sample
    // times share a zero; samples arriving meanwhile wait in the driver's buffer.
    const int64_t startNs = MonotonicNow();
    if (!opened) {
        std::fprintf(stderr, "tovanek-record: %s\n", DriverErrorText().c_str());
        DaqClearTask(clocked.task);
        return kExitDriverFailure;
    }
    if (!RecordingBegin(setupFor(options, clocked, std::chrono::system_clock::now()))) {
        std::fprintf(stderr, "tovanek-record: %s\n", RecordingStatus().message.c_str());
        DaqClearTask(clocked.task);
        return kExitFileFailure;
    }
    if (options.output != "-") std::fprintf(stderr, "tovanek-record: recording to %s\n", RecordingStatus().path.c_str());
    const int status = ClockedRun(clocked, options.durationSeconds, startNs).Run();
    DaqStopTask(clocked.task);
    DaqClearTask(clocked.task);
    return status;
}
