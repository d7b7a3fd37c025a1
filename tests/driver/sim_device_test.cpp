// Simulated devices: data layout of both fill modes, volts clipped by the task's range, a waveform per channel.
//
// Runs with a configuration of two identical devices, SimA and SimB, so that two tasks read the same
// values, and SimC for range checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "driver_test_support.h"

using tovanek::test::latestErrorText;
using tovanek::test::ScopedTask;

namespace {

std::vector<double> readScans(const ScopedTask &task, int32_t scans, int32_t fillMode) {
    std::vector<double> values(static_cast<size_t>(scans) * task.channelCount());
    EXPECT_EQ(task.read(scans, fillMode, values.data(), static_cast<uint32_t>(values.size())), DAQ_SUCCESS)
        << latestErrorText();
    return values;
}

TEST(SimDevice, ByChannelIsTheTransposeOfByScanInTheListsOrder) {
    ScopedTask byScan;
    ScopedTask byChannel;
    ASSERT_EQ(byScan.add("SimA/ai3, SimA/ai0:1", -5, 5), DAQ_SUCCESS);
    ASSERT_EQ(byChannel.add("SimB/ai3, SimB/ai0:1", -5, 5), DAQ_SUCCESS);
    const int32_t scans = 5;
    const std::vector<double> interleaved = readScans(byScan, scans, DAQ_VAL_GROUP_BY_SCAN_NUMBER);
    const std::vector<double> grouped = readScans(byChannel, scans, DAQ_VAL_GROUP_BY_CHANNEL);
    for (uint32_t channel = 0; channel < 3; ++channel) {
        for (int32_t scan = 0; scan < scans; ++scan) {
            EXPECT_EQ(interleaved[scan * 3 + channel], grouped[channel * scans + scan])
                << "channel " << channel << ", scan " << scan;
        }
    }
}

TEST(SimDevice, AReversedRangeListsChannelsInReverse) {
    ScopedTask forward;
    ScopedTask reversed;
    ASSERT_EQ(forward.add("SimA/ai0:3", -5, 5), DAQ_SUCCESS);
    ASSERT_EQ(reversed.add("SimB/ai3:0", -5, 5), DAQ_SUCCESS);
    const std::vector<double> up = readScans(forward, 1, DAQ_VAL_GROUP_BY_SCAN_NUMBER);
    const std::vector<double> down = readScans(reversed, 1, DAQ_VAL_GROUP_BY_SCAN_NUMBER);
    EXPECT_EQ(up, std::vector<double>(down.rbegin(), down.rend()));
}

// SimA and SimB are twins, so a narrow task on SimB sees SimA's volts clipped at its own limits.
TEST(SimDevice, GivesTheSameVoltsInAnyRangeClippedAtANarrowOne) {
    ScopedTask wide;
    ScopedTask narrow;
    ASSERT_EQ(wide.add("SimA/ai0:3", -5, 5), DAQ_SUCCESS);
    ASSERT_EQ(narrow.add("SimB/ai0:3", -1, 2), DAQ_SUCCESS);
    const int32_t scans = 200;
    const std::vector<double> volts = readScans(wide, scans, DAQ_VAL_GROUP_BY_SCAN_NUMBER);
    const std::vector<double> clipped = readScans(narrow, scans, DAQ_VAL_GROUP_BY_SCAN_NUMBER);
    for (size_t i = 0; i < volts.size(); ++i) {
        EXPECT_EQ(clipped[i], std::clamp(volts[i], -1.0, 2.0)) << "sample " << i;
    }
    const auto [lowest, highest] = std::minmax_element(volts.begin(), volts.end());
    EXPECT_LT(*lowest, -3.5);
    EXPECT_GT(*highest, 3.5);
}

// The signal is set by the device's range, -10 V to 10 V for SimC, not by the task's.
TEST(SimDevice, AWaveformSpansItsDevicesRangeNotTheTasks) {
    ScopedTask task;
    ASSERT_EQ(task.add("SimC/ai0:7", 1.0, 2.0), DAQ_SUCCESS);
    const int32_t scans = 400;
    const std::vector<double> values = readScans(task, scans, DAQ_VAL_GROUP_BY_CHANNEL);
    for (uint32_t channel = 0; channel < 8; ++channel) {
        const auto first = values.begin() + channel * scans;
        EXPECT_TRUE(std::all_of(first, first + scans, [](double v) { return v >= 1.0 && v <= 2.0; }));
        EXPECT_GT(std::count(first, first + scans, 1.0), scans / 4) << "clipped at the bottom, channel " << channel;
        EXPECT_GT(std::count(first, first + scans, 2.0), scans / 4) << "clipped at the top, channel " << channel;
    }
}

TEST(SimDevice, EachChannelHasAWaveformOfItsOwn) {
    ScopedTask task;
    ASSERT_EQ(task.add("SimC/ai0:7", -10, 10), DAQ_SUCCESS);
    const int32_t scans = 50;
    const std::vector<double> values = readScans(task, scans, DAQ_VAL_GROUP_BY_CHANNEL);
    for (uint32_t a = 0; a < 8; ++a) {
        for (uint32_t b = a + 1; b < 8; ++b) {
            EXPECT_FALSE(std::equal(values.begin() + a * scans, values.begin() + (a + 1) * scans,
                                    values.begin() + b * scans))
                << "channels " << a << " and " << b;
        }
    }
}

TEST(SimDevice, OneTaskReadsChannelsOfSeveralDevices) {
    ScopedTask task;
    ASSERT_EQ(task.add("SimC/ai1, SimA/ai2", -5, 5), DAQ_SUCCESS);
    ASSERT_EQ(task.add("SimC/ai0", -5, 5), DAQ_SUCCESS);
    EXPECT_EQ(task.channelCount(), 3U);
    const std::vector<double> values = readScans(task, 2, DAQ_VAL_GROUP_BY_SCAN_NUMBER);
    EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](double v) { return v >= -5 && v <= 5; }));
}

}  // namespace
