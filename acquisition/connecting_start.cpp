// A Start that names a remote machine still connecting waits for it on a timer of its own, so that
// neither the window nor a tick ever waits on the network. Adding channels of such a machine would
// block until it answers; asking whether it still connects never does.
//
// Invariant: the connection poll runs exactly while acquisitionState.deferredStart.waiting is true.
#include "connecting_start.h"

#include <stdio.h>
#include <string.h>

#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "control_catalogue.h"
#include "daq.h"
#include "ui.h"

/* Writes the machines still connecting that either list names into names, each once; their number. */
static int32_t ConnectingMachines(const char *channelsA, const char *channelsB, char *names, size_t size)
{
    char both[2 * CHANNEL_TEXT_SIZE + 2];
    snprintf(both, sizeof both, "%s, %s", channelsA, channelsB);
    int32_t count = DaqGetConnectingMachines(both, names, (uint32_t)size);
    return count > 0 ? count : 0;
}

static void StopWaiting(int panel)
{
    acquisitionState.deferredStart.waiting = false;
    UiSetAttribute(panel, PANEL_CONNECT_POLL, UI_ATTR_ENABLED, 0);
    UiSetCtrlText(panel, PANEL_CONNECT_STATUS, "");
}

bool DeferStartWhileConnecting(int panel, const GroupSettings *settingsA, const GroupSettings *settingsB)
{
    char names[UI_TEXT_VALUE_SIZE] = {0};
    if (ConnectingMachines(settingsA->channels, settingsB->channels, names, sizeof names) == 0) {
        CancelDeferredStart(panel);
        return false;
    }
    DeferredStart *deferred = &acquisitionState.deferredStart;
    memcpy(deferred->channelsA, settingsA->channels, sizeof deferred->channelsA);
    memcpy(deferred->channelsB, settingsB->channels, sizeof deferred->channelsB);
    char status[sizeof names + 32];
    snprintf(status, sizeof status, "connecting to %s\xE2\x80\xA6", names);
    UiSetCtrlText(panel, PANEL_CONNECT_STATUS, status);
    if (!deferred->waiting)
        UiSetAttribute(panel, PANEL_CONNECT_POLL, UI_ATTR_ENABLED, 1);
    deferred->waiting = true;
    return true;
}

void CancelDeferredStart(int panel)
{
    if (acquisitionState.deferredStart.waiting)
        StopWaiting(panel);
}

int ConnectPollCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control;
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    DeferredStart *deferred = &acquisitionState.deferredStart;
    if (event != UI_EVENT_TIMER_TICK || !deferred->waiting)
        return 0;
    char names[UI_TEXT_VALUE_SIZE] = {0};
    if (ConnectingMachines(deferred->channelsA, deferred->channelsB, names, sizeof names) > 0)
        return 0;
    StopWaiting(panel);
    return StartCallback(panel, PANEL_START, UI_EVENT_COMMIT, NULL, 0, 0);
}
