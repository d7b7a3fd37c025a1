// Driver failures end to end: one "DAQ Error" box with the driver's text, shown only after the
// acquisition stopped, and a following Start that works once the cause is gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "control_catalogue.h"
#include "program_session.h"

namespace {

// Drives the whole program through driver faults and checks what the operator sees and what is
// left behind. The environment is set before the session runs; the script then fills in the panel,
// presses Start and waits for the box that the session's watcher records and dismisses. The checks
// read the state noted while the box was still open, and each script then removes the cause and
// starts again within the same session.
const char *kFaultyBench = R"(
[[sim]]
name = "Sim1"
[[sim]]
name = "Sim2"
[[sim]]
name = "Flaky"
channels = 2
[sim.faults]
fail_read = 3
[[sim]]
name = "Mute"
channels = 1
[sim.faults]
never_answer = true
)";

// One way to fail: the panel entries that cause it, a piece of text the box must contain, and
// whether Start itself fails, before the first timer tick.
struct FailureCase {
    const char *name;
    const char *channelsA, *channelsB;
    double maximumA;
    const char *expectedText;
    bool failsAtStart;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const FailureCase &failure, std::ostream *out) { *out << failure.name; }
};

class DriverFailure : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override {
        setenv("TOVANEK_DAQ_IIO", "0", 1);
        // A fatal failure in here makes GoogleTest skip the test body, so no case runs on another
        // configuration.
        UseDriverConfiguration(kFaultyBench);
    }
};

void ExpectOneStoppedFailure(const ProgramSession &program, const std::string &expectedText) {
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_EQ(program.messages.size(), 1u);
    const SeenMessage &message = program.messages.front();
    EXPECT_EQ(message.title, "DAQ Error");
    EXPECT_NE(message.text.find(expectedText), std::string::npos) << message.text;
    // Handles and counts are those noted while the box was open, so a stop that came only after
    // the box was dismissed would fail here.
    EXPECT_EQ(message.taskA, 0u);
    EXPECT_EQ(message.taskB, 0u);
    EXPECT_FALSE(message.timerEnabled);
    EXPECT_TRUE(message.startEnabled);
    EXPECT_EQ(message.openTasks, 0u);
}

TEST_P(DriverFailure, IsReportedOnceAfterStoppingAndTheNextStartWorks) {
    const FailureCase &failure = GetParam();
    int status = ProgramSession::Run([&](ProgramSession &program) {
        program.SetNumber(PANEL_INTERVAL_A, 10);
        program.SetText(PANEL_CHANNEL_A, failure.channelsA);
        program.SetText(PANEL_CHANNEL_B, failure.channelsB);
        program.SetNumber(PANEL_MAX_A, failure.maximumA);
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return !program.messages.empty(); }, 15000));
        if (failure.failsAtStart) {
            EXPECT_EQ(program.DeliveredTicks(), 0u);
        }
        ExpectOneStoppedFailure(program, failure.expectedText);
        uint64_t ticks = program.DeliveredTicks();
        // At a 10 ms interval a timer still running would add about ten ticks in this time.
        program.Pause(100);
        EXPECT_EQ(program.DeliveredTicks(), ticks);
        EXPECT_EQ(program.messages.size(), 1u);

        // All three entries are put back, since a case may have spoilt either list or, with 50,
        // the maximum.
        program.SetText(PANEL_CHANNEL_A, "Sim1/ai0:1");
        program.SetText(PANEL_CHANNEL_B, "Sim2/ai0");
        program.SetNumber(PANEL_MAX_A, 10);
        program.Press(PANEL_START);
        EXPECT_TRUE(program.WaitFor([&] { return program.DeliveredTicks() >= ticks + 3; }));
        EXPECT_EQ(program.messages.size(), 1u);
        program.Close();
    });
    EXPECT_EQ(status, 0);
    // Asked after the program has ended, so a task left open by closing shows too.
    EXPECT_EQ(OpenDriverTasks(), 0u);
}

// In RejectedListInGroupB group A's list is good, so the count of 0 open tasks also covers
// whatever was opened for A before B failed.
INSTANTIATE_TEST_SUITE_P(
    Faults, DriverFailure,
    ::testing::Values(FailureCase{"RejectedListInGroupA", "Sim9/ai0", "Sim2/ai0", 10, "Sim9", true},
                      FailureCase{"RejectedListInGroupB", "Sim1/ai0", "Sim2/ai0:12", 10, "ai0:12", true},
                      FailureCase{"RangeTheDeviceCannotMeasure", "Sim1/ai0", "Sim2/ai0", 50, "DaqAddVoltageChannels", true},
                      FailureCase{"ReadFailsOnTickThreeInGroupA", "Flaky/ai0:1", "Sim2/ai0", 10, "DaqReadAnalog", false},
                      FailureCase{"ReadFailsOnTickThreeInGroupB", "Sim1/ai0", "Flaky/ai1", 10, "DaqReadAnalog", false},
                      FailureCase{"ReadTimesOut", "Sim1/ai0", "Mute/ai0", 10, "DaqReadAnalog", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DriverMissing, EveryStartSaysSoUntilTheLibraryIsThere) {
    setenv("TOVANEK_DAQ_IIO", "0", 1);
    setenv("TOVANEK_DAQ_LIBRARY", "/nonexistent/libtovanek-daq.so", 1);
    int status = ProgramSession::Run([](ProgramSession &program) {
        program.Press(PANEL_START);
        ASSERT_TRUE(program.WaitFor([&] { return !program.messages.empty(); }));
        ExpectOneStoppedFailure(program, "/nonexistent/libtovanek-daq.so");
        EXPECT_NE(program.messages.front().text.find("must be installed"), std::string::npos);

        // Changed while the program runs: the second Start passes only if the failed first one did
        // not settle the matter for the whole process.
        setenv("TOVANEK_DAQ_LIBRARY", TOVANEK_DRIVER_PATH, 1);
        program.Press(PANEL_START);
        EXPECT_TRUE(program.WaitFor([&] { return program.PointsHeld(PANEL_CHART_A) >= 2; }));
        EXPECT_EQ(program.messages.size(), 1u);
        program.Close();
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
