// Device-clocked IIO reads through real libiio buffers, on this machine and through a real iiod:
// a fake device whose FIFO the test fills with known samples.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_buffer.h"
#include "fake_sysfs.h"
#include "iiod_process.h"
#include "plugin_under_test.h"
#include "tovanek_daq.h"

namespace tovanek::daq::test {
namespace {

using StreamClock = std::chrono::steady_clock;

// The longest a refill waits for a block before the stream looks for its device (the plugin's
// shortest context time-out), with room for a loaded test machine.
constexpr auto kGoneWithin = std::chrono::seconds(6);

// Channel c of scan k: a 12-bit pattern that differs between channels and from scan to scan.
int64_t patternRaw(uint64_t scan, uint32_t channel) {
    // Scan 1 of channel 2 is (37 + 2000) % 4096 - 2048 = -11. As 37 is odd, a channel goes through
    // all 4096 values before it repeats, so a block lost or delivered twice does not go unnoticed.
    return static_cast<int64_t>((scan * 37 + channel * 1000) % 4096) - 2048;
}

// What the kernel puts in the device node: the enabled channels only, by index, scan after scan.
std::vector<uint8_t> patternScans(uint64_t first, uint64_t count, const std::vector<uint32_t> &enabled,
                                  const std::string &type) {
    // `first` lets a test carry the pattern on over several writes. `enabled` has to be in
    // ascending order to match the layout of the device, whatever order the task uses.
    std::vector<uint8_t> bytes;
    for (uint64_t scan = first; scan < first + count; ++scan) {
        for (const uint32_t channel : enabled) {
            appendSample(type, patternRaw(scan, channel), bytes);
        }
    }
    return bytes;
}

// What a stream gave up to the end of the wait; `error` matters only if `status` is negative.
struct Collected {
    int32_t status = DAQ_SUCCESS;
    std::string error;
    std::vector<double> scans;  // scan after scan, channels in task order
};

// Takes from the stream until `wanted` scans have come, a failure, or `patience` has passed.
Collected collect(SampleStream &stream, size_t channels, uint64_t wanted, std::chrono::seconds patience) {
    Collected got;
    const auto giveUp = StreamClock::now() + patience;
    // When patience runs out the status is still success, so callers have to check the number of
    // scans too. More than `wanted` can come back, since everything that is ready is taken.
    while (got.scans.size() < wanted * channels && StreamClock::now() < giveUp) {
        uint64_t ready = 0;
        got.status = stream.ready(ready, got.error);
        if (got.status < 0) {
            return got;
        }
        const size_t start = got.scans.size();
        got.scans.resize(start + ready * channels);
        // The pointer is worked out after the resize, which may have moved the data. The last two
        // arguments are the steps between values, 1 from channel to channel and `channels` from
        // scan to scan, which gives whole scans one after another.
        stream.take(ready, got.scans.data() + start, 1, channels);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
}

// Asks a stream of one channel until it fails or `patience` has passed, taking what comes.
Collected awaitFailure(SampleStream &stream, StreamClock::duration patience) {
    Collected got;
    const auto giveUp = StreamClock::now() + patience;
    uint64_t ready = 0;
    // The stream is asked before the clock is looked at, so it is asked at least once. If patience
    // runs out the status is still success, which fails the caller's check for an error.
    while ((got.status = stream.ready(ready, got.error)) == DAQ_SUCCESS && StreamClock::now() < giveUp) {
        std::vector<double> taken(ready);
        // Samples are taken and dropped so that the buffer does not fill up and report lost
        // samples instead of the failure the test waits for.
        stream.take(ready, taken.data(), 1, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return got;
}

// A fake streaming device, discovered on this machine or through iiod.
class IioStreamTest : public testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_FAKE_SYSFS();
        if (std::getenv("TOVANEK_FAKE_DEV") == nullptr) {
            GTEST_SKIP() << "not run with run_in_fake_sysfs.sh --device-nodes, so there is no FIFO for the device";
        }
        FakeSysfs::clear();
    }

    // Sets everything up in the order that discovery needs: files, device node, daemon if wanted,
    // then the search itself. The returned reference points into found_, so it is good only until
    // found_ is assigned again.
    Device &discover(const FakeStreamingDevice &fake, bool throughIiod) {
        if (node_) {
            node_->remove();  // a fresh FIFO, empty of anything an earlier case left
            node_.reset();
        }
        addStreamingDevice(fake);
        node_ = std::make_unique<DeviceNode>(fake.id);
        EXPECT_TRUE(node_->isOpen());
        // The daemon starts once the device is complete, so that it has the device to serve.
        if (throughIiod) {
            std::string error;
            EXPECT_TRUE(iiod_.start(error)) << error;
        }
        found_ = discoverIio(throughIiod ? remoteOnly("bench", IiodProcess::uri) : localOnly());
        EXPECT_EQ(found_.devices.size(), 1u) << found_.error;
        // The expectation above does not stop the test, so at() is used: with no device it throws,
        // which GoogleTest reports as a failure, where an index would read past the end.
        return *found_.devices.at(0);
    }

    // On failure the caller gets whatever openStream left in the pointer, so tests check it before
    // they use it.
    std::unique_ptr<SampleStream> open(Device &device, const StreamRequest &request) {
        std::unique_ptr<SampleStream> stream;
        std::string error;
        const int32_t status = device.openStream(request, stream, error);
        EXPECT_EQ(status, DAQ_SUCCESS) << error;
        return stream;
    }

    // Streams are local to the test bodies, so they are gone before these members. The members
    // then go in reverse order: the node, the devices, and the daemon last.
    IiodProcess iiod_;
    Discovery found_;
    std::unique_ptr<DeviceNode> node_;
};

// Runs each test on this machine's libiio and again through iiod on loopback.
class IioStreamBothWays : public IioStreamTest, public testing::WithParamInterface<bool> {
protected:
    bool throughIiod() const { return GetParam(); }
};

TEST_P(IioStreamBothWays, EverySampleComesOutInOrderInVolts) {
    const FakeStreamingDevice fake;
    Device &device = discover(fake, throughIiod());
    // The task reads two of the three channels, in an order of its own, through a buffer that the
    // samples go round twenty times.
    const std::vector<uint32_t> channels{2, 0};
    // The request holds the channels, one range for each of them, the rate and the buffer size in
    // samples per channel.
    auto stream = open(device, {channels, {{-4.096, 4.094}, {-4.096, 4.094}}, 50000.0, 1000});
    ASSERT_TRUE(stream);
    EXPECT_DOUBLE_EQ(stream->rate(), 50000.0);
    // The attribute is read back as text, and the rate was written as a floating-point number with
    // six decimals.
    EXPECT_EQ(FakeSysfs::read(fake.id, "sampling_frequency"), "50000.000000");
    stream->start();
    const uint64_t chunk = 500;  // two of the reader's blocks of 250 scans
    // 40 chunks of 500 are 20000 scans, which is twenty times the buffer of 1000.
    const uint64_t scans = 40 * chunk;
    std::vector<double> all;
    for (uint64_t first = 0; first < scans; first += chunk) {
        // The device delivers channels 0 and 2 by index although the task asked for 2 and 0, so
        // the stream has to reorder them.
        ASSERT_TRUE(node_->write(patternScans(first, chunk, {0, 2}, fake.type)));
        // Each chunk is taken before the next is written. At most 500 scans are then waiting in a
        // buffer of 1000, and a slow machine cannot cause an overrun.
        const Collected got = collect(*stream, channels.size(), chunk, std::chrono::seconds(10));
        ASSERT_EQ(got.status, DAQ_SUCCESS) << got.error;
        all.insert(all.end(), got.scans.begin(), got.scans.end());
    }
    ASSERT_EQ(all.size(), scans * channels.size());
    for (uint64_t scan = 0; scan < scans; ++scan) {
        for (size_t c = 0; c < channels.size(); ++c) {
            // In scan 0 the first value is ai2 with raw 2000 - 2048 = -48 and the second is ai0
            // with raw -2048. The division by 1000 turns the scale's millivolts into volts.
            ASSERT_DOUBLE_EQ(all[scan * channels.size() + c], patternRaw(scan, channels[c]) * fake.scale / 1000.0)
                << "scan " << scan << ", channel ai" << channels[c];
        }
    }
    // Scans received and scans taken agree only because everything has been read; both count per
    // channel.
    EXPECT_EQ(stream->acquired(), scans);
    EXPECT_EQ(stream->position(), scans);
    // The channel that was not asked for must stay disabled, or each scan from the device would
    // hold a third sample and all that follow would shift.
    EXPECT_EQ(FakeSysfs::read(fake.id, "scan_elements/in_voltage1_en"), "0");
    stream->stop();
    EXPECT_TRUE(bufferReleased(fake.id, std::chrono::seconds(5)));
}

TEST_P(IioStreamBothWays, OverrunFailsTheNextReadUntilRestarted) {
    const FakeStreamingDevice fake;
    Device &device = discover(fake, throughIiod());
    auto stream = open(device, {{0}, {{-4.096, 4.094}}, 1000.0, 100});
    ASSERT_TRUE(stream);
    stream->start();
    // The caller reads nothing while 1000 scans arrive for a buffer of 100.
    ASSERT_TRUE(node_->write(patternScans(0, 1000, {0}, fake.type)));
    const auto waitUntil = StreamClock::now() + std::chrono::seconds(10);
    // Waits until all 1000 scans have arrived, so that the loss below is an exact number.
    while (stream->acquired() < 1000 && StreamClock::now() < waitUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    uint64_t ready = 0;
    std::string error;
    ASSERT_EQ(stream->ready(ready, error), DAQ_ERROR_SAMPLES_LOST);
    // 1000 scans less the 100 that the buffer holds are 900 lost. Nothing had been taken, hence
    // "after sample 0", and 100 / 1000 S/s is 0.1 s.
    EXPECT_EQ(error, "900 samples per channel were lost after sample 0: the buffer holds 100 samples per channel "
                     "(0.1 s at 1000 S/s) and the caller read too late; read more often or give the task a longer "
                     "buffer. Stop and start the task to go on");
    EXPECT_EQ(stream->ready(ready, error), DAQ_ERROR_SAMPLES_LOST) << "a loss repeats until the restart";
    stream->stop();
    // The first run has to be off the buffer before the second starts, or it could take some of
    // the new samples.
    ASSERT_TRUE(bufferReleased(fake.id, std::chrono::seconds(5)));
    stream->start();
    ASSERT_TRUE(node_->write(patternScans(0, 10, {0}, fake.type)));
    const Collected again = collect(*stream, 1, 10, std::chrono::seconds(10));
    EXPECT_EQ(again.status, DAQ_SUCCESS) << again.error;
    // Exactly 10 scans: the 100 still held from the first run must not appear after the restart.
    EXPECT_EQ(again.scans.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Iio, IioStreamBothWays, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "ThroughIiod" : "Local"; });

// A type reads as byte order, sign, used bits / stored bits >> shift. For "be:s14/16>>2", raw
// -5000 is stored as -5000 * 4 = -20000, the bytes B1 E0, and has to be shifted back with its sign
// kept. The cases include both ends of s12, the lowest s24 and the highest u10, where a wrong mask
// or sign shows most.
TEST_F(IioStreamTest, EachChannelFormatConvertsToVolts) {
    struct FormatCase {
        const char *type;
        int64_t raw;
    };
    const FormatCase cases[] = {
        {"le:s12/16>>4", -2048}, {"le:s12/16>>4", 2047}, {"be:u10/16>>2", 1023}, {"be:s16/16>>0", -1},
        {"le:s24/32>>0", -8388608}, {"le:u8/8>>0", 200}, {"be:s14/16>>2", -5000},
    };
    for (const FormatCase &test : cases) {
        SCOPED_TRACE(test.type + std::string(" raw ") + std::to_string(test.raw));
        FakeSysfs::clear();
        const FakeStreamingDevice fake{"iio:device0", 2, test.type, 0.5, true};
        Device &device = discover(fake, false);
        std::vector<uint8_t> bytes;
        appendSample(fake.type, test.raw, bytes);
        // The second channel is zero, so bits that spill over from the first one, or a wrong
        // sample size, would show there.
        appendSample(fake.type, 0, bytes);
        // Written before the stream is opened; the FIFO keeps the bytes until the reader comes.
        ASSERT_TRUE(node_->write(bytes));
        // Several cases lie outside the range of -1 V to 1 V, such as -2048 * 0.5 mV = -1.024 V.
        // The values must come through all the same, neither clipped nor refused.
        auto stream = open(device, {{0, 1}, {{-1, 1}, {-1, 1}}, 100.0, 10});
        ASSERT_TRUE(stream);
        stream->start();
        const Collected got = collect(*stream, 2, 1, std::chrono::seconds(5));
        ASSERT_EQ(got.status, DAQ_SUCCESS) << got.error;
        ASSERT_EQ(got.scans.size(), 2u);
        EXPECT_DOUBLE_EQ(got.scans[0], double(test.raw) * 0.5 / 1000.0);
        EXPECT_DOUBLE_EQ(got.scans[1], 0.0);
    }
}

TEST_F(IioStreamTest, VanishedLocalDeviceFailsTheNextReadAndStopIsPrompt) {
    const FakeStreamingDevice fake;
    Device &device = discover(fake, false);
    auto stream = open(device, {{0}, {{-4.096, 4.094}}, 1000.0, 1000});
    ASSERT_TRUE(stream);
    stream->start();
    ASSERT_TRUE(node_->write(patternScans(0, 10, {0}, fake.type)));
    // Getting these samples first proves that the stream was running, so the later failure comes
    // from the removal.
    ASSERT_EQ(collect(*stream, 1, 10, std::chrono::seconds(5)).scans.size(), 10u);
    node_->remove();
    // Both the node and the sysfs entry go: the stalled buffer read makes the stream look for its
    // device, and the missing entry turns the time-out into "gone".
    FakeSysfs::removeDevice(fake.id);
    const Collected got = awaitFailure(*stream, kGoneWithin);
    EXPECT_EQ(got.status, DAQ_ERROR_DEVICE_GONE);
    EXPECT_EQ(got.error, "device \"adc\" is gone: this machine no longer offers iio:device0 (its buffer read "
                         "failed: Connection timed out (110))");

    // A stop cancels a refill that waits for samples that never come.
    FakeSysfs::clear();
    Device &quiet = discover(fake, false);
    auto waiting = open(quiet, {{0}, {{-4.096, 4.094}}, 1000.0, 1000});
    waiting->start();
    // Gives the reader time to settle into its wait, so that the stop has something to cancel.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto stopping = StreamClock::now();
    waiting->stop();
    // One second is well below the time a refill may wait by itself, so a stop that merely waited
    // for it to end would fail here.
    EXPECT_LT(StreamClock::now() - stopping, std::chrono::seconds(1));
}

TEST_F(IioStreamTest, MachineThatDropsOrFallsSilentMidStreamFailsTheNextRead) {
    // `drop` is the IiodProcess method that breaks the connection, and `expected` is how the error
    // text must begin.
    struct DropCase {
        const char *what;
        void (IiodProcess::*drop)();
        const char *expected;
    };
    const DropCase cases[] = {
        {"the daemon ends", &IiodProcess::kill, "device \"bench.adc\" is gone: reading its buffer from remote machine"},
        // libiio gives up on the connection after the time-out; how it words that varies.
        {"the daemon stops answering", &IiodProcess::pause, "device \"bench.adc\" is gone: "},
    };
    for (const DropCase &test : cases) {
        SCOPED_TRACE(test.what);
        // The case before may have left the daemon paused or ended, so each starts with a new one.
        iiod_.kill();
        FakeSysfs::clear();
        const FakeStreamingDevice fake;
        Device &device = discover(fake, true);
        auto stream = open(device, {{0}, {{-4.096, 4.094}}, 1000.0, 1000});
        ASSERT_TRUE(stream);
        stream->start();
        ASSERT_TRUE(node_->write(patternScans(0, 10, {0}, fake.type)));
        ASSERT_EQ(collect(*stream, 1, 10, std::chrono::seconds(5)).scans.size(), 10u);
        (iiod_.*test.drop)();
        // Both ways of losing the machine end in the same status, although a silent daemon is
        // noticed only after a time-out.
        const Collected got = awaitFailure(*stream, kGoneWithin);
        EXPECT_EQ(got.status, DAQ_ERROR_DEVICE_GONE);
        // rfind() from position 0 can match only at the very start, so this checks the beginning
        // of the text and leaves the rest open.
        EXPECT_EQ(got.error.rfind(test.expected, 0), 0u) << got.error;
    }
}

// The rate can be kept in three places, and the stream has to write it to the one that exists. For
// the trigger, the device's current_trigger file holds a name, and the trigger with that name in
// its own file is the one to set.
TEST_F(IioStreamTest, TheRateGoesWhereTheDeviceKeepsIt) {
    struct RateCase {
        const char *what;
        std::string id;    // the IIO device or trigger that keeps the rate
        std::string file;
        std::vector<std::pair<std::string, std::string>> extraFiles;  // (id/file, value)
    };
    const RateCase cases[] = {
        {"the device's own", "iio:device0", "sampling_frequency", {}},
        {"its channels' shared one", "iio:device0", "in_voltage_sampling_frequency", {}},
        {"its trigger's", "trigger0", "sampling_frequency",
         {{"iio:device0/trigger/current_trigger", "adc-trigger"}, {"trigger0/name", "adc-trigger"}}},
    };
    for (const RateCase &test : cases) {
        SCOPED_TRACE(test.what);
        FakeSysfs::clear();
        FakeStreamingDevice fake;
        // Without this the device would have its own rate file, and the other two places would not
        // be tested.
        fake.withSamplingFrequency = false;
        for (const auto &[path, value] : test.extraFiles) {
            // Splits at the first slash only: "iio:device0/trigger/current_trigger" becomes the id
            // "iio:device0" and the file "trigger/current_trigger".
            FakeSysfs::write(path.substr(0, path.find('/')), path.substr(path.find('/') + 1), value);
        }
        // Starts at 1, so finding 1234 afterwards proves that this file was written. It has to
        // exist before discovery looks at the device.
        FakeSysfs::write(test.id, test.file, "1");
        Device &device = discover(fake, false);
        auto stream = open(device, {{0}, {{-4.096, 4.094}}, 1234.0, 100});
        ASSERT_TRUE(stream);
        EXPECT_DOUBLE_EQ(stream->rate(), 1234.0);
        // Compared as a number, since the text may carry decimals.
        EXPECT_DOUBLE_EQ(std::stod(FakeSysfs::read(test.id, test.file)), 1234.0);
    }
}

TEST_F(IioStreamTest, DevicesThatCannotStreamAreRefusedWithTheReason) {
    FakeStreamingDevice withoutRate;
    withoutRate.withSamplingFrequency = false;
    Device &rateless = discover(withoutRate, false);
    std::unique_ptr<SampleStream> stream;
    std::string error;
    // Calls openStream directly, because open() expects success. The refusal comes on opening,
    // before anything is started.
    EXPECT_EQ(rateless.openStream({{0}, {{-4.096, 4.094}}, 1000.0, 100}, stream, error), DAQ_ERROR_CLOCK_NOT_SUPPORTED);
    EXPECT_EQ(error, "IIO device \"adc\": iio:device0 has no sampling_frequency attribute, on the device, its "
                     "channels or a trigger, so its rate cannot be set");

    // A channel without a scan_elements entry can only be read on demand.
    FakeSysfs::clear();
    FakeSysfs::write("iio:device1", "name", "adc");
    FakeSysfs::write("iio:device1", "in_voltage0_raw", "0");
    // This device does have a rate, so the missing scan_elements entry is the only reason left to
    // refuse it.
    FakeSysfs::write("iio:device1", "sampling_frequency", "1");
    // Replacing found_ destroys the first device, so `rateless` must not be used from here on.
    found_ = discoverIio(localOnly());
    ASSERT_EQ(found_.devices.size(), 1u);
    EXPECT_EQ(found_.devices[0]->openStream({{0}, {{-1, 1}}, 1000.0, 100}, stream, error),
              DAQ_ERROR_CLOCK_NOT_SUPPORTED);
    EXPECT_EQ(error, "IIO device \"adc\": device-clocked reads are not supported for channel ai0 (voltage0), which "
                     "has no place in the device's buffer (no scan_elements entry); read it on demand, without "
                     "DaqCfgSampleClock");
}

}  // namespace
}  // namespace tovanek::daq::test
