// Setting up an IIO device's sample clock for one task: its rate set and read back, its channels
// checked for a place in the device's buffer.
#include <cerrno>

#include "iio_stream.h"
#include "iio_voltage_device.h"
#include "sample_rate.h"
#include "sigpipe_guard.h"
#include "tovanek_daq.h"

namespace tovanek::daq::iio {
namespace {

// What setting the rate may take: a couple of attribute writes and reads.
constexpr std::chrono::seconds kRateSetting{2};

}  // namespace

int32_t IioVoltageDevice::openStream(const StreamRequest &request, std::unique_ptr<SampleStream> &stream,
                                     std::string &error) {
    const std::lock_guard linkGuard(link_->readLock());
    const SigpipeGuard guard;
    int32_t status = link_->prepareRead(std::chrono::steady_clock::now() + kRateSetting, error);
    if (status == DAQ_SUCCESS && generation_ != link_->generation()) {
        status = refreshHandles(error);
    }
    if (status < 0) {
        return status;
    }
    StreamSource source{name_, link_->uri(), link_->description(), iioId_, {}, 0.0};
    for (const uint32_t channel : request.channels) {
        if (channel >= channels_.size()) {
            error = "device " + name_ + " has no channel ai" + std::to_string(channel);
            return DAQ_ERROR_CHANNEL_OUT_OF_RANGE;
        }
        if (!iio_channel_is_scan_element(channels_[channel].handle)) {
            error = "IIO device \"" + name_ + "\": device-clocked reads are not supported for channel ai" +
                    std::to_string(channel) + " (" + channels_[channel].id +
                    "), which has no place in the device's buffer (no scan_elements entry); "
                    "read it on demand, without DaqCfgSampleClock";
            return DAQ_ERROR_CLOCK_NOT_SUPPORTED;
        }
        source.channels.push_back(channels_[channel]);
    }
    const iio_device *device = iio_channel_get_device(channels_[request.channels.front()].handle);
    const auto started = std::chrono::steady_clock::now();
    status = setSampleRate(device, channels_[request.channels.front()].handle, request.rate, source.rate, error);
    if (status < 0) {
        error = "IIO device \"" + name_ + "\": " + error;
        // A connection that timed out or broke mid-exchange cannot be trusted any more.
        if (status == DAQ_ERROR_TIMEOUT || status == DAQ_ERROR_DEVICE_GONE) {
            (void)link_->readFailed(status == DAQ_ERROR_TIMEOUT ? -ETIMEDOUT : -ENOTCONN, started);
        }
        return status;
    }
    stream = makeIioStream(std::move(source), request.bufferSamplesPerChannel);
    return DAQ_SUCCESS;
}

}  // namespace tovanek::daq::iio
