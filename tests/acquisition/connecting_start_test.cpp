// A Start naming a machine still connecting: it says so, waits on its own timer, then runs the
// usual Start sequence unchanged, or its failure report when the machine never answered.
#include "acquisition_state.h"
#include "connecting_start.h"
#include "control_catalogue.h"
#include "sequence_fixture.h"
#include "ui.h"

namespace {

// Both groups' lists in one question, so that a machine both name is named once.
const char *const kBothLists = "Sim1/ai0:1, Sim2/ai0:2";

class ConnectingStart : public SequenceTest {
protected:
    static void PollTick() { ConnectPollCallback(1, PANEL_CONNECT_POLL, UI_EVENT_TIMER_TICK, nullptr, 0, 0); }
    // Scripts the Nth question from now on to find a machine still connecting.
    void StillConnectingAt(int nth) {
        platform.statuses[{"DaqGetConnectingMachines", platform.callCounts["DaqGetConnectingMachines"] + nth}] = 1;
    }
    static Calls Waiting(const std::string &channels, const std::string &names) {
        return {"DaqGetConnectingMachines(" + channels + ")",
                "UiSetCtrlText(1,36,connecting to " + names + "\xE2\x80\xA6)", "UiSetAttribute(1,35,1271,1)"};
    }
    static Calls StopWaiting() { return {"UiSetAttribute(1,35,1271,0)", "UiSetCtrlText(1,36,)"}; }
};

TEST_F(ConnectingStart, EveryStartAsksAboutItsListsAndOtherwiseKeepsItsSequence) {
    Press(PANEL_START);
    EXPECT_EQ(platform.calls, CompleteStart());
    EXPECT_EQ(platform.callCounts["DaqGetConnectingMachines"], 1);
}

TEST_F(ConnectingStart, WaitsWithoutATaskThenStartsOnceTheMachineAnswers) {
    StillConnectingAt(1);
    Press(PANEL_START);
    EXPECT_EQ(platform.calls, SettingsAndTimeAxes() + Waiting(kBothLists, "bench2"));
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 0u);

    platform.calls.clear();
    StillConnectingAt(1);
    PollTick();
    EXPECT_EQ(platform.calls, (Calls{"DaqGetConnectingMachines(Sim1/ai0:1, Sim2/ai0:2)"}));

    platform.calls.clear();
    PollTick();
    EXPECT_EQ(platform.calls, StopWaiting() + CompleteStart());
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 101u);

    platform.calls.clear();
    PollTick();
    EXPECT_TRUE(platform.calls.empty()) << "the poll is off once the Start ran";
}

TEST_F(ConnectingStart, AMachineThatNeverAnswersGivesTheUsualDriverBox) {
    StillConnectingAt(1);
    Press(PANEL_START);
    platform.calls.clear();
    platform.statuses[{"DaqAddVoltageChannels", 1}] = -11;
    PollTick();
    Calls addA = CreateGroup(101, "Sim1/ai0:1", "-10,10");
    addA.resize(2);
    EXPECT_EQ(platform.calls, StopWaiting() + SettingsAndTimeAxes() + addA + FailureReport(101, 0));
}

TEST_F(ConnectingStart, StopForgetsTheWaitingStart) {
    platform.connectingMachines = "bench2, far";
    StillConnectingAt(1);
    Press(PANEL_START);
    EXPECT_EQ(platform.calls, SettingsAndTimeAxes() + Waiting(kBothLists, "bench2, far"));

    platform.calls.clear();
    Press(PANEL_STOP);
    EXPECT_EQ(platform.calls, StopWaiting());
    platform.calls.clear();
    PollTick();
    Press(PANEL_STOP);
    EXPECT_TRUE(platform.calls.empty());
}

}  // namespace
