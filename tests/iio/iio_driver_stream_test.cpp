// Device-clocked tasks of IIO channels through the real driver library: the clock, reads, counts
// and failure texts of the public calls, on a fake streaming device here and through iiod.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "fake_buffer.h"
#include "fake_sysfs.h"
#include "iiod_process.h"
#include "tovanek_daq.h"

namespace tovanek::daq::test {
namespace {

using DriverClock = std::chrono::steady_clock;

// The type describes signed 12-bit samples in the upper bits of 16-bit little-endian words, and
// the scale is 2 mV per count. Raw -2048 to 2047 is thus -4.096 V to 4.094 V, which holds the -4 V
// to 4 V that the tasks ask for.
const FakeStreamingDevice kAdc{"iio:device0", 2, "le:s12/16>>4", 2.0, true};

// The buffer starts zeroed, so a call that writes nothing gives an empty string.
std::string driverErrorText() {
    std::array<char, 1024> text{};
    DaqGetErrorText(text.data(), text.size());
    return text.data();
}

// The cast comes before the subtraction so that the result can go negative: scan 1 of channel 1 is
// (13 + 2000) % 4096 - 2048 = -35. As 13 is odd, a channel repeats no value within 4096 scans, so
// a lost or doubled scan shows up in the comparison.
int64_t rampRaw(uint64_t scan, uint32_t channel) {
    return static_cast<int64_t>((scan * 13 + channel * 2000) % 4096) - 2048;
}

// Each call begins again at scan 0, with the two channels of a scan side by side.
std::vector<uint8_t> rampScans(uint64_t count) {
    std::vector<uint8_t> bytes;
    for (uint64_t scan = 0; scan < count; ++scan) {
        for (uint32_t channel = 0; channel < 2; ++channel) {
            appendSample(kAdc.type, rampRaw(scan, channel), bytes);
        }
    }
    return bytes;
}

// A failed call counts as "not listed yet", so the caller can simply go on polling.
bool driverLists(const std::string &channel) {
    std::array<char, 4096> names{};
    return DaqGetPhysicalChannels(names.data(), names.size()) == DAQ_SUCCESS &&
           std::string(names.data()).find(channel) != std::string::npos;
}

// The device is made and iiod started before the driver's first call, which finds the devices.
// Every test then waits until the driver lists the remote one too, so that each starts alike and
// the thread that reached the machine is done with libiio before the program ends.
class StreamingAdc : public testing::Environment {
public:
    void SetUp() override {
        // Returning here leaves ready_ false, and the fixture's SetUp then decides between
        // skipping and failing.
        if (!FakeSysfs::available() || std::getenv("TOVANEK_FAKE_DEV") == nullptr) {
            return;
        }
        // Both variables have to be set before driverLists() below makes the first driver call.
        setenv("TOVANEK_DAQ_IIO_PLUGIN", TOVANEK_IIO_PLUGIN_PATH, 1);
        setenv("TOVANEK_DAQ_CONFIG", TOVANEK_STREAM_CONFIG, 1);
        FakeSysfs::clear();
        addStreamingDevice(kAdc);
        std::string error;
        ready_ = iiod_.start(error);
        const auto giveUp = DriverClock::now() + std::chrono::seconds(10);
        while (ready_ && !driverLists("bench.adc/ai1")) {
            // Passing the deadline clears ready_, which ends the loop and fails the tests at once
            // instead of letting each of them wait again.
            ready_ = DriverClock::now() < giveUp;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    bool ready() const { return ready_; }

private:
    IiodProcess iiod_;
    bool ready_ = false;
};

// GoogleTest owns and deletes the environment; the pointer is kept so that the fixture can ask
// ready(). Registering it in a namespace-scope initialiser puts it in place before the tests run.
StreamingAdc *const adc = static_cast<StreamingAdc *>(testing::AddGlobalTestEnvironment(new StreamingAdc));

// The parameter is the device name as the driver lists it, with the machine name in front for the
// one behind iiod.
class IioDriverStream : public testing::TestWithParam<const char *> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_FAKE_SYSFS();
        ASSERT_TRUE(adc->ready()) << "no FIFO device node, no iiod, or the driver did not reach it";
        // A fresh FIFO per test: nothing an earlier test left in it.
        DeviceNode(kAdc.id).remove();
        addStreamingDevice(kAdc);
        node_ = std::make_unique<DeviceNode>(kAdc.id);
        const std::string channels = std::string(GetParam()) + "/ai0:1";
        ASSERT_EQ(DaqCreateTask("stream", &task_), DAQ_SUCCESS);
        ASSERT_EQ(DaqAddVoltageChannels(task_, channels.c_str(), "", DAQ_VAL_CFG_DEFAULT, -4, 4, DAQ_VAL_VOLTS, nullptr),
                  DAQ_SUCCESS)
            << driverErrorText();
    }
    // GoogleTest also calls this after a skipped or failed SetUp, when task_ may still be 0, so
    // the status is not checked. It runs before node_ is destroyed, so the task is cleared while
    // the FIFO is still open.
    void TearDown() override { DaqClearTask(task_); }

    // Reads all available until `wanted` scans, a failure or 10 s; returns the last status.
    int32_t readScans(uint64_t wanted, std::vector<double> &scans) {
        // Room for 1000 scans of two channels; the driver is told the size in values, but reports
        // `read` in scans, hence the factor of 2 below.
        std::vector<double> values(2 * 1000);
        const auto giveUp = DriverClock::now() + std::chrono::seconds(10);
        // Running out of time also returns DAQ_SUCCESS, so callers have to check the number of
        // scans as well. New scans are added behind those already in the vector.
        while (scans.size() < 2 * wanted && DriverClock::now() < giveUp) {
            int32_t read = 0;
            const int32_t status = DaqReadAnalog(task_, DAQ_VAL_READ_ALL_AVAILABLE, 0.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER,
                                                 values.data(), uint32_t(values.size()), &read, nullptr);
            if (status < 0) {
                return status;
            }
            scans.insert(scans.end(), values.begin(), values.begin() + 2 * read);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return DAQ_SUCCESS;
    }

    uint32_t task_ = 0;
    std::unique_ptr<DeviceNode> node_;
};

TEST_P(IioDriverStream, ReadsEverySampleAtTheRateTheDeviceKeeps) {
    // The buffer of 10000 samples per channel is larger than the 4000 scans written, so a slow
    // reader cannot cause an overrun here.
    ASSERT_EQ(DaqCfgSampleClock(task_, 20000.0, 10000), DAQ_SUCCESS) << driverErrorText();
    double rate = 0.0;
    ASSERT_EQ(DaqGetTaskAttribute(task_, DAQ_ATTR_SAMPLE_RATE, &rate), DAQ_SUCCESS);
    EXPECT_EQ(rate, 20000.0);
    ASSERT_EQ(DaqStartTask(task_), DAQ_SUCCESS) << driverErrorText();
    ASSERT_TRUE(node_->write(rampScans(4000)));
    std::vector<double> scans;
    ASSERT_EQ(readScans(4000, scans), DAQ_SUCCESS) << driverErrorText();
    ASSERT_EQ(scans.size(), 2u * 4000);
    for (uint64_t scan = 0; scan < 4000; ++scan) {
        for (uint32_t channel = 0; channel < 2; ++channel) {
            // 2 mV per count is 0.002 V: raw -35 has to come out as -0.07 V.
            ASSERT_DOUBLE_EQ(scans[scan * 2 + channel], rampRaw(scan, channel) * 0.002) << "scan " << scan;
        }
    }
    uint64_t acquired = 0;
    ASSERT_EQ(DaqGetTaskAttribute(task_, DAQ_ATTR_SAMPLES_ACQUIRED, &acquired), DAQ_SUCCESS);
    // The count is per channel: 4000, not the 8000 values that were read.
    EXPECT_EQ(acquired, 4000u);
}

TEST_P(IioDriverStream, AnOverrunFailsEveryReadUntilTheTaskRestarts) {
    ASSERT_EQ(DaqCfgSampleClock(task_, 20000.0, 1000), DAQ_SUCCESS) << driverErrorText();
    ASSERT_EQ(DaqStartTask(task_), DAQ_SUCCESS) << driverErrorText();
    ASSERT_TRUE(node_->write(rampScans(5000)));
    uint64_t acquired = 0;
    const auto giveUp = DriverClock::now() + std::chrono::seconds(10);
    // Nothing may be read before all 5000 scans are in, since an earlier read would take samples
    // away and change the loss that the text reports. Asking for the count must go on working
    // after the overrun.
    while (acquired < 5000 && DriverClock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(DaqGetTaskAttribute(task_, DAQ_ATTR_SAMPLES_ACQUIRED, &acquired), DAQ_SUCCESS);
    }
    std::vector<double> scans;
    EXPECT_EQ(readScans(1, scans), DAQ_ERROR_SAMPLES_LOST);
    // 5000 scans came into a buffer of 1000, so 4000 are lost, and nothing had been read before
    // them. The time is 1000 / 20000 = 0.05 s.
    EXPECT_NE(driverErrorText().find("4000 samples per channel were lost after sample 0: the buffer holds 1000 "
                                     "samples per channel (0.05 s at 20000 S/s)"),
              std::string::npos)
        << driverErrorText();
    EXPECT_EQ(readScans(1, scans), DAQ_ERROR_SAMPLES_LOST);
    ASSERT_EQ(DaqStopTask(task_), DAQ_SUCCESS);
    // The old run has to let go of the buffer before the new one starts, or the two could compete
    // for the samples written next.
    ASSERT_TRUE(bufferReleased(kAdc.id, std::chrono::seconds(5)));
    ASSERT_EQ(DaqStartTask(task_), DAQ_SUCCESS) << driverErrorText();
    ASSERT_TRUE(node_->write(rampScans(200)));
    EXPECT_EQ(readScans(200, scans), DAQ_SUCCESS) << driverErrorText();
    // The failed reads added nothing to the vector, so exactly the 200 scans of the new run are
    // expected, with no leftovers of the old one.
    EXPECT_EQ(scans.size(), 2u * 200);
}

INSTANTIATE_TEST_SUITE_P(Iio, IioDriverStream, testing::Values("adc", "bench.adc"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             // A test name may hold only letters, digits and underscores, so the
                             // dot in "bench.adc" rules out using the parameter itself.
                             return std::string(info.param) == "adc" ? "Local" : "ThroughIiod";
                         });

}  // namespace
}  // namespace tovanek::daq::test
