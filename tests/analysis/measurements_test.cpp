// Level measurements on synthetic samples whose values are known exactly.
#include "analysis/measurements.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace tovanek::analysis {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Relative to the size of the value, as float precision is.
void ExpectClose(double actual, double expected, const char *what) {
    // The tolerance never falls below 1e-7, so that an expected value of zero can still be
    // matched; for 4.0 it is 4e-7.
    EXPECT_NEAR(actual, expected, 1e-7 * std::max(1.0, std::abs(expected))) << what;
}

TEST(SampleMeasurements, KnownSignalsGiveTheirExactLevels) {
    struct Case {
        const char *name;
        std::vector<double> samples;
        SampleMeasurements expected;
    };
    std::vector<double> square;
    // Alternates 2 either side of 1.5, so the mean square is 1.5 * 1.5 + 2 * 2 = 6.25 and the AC
    // part is 2.
    for (int i = 0; i < 1000; ++i) square.push_back(i % 2 ? 3.5 : -0.5);
    // A small square on a large offset: a one-pass variance loses it in the rounding of the offset's square.
    std::vector<double> offset;
    for (int i = 0; i < 1000; ++i) offset.push_back(i % 2 ? 1e7 + 1.0 : 1e7 - 1.0);
    // The mean square of 1e7 + 1 and 1e7 - 1 is 1e14 + 1, as the cross terms cancel.
    const double offsetRms = std::sqrt(1e14 + 1.0);
    // The expected values are matched to the fields by position: count, mean, rms, AC rms,
    // standard deviation, minimum, maximum, peak to peak. The standard deviation divides by count
    // - 1, hence the factor 1000/999. In the case with gaps only 2 and -2 remain, giving sqrt(8 /
    // 1), and the count is 2, not 4.
    const Case cases[] = {
        {"square", square, {1000, 1.5, std::sqrt(6.25), 2.0, 2.0 * std::sqrt(1000.0 / 999.0), -0.5, 3.5, 4.0}},
        {"offset square", offset, {1000, 1e7, offsetRms, 1.0, std::sqrt(1000.0 / 999.0), 1e7 - 1.0, 1e7 + 1.0, 2.0}},
        {"gaps left out",
         {kNaN, 2.0, std::numeric_limits<double>::infinity(), -2.0},
         {2, 0.0, 2.0, 2.0, std::sqrt(8.0), -2.0, 2.0, 4.0}},
        {"constant", std::vector<double>(7, -4.25), {7, -4.25, 4.25, 0.0, 0.0, -4.25, -4.25, 0.0}},
    };
    for (const Case &c : cases) {
        // Adds the case's name to each failure reported within this pass of the loop.
        SCOPED_TRACE(c.name);
        const SampleMeasurements actual = MeasureSamples(c.samples);
        EXPECT_EQ(actual.count, c.expected.count);
        ExpectClose(actual.mean, c.expected.mean, "mean");
        ExpectClose(actual.rms, c.expected.rms, "rms");
        ExpectClose(actual.acRms, c.expected.acRms, "AC rms");
        ExpectClose(actual.standardDeviation, c.expected.standardDeviation, "standard deviation");
        ExpectClose(actual.minimum, c.expected.minimum, "minimum");
        ExpectClose(actual.maximum, c.expected.maximum, "maximum");
        ExpectClose(actual.peakToPeak, c.expected.peakToPeak, "peak to peak");
    }
}

// An empty input and one of nothing but NaN must give the same result: a count of zero and NaN
// levels, not zeros that could pass for a measurement.
TEST(SampleMeasurements, NothingToMeasureGivesNaN) {
    for (const std::vector<double> &samples : {std::vector<double>{}, std::vector<double>{kNaN, kNaN}}) {
        const SampleMeasurements measured = MeasureSamples(samples);
        EXPECT_EQ(measured.count, 0u);
        // NaN is unequal even to itself, so EXPECT_EQ could not check this.
        EXPECT_TRUE(std::isnan(measured.mean) && std::isnan(measured.rms) && std::isnan(measured.peakToPeak));
    }
    // One sample has a range, which is zero, but dividing by count - 1 = 0 leaves no standard
    // deviation.
    const SampleMeasurements lone = MeasureSamples(std::vector<double>{2.5});
    EXPECT_EQ(lone.peakToPeak, 0.0);
    EXPECT_TRUE(std::isnan(lone.standardDeviation));
}

}  // namespace
}  // namespace tovanek::analysis
