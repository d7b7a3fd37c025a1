// Closing the window stops any acquisition before the event loop ends, so main never finds a live task.
#include "panel_callback.h"

#include <stddef.h>

#include "acquisition_callbacks.h"
#include "control_catalogue.h"
#include "recording_hooks.h"
#include "ui.h"

int PanelCallback(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event == UI_EVENT_CLOSE) {
        if (acquisitionState.recording.active)
            EndRecording(UiTerminationRequested() ? "signal" : "closed");
        StopCallback(panel, PANEL_STOP, UI_EVENT_COMMIT, NULL, 0, 0);
        UiQuit(0);
    }
    return 0;
}
