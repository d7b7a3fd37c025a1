// Stop's fixed order of six calls, when it does nothing, and the close path stopping before the loop ends.
#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "control_catalogue.h"
#include "panel_callback.h"
#include "sequence_fixture.h"
#include "ui.h"

namespace {

// The handles return to zero, which makes a further Stop do nothing. The buffers outlive the tasks
// until the next Start replaces them.
TEST_F(SequenceTest, StopReleasesBothTasksInOrderAndKeepsTheBuffers) {
    Press(PANEL_START);
    // Drops Start's calls, so that the comparison below sees Stop's alone.
    platform.calls.clear();
    Press(PANEL_STOP);
    EXPECT_EQ(platform.calls, Stop(101, 102));
    EXPECT_EQ(acquisitionState.groupA.taskHandle, 0u);
    EXPECT_EQ(acquisitionState.groupB.taskHandle, 0u);
    EXPECT_NE(acquisitionState.groupA.sampleBuffer, nullptr);
    EXPECT_NE(acquisitionState.groupB.sampleBuffer, nullptr);
}

TEST_F(SequenceTest, StopDoesNothingWithoutTasksOrForOtherEvents) {
    Press(PANEL_STOP);
    EXPECT_TRUE(platform.calls.empty());
    Press(PANEL_START);
    platform.calls.clear();
    for (int event : {0, 2, UI_EVENT_CLOSE, UI_EVENT_TIMER_TICK})
        StopCallback(1, PANEL_STOP, event, nullptr, 0, 0);
    EXPECT_TRUE(platform.calls.empty());
    Press(PANEL_STOP);
    // The second press finds both handles already zero, so just one stop sequence is expected for
    // the two.
    Press(PANEL_STOP);
    EXPECT_EQ(platform.calls, Stop(101, 102));
}

// The tasks must be released before UiQuit ends the loop, so the order matters as much as the
// calls.
TEST_F(SequenceTest, CloseRequestStopsBeforeQuitting) {
    Press(PANEL_START);
    platform.calls.clear();
    PanelCallback(1, UI_EVENT_CLOSE, nullptr, 0, 0);
    EXPECT_EQ(platform.calls, Stop(101, 102) + Calls{"UiQuit(0)"});
}

// With no task in the state, closing takes the same path but makes no driver or timer call.
TEST_F(SequenceTest, CloseBeforeAnyStartOnlyQuits) {
    PanelCallback(1, UI_EVENT_CLOSE, nullptr, 0, 0);
    EXPECT_EQ(platform.calls, Calls{"UiQuit(0)"});
}

TEST_F(SequenceTest, PanelCallbackIgnoresOtherEvents) {
    for (int event : {0, UI_EVENT_COMMIT, UI_EVENT_TIMER_TICK}) PanelCallback(1, event, nullptr, 0, 0);
    EXPECT_TRUE(platform.calls.empty());
}

}  // namespace
