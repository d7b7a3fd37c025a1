// The IIO plugin against a real iiod on loopback serving the fake sysfs tree.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_sysfs.h"
#include "iiod_process.h"
#include "plugin_under_test.h"
#include "tovanek_daq.h"

namespace tovanek::daq::test {
namespace {

using Clock = std::chrono::steady_clock;

// A failing read must come back by its deadline; this is room for the last attribute read
// and a loaded test machine, not a speed requirement.
constexpr auto deadlineSlack = std::chrono::seconds(2);

// Keeps the deadline next to the time of return, so that a test can check how late a failing read
// came back.
struct TimedRead {
    int32_t status;
    double volts;
    std::string error;
    Clock::time_point deadline;
    Clock::time_point returned;
};

// The deadline is fixed before the call, so time spent reconnecting inside readScan counts against
// it.
TimedRead readFirstChannel(Device &device, std::chrono::milliseconds timeout) {
    TimedRead read{0, 0.0, {}, Clock::now() + timeout, {}};
    read.status = device.readScan({0}, &read.volts, read.deadline, read.error);
    read.returned = Clock::now();
    return read;
}

class IioRemote : public testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_FAKE_SYSFS();
        std::string error;
        ASSERT_TRUE(iiod.start(error)) << error;
        found = discoverIio(remoteOnly("bench2", IiodProcess::uri));
        // Discovery also succeeds when the machine cannot be reached, just without devices. The
        // list is therefore checked separately, before firstDevice() takes its first element.
        ASSERT_EQ(found.status, DAQ_SUCCESS) << found.error;
        ASSERT_FALSE(found.devices.empty());
    }

    Device &firstDevice() { return *found.devices[0]; }

    // Members are destroyed in reverse order, so the devices in `found` go before the daemon they
    // talk to.
    IiodProcess iiod;
    Discovery found;
};

TEST_F(IioRemote, DevicesCarryTheMachineNameAndReadVolts) {
    EXPECT_EQ(deviceNames(found.devices), (std::vector<std::string>{"bench2.ads1015", "bench2.ads1015-2"}));
    EXPECT_EQ(firstDevice().channelCount(), 4u);
    EXPECT_DOUBLE_EQ(firstDevice().inputRange(0).minimum, -4.096);
    double volts[2] = {};
    std::string error;
    // Asked for in the order 1, 0, so the first value belongs to channel 1.
    ASSERT_EQ(firstDevice().readScan({1, 0}, volts, Clock::now() + std::chrono::seconds(5), error), DAQ_SUCCESS)
        << error;
    EXPECT_DOUBLE_EQ(volts[0], -1.0);
    EXPECT_DOUBLE_EQ(volts[1], 2.0);
}

// A paused daemon refuses nothing and answers nothing, so only the deadline can end the read.
TEST_F(IioRemote, AStoppedDaemonFailsWithATimeOutAndIsReachedAgainLater) {
    iiod.pause();
    const TimedRead stuck = readFirstChannel(firstDevice(), std::chrono::milliseconds(500));
    EXPECT_EQ(stuck.status, DAQ_ERROR_TIMEOUT);
    EXPECT_NE(stuck.error.find("remote machine 'bench2' (ip:127.0.0.1) did not answer within the time-out"),
              std::string::npos)
        << stuck.error;
    EXPECT_LT(stuck.returned, stuck.deadline + deadlineSlack);
    // The second read starts with the daemon still stuck. It has to keep to its own, shorter
    // deadline and not wait for whatever the first one left behind.
    const TimedRead stillStuck = readFirstChannel(firstDevice(), std::chrono::milliseconds(300));
    EXPECT_EQ(stillStuck.status, DAQ_ERROR_TIMEOUT) << stillStuck.error;
    EXPECT_LT(stillStuck.returned, stillStuck.deadline + deadlineSlack);
    iiod.resume();
    // The longer time-out leaves room for reaching the daemon again within this one read.
    const TimedRead back = readFirstChannel(firstDevice(), std::chrono::seconds(10));
    ASSERT_EQ(back.status, DAQ_SUCCESS) << back.error;
    EXPECT_DOUBLE_EQ(back.volts, 2.0);
}

TEST_F(IioRemote, AKilledDaemonMeansTheDeviceIsGoneUntilItIsBack) {
    ASSERT_EQ(readFirstChannel(firstDevice(), std::chrono::seconds(5)).status, DAQ_SUCCESS);
    iiod.kill();
    // Read twice, because a failure must repeat while the daemon is away, not only when the loss
    // is first noticed.
    for (int read = 0; read < 2; ++read) {
        const TimedRead gone = readFirstChannel(firstDevice(), std::chrono::seconds(2));
        // Either status is right, depending on whether the loss is established before the two
        // seconds are over.
        EXPECT_TRUE(gone.status == DAQ_ERROR_DEVICE_GONE || gone.status == DAQ_ERROR_TIMEOUT) << gone.status;
        EXPECT_NE(gone.error.find("remote machine 'bench2'"), std::string::npos) << gone.error;
        EXPECT_LT(gone.returned, gone.deadline + deadlineSlack);
    }
    std::string error;
    ASSERT_TRUE(iiod.start(error)) << error;
    // A new raw value shows that the reading is fresh: -2048 counts at 2 mV are -4.096 V, where
    // the channel gave 2 V before.
    FakeSysfs::write("iio:device0", "in_voltage0_raw", "-2048");
    const TimedRead back = readFirstChannel(firstDevice(), std::chrono::seconds(10));
    ASSERT_EQ(back.status, DAQ_SUCCESS) << back.error;
    EXPECT_DOUBLE_EQ(back.volts, -4.096);
}

// Here the machine answers again but no longer has the device, so the text has to name the device
// and not the machine.
TEST_F(IioRemote, ADeviceMissingAfterReconnectingIsGone) {
    iiod.kill();
    // This read meets the dead connection; which failure it gives does not matter here.
    EXPECT_LT(readFirstChannel(firstDevice(), std::chrono::seconds(2)).status, 0);
    // Removed while no daemon runs, so the new one serves a tree without it.
    FakeSysfs::removeDevice("iio:device0");
    std::string error;
    ASSERT_TRUE(iiod.start(error)) << error;
    const TimedRead gone = readFirstChannel(firstDevice(), std::chrono::seconds(10));
    EXPECT_EQ(gone.status, DAQ_ERROR_DEVICE_GONE);
    EXPECT_NE(gone.error.find("device bench2.ads1015 is gone"), std::string::npos) << gone.error;
}

// A machine switched on after the driver started is found by trying it again.
TEST(IioRemoteStartUp, AMachineThatComesUpLaterIsFound) {
    SKIP_WITHOUT_FAKE_SYSFS();
    Discovery found = discoverIio(remoteOnly("bench2", IiodProcess::uri));
    // A machine that is off is not a discovery error: the status is success, the list is empty,
    // and `remote` keeps the reason for later questions.
    ASSERT_EQ(found.status, DAQ_SUCCESS) << found.error;
    ASSERT_TRUE(found.devices.empty());
    EXPECT_EQ(found.remote->whyUnreached("bench2.ads1015"), "bench2: connection refused");

    IiodProcess iiod;
    std::string error;
    ASSERT_TRUE(iiod.start(error)) << error;
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (found.devices.empty() && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Moves on only when takeFound() has added devices; until then the list stays empty and
        // the loop asks again.
        found.remote->takeFound(found.devices);
    }
    EXPECT_EQ(deviceNames(found.devices), (std::vector<std::string>{"bench2.ads1015", "bench2.ads1015-2"}));
    // An empty reason means that the machine is no longer counted as unreached.
    EXPECT_EQ(found.remote->whyUnreached("bench2.ads1015"), "");
}

// A remote URI that cannot be used, and a part of the reason that must be printed for it.
struct UnavailableCase {
    const char *uri;
    const char *reason;
};

// The first two URIs fail on connecting, as no daemon runs in this test. The other two are turned
// down for their kind. In all four cases the local devices must still be found.
TEST(IioRemoteStartUp, AnUnavailableMachineIsLeftOutWithOneLine) {
    SKIP_WITHOUT_FAKE_SYSFS();
    const UnavailableCase cases[] = {
        {"ip:127.0.0.1", "connection refused"},
        {"ip:127.0.0.1:1", "connection refused"},
        {"usb:1.2.3", "only network URIs"},
        {"local:", "only network URIs"},
    };
    for (const UnavailableCase &test : cases) {
        SCOPED_TRACE(test.uri);
        DriverConfig config = localOnly();
        config.iio.remotes.push_back({"bench3", test.uri});
        testing::internal::CaptureStderr();
        const Discovery found = discoverIio(config);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(found.status, DAQ_SUCCESS);
        EXPECT_EQ(deviceNames(found.devices), (std::vector<std::string>{"ads1015", "ads1015-2"}));
        const std::string expected = std::string("tovanek-daq: IIO remote machine 'bench3' (") + test.uri +
                                     ") is unavailable, its devices are left out: ";
        EXPECT_EQ(printed.find(expected), 0u) << printed;
        EXPECT_NE(printed.find(test.reason), std::string::npos) << printed;
        // The first newline is also the last character, so exactly one line was printed. Empty
        // output would pass this check, but not the one for the expected beginning above.
        EXPECT_EQ(printed.find('\n'), printed.size() - 1) << printed;
    }
}

}  // namespace
}  // namespace tovanek::daq::test
