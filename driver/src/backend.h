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
#include <string_view>
#include <vector>

#include "driver_config.h"
#include "tovanek_daq.h"

namespace tovanek::daq {

struct VoltageRange {
    double minimum;
    double maximum;
};

using Deadline = std::chrono::steady_clock::time_point;
using Instant = std::chrono::steady_clock::time_point;

// What a device-clocked task asks of its device: its channels in task order, each with its task's
// range, the rate per channel and the buffer's length in samples per channel.
struct StreamRequest {
    std::vector<uint32_t> channels;
    std::vector<VoltageRange> ranges;
    double rate;
    uint64_t bufferSamplesPerChannel;
};

// A device's sample clock running for one task. Sample k of every channel is taken at the start's
// instant plus k / rate(). Used by one task under that task's lock, so it guards nothing itself; a
// backend that fills it from a thread of its own guards that hand-over inside.
class SampleStream {
public:
    virtual ~SampleStream() = default;
    // The rate the device keeps, per channel: the asked rate rounded to one the device can make.
    virtual double rate() const = 0;
    // Starts sample 0 now, counting afresh and forgetting any earlier failure; stop freezes the count.
    virtual void start() = 0;
    virtual void stop() = 0;
    // Samples per channel acquired since the start, read or not, lost ones included.
    virtual uint64_t acquired() const = 0;
    // The index of the next sample a take moves out.
    virtual uint64_t position() const = 0;
    // Samples per channel waiting to be taken, or a failure with its text (samples lost to a full
    // buffer, a device gone); a failure repeats on every call until the next start.
    virtual int32_t ready(uint64_t &count, std::string &error) = 0;
    // When `count` samples will be waiting at the earliest; a backend that cannot tell says soon.
    virtual Instant expectedReadyAt(uint64_t count) const = 0;
    // Moves the next `count` (at most ready) samples of each channel into `values`: channel c's
    // sample i at values[c * channelStride + i * sampleStride].
    virtual void take(uint64_t count, double *values, size_t channelStride, size_t sampleStride) = 0;
};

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
    // to `channels`) and when the task started, for a device whose signal is a function of time.
    // The driver calls this one; a device that has no use for either keeps this default.
    virtual int32_t readScanInRanges(const std::vector<uint32_t> &channels, const std::vector<VoltageRange> &ranges,
                                     Instant taskStart, double *volts, Deadline deadline, std::string &error) {
        (void)ranges;
        (void)taskStart;
        return readScan(channels, volts, deadline, error);
    }
    // Sets up the device's sample clock for one task reading `request` (channels of this device);
    // the stream starts when the task does. A device without a usable clock keeps this default.
    virtual int32_t openStream(const StreamRequest &request, std::unique_ptr<SampleStream> &stream,
                               std::string &error) {
        (void)request;
        (void)stream;
        error = "device \"" + name() + "\" has no sample clock the driver can use; read it on demand";
        return DAQ_ERROR_CLOCK_NOT_SUPPORTED;
    }
};

using DeviceList = std::vector<std::unique_ptr<Device>>;

// Remote machines that a backend reaches on threads of its own, so that no caller ever waits on the
// network. Their devices are handed over as they are found; the threads never call into the driver.
class RemoteMachines {
public:
    virtual ~RemoteMachines() = default;
    // Moves the devices found since the last call to the end of `devices`.
    virtual void takeFound(DeviceList &devices) = 0;
    // For a device name "<machine>.<device>" of a configured machine not reached (yet): "<machine>:
    // still connecting", or "<machine>: connection refused" and the like. "" for any other name.
    virtual std::string whyUnreached(std::string_view deviceName) const = 0;
    // The machine of a device name "<machine>.<device>" while its first connection is in progress;
    // "" for any other name, and for a machine reached, given up or waiting to try again.
    virtual std::string connectingMachine(std::string_view deviceName) const = 0;
    // Waits while the machine of `deviceName` is on its first connection, at most that machine's
    // connection time-out; returns at once for any other name.
    virtual void awaitConnection(std::string_view deviceName) = 0;
    // Waits at most `limit` for every machine to be reached or given up; true when all are. A
    // machine still being reached goes on on its own after this object is destroyed, so the
    // backend's code must then stay loaded.
    virtual bool awaitSettled(std::chrono::milliseconds limit) = 0;
};

// A backend appends the devices it finds at once, and starts reaching its remote machines in
// `remote` (left empty when it has none). A backend that finds nothing is not a failure; one that
// cannot work at all returns a negative status and says why in `error`.
using DiscoverDevices = int32_t (*)(const DriverConfig &config, DeviceList &devices,
                                    std::unique_ptr<RemoteMachines> &remote, std::string &error);

// The IIO backend lives in its own plugin, libtovanek-daq-iio.so, so that the driver loads and the
// simulated devices work on machines without libiio. The plugin exports this symbol with C linkage.
#define TOVANEK_IIO_DISCOVER_SYMBOL "TovanekIioDiscoverDevices"

}  // namespace tovanek::daq
