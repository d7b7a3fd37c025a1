// Simulated devices: each channel a waveform of its own plus seeded noise, clipped to the task's range.
//
// The waveform lives in the device's own range, as a real signal would: a task's range only clips
// it, the way a converter at full scale does. A sample is a pure function of (seed, channel, scan
// index, task range), so two runs that make the same reads see the same values. The scan index counts the device's successful scans, shared by every
// task that reads the device.
#include "sim_device.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>

#include "tovanek_daq.h"

namespace tovanek::daq {

namespace {

uint64_t splitMix64(uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

// Uniform in [-1, 1], from the device's seed, the channel and the scan.
double noiseUnit(uint64_t seed, uint32_t channel, uint64_t scan) {
    const uint64_t channelStream = splitMix64(seed ^ splitMix64(channel));
    const uint64_t bits = splitMix64(channelStream ^ scan) >> 11;
    return static_cast<double>(bits) / static_cast<double>(1ULL << 52) - 1.0;
}

// The waveform's value from -1 to 1 at `cycle`, the fraction of a period in [0, 1); a constant
// sits at a level set by the channel's `phase`, so that channels still differ.
double shape(const std::string &waveform, double cycle, double phase) {
    if (waveform == "square") {
        return cycle < 0.5 ? 1.0 : -1.0;
    }
    if (waveform == "triangle") {
        return 1.0 - 4.0 * std::abs(cycle - 0.5);
    }
    if (waveform == "sawtooth") {
        return 2.0 * cycle - 1.0;
    }
    if (waveform == "constant") {
        return std::sin(2.0 * std::numbers::pi * phase);
    }
    return std::sin(2.0 * std::numbers::pi * cycle);
}

class SimDevice final : public Device {
public:
    explicit SimDevice(SimDeviceConfig config) : config_(std::move(config)) {}

    const std::string &name() const override { return config_.name; }
    uint32_t channelCount() const override { return config_.channelCount; }
    VoltageRange inputRange(uint32_t) const override { return {config_.minimum, config_.maximum}; }

    int32_t readScan(const std::vector<uint32_t> &channels, double *volts, Deadline deadline,
                     std::string &error) override {
        const VoltageRange full{config_.minimum, config_.maximum};
        return readWith(channels, [full](size_t) { return full; }, volts, deadline, error);
    }

    int32_t readScanInRanges(const std::vector<uint32_t> &channels, const std::vector<VoltageRange> &ranges,
                             double *volts, Deadline deadline, std::string &error) override {
        return readWith(channels, [&ranges](size_t i) { return ranges[i]; }, volts, deadline, error);
    }

private:
    // One read at a time: tasks on several threads share the device's scan count.
    template <typename RangeOf>
    int32_t readWith(const std::vector<uint32_t> &channels, RangeOf rangeOf, double *volts, Deadline deadline,
                     std::string &error) {
        std::lock_guard guard(readLock_);
        const int32_t status = answerOrFail(deadline, error);
        if (status < 0) {
            return status;
        }
        for (size_t i = 0; i < channels.size(); ++i) {
            volts[i] = sample(channels[i], rangeOf(i));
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

    double sample(uint32_t channel, VoltageRange taskRange) const {
        const double period = 40.0 + 17.0 * channel;
        const double phase = std::fmod(0.137 * channel, 1.0);
        const double cycle = std::fmod(static_cast<double>(scanIndex_) / period + phase, 1.0);
        const double waveform = shape(config_.waveform, cycle, phase);
        const double halfSpan = (config_.maximum - config_.minimum) / 2.0;
        const double centre = config_.minimum + halfSpan;
        const double noise = config_.noise * halfSpan * noiseUnit(config_.seed, channel, scanIndex_);
        return std::clamp(centre + 0.8 * halfSpan * waveform + noise, taskRange.minimum, taskRange.maximum);
    }

    const SimDeviceConfig config_;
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
