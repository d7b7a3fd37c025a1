// A driver device backed by one IIO device: its voltage inputs read on demand, in volts, or streamed
// through its IIO buffer (iio_device_stream.cpp).
//
// The device keeps its channels by libiio id as well as by handle, because a remote link may
// replace its context; the handles are looked up again when the link's generation changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "context_link.h"
#include "voltage_channel.h"

namespace tovanek::daq::iio {

class IioVoltageDevice final : public Device {
public:
    IioVoltageDevice(std::string name, std::string iioId, std::shared_ptr<ContextLink> link,
                     std::vector<VoltageChannel> channels);

    const std::string &name() const override { return name_; }
    uint32_t channelCount() const override { return static_cast<uint32_t>(channels_.size()); }
    VoltageRange inputRange(uint32_t channel) const override;
    int32_t readScan(const std::vector<uint32_t> &channels, double *volts, Deadline deadline,
                     std::string &error) override;
    int32_t openStream(const StreamRequest &request, std::unique_ptr<SampleStream> &stream,
                       std::string &error) override;

private:
    int32_t readChannel(uint32_t channel, double &volts, Deadline deadline, std::string &error);
    int32_t failRead(uint32_t channel, int result, std::chrono::steady_clock::time_point started,
                     std::string &error);
    int32_t refreshHandles(std::string &error);

    std::string name_;
    std::string iioId_;  // "iio:device0", the same on every connection to one machine
    std::shared_ptr<ContextLink> link_;
    std::vector<VoltageChannel> channels_;
    uint64_t generation_;
};

}  // namespace tovanek::daq::iio
