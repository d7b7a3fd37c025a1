// A simulated device's signals: each channel's waveform as a function of time, and its seeded noise.
//
// The waveform is one function of (channel, t), so that whoever decides when a scan is taken (a read
// paced by the caller's timer, or the device's own sample clock) only has to say at what time. The
// noise is a pure function of (seed, channel, scan index), so equal reads give equal values.
#pragma once

#include <cstdint>

#include "driver_config.h"

namespace tovanek::daq {

enum class Waveform { Sine, Square, Triangle, Sawtooth, Constant };

// Where a channel's waveform stands: `phase + t * cyclesPerUnit` periods at t.
struct ChannelCycle {
    double phase;
    double cyclesPerUnit;
};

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

    ChannelCycle cycleOf(uint32_t channel) const;
    // A constant waveform's level from -1 to 1, which the channel's phase sets.
    static double constantLevel(double phase);
    Waveform waveform() const { return waveform_; }
    double centre() const { return centre_; }
    double amplitude() const { return amplitude_; }
    const SimDeviceConfig &config() const { return config_; }
    // The seed of `channel`'s own noise stream.
    uint64_t noiseStream(uint32_t channel) const;

private:
    double harmonicsAt(double cycles) const;

    SimDeviceConfig config_;
    Waveform waveform_;
    double frequency_;
    double centre_;
    double amplitude_;
    double devicePhase_;
};

// The splitmix64 finaliser: a well-mixed 64-bit value for each input, the base of every random draw.
uint64_t splitMix64(uint64_t value);

}  // namespace tovanek::daq
