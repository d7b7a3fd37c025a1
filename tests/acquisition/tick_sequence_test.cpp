// A tick's platform calls: both reads before either plot; a failing read stops and reports once.
#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "control_catalogue.h"
#include "sequence_fixture.h"
#include "ui.h"

namespace {

// The last number is the group's channel count, which Start read back from the driver.
const Calls kReads = {"DaqReadAnalog(101,1,10,1,2,NULL)", "DaqReadAnalog(102,1,10,1,3,NULL)"};
// The fake's samples begin at the task's handle and rise by 0.1 a channel, so data plotted on the
// wrong chart would show.
const Calls kPlots = {"UiAppendChartPoints(1,15,[101,101.1],2,0,0,4)",
                      "UiAppendChartPoints(1,21,[102,102.1,102.2],3,0,0,4)"};

class TickTest : public SequenceTest {
protected:
    // The base set-up must come first, because it fills in the panel values and channel counts
    // that Start reads. Clearing the calls leaves each case only its tick's.
    void SetUp() override {
        SequenceTest::SetUp();
        Press(PANEL_START);
        platform.calls.clear();
    }
};

TEST_F(TickTest, ReadsBothGroupsThenPlotsEachOnItsChart) {
    Tick();
    EXPECT_EQ(platform.calls, kReads + kPlots);
}

TEST_F(TickTest, AllocatesNothing) {
    // Arms nothing but restarts the count, so the buffers allocated by Start are left out of it.
    FailAllocation(0);
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_EQ(AllocationsSinceArming(), 0);
}

TEST_F(TickTest, FailingReadOfGroupAReadsNothingElseAndPlotsNothing) {
    platform.statuses[{"DaqReadAnalog", 1}] = -33;
    Tick();
    EXPECT_EQ(platform.calls, Calls{kReads[0]} + FailureReport(101, 102));
}

// Group A's read has succeeded by then, yet its samples are not plotted either: plotting waits for
// both reads.
TEST_F(TickTest, FailingReadOfGroupBPlotsNeitherGroup) {
    platform.statuses[{"DaqReadAnalog", 2}] = -34;
    Tick();
    EXPECT_EQ(platform.calls, kReads + FailureReport(101, 102));
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 0u);
}

TEST_F(TickTest, ReadWarningsArePlottedLikeSuccess) {
    platform.statuses[{"DaqReadAnalog", 1}] = 5;
    Tick();
    EXPECT_EQ(platform.calls, kReads + kPlots);
}

TEST_F(TickTest, EventsOtherThanTimerTickDoNothing) {
    for (int event : {0, UI_EVENT_COMMIT, UI_EVENT_CLOSE})
        TimerCallback(1, PANEL_TIMER, event, nullptr, 0, 0);
    EXPECT_TRUE(platform.calls.empty());
}

}  // namespace

namespace {

// Group A at 10 ms, group B at 30 ms: B is read on the first tick and on every third after it, and a
// new Start begins the count again.
TEST_F(SequenceTest, GroupBIsReadOnlyWhenItsIntervalHasComeRound) {
    platform.unsignedValues[PANEL_INTERVAL_B] = 30;
    Press(PANEL_START);
    std::vector<bool> groupBRead;
    auto tickAndNote = [&] {
        platform.calls.clear();
        Tick();
        // Two reads and two plots make four calls; a tick for group A alone makes two.
        groupBRead.push_back(platform.calls.size() == 4);
        if (!groupBRead.back()) {
            // The extra parentheses keep the commas inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(platform.calls, (Calls{kReads[0], kPlots[0]}));
        }
    };
    for (int i = 0; i < 7; ++i) tickAndNote();
    EXPECT_EQ(groupBRead, (std::vector<bool>{true, false, false, true, false, false, true}));

    Press(PANEL_STOP);
    // The second Start creates tasks 3 and 4, whose default counts of 3 and 1 would not suit this
    // case.
    platform.channelCounts = {{3, 2}, {4, 3}};
    Press(PANEL_START);
    groupBRead.clear();
    tickAndNote();
    // The seventh tick read group B, so a count carried over from the first run would skip it
    // here.
    EXPECT_EQ(groupBRead, std::vector<bool>{true});
}

}  // namespace
