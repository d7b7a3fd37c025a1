// The text is fetched before the stop, so that the message shows the failed call and never one of the
// stop's own calls; the stop comes before the box, so that no tick arrives while the box is open.
#include "failure_exit.h"

#include <stddef.h>

#include "acquisition_callbacks.h"
#include "daq.h"
#include "recording_hooks.h"
#include "ui.h"

void FailureExit(int panel, int control, int32_t callStatus, char errBuff[ERR_BUFF_SIZE])
{
    if (callStatus >= 0)
        return;
    DaqGetErrorText(errBuff, ERR_BUFF_SIZE);
    errBuff[ERR_BUFF_SIZE - 1] = '\0';
    EndRecording(errBuff);
    StopCallback(panel, control, UI_EVENT_COMMIT, NULL, 0, 0);
    UiMessageBox("DAQ Error", errBuff);
}
