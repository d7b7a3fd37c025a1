// Start's platform calls in order: the complete sequence, each failing driver call, a memory shortage.
#include <algorithm>

#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "control_catalogue.h"
#include "sequence_fixture.h"
#include "ui.h"

namespace {

// Besides the calls, this checks what later ticks depend on: the handles, the channel counts read
// back from the driver and one buffer for each group.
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
    // Positive statuses are warnings. Scripting the first and second call of each operation covers
    // both groups, and the sequence must be the same as without them.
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

// One row for each checked driver call of Start. The handles are those already stored when that
// call fails, which decides what the stop has to release.
struct FailingStep {
    const char *operation;
    int nth;
    size_t driverCallsMade;  // of the six checked calls, up to and including the failing one
    unsigned taskA, taskB;   // what the failure exit's stop finds in the state
    // GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in
    // place of its raw bytes.
    friend void PrintTo(const FailingStep &step, std::ostream *out) { *out << step.operation << " #" << step.nth; }
};

class StartFailure : public SequenceTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(StartFailure, StopsThenShowsTheDriverText) {
    const FailingStep &step = GetParam();
    platform.statuses[{step.operation, step.nth}] = -11;
    Press(PANEL_START);

    Calls creates = CreateBothGroups();
    // Keeps the calls up to the failing one. For the second DaqAddVoltageChannels that is five of
    // six, which drops only group B's DaqGetTaskAttribute.
    creates.resize(step.driverCallsMade);
    EXPECT_EQ(platform.calls, SettingsAndTimeAxes() + creates + FailureReport(step.taskA, step.taskB));
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 0u);
    EXPECT_EQ(acquisitionState.groupB.taskHandle, 0u);
    // Buffers are allocated after both tasks are configured, so none of these failures can leave
    // one behind.
    EXPECT_EQ(acquisitionState.groupA.sampleBuffer, nullptr);
}

// A failed DaqCreateTask stores no handle: the first leaves nothing to stop, the second leaves 101
// and 0. From the next call on, the new task's handle is in the state and must be cleared too.
INSTANTIATE_TEST_SUITE_P(EachCheckedCall, StartFailure,
                         ::testing::Values(FailingStep{"DaqCreateTask", 1, 1, 0, 0},
                                           FailingStep{"DaqAddVoltageChannels", 1, 2, 101, 0},
                                           FailingStep{"DaqGetTaskAttribute", 1, 3, 101, 0},
                                           FailingStep{"DaqCreateTask", 2, 4, 101, 0},
                                           FailingStep{"DaqAddVoltageChannels", 2, 5, 101, 102},
                                           FailingStep{"DaqGetTaskAttribute", 2, 6, 101, 102}));

// The parameter says which allocation fails: 1 is group A's buffer, 2 is group B's.
class MemoryShortage : public SequenceTest, public ::testing::WithParamInterface<int> {};

TEST_P(MemoryShortage, ShowsOnlyNotEnoughMemoryAndLeavesTasksConfigured) {
    FailAllocation(GetParam());
    Press(PANEL_START);
    // Unlike a driver failure, this path asks for no error text and makes no stop calls, so both
    // handles stay in the state and a later Stop can still release them.
    EXPECT_EQ(platform.calls, SettingsAndTimeAxes() + CreateBothGroups() + TimerIntervalAndCharts() +
                                  Calls{"UiMessageBox(Error,Not enough memory)"});
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 101u);
    EXPECT_EQ(acquisitionState.groupB.taskHandle, 102u);
    // With 1, group A's buffer is the one refused; with 2, it was already allocated and stays.
    // Group B has none either way.
    EXPECT_EQ(acquisitionState.groupA.sampleBuffer == nullptr, GetParam() == 1);
    EXPECT_EQ(acquisitionState.groupB.sampleBuffer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(GroupAThenGroupB, MemoryShortage, ::testing::Values(1, 2));

TEST_F(SequenceTest, RangeNotAboveMinimumLeavesTheYAxisAlone) {
    // Group A's maximum equals its minimum, an empty range. Group B's minimum is NaN, for which
    // every ordered comparison is false, so a test written as "maximum <= minimum" would let it
    // through.
    platform.doubles[PANEL_MAX_A] = -10;
    platform.doubles[PANEL_MIN_B] = 0.0 / 0.0;
    Press(PANEL_START);
    for (const std::string &call : platform.calls) EXPECT_EQ(call.find("UiSetAxisRange"), std::string::npos) << call;
}

TEST_F(SequenceTest, SecondStartAfterStopReplacesBuffersAndTraceCounts) {
    Press(PANEL_START);
    Press(PANEL_STOP);
    // The third task created is group A's in the second Start, so its count goes from 2 to 3 and
    // the old two-element buffer would be too small.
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

namespace {

// The gain and precision are kept as text because they are compared with the recorded call
// strings.
struct Pace {
    uint32_t intervalA, intervalB;
    const char *chartBGain, *chartBPrecision, *note;
    friend void PrintTo(const Pace &pace, std::ostream *out) { *out << pace.intervalA << "/" << pace.intervalB; }
};

class GroupBPace : public SequenceTest, public ::testing::WithParamInterface<Pace> {};

// Chart B is scaled by the period group B is actually read at, a whole number of group A's intervals,
// and the panel says so wherever that differs from the interval typed.
TEST_P(GroupBPace, ScalesChartBByThePeriodUsedAndNotesADifference) {
    const Pace &pace = GetParam();
    platform.unsignedValues = {{PANEL_INTERVAL_A, pace.intervalA}, {PANEL_INTERVAL_B, pace.intervalB}};
    Press(PANEL_START);
    const Calls &calls = platform.calls;
    // Stops the case here if Start gave up early, since the lines below index up to entry 11.
    ASSERT_GE(calls.size(), 12u);
    EXPECT_EQ(calls[10], std::string("UiSetAttribute(1,21,1124,") + pace.chartBGain + ")");
    EXPECT_EQ(calls[11], std::string("UiSetAttribute(1,21,1091,") + pace.chartBPrecision + ")");
    EXPECT_EQ(calls.back(), "UiSetCtrlText(1,26," + std::string(pace.note) + ")");
}

// The ratio of the intervals is rounded to the nearest whole number, halves upwards, and is at
// least 1: 25/10 = 2.5 gives 3 ticks or 30 ms, 80/7 = 11.4 gives 11 or 77 ms, 40/100 gives 1 or
// 100 ms. The last pair gives 4294967296 ms, one more than 32 bits hold. The precisions equal
// -log10 of the gain cut towards zero: 0.03 gives 1.52, so 1; 0.22 gives 0.66, so 0.
INSTANTIATE_TEST_SUITE_P(
    IntervalPairs, GroupBPace,
    ::testing::Values(Pace{10, 10, "0.01", "2", ""}, Pace{10, 1000, "1", "0", ""}, Pace{1, 21, "0.021", "1", ""},
                      Pace{10, 25, "0.03", "1", "read every 3rd tick of group A: 30 ms"},
                      Pace{100, 40, "0.1", "1", "read on every tick of group A: 100 ms"},
                      Pace{7, 80, "0.077", "1", "read every 11th tick of group A: 77 ms"},
                      Pace{10, 215, "0.22", "0", "read every 22nd tick of group A: 220 ms"},
                      Pace{2, 4294967295u, "4.29497e+06", "-6", "read every 2147483648th tick of group A: 4294967296 ms"}));

struct RefusedChart {
    int nthAttribute;  // the trace count's place among Start's UiSetAttribute calls
    Calls traceCounts;
    const char *message;
};

class RefusedTraceCount : public SequenceTest, public ::testing::WithParamInterface<RefusedChart> {};

// The message is the program's own, so no driver text is fetched. Both tasks exist by then and are
// stopped and cleared before the box appears; no buffer has been allocated yet.
TEST_P(RefusedTraceCount, RefusesTheStartWithOneBoxBeforeAnythingIsAcquired) {
    platform.statuses[{"UiSetAttribute", GetParam().nthAttribute}] = UI_ERR_BAD_VALUE;
    Press(PANEL_START);
    EXPECT_EQ(platform.calls, SettingsAndTimeAxes() + CreateBothGroups() + Calls{"UiSetAttribute(1,20,1270,0.01)"} +
                                  GetParam().traceCounts + Stop(101, 102) +
                                  Calls{std::string("UiMessageBox(DAQ Error,") + GetParam().message + ")"});
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 0u);
    EXPECT_EQ(acquisitionState.groupA.sampleBuffer, nullptr);
}

// Start sets four attributes for the time axes and a fifth for the timer interval, so the trace
// counts are the sixth and seventh. When group B is refused, group A's count has already been set.
INSTANTIATE_TEST_SUITE_P(
    GroupAThenGroupB, RefusedTraceCount,
    ::testing::Values(
        RefusedChart{6, {"UiSetAttribute(1,15,1170,2)"},
                     "Group A has 2 channels, more than its chart can show as traces. Choose fewer channels."},
        RefusedChart{7, {"UiSetAttribute(1,15,1170,2)", "UiSetAttribute(1,21,1170,3)"},
                     "Group B has 3 channels, more than its chart can show as traces. Choose fewer channels."}));

// The failing call is group A's size query, so neither its second query nor its
// UiSetChartTraceNames follows. Group B's legend is still set, and no box or stop appears.
TEST_F(SequenceTest, MissingChannelNamesLeaveTheLegendNumberedAndTheRunGoing) {
    platform.statuses[{"DaqGetTaskChannelNames", 1}] = -200;
    Press(PANEL_START);
    Calls expected = SettingsAndTimeAxes() + CreateBothGroups() + TimerIntervalAndCharts() + StartTaskAndTimer() +
                     Calls{"DaqGetTaskChannelNames(101,0)"} + TraceNames(102, PANEL_CHART_B, 3) +
                     Calls{"UiSetCtrlText(1,26,)"};
    EXPECT_EQ(platform.calls, expected);
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 101u);
}

}  // namespace
