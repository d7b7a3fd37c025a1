// The interface every device backend implements, and how the driver finds the backends.
//
// A device is named once in the registry and never goes away while the driver is loaded; a device
// whose hardware has vanished answers reads with a failure status instead. Devices are read on the
// callers' threads, from several at once: a device serialises its own reads (and those of devices
// sharing a connection with it); its name, channel count and ranges never change.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver_config.h"

namespace tovanek::daq {

struct VoltageRange {
    double minimum;
    double maximum;
};

using Deadline = std::chrono::steady_clock::time_point;

class Device {
public:
    virtual ~Device() = default;
    virtual const std::string &name() const = 0;
    virtual uint32_t channelCount() const = 0;
    // The range channel `channel` can measure; a task's expected range must lie within it.
    virtual VoltageRange inputRange(uint32_t channel) const = 0;
    // Reads one scan of `channels` in their order into `volts`. Returns a driver status; on a
    // failure `error` says what went wrong (without the operation's name, which the caller adds).
    // Never returns later than `deadline` by more than one attribute read's worth of slack.
    virtual int32_t readScan(const std::vector<uint32_t> &channels, double *volts, Deadline deadline,
                             std::string &error) = 0;
    // As readScan, also told the range each channel was given in its task (`ranges` runs parallel
    // to `channels`). The driver calls this one; a device that has no use for the ranges keeps
    // this default.
    virtual int32_t readScanInRanges(const std::vector<uint32_t> &channels, const std::vector<VoltageRange> &ranges,
                                     double *volts, Deadline deadline, std::string &error) {
        (void)ranges;
        return readScan(channels, volts, deadline, error);
    }
};

using DeviceList = std::vector<std::unique_ptr<Device>>;

// A backend appends the devices it finds. A backend that finds nothing is not a failure; one that
// cannot work at all returns a negative status and says why in `error`.
using DiscoverDevices = int32_t (*)(const DriverConfig &config, DeviceList &devices, std::string &error);

// The IIO backend lives in its own plugin, libtovanek-daq-iio.so, so that the driver loads and the
// simulated devices work on machines without libiio. The plugin exports this symbol with C linkage.
#define TOVANEK_IIO_DISCOVER_SYMBOL "TovanekIioDiscoverDevices"

}  // namespace tovanek::daq
