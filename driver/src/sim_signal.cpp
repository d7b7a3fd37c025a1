// The simulated waveforms and the Gaussian noise generator behind them.
#include "sim_signal.h"

#include <cmath>
#include <numbers>

namespace tovanek::daq {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// 53 random bits as a fraction in [0, 1).
double unitFraction(uint64_t bits) { return static_cast<double>(bits >> 11) / static_cast<double>(1ULL << 53); }

Waveform waveformNamed(const std::string &name) {
    if (name == "square") return Waveform::Square;
    if (name == "triangle") return Waveform::Triangle;
    if (name == "sawtooth") return Waveform::Sawtooth;
    if (name == "constant") return Waveform::Constant;
    return Waveform::Sine;
}

// The waveform's value from -1 to 1 at `cycle`, the fraction of a period in [0, 1).
double shape(Waveform waveform, double cycle, double phase) {
    switch (waveform) {
        case Waveform::Square:
            return cycle < 0.5 ? 1.0 : -1.0;
        case Waveform::Triangle:
            return 1.0 - 4.0 * std::abs(cycle - 0.5);
        case Waveform::Sawtooth:
            return 2.0 * cycle - 1.0;
        case Waveform::Constant:
            return SimSignal::constantLevel(phase);
        case Waveform::Sine:
            break;
    }
    return std::sin(kTwoPi * cycle);
}

// A salt that keeps the device's phase apart from the noise streams drawn from the same seed.
constexpr uint64_t kPhaseSalt = 0x5A17'C0DE'0F5E'ED00ULL;

}  // namespace

uint64_t splitMix64(uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

// Without a frequency every device would otherwise run the same periods from the same phases, so
// two devices would read alike but for noise: the seed shifts all of a device's phases at once.
SimSignal::SimSignal(const SimDeviceConfig &config)
    : config_(config), waveform_(waveformNamed(config.waveform)), frequency_(config.frequency),
      centre_(config.minimum + halfSpan(config)), amplitude_(amplitudeOf(config)),
      devicePhase_(unitFraction(splitMix64(config.seed ^ kPhaseSalt))) {}

// A constant sits at a level set by the channel's phase, so that channels still differ.
double SimSignal::constantLevel(double phase) { return std::sin(kTwoPi * phase); }

// With a frequency, channel k runs at (k + 1) times it from the start of its period; without one,
// channel k repeats every 40 + 17 k scans from a phase of its own.
ChannelCycle SimSignal::cycleOf(uint32_t channel) const {
    if (timed()) {
        return {0.0, frequency_ * (channel + 1.0)};
    }
    const double phase = 0.137 * channel + devicePhase_;
    return {phase - std::floor(phase), 1.0 / (40.0 + 17.0 * channel)};
}

double SimSignal::value(uint32_t channel, double t) const {
    const ChannelCycle cycle = cycleOf(channel);
    // The shapes take the fraction of a period; the harmonics keep the whole count to multiply.
    const double cycles = cycle.phase + t * cycle.cyclesPerUnit;
    const double fraction = cycles - std::floor(cycles);
    const double harmonics = timed() ? harmonicsAt(cycles) : 0.0;
    return centre_ + amplitude_ * (shape(waveform_, fraction, cycle.phase) + harmonics);
}

double SimSignal::harmonicsAt(double cycles) const {
    double sum = 0.0;
    for (size_t i = 0; i < config_.harmonics.size(); ++i) {
        const double harmonicCycles = cycles * static_cast<double>(i + 2);
        sum += config_.harmonics[i] * std::sin(kTwoPi * (harmonicCycles - std::floor(harmonicCycles)));
    }
    return sum;
}

uint64_t SimSignal::noiseStream(uint32_t channel) const { return splitMix64(config_.seed ^ splitMix64(channel)); }

// Box-Muller on two fractions drawn from a counter-based stream per channel: no state to share
// between reads, so a value depends on nothing but its seed, channel and scan.
double SimSignal::noise(uint32_t channel, uint64_t scan) const {
    if (config_.noise == 0.0) {
        return 0.0;
    }
    const uint64_t first = splitMix64(noiseStream(channel) ^ scan);
    const double radius = std::sqrt(-2.0 * std::log(1.0 - unitFraction(first)));
    const double angle = kTwoPi * unitFraction(splitMix64(first));
    return config_.noise * radius * std::cos(angle);
}

}  // namespace tovanek::daq
