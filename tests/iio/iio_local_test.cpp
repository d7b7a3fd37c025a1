// The IIO plugin against a fake sysfs tree: values, names, ranges and failing reads.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "fake_sysfs.h"
#include "plugin_under_test.h"
#include "tovanek_daq.h"

namespace tovanek::daq::test {
namespace {

using Files = std::map<std::string, std::string>;

// A point on the steady clock, so a change of the wall clock does not move it.
Deadline inSeconds(int seconds) {
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

// Builds a tree with one device holding `files`, and discovers it.
Discovery discoverOnly(const Files &files, const DriverConfig &config = localOnly()) {
    // Clearing first keeps files of an earlier case, such as a scale, from leaking into this one.
    FakeSysfs::clear();
    for (const auto &[file, value] : files) {
        FakeSysfs::write("iio:device0", file, value);
    }
    return discoverIio(config);
}

// What one read gave; the text matters when the status is a failure.
struct ReadOutcome {
    int32_t status;
    double volts;
    std::string error;
};

// Asks for channel 0 alone, so a single double is room enough for the scan.
ReadOutcome readFirstChannel(Device &device) {
    ReadOutcome outcome{0, 0.0, {}};
    outcome.status = device.readScan({0}, &outcome.volts, inSeconds(5), outcome.error);
    return outcome;
}

// Each case is a whole device given as its files, with the volts that channel 0 must read.
struct ValueCase {
    const char *what;
    Files files;
    double volts;
};

// The rule is volts = (raw + offset) * scale / 1000, with the offset added before scaling: (-500 +
// 10) * 2 = -980 mV gives -0.98 V. A missing offset counts as 0 and a missing scale as 1. Scale
// and offset may each belong to one channel or be shared by all voltage inputs.
TEST(IioValues, VoltsComeFromRawOffsetAndScale) {
    SKIP_WITHOUT_FAKE_SYSFS();
    const ValueCase cases[] = {
        {"shared scale", {{"in_voltage0_raw", "1000"}, {"in_voltage_scale", "2"}}, 2.0},
        {"shared offset", {{"in_voltage0_raw", "-500"}, {"in_voltage_scale", "2"}, {"in_voltage_offset", "10"}}, -0.98},
        {"per-channel scale", {{"in_voltage0_raw", "100"}, {"in_voltage0_scale", "0.5"}}, 0.05},
        {"per-channel offset", {{"in_voltage0_raw", "100"}, {"in_voltage0_offset", "-100"}, {"in_voltage0_scale", "3"}}, 0.0},
        {"fractional scale and offset", {{"in_voltage0_raw", "4095"}, {"in_voltage_scale", "0.125"}, {"in_voltage_offset", "-2047.5"}}, 0.2559375},
        {"no scale: raw is millivolts", {{"in_voltage0_raw", "7"}}, 0.007},
    };
    for (const ValueCase &test : cases) {
        SCOPED_TRACE(test.what);
        Discovery found = discoverOnly(test.files);
        ASSERT_EQ(found.devices.size(), 1u);
        // The device belongs to `found`, which therefore has to outlive the read.
        const ReadOutcome outcome = readFirstChannel(*found.devices[0]);
        ASSERT_EQ(outcome.status, DAQ_SUCCESS) << outcome.error;
        // The tolerance allows for rounding in the last digits, as the fractional cases multiply
        // and divide.
        EXPECT_NEAR(outcome.volts, test.volts, 1e-12);
    }
}

// The output follows the request, not the channel index: asking for 3, 0, 1 puts 2047 * 2 mV =
// 4.094 V first. Channel 2 is not asked for and must not take up a slot.
TEST(IioValues, ScanFollowsTheAskedChannelOrder) {
    SKIP_WITHOUT_FAKE_SYSFS();
    Discovery found = discoverOnly({{"in_voltage0_raw", "1000"}, {"in_voltage1_raw", "-500"}, {"in_voltage2_raw", "0"},
                                    {"in_voltage3_raw", "2047"}, {"in_voltage_scale", "2"}});
    ASSERT_EQ(found.devices.size(), 1u);
    Device &device = *found.devices[0];
    ASSERT_EQ(device.channelCount(), 4u);
    double volts[3] = {};
    std::string error;
    ASSERT_EQ(device.readScan({3, 0, 1}, volts, inSeconds(5), error), DAQ_SUCCESS) << error;
    EXPECT_DOUBLE_EQ(volts[0], 4.094);
    EXPECT_DOUBLE_EQ(volts[1], 2.0);
    EXPECT_DOUBLE_EQ(volts[2], -1.0);
}

// Devices to create and the names expected for them, in the order in which discovery returns them.
struct NamingCase {
    const char *what;
    std::vector<std::pair<std::string, std::string>> devices;  // IIO id, name ("" = no name file)
    std::vector<std::string> names;
};

// A repeated name gets the first free number from 2 up. In the third case device1 cannot become
// "adc-2", because device2 really has that name, so it becomes "adc-3". Characters that would
// confuse a channel path, such as the slash before the channel or the dot after a machine name,
// turn into underscores. A device without a name goes by its id, with the colon replaced as well.
TEST(IioNaming, NamesAreReadableAndUnique) {
    SKIP_WITHOUT_FAKE_SYSFS();
    const NamingCase cases[] = {
        {"one name twice", {{"iio:device0", "ads1015"}, {"iio:device1", "ads1015"}}, {"ads1015", "ads1015-2"}},
        {"numbered by device number", {{"iio:device10", "adc"}, {"iio:device2", "adc"}, {"iio:device9", "adc"}},
         {"adc", "adc-2", "adc-3"}},
        {"a real name that looks numbered", {{"iio:device0", "adc"}, {"iio:device1", "adc"}, {"iio:device2", "adc-2"}},
         {"adc", "adc-3", "adc-2"}},
        {"odd characters", {{"iio:device0", "adc@48 x/1.v"}}, {"adc_48_x_1_v"}},
        {"no name", {{"iio:device3", ""}}, {"iio_device3"}},
    };
    for (const NamingCase &test : cases) {
        SCOPED_TRACE(test.what);
        FakeSysfs::clear();
        for (const auto &[id, name] : test.devices) {
            // Without a voltage input the device would be left out and there would be no name to
            // compare.
            FakeSysfs::write(id, "in_voltage0_raw", "1");
            // No file is written for an empty name, so the case tests a missing name file and not
            // an empty one.
            if (!name.empty()) {
                FakeSysfs::write(id, "name", name);
            }
        }
        EXPECT_EQ(deviceNames(discoverIio(localOnly()).devices), test.names);
    }
}

// device0 has only a temperature and device1 only an output, so neither is listed, and that is not
// a failure. device2 stays, but its current input does not count as a channel, which leaves one.
TEST(IioNaming, DevicesWithoutVoltageInputsAreLeftOut) {
    SKIP_WITHOUT_FAKE_SYSFS();
    FakeSysfs::clear();
    FakeSysfs::write("iio:device0", "name", "tmp117");
    FakeSysfs::write("iio:device0", "in_temp_raw", "2900");
    FakeSysfs::write("iio:device1", "name", "dac");
    FakeSysfs::write("iio:device1", "out_voltage0_raw", "12");
    FakeSysfs::write("iio:device2", "name", "adc");
    FakeSysfs::write("iio:device2", "in_voltage0_raw", "1");
    FakeSysfs::write("iio:device2", "in_current0_raw", "1");
    const Discovery found = discoverIio(localOnly());
    EXPECT_EQ(found.status, DAQ_SUCCESS);
    ASSERT_EQ(deviceNames(found.devices), std::vector<std::string>{"adc"});
    EXPECT_EQ(found.devices[0]->channelCount(), 1u);
}

// Order is by number, where plain text order would put voltage10 before voltage2. A channel index
// is the position in that order: index 1 is voltage2 and index 2 is voltage10. Each raw value
// repeats the input's number, so the volts tell which input was read.
TEST(IioNaming, VoltageInputsAreOrderedByIndex) {
    SKIP_WITHOUT_FAKE_SYSFS();
    Discovery found = discoverOnly({{"in_voltage10_raw", "10"}, {"in_voltage2_raw", "2"}, {"in_voltage0_raw", "0"}});
    ASSERT_EQ(found.devices.size(), 1u);
    double volts[3] = {};
    std::string error;
    ASSERT_EQ(found.devices[0]->readScan({0, 1, 2}, volts, inSeconds(5), error), DAQ_SUCCESS) << error;
    EXPECT_EQ(std::vector<double>(volts, volts + 3), (std::vector<double>{0.0, 0.002, 0.010}));
}

// A device given as its files, with the range that its channel 0 must report.
struct RangeCase {
    const char *what;
    Files files;
    VoltageRange range;
};

// A range comes from the raw limits, put through the same offset and scale as a reading. The
// limits are the ends of a "[min step max]" span, the ends of a list, or what the sample format
// can hold: s12 is -2048 to 2047, so -2.048 V to 2.047 V at 1 mV per count. With a negative scale
// the ends change places, so that the minimum stays the lower one.
TEST(IioRanges, TheDeviceRangeWinsOverTheConfiguredDefault) {
    SKIP_WITHOUT_FAKE_SYSFS();
    DriverConfig config = localOnly();
    // No case below gives 5 V by itself, so a result of -5 V to 5 V shows that the default was
    // used.
    config.iio.defaultMinimum = -5.0;
    config.iio.defaultMaximum = 5.0;
    const RangeCase cases[] = {
        {"span available", {{"in_voltage0_raw", "0"}, {"in_voltage_scale", "2"}, {"in_voltage_raw_available", "[-2048 1 2047]"}},
         {-4.096, 4.094}},
        {"list available, offset", {{"in_voltage0_raw", "0"}, {"in_voltage0_raw_available", "0 100 4095"}, {"in_voltage0_offset", "-2048"}},
         {-2.048, 2.047}},
        {"negative scale", {{"in_voltage0_raw", "0"}, {"in_voltage0_scale", "-1"}, {"in_voltage0_raw_available", "[0 1 1000]"}},
         {-1.0, 0.0}},
        {"bit width of a buffered channel", {{"in_voltage0_raw", "0"}, {"in_voltage0_scale", "1"},
         {"scan_elements/in_voltage0_en", "0"}, {"scan_elements/in_voltage0_index", "0"}, {"scan_elements/in_voltage0_type", "le:s12/16>>4"}},
         {-2.048, 2.047}},
        {"nothing said", {{"in_voltage0_raw", "0"}, {"in_voltage_scale", "2"}}, {-5.0, 5.0}},
        {"unreadable span", {{"in_voltage0_raw", "0"}, {"in_voltage0_raw_available", "[a b]"}}, {-5.0, 5.0}},
    };
    for (const RangeCase &test : cases) {
        SCOPED_TRACE(test.what);
        Discovery found = discoverOnly(test.files, config);
        ASSERT_EQ(found.devices.size(), 1u);
        const VoltageRange range = found.devices[0]->inputRange(0);
        EXPECT_NEAR(range.minimum, test.range.minimum, 1e-12);
        EXPECT_NEAR(range.maximum, test.range.maximum, 1e-12);
    }
}

// The same Device object is used throughout: a failure must not be final, and the next read has to
// find the device again without another discovery.
TEST(IioReads, AVanishedDeviceFailsUntilItComesBack) {
    SKIP_WITHOUT_FAKE_SYSFS();
    Discovery found = discoverOnly({{"name", "ads1015"}, {"in_voltage0_raw", "1000"}, {"in_voltage_scale", "2"}});
    ASSERT_EQ(found.devices.size(), 1u);
    Device &device = *found.devices[0];
    ASSERT_EQ(readFirstChannel(device).status, DAQ_SUCCESS);
    FakeSysfs::removeDevice("iio:device0");
    const ReadOutcome gone = readFirstChannel(device);
    EXPECT_EQ(gone.status, DAQ_ERROR_DEVICE_GONE);
    EXPECT_NE(gone.error.find("device ads1015 is gone"), std::string::npos) << gone.error;
    // 250 counts at 2 mV are 0.5 V, unlike the 2 V read before, so a remembered value would be
    // noticed.
    FakeSysfs::write("iio:device0", "in_voltage0_raw", "250");
    FakeSysfs::write("iio:device0", "in_voltage_scale", "2");
    const ReadOutcome back = readFirstChannel(device);
    ASSERT_EQ(back.status, DAQ_SUCCESS) << back.error;
    EXPECT_DOUBLE_EQ(back.volts, 0.5);
}

TEST(IioReads, BadValuesAndBadChannelsFailCleanly) {
    SKIP_WITHOUT_FAKE_SYSFS();
    Discovery found = discoverOnly({{"in_voltage0_raw", "12"}, {"name", "adc"}});
    ASSERT_EQ(found.devices.size(), 1u);
    Device &device = *found.devices[0];
    // Spoiled only after discovery, so that it is the read that meets the bad text.
    FakeSysfs::write("iio:device0", "in_voltage0_raw", "not a number");
    const ReadOutcome garbled = readFirstChannel(device);
    EXPECT_EQ(garbled.status, DAQ_ERROR_READ_FAILED);
    EXPECT_NE(garbled.error.find("reading adc/ai0"), std::string::npos) << garbled.error;
    double volts = 0.0;
    std::string error;
    // The device has one channel, so index 1 is the first that is out of range.
    EXPECT_EQ(device.readScan({1}, &volts, inSeconds(5), error), DAQ_ERROR_CHANNEL_OUT_OF_RANGE);
    EXPECT_EQ(error, "device adc has no channel ai1");
}

// Only voltage0 has the bad scale. voltage1 has no scale file, which is allowed, so the device
// stays with that one channel.
TEST(IioReads, AnUnreadableScaleLeavesTheChannelOut) {
    SKIP_WITHOUT_FAKE_SYSFS();
    testing::internal::CaptureStderr();
    const Discovery found = discoverOnly({{"in_voltage0_raw", "1"}, {"in_voltage1_raw", "1"}, {"in_voltage0_scale", "x"}});
    // Capturing ends here, before an assertion can leave the test with stderr still redirected.
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_EQ(found.devices.size(), 1u);
    EXPECT_EQ(found.devices[0]->channelCount(), 1u);
    EXPECT_NE(printed.find("voltage0 left out: its scale cannot be read"), std::string::npos) << printed;
}

}  // namespace
}  // namespace tovanek::daq::test
