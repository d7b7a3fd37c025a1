// Turns the operator's settings into a running acquisition. The timer is enabled last, so that the
// first tick always finds both tasks, both counts and both buffers in place.
#include <stdlib.h>

#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "chart_setup.h"
#include "control_catalogue.h"
#include "daq.h"
#include "failure_exit.h"
#include "recording_hooks.h"
#include "ui.h"

static int32_t CreateGroupTask(ChannelGroup *group, const GroupSettings *settings)
{
    int32_t status = DaqCreateTask("", &group->taskHandle);
    if (status < 0)
        return status;
    status = DaqAddVoltageChannels(group->taskHandle, settings->channels, "", DAQ_VAL_CFG_DEFAULT, settings->minimum,
                                   settings->maximum, DAQ_VAL_VOLTS, NULL);
    if (status < 0)
        return status;
    return DaqGetTaskAttribute(group->taskHandle, DAQ_ATTR_NUM_CHANNELS, &group->channelCount);
}

/* Replaces the group's buffer by one scan's worth; false when memory is exhausted. */
static bool AllocateSampleBuffer(ChannelGroup *group)
{
    free(group->sampleBuffer);
    size_t elements = group->channelCount > 0 ? group->channelCount : 1;
    group->sampleBuffer = (double *)malloc(elements * sizeof(double));
    return group->sampleBuffer != NULL;
}

/* Tells the operator itself when memory runs out: that is no driver failure, so no failure exit. */
static bool AllocateSampleBuffersOrReport(void)
{
    if (AllocateSampleBuffer(&acquisitionState.groupA) && AllocateSampleBuffer(&acquisitionState.groupB))
        return true;
    UiMessageBox("Error", "Not enough memory");
    return false;
}

/* Returns the status of the last checked driver call; negative stops the sequence there. */
static int32_t StartAcquisition(int panel, int control)
{
    GroupSettings settingsA = ReadGroupSettings(panel, &groupAControls);
    SetChartTimeAxis(panel, PANEL_CHART_A, settingsA.intervalMs);
    GroupSettings settingsB = ReadGroupSettings(panel, &groupBControls);
    SetChartTimeAxis(panel, PANEL_CHART_B, settingsB.intervalMs);

    /* A Start after one that ran out of memory would otherwise leak the tasks it replaces. */
    StopCallback(panel, control, UI_EVENT_COMMIT, NULL, 0, 0);

    int32_t status = CreateGroupTask(&acquisitionState.groupA, &settingsA);
    if (status < 0)
        return status;
    status = CreateGroupTask(&acquisitionState.groupB, &settingsB);
    if (status < 0)
        return status;

    UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_INTERVAL, IntervalSeconds(settingsA.intervalMs));
    SetChartTraceCount(panel, PANEL_CHART_A, acquisitionState.groupA.channelCount);
    SetChartTraceCount(panel, PANEL_CHART_B, acquisitionState.groupB.channelCount);
    SetChartRange(panel, PANEL_CHART_A, settingsA.minimum, settingsA.maximum);
    SetChartRange(panel, PANEL_CHART_B, settingsB.minimum, settingsB.maximum);
    if (!AllocateSampleBuffersOrReport())
        return status;

    DaqStartTask(acquisitionState.groupA.taskHandle);
    UiSetAttribute(panel, PANEL_START, UI_ATTR_DIMMED, 1);
    UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_ENABLED, 1);
    RecordAcquisitionStart(&settingsA, &settingsB);
    return status;
}

int StartCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    int32_t callStatus = 0;
    char errBuff[ERR_BUFF_SIZE] = {0};
    if (event == UI_EVENT_COMMIT)
        callStatus = StartAcquisition(panel, control);
    FailureExit(panel, control, callStatus, errBuff);
    return 0;
}
