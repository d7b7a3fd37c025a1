// The device the driver tests run against, taken from the environment so the suite fits every backend.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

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

inline const TestDevice &testDevice() {
    static const TestDevice device;
    return device;
}

}  // namespace tovanek::test
