// The calculator's scaling against tones and noise of known level, and its refusal of unusable input.
#include "analysis/spectrum_calculator.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <stdexcept>

#include <gtest/gtest.h>

#include "analysis/averaging.h"
#include "analysis/spectrum_scale.h"
#include "test_signals.h"

namespace tovanek::analysis {
namespace {

using test::kAllWindows;
using test::WindowName;

// Feeds blocks whose power is known beforehand to SpectrumCalculator and compares the bins, as raw
// power or after ScaleSpectrum, with values worked out from theory. The refusal tests cover both
// ways of failing: the constructor throws on a bad size, while Compute returns false with an error
// text. The noise test also passes its spectra through SpectrumAverager, since a single noise
// spectrum scatters too widely to compare.
TEST(SpectrumCalculatorSize, OnlyPowersOfTwoInRangeAreAccepted) {
    // 8 and 2^21 are powers of two but out of range; 1000, 3 · 2^10 = 3072 and 2^20 + 1 are not
    // powers of two.
    for (const size_t size :
         {size_t{0}, size_t{8}, size_t{1000}, size_t{3} << 10, (size_t{1} << 20) + 1, size_t{1} << 21}) {
        EXPECT_THROW(SpectrumCalculator(size, WindowKind::Hann), std::invalid_argument) << size;
    }
    EXPECT_NO_THROW(SpectrumCalculator(16, WindowKind::Hann));
}

TEST(SpectrumCalculatorInput, UnusableInputIsRefusedAndTheSpectrumKept) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char *name;
        size_t samples;
        double poisoned;
        double sampleRateHz;
    };
    // A case spoils one thing at a time: the good call would be 64 finite samples at 1000 Hz.
    const Case cases[] = {
        {"short block", 63, 0.0, 1000.0}, {"long block", 65, 0.0, 1000.0},
        {"NaN sample", 64, kNaN, 1000.0}, {"infinite sample", 64, kInfinity, 1000.0},
        {"zero rate", 64, 0.0, 0.0},      {"negative rate", 64, 0.0, -1.0},
        {"NaN rate", 64, 0.0, kNaN},
    };
    // Shared by the cases, so a refusal is followed by another call on the same calculator.
    SpectrumCalculator calculator(64, WindowKind::Hann);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> block(c.samples, 1.0);
        // Index 17 lies inside even the 63-sample block. Where the poison is 0.0 the sample stays
        // finite, and the length or rate alone causes the refusal.
        block[17] = c.poisoned;
        // Recognisable contents that no 64-sample Hann spectrum would have, so a partial write to
        // the power or the block size shows up.
        PowerSpectrum spectrum{{1.0, 2.0}, 5.0, 2, WindowKind::FlatTop};
        std::string error;
        EXPECT_FALSE(calculator.Compute(block, c.sampleRateHz, spectrum, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(spectrum.power, (std::vector<double>{1.0, 2.0}));
        EXPECT_EQ(spectrum.blockSize, 2u);
    }
}

TEST(SpectrumCalculatorScaling, RectangularPowerSumsToTheMeanSquare) {
    std::mt19937_64 generator(11);
    // The offset tests bin 0, which has no negative-frequency twin: counting it twice would add
    // 0.0625 to a mean square near 1.28, far past the tolerance.
    std::vector<double> block(4096, 0.25);
    // At bin 37.4 the tone leaks over the whole spectrum, yet by Parseval's theorem the sum over
    // the bins still keeps its power.
    test::AddTone(block, 37.4, 1.5);
    test::AddNoise(block, 0.3, generator);
    const PowerSpectrum spectrum = test::SpectrumOf(block, WindowKind::Rectangular);
    const double meanSquare = std::inner_product(block.begin(), block.end(), block.begin(), 0.0) / block.size();
    const double total = std::accumulate(spectrum.power.begin(), spectrum.power.end(), 0.0);
    EXPECT_NEAR(total / meanSquare, 1.0, 1e-5);
}

TEST(SpectrumCalculatorScaling, BinCentredSineReadsItsRmsOnEveryScale) {
    constexpr double kAmplitude = 2.0;
    std::vector<double> block(1024, 0.0);
    test::AddTone(block, 64.0, kAmplitude);
    // 2 / √2 = 1.414 V, which is 3.01 dB.
    const double expectedDb = 20.0 * std::log10(kAmplitude / std::sqrt(2.0));
    for (const WindowKind kind : kAllWindows) {
        SCOPED_TRACE(WindowName(kind));
        const PowerSpectrum spectrum = test::SpectrumOf(block, kind);
        EXPECT_NEAR(ScaleSpectrum(spectrum, SpectrumScale::DecibelRms, {})[64], expectedDb, 1e-4);
        EXPECT_NEAR(ScaleSpectrum(spectrum, SpectrumScale::LinearRms, {})[64], kAmplitude / std::sqrt(2.0), 1e-5);
        const SignalUnit pascal{"Pa", 50.0};
        // The unit's factor multiplies amplitudes, so 50 raises the level by 20·log10(50) = 33.98
        // dB, to 36.99 dB.
        EXPECT_NEAR(ScaleSpectrum(spectrum, SpectrumScale::DecibelRms, pascal)[64],
                    expectedDb + 20.0 * std::log10(50.0), 1e-4);
    }
}

TEST(SpectrumScaleLabel, NamesTheUnitOfEachScale) {
    const SignalUnit pascal{"Pa", 50.0};
    // An empty unit falls back to volts, with the short form dBV; a named unit is spelt out as a
    // reference.
    EXPECT_EQ(ScaleLabel(SpectrumScale::DecibelRms, {}), "dBV");
    EXPECT_EQ(ScaleLabel(SpectrumScale::DecibelRms, pascal), "dB re 1 Pa");
    EXPECT_EQ(ScaleLabel(SpectrumScale::DensityPerRootHz, {}), "V/\u221AHz");
    EXPECT_EQ(ScaleLabel(SpectrumScale::LinearRms, pascal), "Pa");
}

// Sixteen seeded spectra, then each eighth of the band averaged over its bins: every part of the band reads
// the density sqrt(2σ²/fs) of white noise, which only holds when the window's noise bandwidth is allowed for.
TEST(SpectrumCalculatorScaling, WhiteNoiseReadsItsDensityAcrossTheBand) {
    constexpr size_t kSize = 4096;
    constexpr double kRms = 0.2;
    constexpr double kRateHz = 48000.0;
    // One-sided: the variance 0.04 spreads over 0 to 24000 Hz, giving √(0.04 / 24000) ≈ 0.00129
    // per √Hz.
    const double expectedDensity = std::sqrt(2.0 * kRms * kRms / kRateHz);
    for (const WindowKind kind : kAllWindows) {
        SCOPED_TRACE(WindowName(kind));
        // Seeded anew inside the loop, so the windows are compared on the same noise.
        std::mt19937_64 generator(7);
        SpectrumCalculator calculator(kSize, kind);
        SpectrumAverager averager({AveragingMode::Linear, 16, 0.0});
        while (!averager.complete()) {
            std::vector<double> block(kSize, 0.0);
            test::AddNoise(block, kRms, generator);
            PowerSpectrum spectrum;
            std::string error;
            // A refusal leaves the test here; otherwise the averager would not fill and the loop
            // would not end.
            ASSERT_TRUE(calculator.Compute(block, kRateHz, spectrum, error)) << error;
            averager.Add(spectrum);
        }
        const std::vector<double> density =
            ScaleSpectrum(averager.average(), SpectrumScale::DensityPerRootHz, SignalUnit{});
        constexpr size_t kPartBins = (kSize / 2) / 8;
        for (size_t part = 0; part < 8; ++part) {
            // The first part starts at bin 8 to keep DC and its neighbours out, so it averages 248
            // bins where the others average 256.
            const size_t first = std::max<size_t>(part * kPartBins, 8);
            double sumOfSquares = 0.0;
            for (size_t k = first; k < (part + 1) * kPartBins; ++k) sumOfSquares += density[k] * density[k];
            // Squares are averaged and the root taken last, because power is what adds up; a plain
            // mean of densities would read low.
            const double partDensity = std::sqrt(sumOfSquares / static_cast<double>((part + 1) * kPartBins - first));
            // Tight enough to catch a forgotten noise bandwidth: for Hann, 1.5 bins would shift
            // the reading by 1.76 dB.
            EXPECT_NEAR(20.0 * std::log10(partDensity / expectedDensity), 0.0, 0.5) << "part " << part;
        }
    }
}

}  // namespace
}  // namespace tovanek::analysis
