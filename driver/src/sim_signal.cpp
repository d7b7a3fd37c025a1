// The simulated waveforms and the Gaussian noise generator behind them.
#include "sim_signal.h"

#include <cmath>
#include <numbers>

namespace tovanek::daq {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

uint64_t splitMix64(uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

// 53 random bits as a fraction in [0, 1).
double unitFraction(uint64_t bits) { return static_cast<double>(bits >> 11) / static_cast<double>(1ULL << 53); }

// The waveform's value from -1 to 1 at `cycle`, the fraction of a period in [0, 1); a constant
// sits at a level set by the channel's `phase`, so that channels still differ.
double shape(const std::string &waveform, double cycle, double phase) {
    if (waveform == "square") {
        return cycle < 0.5 ? 1.0 : -1.0;
    }
    if (waveform == "triangle") {
        return 1.0 - 4.0 * std::abs(cycle - 0.5);
    }
    if (waveform == "sawtooth") {
        return 2.0 * cycle - 1.0;
    }
    if (waveform == "constant") {
        return std::sin(kTwoPi * phase);
    }
    return std::sin(kTwoPi * cycle);
}

}  // namespace

SimSignal::SimSignal(const SimDeviceConfig &config)
    : config_(config), frequency_(config.frequency), centre_(config.minimum + halfSpan(config)),
      amplitude_(amplitudeOf(config)) {}

double SimSignal::value(uint32_t channel, double t) const {
    if (timed()) {
        // The shapes take the fraction of a period; the harmonics keep the whole count to multiply.
        const double cycles = frequency_ * (channel + 1.0) * t;
        const double cycle = cycles - std::floor(cycles);
        return centre_ + amplitude_ * (shape(config_.waveform, cycle, 0.0) + harmonicsAt(cycles));
    }
    const double period = 40.0 + 17.0 * channel;
    const double phase = std::fmod(0.137 * channel, 1.0);
    const double cycle = std::fmod(t / period + phase, 1.0);
    return centre_ + amplitude_ * shape(config_.waveform, cycle, phase);
}

double SimSignal::harmonicsAt(double cycles) const {
    double sum = 0.0;
    for (size_t i = 0; i < config_.harmonics.size(); ++i) {
        const double harmonicCycles = cycles * static_cast<double>(i + 2);
        sum += config_.harmonics[i] * std::sin(kTwoPi * (harmonicCycles - std::floor(harmonicCycles)));
    }
    return sum;
}

// Box-Muller on two fractions drawn from a counter-based stream per channel: no state to share
// between reads, so a value depends on nothing but its seed, channel and scan.
double SimSignal::noise(uint32_t channel, uint64_t scan) const {
    if (config_.noise == 0.0) {
        return 0.0;
    }
    const uint64_t channelStream = splitMix64(config_.seed ^ splitMix64(channel));
    const uint64_t first = splitMix64(channelStream ^ scan);
    const double radius = std::sqrt(-2.0 * std::log(1.0 - unitFraction(first)));
    const double angle = kTwoPi * unitFraction(splitMix64(first));
    return config_.noise * radius * std::cos(angle);
}

}  // namespace tovanek::daq
