// The time-axis arithmetic of the charts: unsigned intervals, truncated logarithms, defined at 0 ms.
#include <gtest/gtest.h>

#include <cstdint>

#include "chart_setup.h"

namespace {

// Each case pairs an interval in milliseconds with the seconds IntervalSeconds must return and the
// precision XAxisPrecision must return, and one parameterized test checks both.
struct TimeAxisCase {
    uint32_t intervalMs;
    double gain;
    int32_t precision;
    friend void PrintTo(const TimeAxisCase &axis, std::ostream *out) { *out << axis.intervalMs << " ms"; }
};

class TimeAxis : public ::testing::TestWithParam<TimeAxisCase> {};

TEST_P(TimeAxis, GainAndPrecisionFollowTheInterval) {
    EXPECT_DOUBLE_EQ(IntervalSeconds(GetParam().intervalMs), GetParam().gain);
    EXPECT_EQ(XAxisPrecision(GetParam().intervalMs), GetParam().precision);
}

// The precision is the negated base-10 logarithm of the seconds, cut toward zero: 0.011 s gives
// -1.96 and so 1, 20 s gives 1.3 and so -1. An interval of 0 has no logarithm and is expected to
// give 3, as 1 ms does. 3000000000 does not fit a signed 32-bit integer.
INSTANTIATE_TEST_SUITE_P(WorkedValues, TimeAxis,
                         ::testing::Values(TimeAxisCase{1, 0.001, 3}, TimeAxisCase{2, 0.002, 2},
                                           TimeAxisCase{10, 0.01, 2}, TimeAxisCase{11, 0.011, 1},
                                           TimeAxisCase{100, 0.1, 1}, TimeAxisCase{101, 0.101, 0},
                                           TimeAxisCase{250, 0.25, 0}, TimeAxisCase{1000, 1.0, 0},
                                           TimeAxisCase{5000, 5.0, 0}, TimeAxisCase{10000, 10.0, -1},
                                           TimeAxisCase{20000, 20.0, -1}, TimeAxisCase{100000, 100.0, -2},
                                           TimeAxisCase{3000000000u, 3e6, -6}, TimeAxisCase{UINT32_MAX, 4294967.295, -6},
                                           TimeAxisCase{0, 0.0, 3}));

}  // namespace
