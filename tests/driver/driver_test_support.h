// Small helpers shared by the driver tests: a task that clears itself and the latest error text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "test_device.h"
#include "tovanek_daq.h"

namespace tovanek::test {

// Wraps the driver's C calls so that a test can open a task, use it and fetch the latest failure
// in one line each. ScopedTask owns one handle from construction to destruction and returns the
// driver's statuses for the test to judge. The error text takes two calls, one for the size with
// its terminator and one to fill a buffer of that size.
inline std::string latestErrorText() {
    const int32_t size = DaqGetErrorText(nullptr, 0);
    std::vector<char> text(static_cast<size_t>(size), '\0');
    DaqGetErrorText(text.data(), static_cast<uint32_t>(text.size()));
    return std::string(text.data());
}

class ScopedTask {
public:
    explicit ScopedTask(const char *name = "") { status_ = DaqCreateTask(name, &handle_); }
    ~ScopedTask() {
        // A handle still 0 means that creation gave no task to clear.
        if (handle_ != 0) {
            DaqClearTask(handle_);
        }
    }
    // A copy would clear the same handle a second time.
    ScopedTask(const ScopedTask &) = delete;
    ScopedTask &operator=(const ScopedTask &) = delete;

    uint32_t handle() const { return handle_; }
    int32_t createStatus() const { return status_; }

    int32_t add(const std::string &list, double minimum, double maximum) const {
        return DaqAddVoltageChannels(handle_, list.c_str(), "", DAQ_VAL_CFG_DEFAULT, minimum, maximum, DAQ_VAL_VOLTS,
                                     nullptr);
    }
    int32_t add(const std::string &list) const { return add(list, testDevice().minimum, testDevice().maximum); }

    uint32_t channelCount() const {
        uint32_t count = 0;
        // The status is dropped, so a failed call that writes nothing looks like a task without
        // channels.
        DaqGetTaskAttribute(handle_, DAQ_ATTR_NUM_CHANNELS, &count);
        return count;
    }

    int32_t read(int32_t samples, int32_t fillMode, double *values, uint32_t size, double timeout = 10.0) const {
        int32_t samplesRead = -1;
        return DaqReadAnalog(handle_, samples, timeout, fillMode, values, size, &samplesRead, nullptr);
    }

private:
    uint32_t handle_ = 0;
    int32_t status_ = 0;
};

}  // namespace tovanek::test
