// The real driver, plugin and iiod: a caller's first call on a machine still connecting waits for it,
// and nothing else waits. The daemon is held stopped so that the machine answers only when let go.
//
// Each test runs in a process of its own (as ctest runs them), so that the driver reads the
// configuration written here at its first call.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "fake_sysfs.h"
#include "iiod_process.h"
#include "loopback_peers.h"
#include "tovanek_daq.h"

namespace tovanek::daq::test {
namespace {

constexpr const char *farChannel = "far.ads1015/ai0";

std::string connecting(const char *list) {
    char names[64] = "unchanged";
    const int32_t count = DaqGetConnectingMachines(list, names, sizeof names);
    return std::to_string(count) + ":" + names;
}

int32_t addTo(uint32_t task, const char *list) {
    return DaqAddVoltageChannels(task, list, "", DAQ_VAL_CFG_DEFAULT, -4, 4, DAQ_VAL_VOLTS, nullptr);
}

std::string errorText() {
    char text[2048] = {0};
    DaqGetErrorText(text, sizeof text);
    return text;
}

class ConnectingMachine : public testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_FAKE_SYSFS();
        std::string error;
        ASSERT_TRUE(iiod.start(error)) << error;
        iiod.pause();
        useDriverConfiguration(std::string("[iio]\nlocal = false\n[[iio.remote]]\nname = \"far\"\nuri = \"") +
                               IiodProcess::uri + "\"\n");
        ASSERT_EQ(DaqCreateTask("", &task), DAQ_SUCCESS);
    }

    IiodProcess iiod;
    uint32_t task = 0;
};

TEST_F(ConnectingMachine, TheFirstAddWaitsForItAndReadsOnceItAnswers) {
    EXPECT_EQ(connecting(farChannel), "1:far");
    EXPECT_EQ(connecting(" Sim1/ai0 , far.ads1015/ai1:0, far.x/ai3"), "1:far") << "named once";

    std::thread answerLater([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        iiod.resume();
    });
    const int32_t status = addTo(task, farChannel);
    answerLater.join();
    ASSERT_EQ(status, DAQ_SUCCESS) << errorText();
    EXPECT_EQ(connecting(farChannel), "0:");

    ASSERT_EQ(DaqStartTask(task), DAQ_SUCCESS);
    double volts = 99;
    int32_t read = 0;
    ASSERT_EQ(DaqReadAnalog(task, 1, 5.0, DAQ_VAL_GROUP_BY_CHANNEL, &volts, 1, &read, nullptr), DAQ_SUCCESS)
        << errorText();
    EXPECT_EQ(read, 1);
    EXPECT_GE(volts, -4.096);
    EXPECT_LE(volts, 4.094);
}

TEST_F(ConnectingMachine, ListsNotNamingItAreNeverHeldUp) {
    uint32_t local = 0;
    ASSERT_EQ(DaqCreateTask("", &local), DAQ_SUCCESS);
    EXPECT_EQ(addTo(local, "Sim1/ai0:1"), DAQ_SUCCESS);
    char expanded[64] = {0};
    EXPECT_EQ(DaqExpandChannelList(farChannel, expanded, sizeof expanded), DAQ_ERROR_UNKNOWN_DEVICE)
        << "expanding answers at once, as a window asks it";
    EXPECT_NE(errorText().find("far: still connecting"), std::string::npos) << errorText();
    // Had either call waited for the machine, the stopped daemon would have made it give up.
    EXPECT_EQ(connecting(farChannel), "1:far");
    iiod.resume();
}

// A child process stands in for the program: its driver starts reaching the machine at its first
// call and keeps at it until the child exits. Returns how the child ended, as waitpid gives it.
int programReachingTheMachineWhile(IiodProcess &iiod, std::chrono::milliseconds daemonLives) {
    const pid_t child = fork();
    if (child == 0) {
        char expanded[64];
        DaqExpandChannelList("Sim1/ai0", expanded, sizeof expanded);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::exit(0);
    }
    std::this_thread::sleep_for(daemonLives);
    iiod.kill();
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// Whatever the moment the daemon dies, the write that meets the closed connection must fail as a
// call, never end the program with SIGPIPE.
TEST(ReachedMachine, ADaemonThatDiesAtAnyMomentOfTheFirstContactNeverEndsTheProgram) {
    SKIP_WITHOUT_FAKE_SYSFS();
    useDriverConfiguration(std::string("[iio]\nlocal = false\n[[iio.remote]]\nname = \"far\"\nuri = \"") +
                           IiodProcess::uri + "\"\n");
    for (int lives = 0; lives < 40; lives += 2) {
        IiodProcess iiod;
        std::string error;
        ASSERT_TRUE(iiod.start(error)) << error;
        const int status = programReachingTheMachineWhile(iiod, std::chrono::milliseconds(lives));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "daemon killed after " << lives << " ms; the program "
            << (WIFSIGNALED(status) ? "died of signal " + std::to_string(WTERMSIG(status)) : "exited badly");
    }
}

}  // namespace
}  // namespace tovanek::daq::test
