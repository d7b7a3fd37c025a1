// The device the driver tests run against, taken from the environment so the suite fits every backend.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "tovanek_daq.h"

namespace tovanek::test {

inline std::string environmentOr(const char *name, const char *fallback) {
    const char *value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// TOVANEK_TEST_DEVICE (Sim1), TOVANEK_TEST_CHANNELS (8), TOVANEK_TEST_RANGE_MIN/MAX (-10/10).
struct TestDevice {
    std::string name = environmentOr("TOVANEK_TEST_DEVICE", "Sim1");
    uint32_t channels = static_cast<uint32_t>(std::stoul(environmentOr("TOVANEK_TEST_CHANNELS", "8")));
    double minimum = std::stod(environmentOr("TOVANEK_TEST_RANGE_MIN", "-10"));
    double maximum = std::stod(environmentOr("TOVANEK_TEST_RANGE_MAX", "10"));

    std::string channel(uint32_t index) const { return name + "/ai" + std::to_string(index); }
};

// Remote devices appear once their machine has been reached, a moment after the first call.
inline void awaitListed(const std::string &channel) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string list;
    while (std::chrono::steady_clock::now() < giveUp) {
        list.resize(static_cast<size_t>(std::max(DaqGetPhysicalChannels(nullptr, 0), 1)));
        if (DaqGetPhysicalChannels(list.data(), static_cast<uint32_t>(list.size())) == DAQ_SUCCESS &&
            (", " + std::string(list.c_str()) + ",").find(" " + channel + ",") != std::string::npos) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

inline const TestDevice &testDevice() {
    static const TestDevice device = [] {
        TestDevice found;
        awaitListed(found.channel(0));
        return found;
    }();
    return device;
}

}  // namespace tovanek::test
