// main's start-up and shutdown calls, and its exit status when the run time or the panel cannot come up.
#include <cstdlib>

#include "acquisition_state.h"
#include "sequence_fixture.h"

// Runs the program's main, under the name TovanekMain, against the recording fakes and compares
// its exit status and its complete list of platform calls, in order. Failures are scripted through
// platform.statuses before the call, and the panel handle is read back from acquisitionState
// afterwards.
int TovanekMain(int argc, char *argv[]);

namespace {

// The arguments are arrays, not literals, because argv needs writable strings; the list ends in a
// null pointer as for a real main.
int RunMain() {
    char name[] = "tovanek", argument[] = "anything";
    char *argv[] = {name, argument, nullptr};
    return TovanekMain(2, argv);
}

TEST_F(SequenceTest, MainSetsUpRunsAndDiscards) {
    EXPECT_EQ(RunMain(), 0);
    EXPECT_EQ(platform.calls,
              (Calls{"UiRegisterCallbacks", "UiInit", "UiLoadPanel(:/tovanek/Tovanek.ui,1)", "UiSetAttribute(1,16,550,255)",
                     "UiSetAttribute(1,17,550,65280)", "DaqMakeChannelSelector(1,6,1)", "UiSetAttribute(1,9,550,255)",
                     "UiSetAttribute(1,10,550,65280)", "DaqMakeChannelSelector(1,2,1)", "UiShowPanel(1)",
                     "UiRestorePanelState(1,main)", "UiGetValue(1,34)", "UiRun", "UiSavePanelState(1,main)", "UiDiscardPanel(1)"}));
    EXPECT_EQ(acquisitionState.panelHandle, 1);
}

TEST_F(SequenceTest, ResetSettingsSkipsOnlyTheRestore) {
    // The expected list lacks UiRestorePanelState but still has UiSavePanelState, so the state at
    // exit is saved even after a reset.
    char name[] = "tovanek", reset[] = "--reset-settings";
    char *argv[] = {name, reset, nullptr};
    EXPECT_EQ(TovanekMain(2, argv), 0);
    EXPECT_EQ(platform.calls,
              (Calls{"UiRegisterCallbacks", "UiInit", "UiLoadPanel(:/tovanek/Tovanek.ui,1)", "UiSetAttribute(1,16,550,255)",
                     "UiSetAttribute(1,17,550,65280)", "DaqMakeChannelSelector(1,6,1)", "UiSetAttribute(1,9,550,255)",
                     "UiSetAttribute(1,10,550,65280)", "DaqMakeChannelSelector(1,2,1)", "UiShowPanel(1)", "UiGetValue(1,34)",
                     "UiRun",
                     "UiSavePanelState(1,main)", "UiDiscardPanel(1)"}));
}

TEST_F(SequenceTest, MainReturnsMinusOneWhenTheRunTimeCannotStart) {
    // The fake UiInit turns this negative status into 0, and main must stop there without loading
    // a panel.
    platform.statuses[{"UiInit", 1}] = -1;
    EXPECT_EQ(RunMain(), -1);
    EXPECT_EQ(platform.calls, (Calls{"UiRegisterCallbacks", "UiInit"}));
}

TEST_F(SequenceTest, MainKeepsTheFailedHandleAndReturnsMinusOneWhenThePanelCannotLoad) {
    // The fake hands -6 back in place of a handle; no show, run or discard may follow.
    platform.statuses[{"UiLoadPanel", 1}] = -6;
    EXPECT_EQ(RunMain(), -1);
    EXPECT_EQ(platform.calls, (Calls{"UiRegisterCallbacks", "UiInit", "UiLoadPanel(:/tovanek/Tovanek.ui,1)"}));
    EXPECT_EQ(acquisitionState.panelHandle, -6);
}

}  // namespace
