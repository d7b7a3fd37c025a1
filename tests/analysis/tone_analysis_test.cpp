// Distortion and noise of a dominant tone against signals built with known harmonics and noise.
#include "analysis/tone_analysis.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "test_signals.h"

namespace tovanek::analysis {
namespace {

using test::WindowName;

// The rectangular window is left out: a tone between bins leaks into every bin through it.
constexpr WindowKind kTaperedWindows[] = {WindowKind::Hann, WindowKind::FlatTop, WindowKind::BlackmanHarris};
// Equal to the rate below, which makes a bin 1 Hz wide and puts Nyquist at bin 4096. Tests rely on
// this when they compare a bin number directly with frequencyHz.
constexpr size_t kToneBlockSize = 8192;
constexpr double kToneRateHz = 8192.0;

TEST(ToneAnalysis, ThdOfKnownHarmonicsWithinATenthOfADecibel) {
    struct Case {
        double fundamentalBin;
        double harmonicAmplitudes[4];  // harmonics 2 to 5
    };
    // Harmonics with an amplitude above zero must stay below bin 4096. In the last row the fifth
    // would fall at 5002.5, but its amplitude is 0, so it adds nothing.
    const Case cases[] = {
        {50.3, {1e-2, 3e-3, 0.0, 2e-3}},
        {333.77, {0.0, 0.1, 0.0, 0.05}},
        {1000.5, {1e-3, 0.0, 0.0, 0.0}},
    };
    for (const WindowKind kind : kTaperedWindows) {
        for (const Case &c : cases) {
            SCOPED_TRACE(WindowName(kind) + " at bin " + std::to_string(c.fundamentalBin));
            std::vector<double> block(kToneBlockSize, 0.0);
            test::AddTone(block, c.fundamentalBin, 1.0);
            // The fundamental has amplitude 1, so the halves in A² / 2 cancel and this sum is
            // already the power ratio. The first case gives 1.13e-4, which is -39.47 dB or 1.063
            // %.
            double harmonicSquares = 0.0;
            for (int h = 2; h <= 5; ++h) {
                const double amplitude = c.harmonicAmplitudes[h - 2];
                test::AddTone(block, c.fundamentalBin * h, amplitude, 0.7 * h);
                harmonicSquares += amplitude * amplitude;
            }
            const std::optional<ToneAnalysis> tone = AnalyseTone(test::SpectrumOf(block, kind, kToneRateHz));
            ASSERT_TRUE(tone);
            EXPECT_NEAR(tone->thdDb, test::Decibels(harmonicSquares), 0.1);
            // The 0.1 dB allowed above is about 1.2 % in amplitude, hence the factor 0.012.
            EXPECT_NEAR(tone->thdPercent, 100.0 * std::sqrt(harmonicSquares),
                        0.012 * 100.0 * std::sqrt(harmonicSquares));
            EXPECT_NEAR(tone->frequencyHz, c.fundamentalBin, 0.1);
            // An error of 0.1 Hz in f moves 1 / f by about 0.1 / f²: at 50.3 Hz, 0.00004 s on a
            // period of 0.0199 s.
            EXPECT_NEAR(tone->periodSeconds, 1.0 / c.fundamentalBin, 0.1 / (c.fundamentalBin * c.fundamentalBin));
        }
    }
}

TEST(ToneAnalysis, SnrAndSinadOfASineWithKnownNoise) {
    constexpr double kNoiseRms = 0.01;
    constexpr double kSecondHarmonic = 0.02;
    for (const WindowKind kind : kTaperedWindows) {
        SCOPED_TRACE(WindowName(kind));
        std::mt19937_64 generator(3);
        std::vector<double> block(kToneBlockSize, 0.0);
        test::AddTone(block, 201.7, 1.0);
        // Exactly twice 201.7, so it has to be counted as the second harmonic and not as noise.
        test::AddTone(block, 403.4, kSecondHarmonic);
        test::AddNoise(block, kNoiseRms, generator);
        const std::optional<ToneAnalysis> tone = AnalyseTone(test::SpectrumOf(block, kind, kToneRateHz));
        ASSERT_TRUE(tone);
        // The harmonic stays out of this ratio: 0.5 / 0.0001 = 5000, or 36.99 dB.
        EXPECT_NEAR(tone->snrDb, test::Decibels(0.5 / (kNoiseRms * kNoiseRms)), 0.3);
        // Here the harmonic's 0.0002 joins the noise's 0.0001, so the ratio falls to 1667, or
        // 32.22 dB. The gap of 4.8 dB shows a harmonic put on the wrong side.
        EXPECT_NEAR(tone->sinadDb,
                    test::Decibels(0.5 / (kNoiseRms * kNoiseRms + kSecondHarmonic * kSecondHarmonic / 2.0)), 0.3);
    }
}

TEST(ToneAnalysis, HarmonicsPastNyquistAreNotCounted) {
    std::vector<double> block(kToneBlockSize, 0.0);
    // The second harmonic would fall at 6000.4, past Nyquist at 4096, so there is none to count.
    test::AddTone(block, 3000.2, 1.0);
    const std::optional<ToneAnalysis> tone = AnalyseTone(test::SpectrumOf(block, WindowKind::Hann, kToneRateHz));
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->harmonicsCounted, 0);
    EXPECT_EQ(tone->harmonicPower, 0.0);
    // No harmonic power is a ratio of zero, whose logarithm is minus infinity.
    EXPECT_EQ(tone->thdDb, -std::numeric_limits<double>::infinity());
}

TEST(ToneAnalysis, SilenceHasNoTone) {
    EXPECT_FALSE(AnalyseTone(test::SpectrumOf(std::vector<double>(256, 0.0), WindowKind::Hann)));
}

}  // namespace
}  // namespace tovanek::analysis
