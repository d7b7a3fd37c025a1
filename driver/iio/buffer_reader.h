// One IIO buffer of a streaming task, on a libiio context of its own: refilled block by block and
// turned into scans in volts, in the task's channel order.
//
// Its own context keeps a refill, which may wait for the device for a long time, from holding up
// the on-demand reads that share the device's context, and lets the stream pick its own time-out.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include <iio.h>

#include "context_link.h"
#include "voltage_channel.h"

namespace tovanek::daq::iio {

// Where a stream reads from, and what turns its channels' raw samples into volts.
struct StreamSource {
    std::string deviceName;   // the driver's name, for texts
    std::string uri;          // "" for this machine
    std::string description;  // "this machine", "remote machine 'bench2' (ip:...)"
    std::string iioId;        // "iio:device0"
    std::vector<VoltageChannel> channels;  // in task order; their handles are not used
    double rate;              // per channel, as the device keeps it
};

struct BufferDeleter {
    void operator()(iio_buffer *buffer) const { iio_buffer_destroy(buffer); }
};

class BufferReader {
public:
    // Opens the context, enables the source's channels (and only those) and creates a buffer of
    // `scansPerRefill` scans. Returns a driver status; `error` says what failed.
    int32_t open(const StreamSource &source, size_t scansPerRefill, std::chrono::milliseconds timeout,
                 std::string &error);
    // Waits for the next block and appends its scans to `scans` (cleared first). Returns the
    // number of scans, or libiio's negative errno.
    ssize_t refill(std::vector<double> &scans);
    // For a cancel from another thread; valid until this reader is destroyed.
    iio_buffer *buffer() const { return buffer_.get(); }

private:
    ContextPtr context_;
    std::vector<const iio_channel *> handles_;  // parallel to the source's channels
    std::vector<VoltageChannel> channels_;
    std::unique_ptr<iio_buffer, BufferDeleter> buffer_;
};

// Whether this machine still has the IIO device `iioId`.
bool localDevicePresent(const std::string &iioId);

}  // namespace tovanek::daq::iio
