// The driver's configuration: the simulated devices, their injected faults and the IIO contexts to open.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovanek::daq {

struct SimFaults {
    uint64_t failReadNumber = 0;      // the Nth read of the device fails; 0 = never
    double readDelaySeconds = 0.0;    // added to every read
    bool neverAnswer = false;         // every read waits for its time-out and fails
};

struct SimDeviceConfig {
    std::string name;
    uint32_t channelCount = 8;
    double minimum = -10.0;           // volts the device can measure
    double maximum = 10.0;
    std::string waveform = "sine";    // sine, square, triangle, sawtooth or constant
    double noise = 0.01;              // peak noise, as a fraction of the range
    uint64_t seed = 1;
    SimFaults faults;
};

struct RemoteContextConfig {
    std::string name;                 // the device-name prefix shown to the operator
    std::string uri;                  // "ip:host" or "ip:host:port"
};

struct IioConfig {
    bool local = true;                // look for IIO devices on this machine
    std::vector<RemoteContextConfig> remotes;
    double defaultMinimum = -10.0;    // range shown when a device does not tell its own
    double defaultMaximum = 10.0;
};

struct DriverConfig {
    std::vector<SimDeviceConfig> simDevices;  // Sim1 and Sim2 when no configuration file exists
    bool failTaskCreation = false;
    IioConfig iio;
    std::string sourcePath;                   // the file it came from, empty for the built-in defaults
};

}  // namespace tovanek::daq
