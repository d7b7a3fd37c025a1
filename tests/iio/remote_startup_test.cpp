// The real driver and plugin with remote machines that hang or refuse: start-up never waits on them,
// and a call waits only for a machine it names while that machine's first connection is in progress.
//
// Each test runs in a process of its own (as ctest runs them), so that the driver reads the
// configuration written here at its first call.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "loopback_peers.h"
#include "tovanek_daq.h"

namespace tovanek::daq::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kAtOnce = std::chrono::seconds(1);

std::string configFor(const std::string &hungUri, const std::string &refusingUri) {
    return "[iio]\nlocal = false\n"
           "[[iio.remote]]\nname = \"bench2\"\nuri = \"" + hungUri + "\"\n"
           "[[iio.remote]]\nname = \"bench3\"\nuri = \"" + refusingUri + "\"\n";
}

std::string physicalChannels() {
    std::string list(static_cast<size_t>(std::max(DaqGetPhysicalChannels(nullptr, 0), 1)), '\0');
    DaqGetPhysicalChannels(list.data(), static_cast<uint32_t>(list.size()));
    return list.c_str();
}

std::string errorText() {
    std::string text(static_cast<size_t>(DaqGetErrorText(nullptr, 0)), '\0');
    DaqGetErrorText(text.data(), static_cast<uint32_t>(text.size()));
    return text.c_str();
}

// Adds `list` to a fresh task; the status, and the error text after it.
std::pair<int32_t, std::string> addToNewTask(const std::string &list) {
    uint32_t task = 0;
    DaqCreateTask("", &task);
    const int32_t status =
        DaqAddVoltageChannels(task, list.c_str(), "", DAQ_VAL_CFG_DEFAULT, -1, 1, DAQ_VAL_VOLTS, nullptr);
    std::pair<int32_t, std::string> result{status, status < 0 ? errorText() : ""};
    DaqClearTask(task);
    return result;
}

// Adds `list` until its failure text holds `expected`, for at most `limit`; the last text seen.
std::string awaitFailureText(const std::string &list, const std::string &expected, std::chrono::seconds limit) {
    const auto giveUp = Clock::now() + limit;
    std::string text;
    do {
        text = addToNewTask(list).second;
        if (text.find(expected) != std::string::npos) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < giveUp);
    return text;
}

TEST(RemoteStartUp, TheFirstCallReturnsAtOnceAndTellsWhichNamedMachinesStillConnect) {
    HungPeer hung;
    ASSERT_TRUE(hung.listening());
    useDriverConfiguration(configFor(hung.uri(), refusingUri()));

    const auto started = Clock::now();
    const std::string list = physicalChannels();
    EXPECT_LT(Clock::now() - started, kAtOnce);
    EXPECT_EQ(list.find("Sim1/ai0"), 0u) << list;

    char connecting[32] = {0};
    EXPECT_EQ(DaqGetConnectingMachines("Sim1/ai0, bench2.ads1015/ai0, bench2.x/ai1", connecting, sizeof connecting), 1);
    EXPECT_STREQ(connecting, "bench2");

    EXPECT_NE(awaitFailureText("bench3.adc/ai0", "bench3: connection refused", std::chrono::seconds(5))
                  .find("bench3: connection refused"), std::string::npos);
    EXPECT_EQ(addToNewTask("Sim2/ai0:7").first, DAQ_SUCCESS) << "simulated devices work on meanwhile";
}

// The first call naming the machine waits for its first connection to end, and then gives the reason;
// from then on the machine waits to try again and a call fails at once, as it does for one refusing.
TEST(RemoteStartUp, AMachineThatNeverAnswersIsWaitedForOnceAndGivenUpWithTheTimeItWasGiven) {
    HungPeer hung;
    ASSERT_TRUE(hung.listening());
    useDriverConfiguration(configFor(hung.uri(), refusingUri()));
    const auto [status, text] = addToNewTask("bench2.x/ai0");
    EXPECT_EQ(status, DAQ_ERROR_UNKNOWN_DEVICE);
    EXPECT_NE(text.find("bench2: not answering after"), std::string::npos) << text;
    EXPECT_NE(text.find("unknown device \"bench2.x\""), std::string::npos) << text;

    EXPECT_EQ(DaqGetConnectingMachines("bench2.x/ai0", nullptr, 0), 0);
    const auto again = Clock::now();
    EXPECT_NE(addToNewTask("bench2.x/ai0").second.find("bench2: not answering after"), std::string::npos);
    EXPECT_LT(Clock::now() - again, kAtOnce);
}

// Exit runs the driver's unloading while the plugin still waits for the hung machine.
TEST(RemoteStartUp, ExitWhileAMachineIsStillBeingReachedIsPromptAndClean) {
    HungPeer hung;
    ASSERT_TRUE(hung.listening());
    useDriverConfiguration(configFor(hung.uri(), refusingUri()));
    const auto started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const bool listed = physicalChannels().find("Sim1/ai0") == 0;
        std::exit(listed ? 0 : 3);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_LT(Clock::now() - started, kAtOnce);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

}  // namespace
}  // namespace tovanek::daq::test
