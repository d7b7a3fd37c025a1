// Simulated devices: data layout of both fill modes, volts clipped by the task's range, a waveform per channel,
// tones at known frequencies and white noise of known RMS.
//
// Runs with a configuration of two identical devices, SimA and SimB, so that two tasks read the same
// values, SimD, which differs from them in its seed alone, SimC for range checks, and the noiseless tones Tone and Rich, the flat noisy Hiss and Quiet
// and the noiseless sawtooth Saw (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "driver_test_support.h"
#include "tone_fit.h"

using tovanek::test::fitTones;
using tovanek::test::latestErrorText;
using tovanek::test::ScopedTask;
using tovanek::test::ToneFit;
using Clock = std::chrono::steady_clock;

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

// A waveform without a frequency counts scans: ai0's sawtooth climbs 16 V (-8 V to 8 V) over 40 scans,
// from a phase its device's seed sets, and falls back once per period.
TEST(SimDevice, AWaveformWithoutAFrequencyFollowsTheScansDelivered) {
    ScopedTask task;
    ASSERT_EQ(task.add("Saw/ai0", -10, 10), DAQ_SUCCESS);
    const int32_t scans = 100;
    const std::vector<double> values = readScans(task, scans, DAQ_VAL_GROUP_BY_SCAN_NUMBER);
    int falls = 0;
    for (int32_t scan = 1; scan < scans; ++scan) {
        const double step = values[scan] - values[scan - 1];
        if (step < 0.0) {
            ++falls;
            EXPECT_NEAR(step, 0.4 - 16.0, 1e-9) << "scan " << scan;
        } else {
            EXPECT_NEAR(step, 0.4, 1e-9) << "scan " << scan;
        }
        if (scan >= 40) {
            EXPECT_NEAR(values[scan], values[scan - 40], 1e-9) << "scan " << scan;
        }
    }
    EXPECT_GE(falls, 2);
    EXPECT_LE(falls, 3);
}

// SimA and SimD differ only in their seeds.
TEST(SimDevice, DevicesOfDifferentSeedsHaveWaveformsOfTheirOwn) {
    ScopedTask a;
    ScopedTask d;
    ASSERT_EQ(a.add("SimA/ai0:3", -5, 5), DAQ_SUCCESS);
    ASSERT_EQ(d.add("SimD/ai0:3", -5, 5), DAQ_SUCCESS);
    const int32_t scans = 40;
    const std::vector<double> first = readScans(a, scans, DAQ_VAL_GROUP_BY_CHANNEL);
    const std::vector<double> second = readScans(d, scans, DAQ_VAL_GROUP_BY_CHANNEL);
    for (int32_t channel = 0; channel < 4; ++channel) {
        double largest = 0.0;
        for (int32_t scan = 0; scan < scans; ++scan) {
            largest = std::max(largest, std::abs(first[channel * scans + scan] - second[channel * scans + scan]));
        }
        EXPECT_GT(largest, 1.0) << "channel " << channel << " differs only by noise";
    }
}

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Scans read one by one a millisecond apart, each stamped with the middle of the clock readings around
// its read, in seconds after the middle of those around the task's start. A read held up longer than
// kLooseStamp is left out, as its stamp would not say when the device sampled.
struct TimedScans {
    std::vector<double> times;
    std::vector<std::vector<double>> channels;
    double startUncertainty = 0.0;
};

constexpr double kLooseStamp = 200e-6;

TimedScans readTimedScans(const ScopedTask &task, int scans) {
    TimedScans timed;
    timed.channels.resize(task.channelCount());
    const Clock::time_point beforeStart = Clock::now();
    EXPECT_EQ(DaqStartTask(task.handle()), DAQ_SUCCESS) << latestErrorText();
    const Clock::time_point afterStart = Clock::now();
    const Clock::time_point started = beforeStart + (afterStart - beforeStart) / 2;
    timed.startUncertainty = secondsBetween(beforeStart, afterStart);
    std::vector<double> scan(task.channelCount());
    for (int i = 0; i < scans; ++i) {
        std::this_thread::sleep_until(started + std::chrono::milliseconds(i));
        const Clock::time_point before = Clock::now();
        EXPECT_EQ(task.read(1, DAQ_VAL_GROUP_BY_SCAN_NUMBER, scan.data(), static_cast<uint32_t>(scan.size())),
                  DAQ_SUCCESS);
        const Clock::time_point after = Clock::now();
        if (secondsBetween(before, after) > kLooseStamp) {
            continue;
        }
        timed.times.push_back(secondsBetween(started, before + (after - before) / 2));
        for (size_t channel = 0; channel < scan.size(); ++channel) timed.channels[channel].push_back(scan[channel]);
    }
    return timed;
}

// Tone: ai0 10 Hz and ai1 20 Hz, 3 V peak around 0 V, no noise. The sine starts rising at the
// task's start, so its cosine part is as small as the start's stamp is sharp; the pause before the
// start turns a time base running from any earlier moment into a phase error of a quarter period.
TEST(SimDevice, AToneIsASineAtTheTimesOfItsReadsFromTheTasksStart) {
    ScopedTask task;
    ASSERT_EQ(task.add("Tone/ai0:1", -10, 10), DAQ_SUCCESS);
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    const TimedScans timed = readTimedScans(task, 300);
    ASSERT_GT(timed.times.size(), 100U) << "too many reads held up to judge";
    for (uint32_t channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        const double frequency = 10.0 * (channel + 1);
        const ToneFit fit = fitTones(timed.times, timed.channels[channel], {frequency});
        EXPECT_NEAR(fit.amplitude(0), 3.0, 0.05);
        EXPECT_NEAR(fit.offset, 0.0, 0.05);
        EXPECT_LT(fit.residualRms, 0.05);
        const double phaseSlack = 2.0 * std::numbers::pi * frequency * (timed.startUncertainty + 1e-3);
        EXPECT_LT(std::abs(std::atan2(fit.cosines[0], fit.sines[0])), phaseSlack);
    }
}

// Rich: 0 V to 10 V, fundamentals of 10 and 20 Hz at 2 V with harmonics [0.5, 0.25] and no fourth.
TEST(SimDevice, HarmonicsRideOnEachChannelsFundamentalAtTheirRelativeAmplitudes) {
    ScopedTask task;
    ASSERT_EQ(task.add("Rich/ai0:1", 0, 10), DAQ_SUCCESS);
    const TimedScans timed = readTimedScans(task, 300);
    ASSERT_GT(timed.times.size(), 100U) << "too many reads held up to judge";
    const std::vector<double> expected{2.0, 1.0, 0.5, 0.0};
    for (uint32_t channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        const double fundamental = 10.0 * (channel + 1);
        const ToneFit fit = fitTones(timed.times, timed.channels[channel],
                                     {fundamental, 2 * fundamental, 3 * fundamental, 4 * fundamental});
        for (size_t harmonic = 0; harmonic < expected.size(); ++harmonic) {
            EXPECT_NEAR(fit.amplitude(harmonic), expected[harmonic], 0.05) << "harmonic " << harmonic + 1;
        }
        EXPECT_NEAR(fit.offset, 5.0, 0.05);
        EXPECT_LT(fit.residualRms, 0.05);
    }
}

double mean(const std::vector<double> &values) {
    double sum = 0.0;
    for (double value : values) sum += value;
    return sum / static_cast<double>(values.size());
}

double rms(const std::vector<double> &values) {
    double squares = 0.0;
    for (double value : values) squares += value * value;
    return std::sqrt(squares / static_cast<double>(values.size()));
}

// On a flat 0 V signal the noise alone shows: its RMS in volts, Gaussian (about 68 % within one RMS,
// where uniform noise of the same RMS has 58 %), and a stream of its own per channel.
TEST(SimDevice, NoiseIsGaussianWhiteNoiseOfTheConfiguredRmsInVolts) {
    struct Case {
        const char *device;
        double rms;
    };
    // Quiet keeps the default: the RMS of the former default, peak noise of 1 % of 10 V, uniform.
    for (const Case &c : {Case{"Hiss", 0.5}, Case{"Quiet", 0.1 / std::sqrt(3.0)}}) {
        SCOPED_TRACE(c.device);
        ScopedTask task;
        ASSERT_EQ(task.add(std::string(c.device) + "/ai0:1", -10, 10), DAQ_SUCCESS);
        const int32_t scans = 4000;
        const std::vector<double> values = readScans(task, scans, DAQ_VAL_GROUP_BY_CHANNEL);
        const std::vector<double> ai0(values.begin(), values.begin() + scans);
        const std::vector<double> ai1(values.begin() + scans, values.end());
        double crossed = 0.0;
        for (int32_t i = 0; i < scans; ++i) crossed += ai0[i] * ai1[i];
        EXPECT_LT(std::abs(crossed / scans) / (c.rms * c.rms), 0.1) << "the channels' noise is correlated";
        for (const std::vector<double> &channel : {ai0, ai1}) {
            EXPECT_NEAR(mean(channel), 0.0, 0.08 * c.rms);
            EXPECT_NEAR(rms(channel), c.rms, 0.05 * c.rms);
            const auto withinOne =
                std::count_if(channel.begin(), channel.end(), [&](double v) { return std::abs(v) <= c.rms; });
            EXPECT_NEAR(static_cast<double>(withinOne) / scans, 0.683, 0.03);
        }
    }
}

}  // namespace
