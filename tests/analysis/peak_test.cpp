// A sine's frequency and level read from the peak, for every window, wherever the sine falls between bins.
#include "analysis/peak.h"

#include <cmath>

#include <gtest/gtest.h>

#include "test_signals.h"

namespace tovanek::analysis {
namespace {

using test::kAllWindows;
using test::WindowName;

// Builds blocks of tones and offsets, turns them into power spectra through test::SpectrumOf and
// checks what FindPeak reads back. The peak comes as an optional, so a test asserts that it is
// there before reading its fields. Powers are mean squares: a sine of amplitude A reads A² / 2. At
// this rate a block of 1024 samples has bins 1 Hz wide.
constexpr double kPeakRateHz = 1024.0;

TEST(SpectralPeakOfASine, FrequencyWithinATenthOfABinAndLevelWithinFiveHundredthsOfADecibel) {
    const double frequenciesInBins[] = {20.13, 57.5, 100.0, 131.27, 250.49, 400.81};
    for (const WindowKind kind : kAllWindows) {
        for (const double bin : frequenciesInBins) {
            SCOPED_TRACE(WindowName(kind) + " at bin " + std::to_string(bin));
            std::vector<double> block(1024, 0.0);
            test::AddTone(block, bin, 0.8);
            const std::optional<SpectralPeak> peak = FindPeak(test::SpectrumOf(block, kind, kPeakRateHz));
            ASSERT_TRUE(peak);
            EXPECT_NEAR(peak->positionBins, bin, 0.1);
            EXPECT_NEAR(peak->frequencyHz, bin * kPeakRateHz / 1024.0, 0.1 * kPeakRateHz / 1024.0);
            // Amplitude 0.8 gives a power of 0.8² / 2 = 0.32, so a right reading has the ratio 1,
            // which is 0 dB.
            EXPECT_NEAR(test::Decibels(peak->power / (0.8 * 0.8 / 2.0)), 0.0, 0.05);
        }
    }
}

TEST(SpectralPeakOfASine, HoldsAtTheLargestBlock) {
    constexpr size_t kSize = SpectrumCalculator::kLargestSize;
    // Has to stay below kSize / 2, or the tone would alias to another bin.
    constexpr double kBin = 123456.37;
    std::vector<double> block(kSize, 0.0);
    test::AddTone(block, kBin, 1.0);
    const std::optional<SpectralPeak> peak = FindPeak(test::SpectrumOf(block, WindowKind::BlackmanHarris, 1e6));
    ASSERT_TRUE(peak);
    EXPECT_NEAR(peak->positionBins, kBin, 0.1);
    EXPECT_NEAR(test::Decibels(peak->power / 0.5), 0.0, 0.05);
}

// An offset far above the tone must not be taken for it: DC's main lobe is left out of the search.
TEST(SpectralPeakOfASine, LargeOffsetIsNotThePeak) {
    for (const WindowKind kind : kAllWindows) {
        SCOPED_TRACE(WindowName(kind));
        std::vector<double> block(1024, 5.0);
        // The offset's power is 25 and the tone's 0.01² / 2 = 0.00005, about 57 dB lower.
        test::AddTone(block, 40.0, 0.01);
        const std::optional<SpectralPeak> peak = FindPeak(test::SpectrumOf(block, kind));
        ASSERT_TRUE(peak);
        EXPECT_EQ(peak->bin, 40u);
    }
}

TEST(SpectralPeakOfSilence, NoPeakIsFound) {
    EXPECT_FALSE(FindPeak(test::SpectrumOf(std::vector<double>(256, 0.0), WindowKind::Hann)));
    // Through the rectangular window a constant block has its whole power in bin 0, so nothing
    // remains outside DC's lobe.
    EXPECT_FALSE(FindPeak(test::SpectrumOf(std::vector<double>(256, 3.0), WindowKind::Rectangular)));
}

}  // namespace
}  // namespace tovanek::analysis
