// A task: its voltage channels, and the plan by which a started task reads them device by device.
//
// Everything a read needs is sized when the task starts, so reading a started task never allocates.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "backend.h"
#include "channel_list.h"

namespace tovanek::daq {

struct TaskChannel {
    Device *device;
    uint32_t channel;
    VoltageRange range;
};

class Task {
public:
    explicit Task(std::string name) : name_(std::move(name)) {}
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;

    // Held for the length of one operation on the task.
    std::mutex &lock() { return lock_; }

    const std::string &name() const { return name_; }
    uint32_t channelCount() const { return static_cast<uint32_t>(channels_.size()); }
    const std::vector<TaskChannel> &channels() const { return channels_; }
    bool running() const { return running_; }

    // Adds all of `parsed` with `range`, or nothing when a channel is already in the task or
    // cannot measure the range.
    int32_t addChannels(const std::vector<ParsedChannel> &parsed, VoltageRange range, std::string &error);
    void start() {
        running_ = true;
        startedAt_ = std::chrono::steady_clock::now();
    }
    void stop() { running_ = false; }
    // Reads `samplesPerChannel` scans into `values`, scan by scan or channel by channel.
    int32_t read(int32_t samplesPerChannel, bool groupByScan, double *values, Deadline deadline, std::string &error);

private:
    // The task's channels on one device, read in one scan; `positions` are their places in the task.
    struct DeviceRead {
        Device *device;
        std::vector<uint32_t> channels;
        std::vector<VoltageRange> ranges;
        std::vector<uint32_t> positions;
    };

    DeviceRead &readFor(Device *device);
    void planReads();
    int32_t readScan(uint32_t scan, uint32_t scans, bool groupByScan, double *values, Deadline deadline,
                     std::string &error);

    std::mutex lock_;
    std::string name_;
    std::vector<TaskChannel> channels_;
    std::vector<DeviceRead> plan_;
    std::vector<double> deviceValues_;
    bool running_ = false;
    Instant startedAt_;
};

}  // namespace tovanek::daq
