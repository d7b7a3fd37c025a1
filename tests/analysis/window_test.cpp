// The constants each window states against the window's own samples and against tones read through it.
#include "analysis/window.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

#include "test_signals.h"

namespace tovanek::analysis {
namespace {

using test::kAllWindows;
using test::WindowName;

constexpr size_t kWindowBlockSize = 4096;

TEST(WindowConstants, GainAndNoiseBandwidthFollowFromTheSamples) {
    for (const WindowKind kind : kAllWindows) {
        SCOPED_TRACE(WindowName(kind));
        const std::vector<double> samples = WindowSamples(kind, kWindowBlockSize);
        const double sum = std::accumulate(samples.begin(), samples.end(), 0.0);
        const double sumOfSquares = std::inner_product(samples.begin(), samples.end(), samples.begin(), 0.0);
        EXPECT_NEAR(sum / kWindowBlockSize, PropertiesOf(kind).coherentGain, 1e-6);
        EXPECT_NEAR(kWindowBlockSize * sumOfSquares / (sum * sum), PropertiesOf(kind).noiseBandwidthBins, 1e-4);
    }
}

// A tone read at its nearest bin without correction: the error reaches the stated loss and never passes it.
// The tone sits mid-band, where its negative-frequency image is too far off to move the reading.
TEST(WindowConstants, ScallopingLossIsTheWorstErrorOfAToneOffTheBin) {
    constexpr size_t kBin = kWindowBlockSize / 4;
    for (const WindowKind kind : kAllWindows) {
        SCOPED_TRACE(WindowName(kind));
        double worst = 0.0;
        for (int step = 0; step <= 50; ++step) {
            std::vector<double> block(kWindowBlockSize, 0.0);
            test::AddTone(block, static_cast<double>(kBin) + step * 0.01, 1.0);
            const PowerSpectrum spectrum = test::SpectrumOf(block, kind);
            worst = std::max(worst, std::abs(test::Decibels(spectrum.power[kBin] / 0.5)));
        }
        EXPECT_LE(worst, PropertiesOf(kind).scallopingLossDb + 0.002);
        EXPECT_GE(worst, PropertiesOf(kind).scallopingLossDb - 0.002);
    }
}

TEST(WindowConstants, FlatTopScallopsLessThanAHundredthOfADecibel) {
    EXPECT_LT(kFlatTopWindow.scallopingLossDb, 0.01);
    EXPECT_LT(std::abs(20.0 * std::log10(WindowResponse(WindowKind::FlatTop, 0.5))), 0.01);
}

}  // namespace
}  // namespace tovanek::analysis
