// Blocks of known content for the analysis tests: tones at chosen frequencies and seeded white noise.
#ifndef TOVANEK_TESTS_ANALYSIS_TEST_SIGNALS_H
#define TOVANEK_TESTS_ANALYSIS_TEST_SIGNALS_H

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/power_spectrum.h"
#include "analysis/spectrum_calculator.h"

namespace tovanek::analysis::test {

inline constexpr WindowKind kAllWindows[] = {WindowKind::Rectangular, WindowKind::Hann, WindowKind::FlatTop,
                                             WindowKind::BlackmanHarris};

inline std::string WindowName(WindowKind window) {
    switch (window) {
        case WindowKind::Rectangular:
            return "Rectangular";
        case WindowKind::Hann:
            return "Hann";
        case WindowKind::FlatTop:
            return "FlatTop";
        case WindowKind::BlackmanHarris:
            return "BlackmanHarris";
    }
    return "Unknown";
}

// Adds amplitude·sin(2π·bin·n/N + phase) to every sample: `bin` may fall anywhere between bins.
inline void AddTone(std::vector<double> &block, double bin, double amplitude, double phase = 0.3) {
    const double step = 2.0 * std::numbers::pi * bin / static_cast<double>(block.size());
    for (size_t n = 0; n < block.size(); ++n) block[n] += amplitude * std::sin(step * static_cast<double>(n) + phase);
}

// Gaussian white noise of standard deviation `rms`, the same for the same seed.
inline void AddNoise(std::vector<double> &block, double rms, std::mt19937_64 &generator) {
    std::normal_distribution<double> normal(0.0, rms);
    for (double &sample : block) sample += normal(generator);
}

inline PowerSpectrum SpectrumOf(const std::vector<double> &block, WindowKind window, double sampleRateHz = 1000.0) {
    SpectrumCalculator calculator(block.size(), window);
    PowerSpectrum spectrum;
    std::string error;
    EXPECT_TRUE(calculator.Compute(block, sampleRateHz, spectrum, error)) << error;
    return spectrum;
}

inline double Decibels(double powerRatio) { return 10.0 * std::log10(powerRatio); }

}  // namespace tovanek::analysis::test

#endif
