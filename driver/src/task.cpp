// Adding channels to a task, planning its reads, and reading scans into the caller's array.
#include "task.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <utility>

#include "tovanek_daq.h"

namespace tovanek::daq {

namespace {

std::string physicalName(const Device &device, uint32_t channel) {
    return device.name() + "/ai" + std::to_string(channel);
}

std::string describeRange(VoltageRange range) {
    std::ostringstream text;
    text << range.minimum << " V to " << range.maximum << " V";
    return text.str();
}

// The ends count as inside: an input of -10 V to 10 V accepts exactly that range but refuses -10 V
// to 11 V.
int32_t checkMeasurable(const ParsedChannel &added, VoltageRange range, std::string &error) {
    const VoltageRange input = added.device->inputRange(added.channel);
    if (range.minimum >= input.minimum && range.maximum <= input.maximum) {
        return DAQ_SUCCESS;
    }
    error = "the range " + describeRange(range) + " is outside what " + physicalName(*added.device, added.channel) +
            " (entry \"" + added.entry + "\") can measure: " + describeRange(input);
    return DAQ_ERROR_RANGE_NOT_SUPPORTED;
}

}  // namespace

// Begins a new run with its counters at zero. `startedAt_` is the time base handed to the devices
// in on-demand reads; a device-clocked task also starts its stream, which keeps a start time of
// its own.
void Task::start() {
    running_ = true;
    startedAt_ = std::chrono::steady_clock::now();
    onDemandScans_ = 0;
    readPosition_ = 0;
    if (stream_) {
        stream_->start();
    }
    ++runs_;
}

void Task::stop() {
    // The stream is kept, so that a later start can run it again with the same clock.
    if (stream_ && running_) {
        stream_->stop();
    }
    running_ = false;
    // Counted before the wake-up, so that a waiting read finds its run over. A stop followed at
    // once by a start adds 2, which the read still notices even if it wakes after both.
    ++runs_;
    wake_.notify_all();
}

// Touches just the atomic flag and the condition, since the lock is not held. The wake-up can
// therefore fall between a read's check and its sleep; waiting reads wake regularly to make up for
// that.
void Task::abandon() {
    abandoned_ = true;
    wake_.notify_all();
}

int32_t Task::addChannels(const std::vector<ParsedChannel> &parsed, VoltageRange range, std::string &error) {
    // The stream was opened for a fixed list of channels and would not learn of new ones.
    if (stream_) {
        error = "the task has a sample clock already; add every channel before DaqCfgSampleClock";
        return DAQ_ERROR_INVALID_CALL_ORDER;
    }
    // Holds the task's channels and, as the loop below goes on, the new ones too, so a channel
    // named twice within `parsed` is also caught.
    std::set<std::pair<Device *, uint32_t>> taken;
    for (const TaskChannel &existing : channels_) {
        taken.emplace(existing.device, existing.channel);
    }
    for (const ParsedChannel &added : parsed) {
        if (!taken.emplace(added.device, added.channel).second) {
            error = "channel " + physicalName(*added.device, added.channel) + " (entry \"" + added.entry +
                    "\") is already in the task";
            return DAQ_ERROR_DUPLICATE_CHANNEL;
        }
        const int32_t status = checkMeasurable(added, range, error);
        if (status < 0) {
            return status;
        }
    }
    // Reached once every new channel has passed, so a refusal leaves the task as it was.
    for (const ParsedChannel &added : parsed) {
        channels_.push_back({added.device, added.channel, range});
    }
    planReads();
    return DAQ_SUCCESS;
}

// Finds the device's entry in the plan or appends one, so devices are read in the order in which
// the task first names them. The reference holds until the next append, which may move the
// entries.
Task::DeviceRead &Task::readFor(Device *device) {
    auto found = std::find_if(plan_.begin(), plan_.end(), [device](const DeviceRead &read) { return read.device == device; });
    if (found != plan_.end()) {
        return *found;
    }
    return plan_.emplace_back(DeviceRead{device, {}, {}, {}});
}

// Planned when channels are added, not at start, so that the first read of a task that the read
// itself starts allocates nothing either.
void Task::planReads() {
    plan_.clear();
    size_t largest = 0;
    // Channels A/ai0, B/ai0 and A/ai2 give two entries: A with channels 0 and 2 at positions 0 and
    // 2, and B with channel 0 at position 1. `largest` is then 2.
    for (uint32_t position = 0; position < channels_.size(); ++position) {
        DeviceRead &read = readFor(channels_[position].device);
        read.channels.push_back(channels_[position].channel);
        read.ranges.push_back(channels_[position].range);
        read.positions.push_back(position);
        largest = std::max(largest, read.channels.size());
    }
    // One buffer serves the devices in turn, so it has to fit the one with the most channels.
    deviceValues_.assign(largest, 0.0);
}

int32_t Task::readScan(uint32_t scan, uint32_t scans, bool groupByScan, double *values, Deadline deadline,
                       std::string &error) {
    const uint32_t channelCount = this->channelCount();
    for (DeviceRead &read : plan_) {
        const int32_t status = read.device->readScanInRanges(read.channels, read.ranges, startedAt_,
                                                             deviceValues_.data(), deadline, error);
        if (status < 0) {
            return status;
        }
        for (size_t i = 0; i < read.positions.size(); ++i) {
            const uint32_t position = read.positions[i];
            // With 3 channels and 10 scans, scan 4 of position 2 goes to 4 * 3 + 2 = 14 by scan,
            // or to 2 * 10 + 4 = 24 by channel. Widening to size_t first keeps the product from
            // wrapping at 32 bits.
            const size_t index = groupByScan ? size_t{scan} * channelCount + position : size_t{position} * scans + scan;
            values[index] = deviceValues_[i];
        }
    }
    return DAQ_SUCCESS;
}

int32_t Task::read(int32_t samplesPerChannel, bool groupByScan, double *values, Deadline deadline,
                   std::string &error) {
    // `samplesPerChannel` must not be negative here, as it would turn into a huge count.
    const auto scans = static_cast<uint32_t>(samplesPerChannel);
    for (uint32_t scan = 0; scan < scans; ++scan) {
        const int32_t status = readScan(scan, scans, groupByScan, values, deadline, error);
        if (status < 0) {
            return status;
        }
    }
    // The index of this read's first scan: after reads of 10 and then 5 scans it is 10, with 15
    // scans in all. A failed read returns earlier and moves neither counter, though `values` may
    // be partly written.
    readPosition_ = onDemandScans_;
    onDemandScans_ += scans;
    return DAQ_SUCCESS;
}

}  // namespace tovanek::daq
