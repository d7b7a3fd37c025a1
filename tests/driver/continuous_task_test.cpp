// Device-clocked tasks on simulated devices: samples counted against the clock, contiguous reads of
// the waveform at index / rate, rounding, limits, overruns, faults, call order and threads.
//
// Runs with the devices of clocked.toml (see CMakeLists.txt): Clk, noiseless tones of 3 V at
// 1 kHz × (k + 1); Noisy, with the default noise; SawA and SawB, noiseless twin sawtooths counted in scans; Small,
// limited to 1000 S/s in all; Overrun and Vanish, whose faults strike 30 ms into a run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "driver_test_support.h"

using tovanek::test::latestErrorText;
using tovanek::test::ScopedTask;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// Runs clocked tasks against real time through the C interface. Tests set a task up with
// makeClocked, read it with readClocked, and compare the result with clkWave, with a second task
// or with the task's attributes. A read starts a task that is not running, so DaqStartTask appears
// mainly where the moment of the start or a restart matters. Sleeps may overrun, so counts are
// checked against bounds and buffers are mostly far larger than a test needs. The last tests read
// on several threads, or stop a task while another thread waits in a read.
constexpr double kClkRate = 10000.0;

uint64_t attribute64(const ScopedTask &task, int32_t attribute) {
    uint64_t value = 0;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and so works only in void
    // functions. After a failed call the caller gets 0 and the test goes on.
    EXPECT_EQ(DaqGetTaskAttribute(task.handle(), attribute, &value), DAQ_SUCCESS) << latestErrorText();
    return value;
}

double sampleRate(const ScopedTask &task) {
    // Starts at -1 because 0 is a real answer, the rate of an on-demand task; a failed query
    // cannot pass for it.
    double rate = -1.0;
    EXPECT_EQ(DaqGetTaskAttribute(task.handle(), DAQ_ATTR_SAMPLE_RATE, &rate), DAQ_SUCCESS) << latestErrorText();
    return rate;
}

// A clocked task on `list`, not started.
void makeClocked(ScopedTask &task, const std::string &list, double rate, uint64_t buffer) {
    // A failed ASSERT leaves only this helper. The calling test runs on with a task that is not
    // fully set up, so later failures may be mere consequences of the first.
    ASSERT_EQ(task.add(list, -10, 10), DAQ_SUCCESS) << latestErrorText();
    // The clock has to come after the channels: the driver refuses a clock on an empty task, and
    // refuses channels once the clock is set.
    ASSERT_EQ(DaqCfgSampleClock(task.handle(), rate, buffer), DAQ_SUCCESS) << latestErrorText();
}

// The outcome of one read. samples counts per channel, so on success values holds samples times
// the channel count.
struct Read {
    int32_t status;
    int32_t samples;
    std::vector<double> values;
};

Read readClocked(const ScopedTask &task, int32_t samples, int32_t fillMode, uint32_t capacityScans,
                 double timeout = 0.0) {
    // Room is given in scans and multiplied by the channels; the cast to size_t keeps that product
    // from wrapping at 32 bits. The -1 in samples remains if the driver never writes a count.
    Read read{0, -1, std::vector<double>(size_t{capacityScans} * task.channelCount())};
    read.status = DaqReadAnalog(task.handle(), samples, timeout, fillMode, read.values.data(),
                                static_cast<uint32_t>(read.values.size()), &read.samples, nullptr);
    // Cut to what arrived, so that callers can append or compare values whole: 5 scans of 2
    // channels leave 10 values. A failed read leaves none, whatever the driver put in the buffer.
    read.values.resize(read.status == DAQ_SUCCESS ? size_t(read.samples) * task.channelCount() : 0);
    return read;
}

double seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

// Sample k of Clk/ai<c> is 3 V × sin(2π × 1000 (c + 1) × k / rate), to the table's precision.
double clkWave(uint32_t channel, uint64_t index, double rate) {
    // At 10 kS/s channel 0 repeats every 10 samples, and its sample 1 is 3 sin(0.2π), about 1.763
    // V.
    return 3.0 * std::sin(2.0 * std::numbers::pi * 1000.0 * (channel + 1) * static_cast<double>(index) / rate);
}

// The count follows floor(elapsed × rate) + 1 exactly; bounds from clock readings on either side of
// the start and of the query make it exact without guessing how long any call took.
TEST(ClockedTask, AcquiredCountFollowsTheClock) {
    ScopedTask task;
    // Room for 10 s of samples, so a slow machine does not turn this into a test of lost samples.
    makeClocked(task, "Clk/ai0:1", kClkRate, 100000);
    EXPECT_EQ(attribute64(task, DAQ_ATTR_SAMPLES_ACQUIRED), 0U) << "counted before the start";
    const Clock::time_point beforeStart = Clock::now();
    ASSERT_EQ(DaqStartTask(task.handle()), DAQ_SUCCESS);
    const Clock::time_point afterStart = Clock::now();
    std::this_thread::sleep_for(milliseconds(30));
    const Clock::time_point beforeQuery = Clock::now();
    const uint64_t acquired = attribute64(task, DAQ_ATTR_SAMPLES_ACQUIRED);
    const Clock::time_point afterQuery = Clock::now();
    // From after the start to before the query is the shortest time the task can have run, and the
    // other pair of readings gives the longest. The 1 added is sample 0, taken at the start
    // itself: 30 ms at 10 kS/s make 300 + 1 = 301.
    EXPECT_GE(acquired, static_cast<uint64_t>(std::floor(seconds(beforeQuery - afterStart) * kClkRate)) + 1);
    EXPECT_LE(acquired, static_cast<uint64_t>(std::floor(seconds(afterQuery - beforeStart) * kClkRate)) + 1);

    const Read all = readClocked(task, DAQ_VAL_READ_ALL_AVAILABLE, DAQ_VAL_GROUP_BY_SCAN_NUMBER, 100000);
    ASSERT_EQ(all.status, DAQ_SUCCESS) << latestErrorText();
    // Samples keep arriving between the calls. The read may therefore return more than the count
    // taken before it, but never more than the count taken after it.
    EXPECT_GE(static_cast<uint64_t>(all.samples), acquired);
    EXPECT_LE(static_cast<uint64_t>(all.samples), attribute64(task, DAQ_ATTR_SAMPLES_ACQUIRED));
    ASSERT_EQ(DaqStopTask(task.handle()), DAQ_SUCCESS);
    const uint64_t atStop = attribute64(task, DAQ_ATTR_SAMPLES_ACQUIRED);
    // 5 ms would add about 50 samples if the clock were still running.
    std::this_thread::sleep_for(milliseconds(5));
    EXPECT_EQ(attribute64(task, DAQ_ATTR_SAMPLES_ACQUIRED), atStop) << "the count ran on after the stop";
}

// Reads of random sizes, waiting and all-available mixed, each begin where the last ended and hold
// the waveform at index / rate; a second task on Noisy read in one piece gets the same noisy values.
TEST(ClockedTask, ReadsOfRandomSizesAreContiguousAndHoldTheWaveformAtIndexOverRate) {
    ScopedTask clk;
    ScopedTask noisy;
    ScopedTask noisyWhole;
    makeClocked(clk, "Clk/ai0:3", kClkRate, 10000);
    makeClocked(noisy, "Noisy/ai0:2", kClkRate, 10000);
    // Not started until its single read after the loop. Equal values then show that the noise
    // depends neither on when a run starts nor on how its reads are split.
    makeClocked(noisyWhole, "Noisy/ai0:2", kClkRate, 10000);
    std::mt19937 random(7);
    // Both -1 and 0 become an all-available read below; 1 to 40 are counted reads, which wait for
    // their samples.
    std::uniform_int_distribution<int32_t> size(-1, 40);
    uint64_t expectedIndex = 0;
    std::vector<double> noisySeen;
    while (expectedIndex < 300) {
        const int32_t drawn = size(random);
        const int32_t asked = drawn <= 0 ? DAQ_VAL_READ_ALL_AVAILABLE : drawn;
        const Read read = readClocked(clk, asked, DAQ_VAL_GROUP_BY_SCAN_NUMBER, 400, 1.0);
        ASSERT_EQ(read.status, DAQ_SUCCESS) << latestErrorText();
        // After a read this attribute gives the index where that read began, not where the next
        // will begin. After reads of 5 and then 3 scans it is 5, not 8.
        EXPECT_EQ(attribute64(clk, DAQ_ATTR_READ_POSITION), expectedIndex);
        for (int32_t scan = 0; scan < read.samples; ++scan) {
            for (uint32_t channel = 0; channel < 4; ++channel) {
                ASSERT_NEAR(read.values[size_t(scan) * 4 + channel], clkWave(channel, expectedIndex + scan, kClkRate),
                            1e-5)
                    << "sample " << expectedIndex + scan << ", channel " << channel;
            }
        }
        // An all-available read may bring 0 samples, so the loop is bounded by samples received
        // and not by the number of reads.
        expectedIndex += static_cast<uint64_t>(read.samples);
        const Read other = readClocked(noisy, asked, DAQ_VAL_GROUP_BY_SCAN_NUMBER, 400, 1.0);
        ASSERT_EQ(other.status, DAQ_SUCCESS) << latestErrorText();
        noisySeen.insert(noisySeen.end(), other.values.begin(), other.values.end());
    }
    // Three channels per scan. The noisy task's own total is used, because its all-available reads
    // may bring other counts than those of clk.
    const auto scans = static_cast<int32_t>(noisySeen.size() / 3);
    const Read whole = readClocked(noisyWhole, scans, DAQ_VAL_GROUP_BY_SCAN_NUMBER, uint32_t(scans), 1.0);
    ASSERT_EQ(whole.status, DAQ_SUCCESS) << latestErrorText();
    EXPECT_EQ(whole.values, noisySeen);
}

// Without a frequency the waveform counts scans at any rate: clocked sample k is on-demand scan k.
TEST(ClockedTask, AWaveformWithoutAFrequencyCountsSamplesAsScans) {
    ScopedTask onDemand;
    ScopedTask clocked;
    ASSERT_EQ(onDemand.add("SawA/ai0:1", -10, 10), DAQ_SUCCESS);
    // Each task has a device of its own, so the scans of one cannot move the waveform of the other
    // on. At this rate 100 samples take about 1 ms.
    makeClocked(clocked, "SawB/ai0:1", 100000.0, 1000000);
    const int32_t scans = 100;
    std::vector<double> scanned(size_t{scans} * 2);
    ASSERT_EQ(onDemand.read(scans, DAQ_VAL_GROUP_BY_SCAN_NUMBER, scanned.data(), scans * 2), DAQ_SUCCESS);
    const Read sampled = readClocked(clocked, scans, DAQ_VAL_GROUP_BY_SCAN_NUMBER, scans, 1.0);
    ASSERT_EQ(sampled.status, DAQ_SUCCESS) << latestErrorText();
    for (size_t i = 0; i < scanned.size(); ++i) {
        ASSERT_NEAR(sampled.values[i], scanned[i], 1e-9) << "value " << i;
    }
}

TEST(ClockedTask, ByChannelIsTheTransposeOfByScanForCountedAndAllAvailableReads) {
    ScopedTask byScan;
    ScopedTask byChannel;
    makeClocked(byScan, "Noisy/ai0:2", kClkRate, 10000);
    makeClocked(byChannel, "Noisy/ai0:2", kClkRate, 10000);
    // Started by hand so that some 100 scans are waiting after the sleep. Left to the read, the
    // task would start only then, with little more than sample 0 to return.
    ASSERT_EQ(DaqStartTask(byChannel.handle()), DAQ_SUCCESS);
    std::this_thread::sleep_for(milliseconds(10));
    // More room than has arrived: the channels lie at multiples of the count read, not of the room.
    const Read grouped = readClocked(byChannel, DAQ_VAL_READ_ALL_AVAILABLE, DAQ_VAL_GROUP_BY_CHANNEL, 5000);
    ASSERT_EQ(grouped.status, DAQ_SUCCESS) << latestErrorText();
    const int32_t scans = grouped.samples;
    // With a single scan both layouts are the same and the comparison would prove nothing.
    ASSERT_GT(scans, 1);
    const Read interleaved = readClocked(byScan, scans, DAQ_VAL_GROUP_BY_SCAN_NUMBER, uint32_t(scans), 1.0);
    ASSERT_EQ(interleaved.status, DAQ_SUCCESS) << latestErrorText();
    for (int32_t scan = 0; scan < scans; ++scan) {
        for (int32_t channel = 0; channel < 3; ++channel) {
            // For 100 scans, channel 2 of scan 5 is value 2 * 100 + 5 = 205 by channel and 5 * 3 +
            // 2 = 17 by scan.
            ASSERT_EQ(grouped.values[channel * scans + scan], interleaved.values[scan * 3 + channel])
                << "scan " << scan << ", channel " << channel;
        }
    }
}

// The simulated clock divides 100 MHz by a whole number.
TEST(ClockedTask, TheRateIsRoundedToADivisorOfTheBaseClockAndReadBack) {
    struct Case {
        double asked;
        double used;
    };
    // For 3000 S/s the divisor 33333.3 becomes 33333, which gives about 3000.03 S/s. For 7 MS/s,
    // 14.29 becomes 14, about 7.14 MS/s. The other two divide evenly, by 100 and by 200 million,
    // and come back unchanged.
    for (const Case &c : {Case{3000.0, 1e8 / 33333}, Case{1e6, 1e6}, Case{7e6, 1e8 / 14}, Case{0.5, 0.5}}) {
        SCOPED_TRACE(c.asked);
        ScopedTask task;
        ASSERT_EQ(task.add("Clk/ai0", -10, 10), DAQ_SUCCESS);
        ASSERT_EQ(DaqCfgSampleClock(task.handle(), c.asked, 1000), DAQ_SUCCESS) << latestErrorText();
        EXPECT_DOUBLE_EQ(sampleRate(task), c.used);
    }
    ScopedTask onDemand;
    ASSERT_EQ(onDemand.add("Clk/ai0", -10, 10), DAQ_SUCCESS);
    // A task without a sample clock answers with rate 0 rather than an error.
    EXPECT_EQ(sampleRate(onDemand), 0.0);
}

TEST(ClockedTask, ADeviceRefusesMoreThanItsAggregateRateWithTheNumbers) {
    struct Case {
        const char *list;
        double rate;
        int32_t status;
        const char *text;
    };
    // The limit is on channels times rate, and reaching it exactly is allowed: 4 * 250 = 1000
    // passes on Small and 4 * 2.5e6 = 1e7 on Clk, while 4 * 3e6 = 1.2e7 is refused. The last case
    // fails at the other end, as 0.001 S/s would need a divisor of 1e11.
    for (const Case &c : {Case{"Small/ai0:3", 250.0, DAQ_SUCCESS, ""},
                          Case{"Small/ai0:3", 500.0, DAQ_ERROR_RATE_NOT_SUPPORTED,
                               "device \"Small\" delivers at most 1000 samples per second over all channels of a task; "
                               "4 channels at 500 S/s make 2000"},
                          Case{"Clk/ai0:3", 2.5e6, DAQ_SUCCESS, ""},
                          Case{"Clk/ai0:3", 3e6, DAQ_ERROR_RATE_NOT_SUPPORTED, "at most 10000000 samples per second"},
                          Case{"Clk/ai0", 1e-3, DAQ_ERROR_RATE_NOT_SUPPORTED, "cannot sample slower than"}}) {
        SCOPED_TRACE(std::string(c.list) + " at " + std::to_string(c.rate));
        ScopedTask task;
        ASSERT_EQ(task.add(c.list, -10, 10), DAQ_SUCCESS);
        EXPECT_EQ(DaqCfgSampleClock(task.handle(), c.rate, 1000), c.status);
        if (c.status != DAQ_SUCCESS) {
            EXPECT_NE(latestErrorText().find(c.text), std::string::npos) << latestErrorText();
        }
    }
}

// Clk at 10 kS/s with 10 ms of buffer, left alone for 30 ms.
TEST(ClockedTask, ACallerThatFallsBehindGetsLostSamplesWithTheNumbersUntilARestart) {
    ScopedTask task;
    makeClocked(task, "Clk/ai0:1", kClkRate, 100);
    ASSERT_EQ(DaqStartTask(task.handle()), DAQ_SUCCESS);
    std::this_thread::sleep_for(milliseconds(30));
    const Read late = readClocked(task, DAQ_VAL_READ_ALL_AVAILABLE, DAQ_VAL_GROUP_BY_SCAN_NUMBER, 1000);
    EXPECT_EQ(late.status, DAQ_ERROR_SAMPLES_LOST);
    const std::string text = latestErrorText();
    EXPECT_NE(text.find("DaqReadAnalog failed with status -38: "), std::string::npos) << text;
    EXPECT_NE(
        text.find("samples per channel were lost after sample 0: the buffer holds 100 samples per channel (0.01 s "
                  "at 10000 S/s)"),
        std::string::npos)
        << text;
    // The first ": " follows the status, and the number of lost samples comes straight after it.
    // stoull stops at the first character that is not a digit and throws if there is no number at
    // all.
    const uint64_t lost = std::stoull(text.substr(text.find(": ") + 2));
    // At least 301 samples have come after 30 ms and the buffer keeps 100, so 201 or more are
    // gone.
    EXPECT_GE(lost, 200U);
    // The count is queried after the read and has grown since, which makes it an upper bound.
    EXPECT_LE(lost, attribute64(task, DAQ_ATTR_SAMPLES_ACQUIRED) - 100);
    // Even a read of one sample must fail: the loss stays with the run until the task is stopped
    // and started again.
    EXPECT_EQ(readClocked(task, 1, DAQ_VAL_GROUP_BY_SCAN_NUMBER, 1).status, DAQ_ERROR_SAMPLES_LOST)
        << "the loss was forgotten";

    ASSERT_EQ(DaqStopTask(task.handle()), DAQ_SUCCESS);
    ASSERT_EQ(DaqStartTask(task.handle()), DAQ_SUCCESS);
    const Read fresh = readClocked(task, 5, DAQ_VAL_GROUP_BY_SCAN_NUMBER, 5, 1.0);
    ASSERT_EQ(fresh.status, DAQ_SUCCESS) << latestErrorText();
    // A restart counts from sample 0 again, with the waveform back at its beginning.
    EXPECT_EQ(attribute64(task, DAQ_ATTR_READ_POSITION), 0U);
    // Two channels by scan, so value 2 is channel 0 of sample 1.
    EXPECT_NEAR(fresh.values[2], clkWave(0, 1, kClkRate), 1e-5);
}

TEST(ClockedTask, ConfiguredFaultsStrikeMidStreamAndARestartRunsAgain) {
    struct Case {
        const char *device;
        int32_t status;
        const char *text;
    };
    for (const Case &c :
         {Case{"Overrun", DAQ_ERROR_SAMPLES_LOST, "overran it 0.03 s into the acquisition"},
          Case{"Vanish", DAQ_ERROR_DEVICE_GONE, "device \"Vanish\" vanished 0.03 s into the acquisition"}}) {
        SCOPED_TRACE(c.device);
        ScopedTask task;
        // The buffer holds 100 s at this rate, so lost samples can only come from the device's
        // fault and not from a slow caller.
        makeClocked(task, std::string(c.device) + "/ai0:1", 1000.0, 100000);
        // The second run shows that a stop clears the fault and that its delay counts from the new
        // start.
        for (int run = 0; run < 2; ++run) {
            // Taken before the start, so the time measured below is never shorter than the run
            // itself.
            const Clock::time_point started = Clock::now();
            ASSERT_EQ(DaqStartTask(task.handle()), DAQ_SUCCESS);
            const int32_t early =
                readClocked(task, DAQ_VAL_READ_ALL_AVAILABLE, DAQ_VAL_GROUP_BY_SCAN_NUMBER, 1000).status;
            // Only a read surely inside the first 30 ms must succeed; a loaded machine may come later.
            if (Clock::now() - started < milliseconds(25)) {
                EXPECT_EQ(early, DAQ_SUCCESS) << latestErrorText();
            }
            std::this_thread::sleep_for(milliseconds(40));
            // The 40 ms sleep alone outlasts the 30 ms delay, so this read comes after the fault
            // on any machine.
            EXPECT_EQ(readClocked(task, DAQ_VAL_READ_ALL_AVAILABLE, DAQ_VAL_GROUP_BY_SCAN_NUMBER, 1000).status,
                      c.status);
            EXPECT_NE(latestErrorText().find(c.text), std::string::npos) << latestErrorText();
            ASSERT_EQ(DaqStopTask(task.handle()), DAQ_SUCCESS);
        }
    }
}

// At 1 S/s only sample 0 has come: all available takes it and then nothing, at once; a counted read
// with a time-out of 0 times out and leaves the sample where it was.
TEST(ClockedTask, ReadsWithATimeOutOfZeroNeverWait) {
    ScopedTask task;
    makeClocked(task, "Clk/ai0", 1.0, 10);
    // This read also starts the task. Sample 0 comes at the start, which is why one of the two has
    // arrived.
    EXPECT_EQ(readClocked(task, 2, DAQ_VAL_GROUP_BY_SCAN_NUMBER, 2).status, DAQ_ERROR_TIMEOUT);
    EXPECT_NE(latestErrorText().find("timed out after 0 s: 1 of the 2 samples per channel had arrived"),
              std::string::npos)
        << latestErrorText();
    const Read first = readClocked(task, DAQ_VAL_READ_ALL_AVAILABLE, DAQ_VAL_GROUP_BY_SCAN_NUMBER, 10);
    ASSERT_EQ(first.status, DAQ_SUCCESS) << latestErrorText();
    EXPECT_EQ(first.samples, 1);
    const Read none = readClocked(task, DAQ_VAL_READ_ALL_AVAILABLE, DAQ_VAL_GROUP_BY_SCAN_NUMBER, 10);
    ASSERT_EQ(none.status, DAQ_SUCCESS) << latestErrorText();
    // Nothing new is a success with 0 samples for an all-available read; only a counted read times
    // out.
    EXPECT_EQ(none.samples, 0);
    EXPECT_EQ(attribute64(task, DAQ_ATTR_READ_POSITION), 1U);
}

TEST(ClockedTask, CallsOutOfOrderOrOutOfRangeFailWithTheirOwnStatus) {
    struct Case {
        const char *name;
        int32_t (*call)(uint32_t task);
        int32_t status;
        const char *text;
    };
    // Static so that the lambdas below can call it without a capture: only a lambda that captures
    // nothing converts to the plain function pointer in Case. The result of adding the channel is
    // not checked here.
    static const auto clocked = [](uint32_t task) {
        DaqAddVoltageChannels(task, "Clk/ai0", "", -1, -10, 10, DAQ_VAL_VOLTS, nullptr);
        return DaqCfgSampleClock(task, 1000.0, 100);
    };
    const Case cases[] = {
        {"clock without channels", [](uint32_t task) { return DaqCfgSampleClock(task, 1000.0, 100); },
         DAQ_ERROR_INVALID_CALL_ORDER, "add them before DaqCfgSampleClock"},
        {"channels after the clock",
         [](uint32_t task) {
             clocked(task);
             return DaqAddVoltageChannels(task, "Clk/ai1", "", -1, -10, 10, DAQ_VAL_VOLTS, nullptr);
         },
         DAQ_ERROR_INVALID_CALL_ORDER, "add every channel before DaqCfgSampleClock"},
        {"clock of a running task",
         [](uint32_t task) {
             clocked(task);
             DaqStartTask(task);
             return DaqCfgSampleClock(task, 2000.0, 100);
         },
         DAQ_ERROR_INVALID_CALL_ORDER, "set its sample clock before it starts"},
        {"rate 0",
         [](uint32_t task) {
             DaqAddVoltageChannels(task, "Clk/ai0", "", -1, -10, 10, DAQ_VAL_VOLTS, nullptr);
             return DaqCfgSampleClock(task, 0.0, 100);
         },
         DAQ_ERROR_INVALID_SAMPLE_CLOCK, "above 0, not 0"},
        {"rate NaN",
         [](uint32_t task) {
             DaqAddVoltageChannels(task, "Clk/ai0", "", -1, -10, 10, DAQ_VAL_VOLTS, nullptr);
             // NaN compares false with every number, so a check for rates of 0 or less would not
             // catch it by itself.
             return DaqCfgSampleClock(task, std::nan(""), 100);
         },
         DAQ_ERROR_INVALID_SAMPLE_CLOCK, "above 0, not nan"},
        {"empty buffer",
         [](uint32_t task) {
             DaqAddVoltageChannels(task, "Clk/ai0:1", "", -1, -10, 10, DAQ_VAL_VOLTS, nullptr);
             return DaqCfgSampleClock(task, 1000.0, 0);
         },
         DAQ_ERROR_INVALID_SAMPLE_CLOCK, "from 1 to 67108864 samples per channel for 2 channels, not 0"},
        {"two devices",
         [](uint32_t task) {
             DaqAddVoltageChannels(task, "Clk/ai0, Noisy/ai0", "", -1, -10, 10, DAQ_VAL_VOLTS, nullptr);
             return DaqCfgSampleClock(task, 1000.0, 100);
         },
         DAQ_ERROR_CLOCK_NOT_SUPPORTED, "on several devices (Clk, Noisy)"},
        {"all available on demand",
         [](uint32_t task) {
             DaqAddVoltageChannels(task, "Clk/ai0", "", -1, -10, 10, DAQ_VAL_VOLTS, nullptr);
             double value = 0;
             return DaqReadAnalog(task, DAQ_VAL_READ_ALL_AVAILABLE, 0.0, 1, &value, 1, nullptr, nullptr);
         },
         DAQ_ERROR_INVALID_SAMPLES_PER_CHANNEL, "needs a device-clocked task"},
        {"more than the buffer holds",
         [](uint32_t task) {
             clocked(task);
             // One more than the buffer of 100 set in clocked. The array has room for all 101, so
             // the task's buffer is the only limit exceeded.
             std::vector<double> values(101);
             return DaqReadAnalog(task, 101, 0.0, 1, values.data(), 101, nullptr, nullptr);
         },
         DAQ_ERROR_INVALID_SAMPLES_PER_CHANNEL, "cannot wait in the task's buffer of 100"},
        {"no room for one scan",
         [](uint32_t task) {
             DaqAddVoltageChannels(task, "Clk/ai0:1", "", -1, -10, 10, DAQ_VAL_VOLTS, nullptr);
             DaqCfgSampleClock(task, 1000.0, 100);
             double value = 0;
             // One scan of two channels needs two values. Even an all-available read, which may
             // return nothing, must be refused when it could not store a single scan.
             return DaqReadAnalog(task, DAQ_VAL_READ_ALL_AVAILABLE, 0.0, 1, &value, 1, nullptr, nullptr);
         },
         DAQ_ERROR_BUFFER_TOO_SMALL, "holds 1 samples; 2 are needed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh task for each case, so that no channels, clock or running state carry over.
        ScopedTask task;
        EXPECT_EQ(c.call(task.handle()), c.status);
        EXPECT_NE(latestErrorText().find(c.text), std::string::npos) << latestErrorText();
    }
    EXPECT_EQ(DaqCfgSampleClock(0, 1000.0, 100), DAQ_ERROR_INVALID_TASK);
}

// Tasks on their own threads, each reading all that has arrived for a while: no failure, and each
// thread's reads stay contiguous.
TEST(ClockedThreads, TasksReadOnSeveralThreadsAtOnceStayContiguous) {
    constexpr int kThreads = 4;
    std::atomic<int> faults = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it while the thread runs; faults may be a reference
        // because every thread is joined before it goes away.
        threads.emplace_back([t, &faults] {
            ScopedTask task;
            // Four threads over two devices, so each device serves two tasks at once. The buffer
            // holds 1 s, far more than arrives between two reads.
            makeClocked(task, t % 2 == 0 ? "Clk/ai0:3" : "Noisy/ai0:2", 50000.0, 50000);
            uint64_t next = 0;
            const Clock::time_point end = Clock::now() + milliseconds(40);
            while (Clock::now() < end) {
                const Read read = readClocked(task, DAQ_VAL_READ_ALL_AVAILABLE, DAQ_VAL_GROUP_BY_CHANNEL, 5000);
                uint64_t position = 0;
                DaqGetTaskAttribute(task.handle(), DAQ_ATTR_READ_POSITION, &position);
                // Adds 1 for a read that failed or did not begin where the last one ended.
                // Failures are counted here and checked once, after the threads have joined.
                faults += read.status != DAQ_SUCCESS || position != next;
                // A failed read may leave samples at -1, which must not move the expected position
                // back.
                next = position + static_cast<uint64_t>(std::max(read.samples, 0));
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(faults, 0);
}

// A read waiting for samples it will not get soon (10 S/s) ends with a status of its own when
// another thread stops or clears its task.
TEST(ClockedThreads, AStopOrClearEndsAWaitingReadWithAStatus) {
    struct Case {
        const char *name;
        bool clear;
        int32_t status;
    };
    for (const Case &c : {Case{"stop", false, DAQ_ERROR_TASK_STOPPED}, Case{"clear", true, DAQ_ERROR_INVALID_TASK}}) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 2; ++round) {
            uint32_t handle = 0;
            // A bare handle instead of a ScopedTask, because the clear case closes the task itself
            // while the read is waiting.
            ASSERT_EQ(DaqCreateTask("", &handle), DAQ_SUCCESS);
            ASSERT_EQ(DaqAddVoltageChannels(handle, "Clk/ai0", "", -1, -10, 10, DAQ_VAL_VOLTS, nullptr), DAQ_SUCCESS);
            // Sample 49 comes 4.9 s after the start, well within the read's time-out of 10 s, so
            // an early end must come from the stop or the clear.
            ASSERT_EQ(DaqCfgSampleClock(handle, 10.0, 100), DAQ_SUCCESS);
            std::atomic<bool> reading = false;
            // 1 marks a read that has not returned yet; the loop that repeats the stop watches for
            // it.
            std::atomic<int32_t> status = 1;
            std::string text;
            std::thread reader([&] {
                std::vector<double> values(50);
                // Set before the call, so it shows only that the read is about to begin; the sleep
                // below gives it time to start waiting.
                reading = true;
                status = DaqReadAnalog(handle, 50, 10.0, 1, values.data(), 50, nullptr, nullptr);
                text = latestErrorText();
            });
            while (!reading) {
                std::this_thread::yield();
            }
            // A stop that came before the read began would leave the read to start the task again and
            // wait its five seconds, so the stop is repeated until the read has ended.
            std::this_thread::sleep_for(milliseconds(20));
            EXPECT_EQ(c.clear ? DaqClearTask(handle) : DaqStopTask(handle), DAQ_SUCCESS);
            // A clear needs no repeating: a read that begins after it finds the handle invalid and
            // fails with the same status.
            while (!c.clear && status == 1) {
                std::this_thread::sleep_for(milliseconds(20));
                DaqStopTask(handle);
            }
            // text is a plain string written by the reader, so it may be looked at only after this
            // join.
            reader.join();
            if (!c.clear) {
                DaqClearTask(handle);
            }
            EXPECT_EQ(status, c.status) << text;
        }
    }
}

}  // namespace
