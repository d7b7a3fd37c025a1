// Start's platform calls in order: the complete sequence, each failing driver call, a memory shortage.
#include <algorithm>

#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "control_catalogue.h"
#include "sequence_fixture.h"
#include "ui.h"

namespace {

TEST_F(SequenceTest, CompleteStartMakesEveryCallInOrder) {
    Press(PANEL_START);
    EXPECT_EQ(platform.calls, CompleteStart());
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 101u);
    EXPECT_EQ(acquisitionState.groupB.taskHandle, 102u);
    EXPECT_EQ(acquisitionState.groupA.channelCount, 2u);
    EXPECT_EQ(acquisitionState.groupB.channelCount, 3u);
    EXPECT_NE(acquisitionState.groupA.sampleBuffer, nullptr);
    EXPECT_NE(acquisitionState.groupB.sampleBuffer, nullptr);
}

TEST_F(SequenceTest, WarningsFromEveryCheckedCallPassSilently) {
    for (const char *operation : {"DaqCreateTask", "DaqAddVoltageChannels", "DaqGetTaskAttribute"})
        for (int nth : {1, 2}) platform.statuses[{operation, nth}] = 200;
    Press(PANEL_START);
    EXPECT_EQ(platform.calls, CompleteStart());
}

TEST_F(SequenceTest, EventsOtherThanCommitDoNothing) {
    for (int event : {0, 2, UI_EVENT_CLOSE, UI_EVENT_TIMER_TICK})
        StartCallback(1, PANEL_START, event, nullptr, 0, 0);
    EXPECT_TRUE(platform.calls.empty());
}

struct FailingStep {
    const char *operation;
    int nth;
    size_t driverCallsMade;  // of the six checked calls, up to and including the failing one
    unsigned taskA, taskB;   // what the failure exit's stop finds in the state
    friend void PrintTo(const FailingStep &step, std::ostream *out) { *out << step.operation << " #" << step.nth; }
};

class StartFailure : public SequenceTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(StartFailure, StopsThenShowsTheDriverText) {
    const FailingStep &step = GetParam();
    platform.statuses[{step.operation, step.nth}] = -11;
    Press(PANEL_START);

    Calls creates = CreateBothGroups();
    creates.resize(step.driverCallsMade);
    EXPECT_EQ(platform.calls, SettingsAndTimeAxes() + creates + FailureReport(step.taskA, step.taskB));
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 0u);
    EXPECT_EQ(acquisitionState.groupB.taskHandle, 0u);
    EXPECT_EQ(acquisitionState.groupA.sampleBuffer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(EachCheckedCall, StartFailure,
                         ::testing::Values(FailingStep{"DaqCreateTask", 1, 1, 0, 0},
                                           FailingStep{"DaqAddVoltageChannels", 1, 2, 101, 0},
                                           FailingStep{"DaqGetTaskAttribute", 1, 3, 101, 0},
                                           FailingStep{"DaqCreateTask", 2, 4, 101, 0},
                                           FailingStep{"DaqAddVoltageChannels", 2, 5, 101, 102},
                                           FailingStep{"DaqGetTaskAttribute", 2, 6, 101, 102}));

class MemoryShortage : public SequenceTest, public ::testing::WithParamInterface<int> {};

TEST_P(MemoryShortage, ShowsOnlyNotEnoughMemoryAndLeavesTasksConfigured) {
    FailAllocation(GetParam());
    Press(PANEL_START);
    EXPECT_EQ(platform.calls, SettingsAndTimeAxes() + CreateBothGroups() + TimerIntervalAndCharts() +
                                  Calls{"UiMessageBox(Error,Not enough memory)"});
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 101u);
    EXPECT_EQ(acquisitionState.groupB.taskHandle, 102u);
    EXPECT_EQ(acquisitionState.groupA.sampleBuffer == nullptr, GetParam() == 1);
    EXPECT_EQ(acquisitionState.groupB.sampleBuffer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(GroupAThenGroupB, MemoryShortage, ::testing::Values(1, 2));

TEST_F(SequenceTest, RangeNotAboveMinimumLeavesTheYAxisAlone) {
    platform.doubles[PANEL_MAX_A] = -10;
    platform.doubles[PANEL_MIN_B] = 0.0 / 0.0;
    Press(PANEL_START);
    for (const std::string &call : platform.calls) EXPECT_EQ(call.find("UiSetAxisRange"), std::string::npos) << call;
}

TEST_F(SequenceTest, SecondStartAfterStopReplacesBuffersAndTraceCounts) {
    Press(PANEL_START);
    Press(PANEL_STOP);
    platform.channelCounts[3] = 3;
    platform.calls.clear();
    Press(PANEL_START);
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 103u);
    EXPECT_EQ(acquisitionState.groupA.channelCount, 3u);
    EXPECT_NE(std::find(platform.calls.begin(), platform.calls.end(), "UiSetAttribute(1,15,1170,3)"),
              platform.calls.end());
    acquisitionState.groupA.sampleBuffer[2] = 1.0;  // three elements now, or the sanitizers object
}

}  // namespace
