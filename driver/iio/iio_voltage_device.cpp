// A driver device backed by one IIO device: its voltage inputs read on demand, in volts.
#include "iio_voltage_device.h"

#include <algorithm>

#include "iio_status.h"
#include "sigpipe_guard.h"
#include "tovanek_daq.h"

namespace tovanek::daq::iio {

// What one attribute read may take when the deadline leaves it no time: ample on loopback and a
// local network, and the most a scan may run past its deadline.
constexpr std::chrono::milliseconds oneReadAllowance{50};

IioVoltageDevice::IioVoltageDevice(std::string name, std::string iioId, std::shared_ptr<ContextLink> link,
                                   std::vector<VoltageChannel> channels)
    : name_(std::move(name)), iioId_(std::move(iioId)), link_(std::move(link)),
      channels_(std::move(channels)), generation_(link_->generation()) {}

VoltageRange IioVoltageDevice::inputRange(uint32_t channel) const {
    return channel < channels_.size() ? channels_[channel].range : VoltageRange{0.0, 0.0};
}

int32_t IioVoltageDevice::readScan(const std::vector<uint32_t> &channels, double *volts, Deadline deadline,
                                   std::string &error) {
    const std::lock_guard linkGuard(link_->readLock());
    const SigpipeGuard guard;
    // The first value is always asked for, even with no time left, so that a time-out of 0
    // reads what the device has now; only the values after it wait on the deadline.
    const Deadline firstDeadline = std::max(deadline, std::chrono::steady_clock::now() + oneReadAllowance);
    for (size_t position = 0; position < channels.size(); ++position) {
        const Deadline readDeadline = position == 0 ? firstDeadline : deadline;
        const int32_t status = readChannel(channels[position], volts[position], readDeadline, error);
        if (status < 0) {
            return status;
        }
    }
    return DAQ_SUCCESS;
}

int32_t IioVoltageDevice::readChannel(uint32_t channel, double &volts, Deadline deadline, std::string &error) {
    if (channel >= channels_.size()) {
        error = "device " + name_ + " has no channel ai" + std::to_string(channel);
        return DAQ_ERROR_CHANNEL_OUT_OF_RANGE;
    }
    int32_t status = link_->prepareRead(deadline, error);
    if (status == DAQ_SUCCESS && generation_ != link_->generation()) {
        status = refreshHandles(error);
    }
    if (status < 0) {
        return status;
    }
    double raw = 0.0;
    const auto started = std::chrono::steady_clock::now();
    const int result = iio_channel_attr_read_double(channels_[channel].handle, "raw", &raw);
    if (result < 0) {
        return failRead(channel, result, started, error);
    }
    volts = toVolts(raw, channels_[channel]);
    return DAQ_SUCCESS;
}

int32_t IioVoltageDevice::failRead(uint32_t channel, int result, std::chrono::steady_clock::time_point started,
                                   std::string &error) {
    const int32_t status = link_->readFailed(result, started);
    const std::string channelName = name_ + "/ai" + std::to_string(channel);
    const std::string reason = " (" + describeIioError(result) + ")";
    if (status == DAQ_ERROR_TIMEOUT) {
        error = link_->description() + " did not answer within the time-out while reading " + channelName;
    } else if (status == DAQ_ERROR_DEVICE_GONE) {
        error = "device " + name_ + " is gone: reading " + channelName + " from " + link_->description() +
                " failed" + reason;
    } else {
        error = "reading " + channelName + " from " + link_->description() + " failed" + reason;
    }
    return status;
}

int32_t IioVoltageDevice::refreshHandles(std::string &error) {
    const iio_device *device = iio_context_find_device(link_->context(), iioId_.c_str());
    for (VoltageChannel &channel : channels_) {
        channel.handle = device != nullptr ? findInputChannel(device, channel.id) : nullptr;
        if (channel.handle == nullptr) {
            error = "device " + name_ + " is gone: " + link_->description() + " no longer offers its " +
                    channel.id;
            return DAQ_ERROR_DEVICE_GONE;
        }
    }
    generation_ = link_->generation();
    return DAQ_SUCCESS;
}

}  // namespace tovanek::daq::iio
