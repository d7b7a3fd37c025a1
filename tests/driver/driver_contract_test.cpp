// What every backend's devices must do through the driver's C interface; the device comes from the environment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "driver_test_support.h"

using tovanek::test::latestErrorText;
using tovanek::test::ScopedTask;
using tovanek::test::testDevice;

namespace {

// Holds a backend to the driver's C interface by building lists, ranges and expected counts from
// the name, channel count and limits that testDevice() reports, so the expectations follow the
// device in use. Most tests open a ScopedTask, add channels, make one call and compare its status,
// its outputs and the text of the latest failure. Outputs are often filled with marker values
// first, which shows whether a call wrote to them. The tests that count open tasks look at the
// driver's whole table, so they need tasks opened earlier to be cleared, which ScopedTask does
// when it goes out of scope.
const std::string &dev() {
    return testDevice().name;
}

// Channels are numbered from 0, so a device with 8 channels gives "ai7". Lists that pair this with
// ai0 need a device of at least two channels, or both names would be the same one.
std::string lastChannel() {
    return "ai" + std::to_string(testDevice().channels - 1);
}

// Flips the case of the first letter only, so "Dev1" becomes "dev1". A name without letters comes
// back unchanged, and listCases() then expects success instead of an unknown device.
std::string otherCase(const std::string &name) {
    std::string changed = name;
    for (char &c : changed) {
        // The cast matters because isalpha is undefined for a negative char.
        if (std::isalpha(static_cast<unsigned char>(c))) {
            c = std::islower(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c))
                                                            : static_cast<char>(std::tolower(c));
            break;
        }
    }
    return changed;
}

// The length must not be below the list's own size, since the unsigned subtraction would wrap to a
// huge count.
std::string padded(const std::string &list, size_t length) {
    return list + std::string(length - list.size(), ' ');
}

// One channel list and its outcome. The count is compared only on success and the named text only
// on failure, so the field that does not apply may hold anything.
struct ListCase {
    std::string list;
    int32_t status;
    uint32_t count;         // channels after a successful add
    std::string named;      // a failure's text must name this
};

// Built at run time because the limits depend on the device. With 8 channels, "ai0:7" and "ai7:0"
// both give 8 channels, while "ai8" and "ai0:8" are out of range. 4294967295 still fits 32 bits
// and is merely out of range; 4294967296 no longer fits and is an overflow.
std::vector<ListCase> listCases() {
    const uint32_t n = testDevice().channels;
    const std::string d = dev();
    // Blanks around an entry are accepted but blanks inside one are malformed, and empty entries
    // are reported by a position counted from 1. A range overlapping another entry is a duplicate,
    // as with "ai0:1" and "ai1". The length limit counts padding: 4096 characters pass and 4097 do
    // not. The entry with percent signs must come back in the text unchanged.
    return {
        {d + "/ai0", DAQ_SUCCESS, 1, ""},
        {"  " + d + "/ai0 ,\t" + d + "/" + lastChannel() + "  ", DAQ_SUCCESS, 2, ""},
        {d + "/ai0:" + std::to_string(n - 1), DAQ_SUCCESS, n, ""},
        {d + "/" + lastChannel() + ":0", DAQ_SUCCESS, n, ""},
        {d + "/ai0:0", DAQ_SUCCESS, 1, ""},
        {d + "/ai00", DAQ_SUCCESS, 1, ""},
        {padded(d + "/ai0", 4096), DAQ_SUCCESS, 1, ""},
        {"", DAQ_ERROR_EMPTY_CHANNEL_LIST, 0, "empty"},
        {" \t ", DAQ_ERROR_EMPTY_CHANNEL_LIST, 0, "empty"},
        {"NoSuchDevice9/ai0", DAQ_ERROR_UNKNOWN_DEVICE, 0, "\"NoSuchDevice9/ai0\". Known devices: "},
        {otherCase(d) + "/ai0", otherCase(d) == d ? DAQ_SUCCESS : DAQ_ERROR_UNKNOWN_DEVICE, 1, otherCase(d)},
        {d + "/ai" + std::to_string(n), DAQ_ERROR_CHANNEL_OUT_OF_RANGE, 0, d + "/ai" + std::to_string(n)},
        {d + "/ai0:" + std::to_string(n), DAQ_ERROR_CHANNEL_OUT_OF_RANGE, 0, d + "/ai0:" + std::to_string(n)},
        {d + "/ai4294967295", DAQ_ERROR_CHANNEL_OUT_OF_RANGE, 0, "ai4294967295"},
        {d + "/ai4294967296", DAQ_ERROR_NUMBER_OVERFLOW, 0, d + "/ai4294967296"},
        {d + "/ai0:99999999999999999999999", DAQ_ERROR_NUMBER_OVERFLOW, 0, "99999999999999999999999"},
        {d, DAQ_ERROR_MALFORMED_CHANNEL, 0, "\"" + d + "\""},
        {d + "/ai", DAQ_ERROR_MALFORMED_CHANNEL, 0, d + "/ai\""},
        {d + "/ao0", DAQ_ERROR_MALFORMED_CHANNEL, 0, d + "/ao0"},
        {d + "/AI0", DAQ_ERROR_MALFORMED_CHANNEL, 0, d + "/AI0"},
        {d + "/ai-1", DAQ_ERROR_MALFORMED_CHANNEL, 0, d + "/ai-1"},
        {d + "/ai+1", DAQ_ERROR_MALFORMED_CHANNEL, 0, d + "/ai+1"},
        {d + "/ai1x", DAQ_ERROR_MALFORMED_CHANNEL, 0, d + "/ai1x"},
        {d + "/ai0:", DAQ_ERROR_MALFORMED_CHANNEL, 0, d + "/ai0:"},
        {d + "/ai0:1:2", DAQ_ERROR_MALFORMED_CHANNEL, 0, d + "/ai0:1:2"},
        {d + "/ai 0", DAQ_ERROR_MALFORMED_CHANNEL, 0, d + "/ai 0"},
        {d + " /ai0", DAQ_ERROR_MALFORMED_CHANNEL, 0, d + " /ai0"},
        {"/ai0", DAQ_ERROR_MALFORMED_CHANNEL, 0, "\"/ai0\""},
        {d + "/ai0;" + d + "/ai1", DAQ_ERROR_MALFORMED_CHANNEL, 0, d + "/ai0;"},
        {d + "/ai0,", DAQ_ERROR_MALFORMED_CHANNEL, 0, "entry 2"},
        {"," + d + "/ai0", DAQ_ERROR_MALFORMED_CHANNEL, 0, "entry 1"},
        {d + "/ai0,," + d + "/ai1", DAQ_ERROR_MALFORMED_CHANNEL, 0, "entry 2"},
        {"%s%n/ai0", DAQ_ERROR_MALFORMED_CHANNEL, 0, "%s%n/ai0"},
        {"../../etc/passwd/ai0", DAQ_ERROR_MALFORMED_CHANNEL, 0, "../../etc/passwd/ai0"},
        {d + "/ai0, " + d + "/ai0", DAQ_ERROR_DUPLICATE_CHANNEL, 0, d + "/ai0"},
        {d + "/ai0:1, " + d + "/ai1", DAQ_ERROR_DUPLICATE_CHANNEL, 0, d + "/ai1"},
        {padded(d + "/ai0", 4097), DAQ_ERROR_CHANNEL_LIST_TOO_LONG, 0, "4096"},
    };
}

TEST(ChannelList, EachListGivesItsCountOrItsOwnStatusAndText) {
    for (const ListCase &c : listCases()) {
        // Cut to 80 characters so that the padded lists of about 4096 do not flood the output.
        SCOPED_TRACE("list \"" + c.list.substr(0, 80) + "\"");
        // A fresh task for each list keeps channels of an earlier list from causing duplicates or
        // adding to the count.
        ScopedTask task;
        ASSERT_EQ(task.createStatus(), DAQ_SUCCESS);
        ASSERT_EQ(task.add(c.list), c.status);
        EXPECT_EQ(task.channelCount(), c.status == DAQ_SUCCESS ? c.count : 0U);
        if (c.status < 0) {
            // The text can still be fetched after channelCount(), because a successful call leaves
            // the latest failure in place.
            const std::string text = latestErrorText();
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix check.
            EXPECT_EQ(text.rfind("DaqAddVoltageChannels failed with status " + std::to_string(c.status) + ": ", 0), 0U)
                << text;
            EXPECT_NE(text.find(c.named), std::string::npos) << text;
        }
    }
}

TEST(ChannelList, CountAddsUpOverAddsAndAFailedAddChangesNothing) {
    ScopedTask task;
    ASSERT_EQ(task.add(dev() + "/ai0"), DAQ_SUCCESS);
    EXPECT_EQ(task.add(dev() + "/ai0"), DAQ_ERROR_DUPLICATE_CHANNEL);
    // The first entry is valid and new, the second is not. Had the first been kept, the count
    // below would be 2 and adding it again would be a duplicate.
    EXPECT_EQ(task.add(dev() + "/" + lastChannel() + ", NoSuchDevice9/ai0"), DAQ_ERROR_UNKNOWN_DEVICE);
    EXPECT_EQ(task.channelCount(), 1U);
    EXPECT_EQ(task.add(dev() + "/" + lastChannel()), DAQ_SUCCESS);
    EXPECT_EQ(task.channelCount(), 2U);
}

// One combination of arguments for DaqAddVoltageChannels with its expected status; the first field
// only labels the case in a failure's trace.
struct SettingsCase {
    const char *what;
    int32_t terminal;
    double minimum;
    double maximum;
    int32_t units;
    const char *scale;
    int32_t status;
};

TEST(ChannelSettings, EachUnsupportedSettingHasItsOwnStatus) {
    const double lo = testDevice().minimum;
    const double hi = testDevice().maximum;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // For a device of -10 V to 10 V the narrower range is -2.5 V to 5 V, and it stays inside the
    // limits for 0 V to 10 V as well, as 2.5 V to 5 V. NaN needs its own cases because comparisons
    // with it are false, so a plain test for maximum <= minimum would let it through. An infinite
    // limit counts as an invalid range, not as one the device does not support.
    const SettingsCase cases[] = {
        {"defaults", DAQ_VAL_CFG_DEFAULT, lo, hi, DAQ_VAL_VOLTS, nullptr, DAQ_SUCCESS},
        {"empty scale name", DAQ_VAL_CFG_DEFAULT, lo, hi, DAQ_VAL_VOLTS, "", DAQ_SUCCESS},
        {"narrower range", DAQ_VAL_CFG_DEFAULT, lo / 2 + hi / 4, hi / 2, DAQ_VAL_VOLTS, nullptr, DAQ_SUCCESS},
        {"units", DAQ_VAL_CFG_DEFAULT, lo, hi, 10349, nullptr, DAQ_ERROR_UNSUPPORTED_UNITS},
        {"terminal", 0, lo, hi, DAQ_VAL_VOLTS, nullptr, DAQ_ERROR_UNSUPPORTED_TERMINAL_CONFIG},
        {"custom scale", DAQ_VAL_CFG_DEFAULT, lo, hi, DAQ_VAL_VOLTS, "myScale", DAQ_ERROR_CUSTOM_SCALE_UNSUPPORTED},
        {"maximum equals minimum", DAQ_VAL_CFG_DEFAULT, lo, lo, DAQ_VAL_VOLTS, nullptr, DAQ_ERROR_INVALID_RANGE},
        {"maximum below minimum", DAQ_VAL_CFG_DEFAULT, hi, lo, DAQ_VAL_VOLTS, nullptr, DAQ_ERROR_INVALID_RANGE},
        {"NaN maximum", DAQ_VAL_CFG_DEFAULT, lo, nan, DAQ_VAL_VOLTS, nullptr, DAQ_ERROR_INVALID_RANGE},
        {"NaN minimum", DAQ_VAL_CFG_DEFAULT, nan, hi, DAQ_VAL_VOLTS, nullptr, DAQ_ERROR_INVALID_RANGE},
        {"infinite maximum", DAQ_VAL_CFG_DEFAULT, lo, inf, DAQ_VAL_VOLTS, nullptr, DAQ_ERROR_INVALID_RANGE},
        {"below the device", DAQ_VAL_CFG_DEFAULT, lo - 1, hi, DAQ_VAL_VOLTS, nullptr, DAQ_ERROR_RANGE_NOT_SUPPORTED},
        {"above the device", DAQ_VAL_CFG_DEFAULT, lo, hi + 1, DAQ_VAL_VOLTS, nullptr, DAQ_ERROR_RANGE_NOT_SUPPORTED},
    };
    for (const SettingsCase &c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTask task;
        const std::string list = dev() + "/ai0";
        // Called directly because ScopedTask::add fixes the terminal, units and scale. The null
        // third argument must be accepted just like the empty string passed elsewhere.
        EXPECT_EQ(DaqAddVoltageChannels(task.handle(), list.c_str(), nullptr, c.terminal, c.minimum, c.maximum,
                                        c.units, c.scale),
                  c.status);
        EXPECT_EQ(task.channelCount(), c.status == DAQ_SUCCESS ? 1U : 0U);
    }
}

// A null list has a status of its own, distinct from that of an empty list.
TEST(ChannelSettings, NullListIsRejected) {
    ScopedTask task;
    EXPECT_EQ(DaqAddVoltageChannels(task.handle(), nullptr, "", -1, -1, 1, DAQ_VAL_VOLTS, nullptr),
              DAQ_ERROR_NULL_ARGUMENT);
}

// Once a device's channels are added its machine, if any, is reached: nothing is left to wait for.
TEST(ConnectingMachines, NoneOnceTheDeviceIsInATaskAndANullListIsRejected) {
    ScopedTask task;
    const std::string list = dev() + "/ai0, " + dev() + "/" + lastChannel();
    ASSERT_EQ(DaqAddVoltageChannels(task.handle(), list.c_str(), "", -1, -1, 1, DAQ_VAL_VOLTS, nullptr), DAQ_SUCCESS);
    // Starts with text in it, so the empty string expected below proves that the call wrote the
    // terminator.
    char names[16] = "unchanged";
    EXPECT_EQ(DaqGetConnectingMachines(list.c_str(), names, sizeof names), 0);
    EXPECT_STREQ(names, "");
    EXPECT_EQ(DaqGetConnectingMachines(list.c_str(), nullptr, 0), 0);
    EXPECT_EQ(DaqGetConnectingMachines(nullptr, names, sizeof names), DAQ_ERROR_NULL_ARGUMENT);
}

// Every operation that takes a task, applied to `handle`.
std::vector<std::pair<const char *, std::function<int32_t(uint32_t)>>> taskOperations() {
    // Static, so the lambdas can use it without a capture and it outlives this function. Its 64
    // values match the size given to the read.
    static double values[64];
    return {
        {"add", [](uint32_t h) { return DaqAddVoltageChannels(h, (dev() + "/ai0").c_str(), "", -1, testDevice().minimum, testDevice().maximum, DAQ_VAL_VOLTS, nullptr); }},
        {"attribute", [](uint32_t h) { uint32_t n = 0; return DaqGetTaskAttribute(h, DAQ_ATTR_NUM_CHANNELS, &n); }},
        {"start", [](uint32_t h) { return DaqStartTask(h); }},
        {"read", [](uint32_t h) { return DaqReadAnalog(h, 1, 1.0, 1, values, 64, nullptr, nullptr); }},
        {"stop", [](uint32_t h) { return DaqStopTask(h); }},
        {"clear", [](uint32_t h) { return DaqClearTask(h); }},
    };
}

// Every operation must give the same status for the handle. The text is checked once after the
// loop, so it belongs to the last operation, the clear.
void expectEveryOperationRejects(uint32_t handle) {
    for (const auto &[name, operation] : taskOperations()) {
        SCOPED_TRACE(std::string(name) + " on handle " + std::to_string(handle));
        EXPECT_EQ(operation(handle), DAQ_ERROR_INVALID_TASK);
    }
    EXPECT_NE(latestErrorText().find("is not an open task"), std::string::npos);
}

TEST(TaskHandles, ZeroAndMadeUpHandlesAreRejected) {
    // 1 and 1023 lie below the table's bound of 1024, so a driver that took a handle for a plain
    // table index would accept them; the last two have the top bit set.
    for (uint32_t handle : {0U, 1U, 1023U, 12345U, 0xFFFFFFFFU, 0x80000000U}) {
        expectEveryOperationRejects(handle);
    }
}

// The number of tasks that may be open at once. The test below expects exactly this many creations
// to succeed, so a task left open elsewhere would make it fail.
constexpr uint32_t kTaskBound = 1024;

// Filling the whole table also reuses the slot of the cleared task.
TEST(TaskHandles, ClearedHandleStaysInvalidAfterItsSlotIsReusedAndTheTableIsBounded) {
    uint32_t first = 0;
    ASSERT_EQ(DaqCreateTask("", &first), DAQ_SUCCESS);
    ASSERT_EQ(DaqClearTask(first), DAQ_SUCCESS);
    std::vector<uint32_t> open(kTaskBound, 0);
    for (uint32_t &handle : open) {
        ASSERT_EQ(DaqCreateTask(nullptr, &handle), DAQ_SUCCESS);
        ASSERT_NE(handle, 0U);
        // One of these tasks takes the slot that the first one had, yet its handle must differ, or
        // the old handle would reach the new task.
        EXPECT_NE(handle, first);
    }
    uint32_t extra = 0;
    // The 1025th task is refused, and its handle must stay 0, the value that stands for no task.
    EXPECT_EQ(DaqCreateTask("", &extra), DAQ_ERROR_TOO_MANY_TASKS);
    EXPECT_EQ(extra, 0U);
    // Run while the table is full, so the old handle's slot belongs to another task. The
    // operations include a clear, and the count below shows that it closed none of the open tasks.
    expectEveryOperationRejects(first);
    uint32_t count = 0;
    ASSERT_EQ(DaqGetOpenTaskCount(&count), DAQ_SUCCESS);
    EXPECT_EQ(count, kTaskBound);
    for (uint32_t handle : open) {
        EXPECT_EQ(DaqClearTask(handle), DAQ_SUCCESS);
    }
    EXPECT_EQ(DaqClearTask(open.front()), DAQ_ERROR_INVALID_TASK);
}

TEST(TaskHandles, AMillionTasksCanBeCreatedAndClearedInARow) {
    uint32_t previous = 0;
    // Far more rounds than the table has slots: if clearing did not free a slot, creation would
    // fail once 1024 were used up.
    for (int i = 0; i < 1000000; ++i) {
        uint32_t handle = 0;
        ASSERT_EQ(DaqCreateTask("", &handle), DAQ_SUCCESS) << "task " << i;
        // In the first round this compares with 0, so it also checks that the handle is not zero.
        ASSERT_NE(handle, previous);
        ASSERT_EQ(DaqClearTask(handle), DAQ_SUCCESS);
        previous = handle;
    }
    // Starts at 99 so that the 0 expected below must have come from the call.
    uint32_t count = 99;
    ASSERT_EQ(DaqGetOpenTaskCount(&count), DAQ_SUCCESS);
    EXPECT_EQ(count, 0U);
}

TEST(TaskHandles, NullArgumentsAndUnknownAttributesAreRejected) {
    EXPECT_EQ(DaqCreateTask("", nullptr), DAQ_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(DaqGetOpenTaskCount(nullptr), DAQ_ERROR_NULL_ARGUMENT);
    ScopedTask task;
    // The 7 must survive the unknown attribute and then be replaced by 0, the channel count of an
    // empty task.
    uint32_t value = 7;
    EXPECT_EQ(DaqGetTaskAttribute(task.handle(), DAQ_ATTR_NUM_CHANNELS, nullptr), DAQ_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(DaqGetTaskAttribute(task.handle(), 0x2182, &value), DAQ_ERROR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(value, 7U);
    EXPECT_EQ(DaqGetTaskAttribute(task.handle(), DAQ_ATTR_NUM_CHANNELS, &value), DAQ_SUCCESS);
    EXPECT_EQ(value, 0U);
}

// Starting a started task and stopping a stopped one both succeed. Without channels, a start and a
// read fail with the same status.
TEST(TaskLifecycle, ATaskNeedsChannelsAndCanBeStartedStoppedAndStartedAgain) {
    ScopedTask task("lifecycle");
    double values[1] = {0};
    EXPECT_EQ(DaqStartTask(task.handle()), DAQ_ERROR_NO_CHANNELS);
    EXPECT_EQ(task.read(1, DAQ_VAL_GROUP_BY_SCAN_NUMBER, values, 1), DAQ_ERROR_NO_CHANNELS);
    ASSERT_EQ(task.add(dev() + "/ai0"), DAQ_SUCCESS);
    EXPECT_EQ(DaqStartTask(task.handle()), DAQ_SUCCESS);
    EXPECT_EQ(DaqStartTask(task.handle()), DAQ_SUCCESS);
    EXPECT_EQ(DaqStopTask(task.handle()), DAQ_SUCCESS);
    EXPECT_EQ(DaqStopTask(task.handle()), DAQ_SUCCESS);
    EXPECT_EQ(DaqStartTask(task.handle()), DAQ_SUCCESS);
    EXPECT_EQ(task.read(1, DAQ_VAL_GROUP_BY_SCAN_NUMBER, values, 1), DAQ_SUCCESS);
}

TEST(TaskLifecycle, ATaskNamedAtCreationIsNamedInItsFailures) {
    ScopedTask task("group A");
    EXPECT_EQ(task.add(""), DAQ_ERROR_EMPTY_CHANNEL_LIST);
    EXPECT_NE(latestErrorText().find("task \"group A\""), std::string::npos) << latestErrorText();
}

// A device keeps a sample clock (TOVANEK_TEST_CLOCK unset) or, where its backend has none yet
// (TOVANEK_TEST_CLOCK=none), refuses one with a status and a text naming it; either way the task
// still reads on demand.
TEST(TaskLifecycle, ADeviceKeepsASampleClockOrRefusesItAndStillReadsOnDemand) {
    const bool clocked = tovanek::test::environmentOr("TOVANEK_TEST_CLOCK", "kept") != "none";
    ScopedTask task;
    ASSERT_EQ(task.add(dev() + "/ai0"), DAQ_SUCCESS);
    const int32_t status = DaqCfgSampleClock(task.handle(), 100.0, 1000);
    // Taken right after the clock call, before a later failure could replace it. It is examined
    // only where the clock is refused.
    const std::string text = latestErrorText();
    // Starts at -1 because both outcomes, 100 and 0, must be written by the attribute call.
    double rate = -1.0;
    EXPECT_EQ(DaqGetTaskAttribute(task.handle(), DAQ_ATTR_SAMPLE_RATE, &rate), DAQ_SUCCESS);
    std::vector<double> values(1000);
    int32_t samplesRead = -1;
    // With a clock the read takes what is there without waiting, and at least one sample is
    // expected; without one it asks for a single sample on demand. The array has room for 1000
    // values of the one channel.
    ASSERT_EQ(DaqReadAnalog(task.handle(), clocked ? DAQ_VAL_READ_ALL_AVAILABLE : 1, 0.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER,
                            values.data(), 1000, &samplesRead, nullptr),
              DAQ_SUCCESS)
        << latestErrorText();
    if (clocked) {
        EXPECT_EQ(status, DAQ_SUCCESS);
        EXPECT_EQ(rate, 100.0);
        EXPECT_GE(samplesRead, 1);
        return;
    }
    EXPECT_EQ(status, DAQ_ERROR_CLOCK_NOT_SUPPORTED);
    EXPECT_EQ(rate, 0.0);
    EXPECT_EQ(samplesRead, 1);
    EXPECT_NE(text.find(dev()), std::string::npos) << text;
    EXPECT_NE(text.find("not supported"), std::string::npos) << text;
}

// Marks array elements that a read has not written. It must lie outside the device's range, or a
// real reading could be taken for it.
constexpr double kSentinel = -12345.678;

// Both limits count as inside, and NaN gives false because it fails both comparisons.
bool withinDeviceRange(double volts) {
    return volts >= testDevice().minimum && volts <= testDevice().maximum;
}

TEST(Read, ANeverStartedTaskIsStartedByItsReadAndFillsEveryValueInRange) {
    const uint32_t n = testDevice().channels;
    ScopedTask task;
    ASSERT_EQ(task.add(dev() + "/ai0:" + std::to_string(n - 1)), DAQ_SUCCESS);
    for (int32_t fillMode : {DAQ_VAL_GROUP_BY_SCAN_NUMBER, DAQ_VAL_GROUP_BY_CHANNEL}) {
        const int32_t samples = 3;
        // One element more than the read is told about, to catch writing past the end. With 8
        // channels and 3 samples the read fills 24 values and the 25th keeps the marker.
        std::vector<double> values(samples * n + 1, kSentinel);
        int32_t samplesRead = -1;
        // The first round starts the task; the second reads the task already running, in the other
        // layout.
        ASSERT_EQ(DaqReadAnalog(task.handle(), samples, 10.0, fillMode, values.data(), samples * n, &samplesRead,
                                nullptr),
                  DAQ_SUCCESS)
            << latestErrorText();
        // The count is per channel: 3 here, however many channels there are.
        EXPECT_EQ(samplesRead, samples);
        for (size_t i = 0; i < samples * n; ++i) {
            EXPECT_TRUE(withinDeviceRange(values[i])) << "value " << i << " = " << values[i];
        }
        EXPECT_EQ(values.back(), kSentinel);
    }
}

TEST(Read, AnArrayTooSmallFailsAndNothingIsWritten) {
    const uint32_t n = testDevice().channels;
    ScopedTask task;
    ASSERT_EQ(task.add(dev() + "/ai0:" + std::to_string(n - 1)), DAQ_SUCCESS);
    for (int32_t samples : {1, 2}) {
        // One value short of a full read: with 8 channels, 7 for one sample and 15 for two. The
        // driver must refuse the whole read instead of delivering the part that fits, and leave
        // the count untouched too.
        const uint32_t tooFew = samples * n - 1;
        std::vector<double> values(samples * n + 1, kSentinel);
        int32_t samplesRead = -1;
        EXPECT_EQ(DaqReadAnalog(task.handle(), samples, 10.0, 1, values.data(), tooFew, &samplesRead, nullptr),
                  DAQ_ERROR_BUFFER_TOO_SMALL);
        EXPECT_EQ(samplesRead, -1);
        for (double value : values) {
            ASSERT_EQ(value, kSentinel);
        }
    }
}

TEST(Read, InvalidArgumentsFailWithTheirOwnStatusAndWriteNothing) {
    ScopedTask task;
    ASSERT_EQ(task.add(dev() + "/ai0"), DAQ_SUCCESS);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each failing row has one bad argument, so its status is unambiguous. The last row shows that
    // a time-out of 0 is valid.
    struct Case {
        int32_t samples;
        double timeout;
        int32_t fillMode;
        int32_t status;
    } cases[] = {
        {0, 1.0, 1, DAQ_ERROR_INVALID_SAMPLES_PER_CHANNEL},
        {-1, 1.0, 1, DAQ_ERROR_INVALID_SAMPLES_PER_CHANNEL},
        {1, -1.0, 1, DAQ_ERROR_INVALID_TIMEOUT},
        {1, nan, 1, DAQ_ERROR_INVALID_TIMEOUT},
        {1, inf, 1, DAQ_ERROR_INVALID_TIMEOUT},
        {1, 86401.0, 1, DAQ_ERROR_INVALID_TIMEOUT},
        {1, 1.0, 2, DAQ_ERROR_INVALID_FILL_MODE},
        {1, 1.0, -1, DAQ_ERROR_INVALID_FILL_MODE},
        {1, 0.0, 1, DAQ_SUCCESS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("samples " + std::to_string(c.samples) + ", time-out " + std::to_string(c.timeout) +
                     ", fill mode " + std::to_string(c.fillMode));
        // Only the first element is offered to the read; the second must keep its marker even when
        // the read succeeds.
        double values[2] = {kSentinel, kSentinel};
        EXPECT_EQ(task.read(c.samples, c.fillMode, values, 1, c.timeout), c.status);
        EXPECT_EQ(values[1], kSentinel);
        if (c.status < 0) {
            EXPECT_EQ(values[0], kSentinel);
        }
    }
    EXPECT_EQ(DaqReadAnalog(task.handle(), 1, 1.0, 1, nullptr, 1, nullptr, nullptr), DAQ_ERROR_NULL_ARGUMENT);
}

TEST(Read, TheReservedArgumentIsIgnoredAndTheCountMayBeNull) {
    ScopedTask task;
    ASSERT_EQ(task.add(dev() + "/ai0"), DAQ_SUCCESS);
    double value = kSentinel;
    // A recognisable pattern that shows whether the driver wrote through the reserved pointer.
    uint32_t reserved = 0xDEADBEEF;
    EXPECT_EQ(DaqReadAnalog(task.handle(), 1, 10.0, 1, &value, 1, nullptr, &reserved), DAQ_SUCCESS);
    EXPECT_EQ(reserved, 0xDEADBEEFU);
    EXPECT_TRUE(withinDeviceRange(value));
}

// Leaves a failure whose text carries a two-byte and a three-byte UTF-8 character.
std::string failWithUtf8Entry() {
    // The text is copied before this task is cleared, and the successful clear leaves the failure
    // in place, so callers can still fetch it from the driver.
    ScopedTask task;
    EXPECT_EQ(task.add("Gerät€/ai0"), DAQ_ERROR_MALFORMED_CHANNEL);
    return latestErrorText();
}

// Tells whether a text stops partway through a UTF-8 character, by comparing the bytes of its last
// character with the length its lead byte announces. The euro sign is E2 82 AC: cut after 82, two
// bytes remain where E2 announces three, so the result is true.
bool endsInsideCharacter(const char *text) {
    const size_t length = std::strlen(text);
    size_t lead = length;
    // Bytes of the form 10xxxxxx continue a character. Skipping them from the end leaves lead one
    // past the lead byte.
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0U) == 0x80U) {
        --lead;
    }
    if (lead == 0) {
        return false;
    }
    const auto first = static_cast<unsigned char>(text[lead - 1]);
    const size_t expected = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return length - (lead - 1) != expected;
}

TEST(ErrorText, IsCutToTheBufferAtACharacterBoundaryAndAlwaysTerminated) {
    const std::string full = failWithUtf8Entry();
    ASSERT_NE(full.find("Gerät€/ai0"), std::string::npos) << full;
    // The reported size includes the terminator, and a null buffer only asks for it, whatever size
    // is passed.
    const auto needed = static_cast<uint32_t>(full.size() + 1);
    EXPECT_EQ(DaqGetErrorText(nullptr, 0), static_cast<int32_t>(needed));
    EXPECT_EQ(DaqGetErrorText(nullptr, 50), static_cast<int32_t>(needed));
    // Runs past the needed size, so cut, exactly fitting and roomy buffers are all covered.
    for (uint32_t size = 1; size <= needed + 1; ++size) {
        SCOPED_TRACE("buffer of " + std::to_string(size));
        std::vector<char> buffer(size + 1, '#');
        DaqGetErrorText(buffer.data(), size);
        EXPECT_EQ(buffer[size], '#');
        // strnlen stays inside the buffer even if the terminator is missing, and the assertion
        // then stops the test before the buffer is used as a string.
        const size_t length = strnlen(buffer.data(), size);
        ASSERT_LT(length, size);
        EXPECT_EQ(full.compare(0, length, buffer.data()), 0);
        EXPECT_FALSE(endsInsideCharacter(buffer.data()));
        // Backing up to a character boundary costs at most 3 bytes, the part of a four-byte
        // character that still fitted. A buffer of 10 must therefore hold at least 6 bytes of a
        // long text, which rules out cutting more than needed.
        EXPECT_GE(length + 3, std::min<size_t>(size - 1, full.size()));
    }
    char unchanged = '#';
    DaqGetErrorText(&unchanged, 0);
    EXPECT_EQ(unchanged, '#');
}

TEST(ErrorText, ASuccessKeepsTheLatestFailure) {
    const std::string failure = failWithUtf8Entry();
    // Creating a task and adding a channel both succeed here, and neither may replace the stored
    // text.
    ScopedTask task;
    ASSERT_EQ(task.add(dev() + "/ai0"), DAQ_SUCCESS);
    EXPECT_EQ(latestErrorText(), failure);
}

TEST(PhysicalChannels, ListsEveryChannelOfTheDeviceAndHonoursTheBuffer) {
    const int32_t needed = DaqGetPhysicalChannels(nullptr, 0);
    ASSERT_GT(needed, 1);
    // The extra byte lies beyond the size given to the driver and must stay unchanged.
    std::vector<char> list(static_cast<size_t>(needed) + 1, '#');
    ASSERT_EQ(DaqGetPhysicalChannels(list.data(), static_cast<uint32_t>(needed)), DAQ_SUCCESS);
    EXPECT_EQ(list[needed], '#');
    const std::string text(list.data());
    EXPECT_EQ(text.size() + 1, static_cast<size_t>(needed));
    for (uint32_t channel = 0; channel < testDevice().channels; ++channel) {
        const std::string name = testDevice().channel(channel);
        // A name counts only before a comma or at the end of the text, so "ai1" is not found
        // inside "ai10".
        const bool listed = text.find(name + ",") != std::string::npos ||
                            text.compare(text.size() - name.size(), name.size(), name) == 0;
        EXPECT_TRUE(listed) << name << " in " << text;
    }
    EXPECT_EQ(text.find(testDevice().channel(testDevice().channels) + ","), std::string::npos);
    std::vector<char> small(static_cast<size_t>(needed), '#');
    // One byte short fails outright and writes nothing, unlike the error text, which is cut to
    // fit.
    EXPECT_EQ(DaqGetPhysicalChannels(small.data(), static_cast<uint32_t>(needed - 1)), DAQ_ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(std::string(small.begin(), small.end()), std::string(small.size(), '#'));
}

}  // namespace
