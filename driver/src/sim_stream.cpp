// The simulated sample clock: rounding the rate, counting samples against the clock, the buffer's
// overflow and the configured faults of a device-clocked run.
#include "sim_stream.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "sim_stream_fill.h"

namespace tovanek::daq {

namespace {

using Nanoseconds = std::chrono::nanoseconds;

constexpr uint64_t kNanosecondsPerTick = 10;  // one period of the 100 MHz base clock
// This is 2^32, which makes the slowest rate 1e8 / 4294967296, about 0.0233 S/s.
constexpr double kLargestDivisor = 4294967296.0;

// Ten significant digits instead of the stream's default six, so that 1234567.5 does not turn into
// 1.23457e+06 in a message.
std::string formatNumber(double value) {
    std::ostringstream text;
    text.precision(10);
    text << value;
    return text.str();
}

// Keeps the run's start, its stop if there was one, and `position_`, the next sample to take; what
// has been acquired follows from these and the clock. A caller starts the stream, asks ready() how
// many samples wait and takes at most that many: take() itself checks neither the count nor a
// failure.
class SimStream final : public SampleStream {
public:
    SimStream(const SimSignal &signal, const StreamRequest &request, uint64_t divisor)
        : name_(signal.config().name), faults_(signal.config().faults), divisor_(divisor),
          rate_(kSimBaseClockHz / static_cast<double>(divisor)), bufferLength_(request.bufferSamplesPerChannel) {
        // The rounded rate, not the requested one, sets the waveform's step per sample, so that a
        // signal keeps its frequency at the instants really sampled. `request.ranges` needs an
        // entry for every channel.
        for (size_t i = 0; i < request.channels.size(); ++i) {
            channels_.push_back(prepareStreamChannel(signal, request.channels[i], request.ranges[i], rate_));
        }
    }

    double rate() const override { return rate_; }

    // Numbers the samples from 0 again and clears an earlier failure, which would otherwise keep
    // ready() failing.
    void start() override {
        started_ = true;
        startedAt_ = std::chrono::steady_clock::now();
        stoppedAt_.reset();
        position_ = 0;
        failure_ = DAQ_SUCCESS;
    }

    void stop() override {
        // A repeated stop keeps the first instant, so the acquired count stays where the run
        // ended.
        if (!stoppedAt_) {
            stoppedAt_ = std::chrono::steady_clock::now();
        }
    }

    uint64_t acquired() const override { return acquiredAt(stoppedAt_.value_or(std::chrono::steady_clock::now())); }
    uint64_t position() const override { return position_; }

    int32_t ready(uint64_t &count, std::string &error) override {
        // One instant serves both the check and the count. With two clock readings the count could
        // exceed the buffer length just checked.
        const Instant now = stoppedAt_.value_or(std::chrono::steady_clock::now());
        if (failure_ == DAQ_SUCCESS) {
            checkRun(now);
        }
        error = failureText_;
        count = failure_ == DAQ_SUCCESS ? acquiredAt(now) - position_ : 0;
        return failure_;
    }

    // `count` must be at least 1, or the index wraps below 0 at position 0. At 1000 S/s and
    // position 100, 50 samples end with index 149, due 149 ms after the start.
    Instant expectedReadyAt(uint64_t count) const override {
        const uint64_t lastIndex = position_ + count - 1;
        return startedAt_ + Nanoseconds(static_cast<int64_t>(lastIndex * periodNanoseconds()));
    }

    void take(uint64_t count, double *values, size_t channelStride, size_t sampleStride) override {
        for (size_t c = 0; c < channels_.size(); ++c) {
            fillStreamChannel(channels_[c], position_, count, values + c * channelStride, sampleStride);
        }
        // Moved on after the last channel, since each channel is filled from the same first index.
        position_ += count;
    }

private:
    uint64_t periodNanoseconds() const { return divisor_ * kNanosecondsPerTick; }

    // Sample 0 falls on the start itself, hence the + 1: at 1000 S/s, 2.5 ms into the run, samples
    // 0, 1 and 2 have come, so 2500000 / 1000000 + 1 = 3.
    uint64_t acquiredAt(Instant now) const {
        if (!started_) {
            return 0;
        }
        const auto elapsed = std::chrono::duration_cast<Nanoseconds>(now - startedAt_).count();
        return elapsed < 0 ? 0 : static_cast<uint64_t>(elapsed) / periodNanoseconds() + 1;
    }

    double secondsAt(Instant now) const { return std::chrono::duration<double>(now - startedAt_).count(); }

    // Plays the configured faults, then the buffer's own overflow; the first failure stays.
    void checkRun(Instant now) {
        const SimFaults &faults = faults_;
        const double seconds = secondsAt(now);
        if (faults.vanishAfterSeconds > 0.0 && seconds >= faults.vanishAfterSeconds) {
            fail(DAQ_ERROR_DEVICE_GONE, "device \"" + name_ + "\" vanished " + formatNumber(faults.vanishAfterSeconds) +
                                            " s into the acquisition (fault set in the configuration)");
            return;
        }
        // A fault time of 0 means that the fault is not set.
        const bool forcedOverrun = faults.overrunAfterSeconds > 0.0 && seconds >= faults.overrunAfterSeconds;
        const uint64_t waiting = acquiredAt(now) - position_;
        // A forced overrun leaves no room, so a single waiting sample is enough to fail; with none
        // waiting, the run goes on until the next one comes.
        const uint64_t room = forcedOverrun ? 0 : bufferLength_;
        // A buffer that is exactly full has lost nothing. With 5200 acquired, 4000 taken and room
        // for 1000, 1200 wait and 200 are lost.
        if (waiting > room) {
            reportLost(waiting - room, forcedOverrun);
        }
    }

    void reportLost(uint64_t lost, bool forced) {
        std::string text = std::to_string(lost) + " samples per channel were lost after sample " +
                           std::to_string(position_) + ": the buffer holds " + std::to_string(bufferLength_) +
                           " samples per channel (" + formatNumber(static_cast<double>(bufferLength_) / rate_) +
                           " s at " + formatNumber(rate_) + " S/s)";
        text += forced ? " and device \"" + name_ + "\" overran it " + formatNumber(faults_.overrunAfterSeconds) +
                             " s into the acquisition (fault set in the configuration)"
                       : " and the caller read too late; read more often or give the task a longer buffer";
        fail(DAQ_ERROR_SAMPLES_LOST, text + ". Stop and start the task to go on");
    }

    void fail(int32_t status, std::string text) {
        failure_ = status;
        failureText_ = std::move(text);
    }

    const std::string name_;
    const SimFaults faults_;
    const uint64_t divisor_;
    const double rate_;
    const uint64_t bufferLength_;
    std::vector<StreamChannel> channels_;
    bool started_ = false;
    // Meaningful once `started_` is set.
    Instant startedAt_;
    std::optional<Instant> stoppedAt_;
    uint64_t position_ = 0;
    int32_t failure_ = DAQ_SUCCESS;
    std::string failureText_;
};

// `rounded` is the rate the clock will really run at, which can lie above the requested one. The
// factor just over 1 absorbs floating-point error in the product, so that a task exactly at the
// limit is not refused.
int32_t checkRate(const SimSignal &signal, const StreamRequest &request, double rounded, std::string &error) {
    const SimDeviceConfig &config = signal.config();
    const double aggregate = rounded * static_cast<double>(request.channels.size());
    if (aggregate <= config.maxAggregateRate * (1.0 + 1e-12)) {
        return DAQ_SUCCESS;
    }
    error = "device \"" + config.name + "\" delivers at most " + formatNumber(config.maxAggregateRate) +
            " samples per second over all channels of a task; " + std::to_string(request.channels.size()) +
            " channels at " + formatNumber(rounded) + " S/s make " + formatNumber(aggregate);
    return DAQ_ERROR_RATE_NOT_SUPPORTED;
}

}  // namespace

int32_t openSimStream(const SimSignal &signal, const StreamRequest &request, std::unique_ptr<SampleStream> &stream,
                      std::string &error) {
    // Requests far above 100 MHz would round to a divisor of 0; they get 1 instead, the base clock
    // itself. A request for 44100 S/s gives 2267.57, rounded to 2268, and so runs at about
    // 44091.71 S/s.
    const double divisor = std::max(1.0, std::round(kSimBaseClockHz / request.rate));
    // Compared as a double, before the conversion to an integer below, which is undefined for
    // values too large for the type.
    if (divisor > kLargestDivisor) {
        error = "device \"" + signal.config().name + "\" cannot sample slower than " +
                formatNumber(kSimBaseClockHz / kLargestDivisor) + " S/s, not at " + formatNumber(request.rate);
        return DAQ_ERROR_RATE_NOT_SUPPORTED;
    }
    const int32_t status = checkRate(signal, request, kSimBaseClockHz / divisor, error);
    if (status < 0) {
        return status;
    }
    stream = std::make_unique<SimStream>(signal, request, static_cast<uint64_t>(divisor));
    return DAQ_SUCCESS;
}

}  // namespace tovanek::daq
