// A simulated device's signals: each channel's waveform as a function of time, and its seeded noise.
//
// The waveform is one function of (channel, t), so that whoever decides when a scan is taken (a read
// paced by the caller's timer or, later, the device's own clock) only has to say at what time. The
// noise is a pure function of (seed, channel, scan index), so equal reads give equal values.
#pragma once

#include <cstdint>

#include "driver_config.h"

namespace tovanek::daq {

class SimSignal {
public:
    explicit SimSignal(const SimDeviceConfig &config);

    // True when t is seconds since the task's start; false when it is the number of scans the device
    // has delivered, the time base of a device without a frequency.
    bool timed() const { return frequency_ > 0.0; }
    // The noiseless volts of `channel` at `t`, in the time base above.
    double value(uint32_t channel, double t) const;
    // Gaussian white noise of the configured RMS, in volts.
    double noise(uint32_t channel, uint64_t scan) const;

private:
    double harmonicsAt(double cycles) const;

    SimDeviceConfig config_;
    double frequency_;
    double centre_;
    double amplitude_;
};

}  // namespace tovanek::daq
