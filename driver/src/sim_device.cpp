// Simulated devices: each channel a waveform of its own plus seeded noise, clipped to the task's range.
//
// The waveform lives in the device's own range, as a real signal would: a task's range only clips
// it, the way a converter at full scale does. A sample is a pure function of (seed, channel, scan
// index, task range) and, for a device with a frequency, of the scan's time since the task started,
// so two runs that make the same reads see the same values. The scan index counts the device's
// successful scans, shared by every task that reads the device.
#include "sim_device.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "sim_signal.h"
#include "sim_stream.h"
#include "tovanek_daq.h"

namespace tovanek::daq {

namespace {

class SimDevice final : public Device {
public:
    explicit SimDevice(SimDeviceConfig config) : config_(std::move(config)), signal_(config_) {}

    const std::string &name() const override { return config_.name; }
    uint32_t channelCount() const override { return config_.channelCount; }
    VoltageRange inputRange(uint32_t) const override { return {config_.minimum, config_.maximum}; }

    // Without a task to measure time from, the device's creation stands in for its start.
    int32_t readScan(const std::vector<uint32_t> &channels, double *volts, Deadline deadline,
                     std::string &error) override {
        const VoltageRange full{config_.minimum, config_.maximum};
        return readWith(
            channels, [full](size_t) { return full; }, created_, volts, deadline, error);
    }

    int32_t readScanInRanges(const std::vector<uint32_t> &channels, const std::vector<VoltageRange> &ranges,
                             Instant taskStart, double *volts, Deadline deadline, std::string &error) override {
        return readWith(
            channels, [&ranges](size_t i) { return ranges[i]; }, taskStart, volts, deadline, error);
    }

    // A device-clocked run computes its samples from the clock alone and shares nothing with the
    // on-demand reads, so it needs neither the read lock nor the on-demand faults.
    int32_t openStream(const StreamRequest &request, std::unique_ptr<SampleStream> &stream,
                       std::string &error) override {
        return openSimStream(signal_, request, stream, error);
    }

private:
    // One read at a time: tasks on several threads share the device's scan count.
    template <typename RangeOf>
    int32_t readWith(const std::vector<uint32_t> &channels, RangeOf rangeOf, Instant taskStart, double *volts,
                     Deadline deadline, std::string &error) {
        std::lock_guard guard(readLock_);
        const int32_t status = answerOrFail(deadline, error);
        if (status < 0) {
            return status;
        }
        // One instant for the whole scan, taken after any configured delay: the moment the device answers.
        const double t = signal_.timed()
                             ? std::chrono::duration<double>(std::chrono::steady_clock::now() - taskStart).count()
                             : static_cast<double>(scanIndex_);
        for (size_t i = 0; i < channels.size(); ++i) {
            const double volt = signal_.value(channels[i], t) + signal_.noise(channels[i], scanIndex_);
            volts[i] = std::clamp(volt, rangeOf(i).minimum, rangeOf(i).maximum);
        }
        ++scanIndex_;
        return DAQ_SUCCESS;
    }

    // Plays the configured faults for one read: a failure, a delay or no answer at all.
    int32_t answerOrFail(Deadline deadline, std::string &error) {
        ++readCount_;
        if (config_.faults.neverAnswer) {
            std::this_thread::sleep_until(deadline);
            error = "device \"" + config_.name + "\" did not answer (configured never to answer)";
            return DAQ_ERROR_TIMEOUT;
        }
        if (readCount_ == config_.faults.failReadNumber) {
            error = "read number " + std::to_string(readCount_) + " of device \"" + config_.name +
                    "\" failed (fault set in the configuration)";
            return DAQ_ERROR_READ_FAILED;
        }
        return waitConfiguredDelay(deadline, error);
    }

    int32_t waitConfiguredDelay(Deadline deadline, std::string &error) {
        if (config_.faults.readDelaySeconds <= 0.0) {
            return DAQ_SUCCESS;
        }
        const auto answerAt = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(config_.faults.readDelaySeconds));
        std::this_thread::sleep_until(std::min(answerAt, deadline));
        if (answerAt <= deadline) {
            return DAQ_SUCCESS;
        }
        error = "device \"" + config_.name + "\" answers only after its configured delay";
        return DAQ_ERROR_TIMEOUT;
    }

    const SimDeviceConfig config_;
    const SimSignal signal_;
    const Instant created_ = std::chrono::steady_clock::now();
    std::mutex readLock_;
    uint64_t readCount_ = 0;
    uint64_t scanIndex_ = 0;
};

}  // namespace

void addSimDevices(const DriverConfig &config, DeviceList &devices) {
    for (const SimDeviceConfig &device : config.simDevices) {
        devices.push_back(std::make_unique<SimDevice>(device));
    }
}

}  // namespace tovanek::daq
