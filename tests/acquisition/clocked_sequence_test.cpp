// Device-clocked groups: Start gives the task its clock between its channels and its start, and each
// tick takes every scan that arrived, checked against the position the driver reports.
#include <algorithm>
#include <string>

#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "control_catalogue.h"
#include "sequence_fixture.h"
#include "tovanek_daq.h"
#include "ui.h"

namespace {

class ClockedTest : public SequenceTest {
protected:
    void SetUp() override {
        SequenceTest::SetUp();
        platform.doubles[PANEL_RATE_A] = 1000;
        platform.doubles[PANEL_RATE_B] = 500;
    }
    void StartAndForget() {
        Press(PANEL_START);
        platform.calls.clear();
    }
    // A group of `channels` at a rate of 500 or 1000 S/s and a tick of 10 ms reads a second at most.
    static Calls ClockedRead(unsigned task, unsigned channels, unsigned rate) {
        const std::string id = std::to_string(task);
        return {"DaqReadAnalog(" + id + ",-1,0,1," + std::to_string(channels * rate) + ",NULL)",
                "DaqGetTaskAttribute(" + id + ",0x3103)"};
    }
};

// The rate the device keeps (3000.03 S/s for 3000 asked) scales the chart; group B stays timer-paced.
TEST_F(ClockedTest, StartConfiguresTheClockBetweenChannelsAndTaskStart) {
    platform.doubles[PANEL_RATE_A] = 3000;
    platform.doubles[PANEL_RATE_B] = 0;
    platform.rateKept[101] = 3000.03;
    Press(PANEL_START);

    Calls settings = SettingsAndTimeAxes();
    settings.insert(settings.begin() + 4, "UiGetValue(1," + std::to_string(PANEL_RATE_A) + ")");
    settings.insert(settings.begin() + 11, "UiGetValue(1," + std::to_string(PANEL_RATE_B) + ")");
    const Calls clockA = {"DaqCfgSampleClock(101,3000,12000)", "DaqGetTaskAttribute(101,0x3101)",
                          "UiSetAttribute(1,15,1124,0.00033333)", "UiSetAttribute(1,15,1091,4)"};
    EXPECT_EQ(platform.calls, settings + CreateGroup(101, "Sim1/ai0:1", "-10,10") + clockA +
                                  CreateGroup(102, "Sim2/ai0:2", "-5,5") + TimerIntervalAndCharts() +
                                  StartTaskAndTimer() + LabelRun(""));
    EXPECT_EQ(acquisitionState.groupA.scansPerRead, 3001u);
    EXPECT_EQ(acquisitionState.groupB.scansPerRead, 1u);
}

// A clocked group B starts with group A, once the specified Start is complete, so its times count from
// there; its pace note gives its rate, as its interval plays no part.
TEST_F(ClockedTest, AClockedGroupBStartsRightAfterTheTimerIsEnabled) {
    Press(PANEL_START);
    const auto timerOn = std::find(platform.calls.begin(), platform.calls.end(), "UiSetAttribute(1,20,1271,1)");
    ASSERT_NE(timerOn, platform.calls.end());
    EXPECT_EQ(*(timerOn + 1), "DaqStartTask(102)");
    EXPECT_EQ(platform.calls.back(), "UiSetCtrlText(1,26,device clock: 500 S/s)");
}

TEST_F(ClockedTest, ARefusedClockStopsAndShowsTheDriverText) {
    platform.statuses[{"DaqCfgSampleClock", 1}] = -44;
    Press(PANEL_START);
    EXPECT_EQ(platform.calls.back(), "UiMessageBox(DAQ Error,driver text)");
    EXPECT_EQ(platform.callCounts["DaqStartTask"], 0);
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 0u);
}

// Both groups on every tick, group B's 1000 ms notwithstanding; a tick with nothing new plots nothing,
// and the next read must begin where the last ended. No tick allocates.
TEST_F(ClockedTest, EachTickTakesAllThatArrivedForBothGroups) {
    platform.scansArriving = {{101, {2, 0, 1}}, {102, {1, 0, 0}}};
    StartAndForget();
    FailAllocation(0);
    for (int tick = 0; tick < 3; ++tick) Tick();

    const Calls reads = ClockedRead(101, 2, 1000) + ClockedRead(102, 3, 500);
    const Calls firstPlots = {"UiAppendChartClockedPoints(1,15,[101,101.1,101.2,101.3],4,0,0,4)",
                              "UiAppendChartClockedPoints(1,21,[102,102.1,102.2],3,0,0,4)"};
    const Calls lastPlot = {"UiAppendChartClockedPoints(1,15,[101,101.1],2,0,0,4)"};
    EXPECT_EQ(platform.calls, reads + firstPlots + reads + reads + lastPlot);
    EXPECT_EQ(AllocationsSinceArming(), 0);
    EXPECT_EQ(acquisitionState.groupA.readPosition, 2u);
}

TEST_F(ClockedTest, ALostSampleFailureStopsWithTheDriverText) {
    platform.scansArriving = {{101, {2}}, {102, {1}}};
    StartAndForget();
    platform.statuses[{"DaqReadAnalog", 2}] = DAQ_ERROR_SAMPLES_LOST;
    platform.errorText = "2811 samples per channel were lost after sample 0";
    Tick();
    EXPECT_EQ(platform.calls, ClockedRead(101, 2, 1000) + Calls{"DaqReadAnalog(102,-1,0,1,1500,NULL)"} +
                                  Calls{"DaqGetErrorText(2048)"} + Stop(101, 102) +
                                  Calls{"UiMessageBox(DAQ Error,2811 samples per channel were lost after sample 0)"});
}

// A read the driver places elsewhere than after the last would put samples at the wrong time.
TEST_F(ClockedTest, AReadThatDoesNotFollowOnStopsBeforeAnythingIsPlotted) {
    platform.scansArriving = {{101, {2}}, {102, {1}}};
    platform.positionShift[101] = 5;
    StartAndForget();
    Tick();
    ASSERT_EQ(platform.calls.size(), 2 + Stop(101, 102).size() + 1);
    const Calls beforeTheBox(platform.calls.begin(), platform.calls.end() - 1);
    EXPECT_EQ(beforeTheBox, ClockedRead(101, 2, 1000) + Stop(101, 102));
    EXPECT_NE(platform.calls.back().find("UiMessageBox(DAQ Error,The device-clocked read of task 101 began at sample 5, "
                                         "but 0 samples per channel had been read"),
              std::string::npos);
}

}  // namespace
