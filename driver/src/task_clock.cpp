// A device-clocked task: setting up its sample clock, and reads that take what the device acquired.
//
// A read that has to wait for samples sleeps on the task's own lock, so that a stop of the task can
// come in meanwhile and end it. Only one such read waits at a time; another read of the same task
// waits its turn.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

#include "task.h"
#include "tovanek_daq.h"

namespace tovanek::daq {

namespace {

// Samples over all channels a buffer may hold: 1 GiB of doubles.
constexpr uint64_t kLargestBufferSamples = uint64_t{1} << 27;
// How often a waiting read looks for a clear it may not have been woken for.
constexpr auto kWakeCheck = std::chrono::milliseconds(50);

// The set drops repeats and sorts: channels on B, A and B give "A, B".
std::string deviceNames(const std::vector<TaskChannel> &channels) {
    std::set<std::string> names;
    for (const TaskChannel &channel : channels) {
        names.insert(channel.device->name());
    }
    std::string joined;
    for (const std::string &name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined;
}

int32_t checkClock(double rate, uint64_t buffer, uint32_t channels, std::string &error) {
    // Written as a negation so that NaN, which fails every comparison, is refused too; infinity
    // passes that test and is caught by isfinite.
    if (!(rate > 0.0) || !std::isfinite(rate)) {
        std::ostringstream text;
        text << "the rate must be a number of samples per second above 0, not " << rate;
        error = text.str();
        return DAQ_ERROR_INVALID_SAMPLE_CLOCK;
    }
    // `channels` must not be 0. For 8 channels the limit is 2^27 / 8 = 16777216 samples each;
    // dividing the limit, rather than multiplying the buffer, cannot overflow for a huge request.
    const uint64_t largest = kLargestBufferSamples / channels;
    if (buffer == 0 || buffer > largest) {
        error = "the buffer must hold from 1 to " + std::to_string(largest) + " samples per channel for " +
                std::to_string(channels) + " channels, not " + std::to_string(buffer);
        return DAQ_ERROR_INVALID_SAMPLE_CLOCK;
    }
    return DAQ_SUCCESS;
}

// Marks a device-clocked read as under way, for the length of the read, so that a second read of
// the task waits its turn; the end of the turn wakes it.
class WaitingTurn {
public:
    WaitingTurn(bool &waiting, std::condition_variable_any &wake) : waiting_(waiting), wake_(wake) { waiting_ = true; }
    // Runs on every way out of the read, errors and timeouts included; without it, a failed read
    // would leave the others waiting until their deadlines.
    ~WaitingTurn() {
        waiting_ = false;
        wake_.notify_all();
    }
    // A copy would end the same turn twice.
    WaitingTurn(const WaitingTurn &) = delete;
    WaitingTurn &operator=(const WaitingTurn &) = delete;

private:
    bool &waiting_;
    std::condition_variable_any &wake_;
};

}  // namespace

int32_t Task::configureClock(double rate, uint64_t bufferSamplesPerChannel, std::string &error) {
    if (running_) {
        error = "the task is running; set its sample clock before it starts";
        return DAQ_ERROR_INVALID_CALL_ORDER;
    }
    // Must come before checkClock, which divides by the channel count.
    if (channels_.empty()) {
        error = "the task has no channels yet; add them before DaqCfgSampleClock";
        return DAQ_ERROR_INVALID_CALL_ORDER;
    }
    int32_t status = checkClock(rate, bufferSamplesPerChannel, channelCount(), error);
    if (status < 0) {
        return status;
    }
    // The plan has one entry per device.
    if (plan_.size() != 1) {
        error = "the task's channels are on several devices (" + deviceNames(channels_) +
                "), each with a clock of its own; a device-clocked task reads one device, so give each a task";
        return DAQ_ERROR_CLOCK_NOT_SUPPORTED;
    }
    const DeviceRead &read = plan_.front();
    // Opened into a local first, so that a refusal leaves the task's present clock, if it has one,
    // in place.
    std::unique_ptr<SampleStream> stream;
    status = read.device->openStream(StreamRequest{read.channels, read.ranges, rate, bufferSamplesPerChannel}, stream,
                                     error);
    if (status < 0) {
        return status;
    }
    stream_ = std::move(stream);
    bufferLength_ = bufferSamplesPerChannel;
    return DAQ_SUCCESS;
}

// The rate the stream reports, which may differ from the one asked for, or 0 for an on-demand
// task.
double Task::sampleRate() const { return stream_ ? stream_->rate() : 0.0; }

uint64_t Task::samplesAcquired() const { return stream_ ? stream_->acquired() : onDemandScans_; }

// Tells a read that has just woken whether its run is still the one it began with, `run` being the
// value of `runs_` at that time. A clear takes precedence over a stop when both have happened.
int32_t Task::interruption(uint64_t run, std::string &error) const {
    if (abandoned_) {
        error = "the task was cleared while the read waited";
        return DAQ_ERROR_INVALID_TASK;
    }
    if (runs_ != run) {
        error = "the task was stopped while the read waited";
        return DAQ_ERROR_TASK_STOPPED;
    }
    return DAQ_SUCCESS;
}

// Called with the task's lock held; each sleep releases it and takes it back before returning. The
// flag is tested again after every wake-up, because several reads may wake for the same turn and
// just one gets it.
int32_t Task::takeTurn(Deadline deadline, std::string &error) {
    while (clockedReadWaiting_) {
        if (abandoned_) {
            error = "the task was cleared while the read waited";
            return DAQ_ERROR_INVALID_TASK;
        }
        const Instant now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            error = "another read of the task was still waiting for its samples";
            return DAQ_ERROR_TIMEOUT;
        }
        // The cap bounds how late a clear is noticed if its wake-up was missed, to about 50 ms.
        wake_.wait_until(lock_, std::min(deadline, now + kWakeCheck));
    }
    return DAQ_SUCCESS;
}

// Returns once `wanted` samples are ready, the stream fails, the run ends or the deadline passes.
// The stream is asked before the deadline is checked, so samples already there are delivered even
// to a read whose time is up; a `wanted` of 0 never sleeps.
int32_t Task::awaitSamples(uint64_t wanted, Deadline deadline, uint64_t run, uint64_t &ready, std::string &error) {
    for (;;) {
        int32_t status = stream_->ready(ready, error);
        if (status < 0 || ready >= wanted) {
            return status;
        }
        const Instant now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            error = std::to_string(ready) + " of the " + std::to_string(wanted) + " samples per channel had arrived";
            return DAQ_ERROR_TIMEOUT;
        }
        // Sleeps until the earliest of three instants. If the last wanted sample is due in 120 ms
        // and the deadline is far off, the read wakes after about 50, 100 and 120 ms. The lock is
        // free meanwhile, which lets a stop come in.
        wake_.wait_until(lock_, std::min({deadline, stream_->expectedReadyAt(wanted), now + kWakeCheck}));
        // Checked before the stream is asked again, since after a stop and a new start it would
        // answer for a different run.
        status = interruption(run, error);
        if (status < 0) {
            return status;
        }
    }
}

void Task::take(uint64_t count, bool groupByScan, double *values) {
    // Noted before the take, which moves the stream's position past these samples.
    readPosition_ = stream_->position();
    const size_t channels = channelCount();
    if (groupByScan) {
        // The two strides are the steps between channels and between samples. For 3 channels and
        // 100 samples, sample 5 of channel 2 lands at 2 + 5 * 3 = 17 here, and at 2 * 100 + 5 =
        // 205 in the other layout.
        stream_->take(count, values, 1, channels);
    } else {
        stream_->take(count, values, count, 1);
    }
}

int32_t Task::readClocked(int32_t samplesPerChannel, bool groupByScan, double *values, uint64_t capacity,
                          Deadline deadline, int32_t &samplesRead, std::string &error) {
    const bool all = samplesPerChannel == DAQ_VAL_READ_ALL_AVAILABLE;
    // More samples than the buffer holds could not be waiting at once: the stream would report a
    // loss first. Negative counts other than the read-all value become huge in the conversion and
    // are refused here as well.
    if (!all && static_cast<uint64_t>(samplesPerChannel) > bufferLength_) {
        error = std::to_string(samplesPerChannel) + " samples per channel cannot wait in the task's buffer of " +
                std::to_string(bufferLength_) + "; ask for fewer or give the task a longer buffer";
        return DAQ_ERROR_INVALID_SAMPLES_PER_CHANNEL;
    }
    int32_t status = takeTurn(deadline, error);
    if (status < 0) {
        return status;
    }
    // A read starts a stopped task itself. This comes before `runs_` is passed on below, so that
    // the read does not take its own start for an interruption.
    if (!running_) {
        start();
    }
    // The lock is not released between takeTurn's return and this line, so no other read can claim
    // the turn in between.
    const WaitingTurn turn(clockedReadWaiting_, wake_);
    uint64_t ready = 0;
    status = awaitSamples(all ? 0 : static_cast<uint64_t>(samplesPerChannel), deadline, runs_, ready, error);
    if (status < 0) {
        return status;
    }
    // `capacity` counts values over all channels: 1000 of them fit 333 samples of 3 channels.
    // Whatever does not fit stays in the stream for the next read.
    const uint64_t fits = capacity / channelCount();
    const uint64_t count = all ? std::min({ready, fits, uint64_t{std::numeric_limits<int32_t>::max()}})
                               : static_cast<uint64_t>(samplesPerChannel);
    take(count, groupByScan, values);
    samplesRead = static_cast<int32_t>(count);
    return DAQ_SUCCESS;
}

}  // namespace tovanek::daq
