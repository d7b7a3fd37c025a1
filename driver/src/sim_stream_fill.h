// Computing a run of a simulated channel's device-clocked samples, fast enough for millions a second.
//
// Sample k is a pure function of k: the same index gives the same volts whatever reads came before.
// The sine comes from an interpolated table (within 3e-7 of the amplitude) and the noise from one
// counter-based draw per sample, so no sample costs a transcendental function or a virtual call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend.h"
#include "sim_signal.h"

namespace tovanek::daq {

// One channel's waveform prepared for a run at a given rate: everything a sample needs but its index.
struct StreamChannel {
    Waveform waveform;
    double phase;            // periods at sample 0
    double cyclesPerSample;  // periods from one sample to the next
    double centre;
    double amplitude;
    double constantLevel;  // the level of a constant waveform, from -1 to 1
    std::vector<double> harmonics;
    double noiseRms;
    uint64_t noiseStream;
    VoltageRange clip;
};

// `rate` is samples per second; a device without a frequency counts one scan per sample instead.
StreamChannel prepareStreamChannel(const SimSignal &signal, uint32_t channel, VoltageRange clip, double rate);

// Writes samples first .. first + count - 1 of `channel` to out[0], out[stride], ...
void fillStreamChannel(const StreamChannel &channel, uint64_t first, uint64_t count, double *out, size_t stride);

}  // namespace tovanek::daq
