// The per-sample loop of device-clocked simulated channels, one loop per waveform.
#include "sim_stream_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tovanek::daq {

namespace {

// Interpolating over a step of h = 2 pi / 4096 errs by at most h * h / 8, about 2.9e-7.
constexpr size_t kSineSteps = 4096;

// Built on the first call, and once even if several threads arrive together. The extra entry at
// the end lets the last step, 4095, interpolate towards its right-hand neighbour.
const std::array<double, kSineSteps + 1> &sineTable() {
    static const std::array<double, kSineSteps + 1> table = [] {
        std::array<double, kSineSteps + 1> values{};
        for (size_t i = 0; i <= kSineSteps; ++i) {
            values[i] = std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / kSineSteps);
        }
        return values;
    }();
    return table;
}

// sin(2 pi cycle) for a cycle in [0, 1), linearly interpolated between table steps.
inline double tableSine(const double *table, double cycle) {
    // A cycle of 0.3 gives position 1228.8: step 1228, and 0.8 of the way to entry 1229. A cycle
    // of 1 would read past the table's end, so callers reduce it with fraction() first.
    const double position = cycle * kSineSteps;
    const auto step = static_cast<size_t>(position);
    const double between = position - static_cast<double>(step);
    return table[step] + between * (table[step + 1] - table[step]);
}

inline double fraction(double cycles) { return cycles - std::floor(cycles); }

// Unit-variance noise from one 64-bit draw: the sum of four 16-bit uniforms, nearly Gaussian (its
// tails end at 3.46 RMS) for the price of one hash.
inline double fastGaussian(uint64_t bits) {
    // The last term needs no mask, as the shift leaves just 16 bits. The sum runs from 0 to 262140
    // around a mean of 4 * 32767.5 = 131070.
    const uint64_t sum = (bits & 0xFFFF) + ((bits >> 16) & 0xFFFF) + ((bits >> 32) & 0xFFFF) + (bits >> 48);
    // A 16-bit uniform has a variance of about 65536^2 / 12, four of them 65536^2 / 3, so dividing
    // by the deviation 65536 / sqrt(3) brings the RMS to 1.
    constexpr double kScale = std::numbers::sqrt3 / 65536.0;
    return (static_cast<double>(sum) - 131070.0) * kScale;
}

// The waveform is picked at compile time, which keeps the choice out of the per-sample loop.
// `channel` matters to a constant and `table` to a sine; the other shapes use neither.
template <Waveform W>
inline double shapeAt(const StreamChannel &channel, const double *table, double cycle) {
    if constexpr (W == Waveform::Square) {
        return cycle < 0.5 ? 1.0 : -1.0;
    } else if constexpr (W == Waveform::Triangle) {
        return 1.0 - 4.0 * std::abs(cycle - 0.5);
    } else if constexpr (W == Waveform::Sawtooth) {
        return 2.0 * cycle - 1.0;
    } else if constexpr (W == Waveform::Constant) {
        return channel.constantLevel;
    } else {
        return tableSine(table, cycle);
    }
}

template <Waveform W>
void fillWith(const StreamChannel &channel, uint64_t first, uint64_t count, double *out, size_t stride) {
    const double *table = sineTable().data();
    const size_t harmonicCount = channel.harmonics.size();
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t index = first + i;
        // Multiplied out from the index rather than summed step by step, so rounding errors do not
        // pile up over a long run and a read split in two gives the same values.
        const double cycles = channel.phase + static_cast<double>(index) * channel.cyclesPerSample;
        double wave = shapeAt<W>(channel, table, fraction(cycles));
        // Entry h is the amplitude of harmonic h + 2 relative to the fundamental, added as a sine
        // whatever the base waveform.
        for (size_t h = 0; h < harmonicCount; ++h) {
            wave += channel.harmonics[h] * tableSine(table, fraction(cycles * static_cast<double>(h + 2)));
        }
        double volts = channel.centre + channel.amplitude * wave;
        if (channel.noiseRms != 0.0) {
            // Mixing the index into the channel's stream gives each sample its own draw without
            // any generator state to carry between reads.
            volts += channel.noiseRms * fastGaussian(splitMix64(channel.noiseStream ^ index));
        }
        // Clipped after the noise, as an input saturates: with a range of -5 V to 5 V, 5.2 V reads
        // as 5 V.
        out[i * stride] = std::clamp(volts, channel.clip.minimum, channel.clip.maximum);
    }
}

}  // namespace

StreamChannel prepareStreamChannel(const SimSignal &signal, uint32_t channel, VoltageRange clip, double rate) {
    const ChannelCycle cycle = signal.cycleOf(channel);
    // With a frequency, cyclesPerUnit is in hertz: 100 Hz at 1000 S/s is 0.1 periods per sample.
    // Without one it already counts per scan, so channel 0 repeats every 40 samples at any rate.
    const double cyclesPerSample = signal.timed() ? cycle.cyclesPerUnit / rate : cycle.cyclesPerUnit;
    // Filled by position, so the values must follow the order of the struct's fields; two swapped
    // doubles would still compile.
    return StreamChannel{signal.waveform(),
                         cycle.phase,
                         cyclesPerSample,
                         signal.centre(),
                         signal.amplitude(),
                         SimSignal::constantLevel(cycle.phase),
                         signal.config().harmonics,
                         signal.config().noise,
                         signal.noiseStream(channel),
                         clip};
}

void fillStreamChannel(const StreamChannel &channel, uint64_t first, uint64_t count, double *out, size_t stride) {
    // Chosen once per run of samples, not once per sample.
    switch (channel.waveform) {
        case Waveform::Square:
            return fillWith<Waveform::Square>(channel, first, count, out, stride);
        case Waveform::Triangle:
            return fillWith<Waveform::Triangle>(channel, first, count, out, stride);
        case Waveform::Sawtooth:
            return fillWith<Waveform::Sawtooth>(channel, first, count, out, stride);
        case Waveform::Constant:
            return fillWith<Waveform::Constant>(channel, first, count, out, stride);
        case Waveform::Sine:
            return fillWith<Waveform::Sine>(channel, first, count, out, stride);
    }
}

}  // namespace tovanek::daq
