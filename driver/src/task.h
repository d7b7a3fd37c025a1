// A task: its voltage channels, and the plan by which a started task reads them device by device.
//
// Everything a read needs is sized when the task starts, so reading a started task never allocates.
// A task is on demand (each read takes its scans then) or, once given a sample clock, device-clocked:
// its device acquires from the start on, and reads take what has arrived.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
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
    bool clocked() const { return stream_ != nullptr; }

    // Adds all of `parsed` with `range`, or nothing when a channel is already in the task or
    // cannot measure the range.
    int32_t addChannels(const std::vector<ParsedChannel> &parsed, VoltageRange range, std::string &error);
    void start();
    // Also ends a device-clocked read waiting on another thread, with DAQ_ERROR_TASK_STOPPED.
    void stop();
    // Called by whoever clears the task's handle, without the task's lock: a device-clocked read
    // waiting on another thread ends with DAQ_ERROR_INVALID_TASK.
    void abandon();
    // Reads `samplesPerChannel` scans into `values`, scan by scan or channel by channel.
    int32_t read(int32_t samplesPerChannel, bool groupByScan, double *values, Deadline deadline, std::string &error);

    // Makes the task device-clocked; only with channels, all on one device, and before the start.
    int32_t configureClock(double rate, uint64_t bufferSamplesPerChannel, std::string &error);
    // A device-clocked read of `samplesPerChannel` samples (or all that have arrived) into `values`,
    // which holds `capacity` samples; `samplesRead` tells how many per channel.
    int32_t readClocked(int32_t samplesPerChannel, bool groupByScan, double *values, uint64_t capacity,
                        Deadline deadline, int32_t &samplesRead, std::string &error);
    double sampleRate() const;
    uint64_t samplesAcquired() const;
    uint64_t readPosition() const { return readPosition_; }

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
    int32_t awaitSamples(uint64_t wanted, Deadline deadline, uint64_t run, uint64_t &ready, std::string &error);
    int32_t takeTurn(Deadline deadline, std::string &error);
    int32_t interruption(uint64_t run, std::string &error) const;
    void take(uint64_t count, bool groupByScan, double *values);

    std::mutex lock_;
    std::string name_;
    std::vector<TaskChannel> channels_;
    std::vector<DeviceRead> plan_;
    std::vector<double> deviceValues_;
    bool running_ = false;
    Instant startedAt_;

    std::unique_ptr<SampleStream> stream_;  // set: device-clocked
    uint64_t bufferLength_ = 0;
    // Waiting device-clocked reads sleep on the task's own lock and wake for a stop or a clear.
    std::condition_variable_any wake_;
    std::atomic<bool> abandoned_{false};
    bool clockedReadWaiting_ = false;
    uint64_t runs_ = 0;           // starts and stops so far: a waiting read sees its run end
    uint64_t onDemandScans_ = 0;  // scans read on demand since the start
    uint64_t readPosition_ = 0;
};

}  // namespace tovanek::daq
