// Brings up the run time and the main panel, runs the event loop until the window is closed, then
// releases what the acquisitions left behind.
#include <stdlib.h>

#include "acquisition_state.h"
#include "command_line.h"
#include "panel_source.h"
#include "program_callbacks.h"
#include "recording_callbacks.h"
#include "control_catalogue.h"
#include "daq.h"
#include "ui.h"

// The settings remembered between runs are the main panel's.
static const char settingsScope[] = "main";

// Plain ints, the value type of the colour attribute.
constexpr int BLUE = 0x0000FF, GREEN = 0x00FF00;

int main(int argc, char *argv[])
{
    const int commandLineStatus = HandleCommandLine(argc, argv);
    if (commandLineStatus != COMMAND_LINE_START)
        return commandLineStatus;
    UiRegisterCallbacks(callbackTable);
    if (UiInit(0, argv, 0) == 0)
        return -1;
    acquisitionState.panelHandle = UiLoadPanel(0, MainPanelFile(), PANEL);
    if (acquisitionState.panelHandle < 0)
        return -1;

    UiSetAttribute(acquisitionState.panelHandle, PANEL_SWATCH1_A, UI_ATTR_COLOR, BLUE);
    UiSetAttribute(acquisitionState.panelHandle, PANEL_SWATCH2_A, UI_ATTR_COLOR, GREEN);
    DaqMakeChannelSelector(acquisitionState.panelHandle, PANEL_CHANNEL_A, 1);
    UiSetAttribute(acquisitionState.panelHandle, PANEL_SWATCH1_B, UI_ATTR_COLOR, BLUE);
    UiSetAttribute(acquisitionState.panelHandle, PANEL_SWATCH2_B, UI_ATTR_COLOR, GREEN);
    DaqMakeChannelSelector(acquisitionState.panelHandle, PANEL_CHANNEL_B, 1);
    UiShowPanel(acquisitionState.panelHandle);
    if (!CommandLineResetsSettings())
        UiRestorePanelState(acquisitionState.panelHandle, settingsScope);
    RecallRecordingFolder(acquisitionState.panelHandle);

    UiRun();

    UiSavePanelState(acquisitionState.panelHandle, settingsScope);
    UiDiscardPanel(acquisitionState.panelHandle);
    if (acquisitionState.groupA.sampleBuffer)
        free(acquisitionState.groupA.sampleBuffer);
    if (acquisitionState.groupB.sampleBuffer)
        free(acquisitionState.groupB.sampleBuffer);
    return 0;
}
