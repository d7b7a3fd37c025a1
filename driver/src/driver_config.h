// The driver's configuration: the simulated devices, their injected faults and the IIO contexts to open.
#pragma once

#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace tovanek::daq {

struct SimFaults {
    uint64_t failReadNumber = 0;      // the Nth read of the device fails; 0 = never
    double readDelaySeconds = 0.0;    // added to every read
    bool neverAnswer = false;         // every read waits for its time-out and fails
    double overrunAfterSeconds = 0.0; // a device-clocked run overruns its buffer this long after its start; 0 = never
    double vanishAfterSeconds = 0.0;  // a device-clocked run loses its device this long after its start; 0 = never
};

struct SimDeviceConfig {
    std::string name;
    uint32_t channelCount = 8;
    double minimum = -10.0;           // volts the device can measure
    double maximum = 10.0;
    std::string waveform = "sine";    // sine, square, triangle, sawtooth or constant
    double frequency = 0.0;           // Hz of ai0, ai<k> at (k + 1) times it; 0: the waveform counts scans instead
    std::optional<double> amplitude;  // peak volts; unset: 80 % of half the range
    std::vector<double> harmonics;    // the 2nd, 3rd, ... harmonic's peak relative to the amplitude
    // White noise's RMS in volts; the default is that of the former uniform noise of 1 % of 10 V peak.
    double noise = 0.1 * std::numbers::inv_sqrt3;
    uint64_t seed = 1;
    double maxAggregateRate = 10.0e6; // samples per second over all channels of a device-clocked task
    SimFaults faults;
};

inline double halfSpan(const SimDeviceConfig &device) { return (device.maximum - device.minimum) / 2.0; }
inline double amplitudeOf(const SimDeviceConfig &device) { return device.amplitude.value_or(0.8 * halfSpan(device)); }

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
