// Ends an acquisition: timer off first, so that no read follows; then both tasks stopped and released.
// A Start still waiting for a machine to connect is forgotten too.
#include <stddef.h>

#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "connecting_start.h"
#include "control_catalogue.h"
#include "daq.h"
#include "recording_hooks.h"
#include "ui.h"

static void ReleaseTasks(int panel)
{
    UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_ENABLED, 0);
    DaqStopTask(acquisitionState.groupA.taskHandle);
    DaqClearTask(acquisitionState.groupA.taskHandle);
    DaqStopTask(acquisitionState.groupB.taskHandle);
    DaqClearTask(acquisitionState.groupB.taskHandle);
    UiSetAttribute(panel, PANEL_START, UI_ATTR_DIMMED, 0);
    acquisitionState.groupA.taskHandle = 0;
    acquisitionState.groupB.taskHandle = 0;
    EndRecording("stopped");
}

int StopCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control;
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != UI_EVENT_COMMIT)
        return 0;
    if (acquisitionState.groupA.taskHandle != 0)
        ReleaseTasks(panel);
    CancelDeferredStart(panel);
    return 0;
}
