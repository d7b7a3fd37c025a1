// Averaging on power: linear sets, exponential convergence, and a restart when the spectra change shape.
#include "analysis/averaging.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

namespace tovanek::analysis {
namespace {

// The transform size follows from the one-sided spectrum: 4 bins give 2 * (4 - 1) = 6, and 9 bins
// give 16.
PowerSpectrum Flat(double power, size_t bins = 4) {
    return {std::vector<double>(bins, power), 1000.0, 2 * (bins - 1), WindowKind::Hann};
}

TEST(LinearAveraging, KIdenticalSpectraAverageToThatSpectrum) {
    const PowerSpectrum one{{0.3, 1e-9, 7.25, 0.1}, 1000.0, 6, WindowKind::Hann};
    SpectrumAverager averager({AveragingMode::Linear, 5, 0.0});
    for (int i = 0; i < 5; ++i) averager.Add(one);
    EXPECT_TRUE(averager.complete());
    // Compared exactly, so averaging equal spectra may not add even a rounding error.
    EXPECT_EQ(averager.average().power, one.power);
}

// Averaging decibels would give the geometric mean, about 1.9e-2 here, instead of the power's mean.
TEST(LinearAveraging, AveragesPowerNotDecibels) {
    SpectrumAverager averager({AveragingMode::Linear, 3, 0.0});
    for (const double power : {0.1, 0.004, 0.016}) {
        EXPECT_FALSE(averager.complete());
        averager.Add(Flat(power));
    }
    EXPECT_TRUE(averager.complete());
    // (0.1 + 0.004 + 0.016) / 3 = 0.04.
    EXPECT_DOUBLE_EQ(averager.average().power[2], 0.04);
}

TEST(LinearAveraging, TheSpectrumAfterAFullSetStartsTheNext) {
    SpectrumAverager averager({AveragingMode::Linear, 2, 0.0});
    // 1 and 3 fill the set of two. The 10 then replaces their average of 2 instead of joining it,
    // so the count is back at 1.
    for (const double power : {1.0, 3.0, 10.0}) averager.Add(Flat(power));
    EXPECT_EQ(averager.averaged(), 1u);
    EXPECT_FALSE(averager.complete());
    EXPECT_EQ(averager.average().power[0], 10.0);
}

TEST(ExponentialAveraging, ConvergesGeometricallyOnASteadySpectrum) {
    constexpr double kFactor = 0.25;
    SpectrumAverager averager({AveragingMode::Exponential, 1, kFactor});
    averager.Add(Flat(9.0));
    for (int step = 1; step <= 40; ++step) {
        averager.Add(Flat(1.0));
        // The first spectrum is taken whole, so the average starts at 9, which is 8 above the
        // steady level. Each step keeps 0.75 of that distance: 7 after the first, 5.5 after the
        // second.
        EXPECT_NEAR(averager.average().power[1], 1.0 + 8.0 * std::pow(1.0 - kFactor, step), 1e-12) << step;
    }
}

TEST(SpectrumAveraging, NoneKeepsTheLatestAndAChangedShapeRestarts) {
    SpectrumAverager none({AveragingMode::None, 1, 0.0});
    none.Add(Flat(2.0));
    none.Add(Flat(5.0));
    EXPECT_EQ(none.average().power[0], 5.0);

    SpectrumAverager linear({AveragingMode::Linear, 8, 0.0});
    linear.Add(Flat(2.0));
    // Nine bins cannot be added to four, so the set begins again with this spectrum alone and the
    // earlier 2.0 leaves no trace.
    linear.Add(Flat(5.0, 9));
    EXPECT_EQ(linear.averaged(), 1u);
    EXPECT_EQ(linear.average().power, std::vector<double>(9, 5.0));
}

TEST(SpectrumAveraging, UnusableSetupsAreRefused) {
    EXPECT_THROW(SpectrumAverager({AveragingMode::Linear, 0, 0.0}), std::invalid_argument);
    // A usable factor lies above 0 and not above 1. NaN fails every comparison, so a check for
    // values out of range has to be written to catch it. Linear set-ups pass 0.0 elsewhere in
    // these tests and are accepted, so the factor matters only to the exponential mode.
    for (const double factor : {0.0, -0.5, 1.5, std::nan("")}) {
        EXPECT_THROW(SpectrumAverager({AveragingMode::Exponential, 1, factor}), std::invalid_argument) << factor;
    }
}

}  // namespace
}  // namespace tovanek::analysis
