// Turns the operator's settings into a running acquisition. The timer is enabled last, so that the
// first tick always finds both tasks, both counts and both buffers in place.
#include <stdio.h>
#include <stdlib.h>

#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "chart_setup.h"
#include "clocked_group.h"
#include "connecting_start.h"
#include "control_catalogue.h"
#include "daq.h"
#include "failure_exit.h"
#include "recording_hooks.h"
#include "group_b_pace.h"
#include "trace_names.h"
#include "ui.h"

/* A clocked group's clock goes between its channels and the start of its task: the only place it can. */
static int32_t CreateGroupTask(ChannelGroup *group, const GroupSettings *settings)
{
    group->sampleRate = 0;
    group->readPosition = 0;
    group->scansHeld = 0;
    int32_t status = DaqCreateTask("", &group->taskHandle);
    if (status < 0)
        return status;
    status = DaqAddVoltageChannels(group->taskHandle, settings->channels, "", DAQ_VAL_CFG_DEFAULT, settings->minimum,
                                   settings->maximum, DAQ_VAL_VOLTS, NULL);
    if (status < 0)
        return status;
    status = DaqGetTaskAttribute(group->taskHandle, DAQ_ATTR_NUM_CHANNELS, &group->channelCount);
    if (status < 0 || !IsClockedRate(settings->sampleRate))
        return status;
    return ConfigureSampleClock(group, settings->sampleRate);
}

/* The clocked group's chart counts sample periods, at the rate the device really keeps. */
static int32_t CreateGroupAndAxis(int panel, int chart, ChannelGroup *group, const GroupSettings *settings)
{
    int32_t status = CreateGroupTask(group, settings);
    if (status >= 0 && IsClockedRate(group->sampleRate))
        SetClockedTimeAxis(panel, chart, group->sampleRate);
    return status;
}

/* Replaces the group's buffer by one that takes its largest read: one scan unless clocked; false when
 * memory is exhausted. */
static bool AllocateSampleBuffer(ChannelGroup *group, uint32_t tickMs)
{
    free(group->sampleBuffer);
    group->scansPerRead = ScansPerRead(group, tickMs);
    size_t elements = (size_t)(group->channelCount > 0 ? group->channelCount : 1) * group->scansPerRead;
    group->sampleBuffer = (double *)malloc(elements * sizeof(double));
    return group->sampleBuffer != NULL;
}

/* Tells the operator itself when memory runs out: that is no driver failure, so no failure exit. */
static bool AllocateSampleBuffersOrReport(uint32_t tickMs)
{
    if (AllocateSampleBuffer(&acquisitionState.groupA, tickMs) && AllocateSampleBuffer(&acquisitionState.groupB, tickMs))
        return true;
    UiMessageBox("Error", "Not enough memory");
    return false;
}

/* A chart that refuses the group's trace count would deal every channel into too few traces, so the
 * Start is refused before anything is acquired: tasks released, Idle, one box. */
static bool SetTraceCountOrRefuse(int panel, int control, int chart, const char *groupName, uint32_t count)
{
    if (SetChartTraceCount(panel, chart, count) >= 0)
        return true;
    char message[ERR_BUFF_SIZE];
    snprintf(message, sizeof message,
             "Group %s has %u channels, more than its chart can show as traces. Choose fewer channels.", groupName,
             (unsigned)count);
    StopCallback(panel, control, UI_EVENT_COMMIT, NULL, 0, 0);
    UiMessageBox("DAQ Error", message);
    return false;
}

static bool SetTraceCountsOrRefuse(int panel, int control)
{
    return SetTraceCountOrRefuse(panel, control, PANEL_CHART_A, "A", acquisitionState.groupA.channelCount) &&
           SetTraceCountOrRefuse(panel, control, PANEL_CHART_B, "B", acquisitionState.groupB.channelCount);
}

/* A timer-paced group B starts at its first read; a clocked one counts its samples' times from here,
 * with group A's, rather than a tick later. Its status is examined no more than group A's. */
static void StartClockedGroupB(void)
{
    if (IsClockedRate(acquisitionState.groupB.sampleRate))
        DaqStartTask(acquisitionState.groupB.taskHandle);
}

/* Follows a complete Start: the legends and the note on group B's pace, which for a clocked group B
 * is the rate its device really keeps, as its interval plays no part. */
static void LabelRun(int panel, const GroupSettings *settingsA, const GroupSettings *settingsB)
{
    SetChartTraceNamesFromTask(panel, PANEL_CHART_A, acquisitionState.groupA.taskHandle);
    SetChartTraceNamesFromTask(panel, PANEL_CHART_B, acquisitionState.groupB.taskHandle);
    char note[PACE_NOTE_SIZE];
    if (IsClockedRate(acquisitionState.groupB.sampleRate))
        DescribeClockedPace(acquisitionState.groupB.sampleRate, note, sizeof note);
    else
        DescribeGroupBPace(settingsA->intervalMs, settingsB->intervalMs, note);
    UiSetCtrlText(panel, PANEL_PACE_NOTE_B, note);
}

/* Returns the status of the last checked driver call; negative stops the sequence there. */
static int32_t StartAcquisition(int panel, int control)
{
    GroupSettings settingsA = ReadGroupSettings(panel, &groupAControls);
    SetChartTimeAxis(panel, PANEL_CHART_A, settingsA.intervalMs);
    GroupSettings settingsB = ReadGroupSettings(panel, &groupBControls);
    uint64_t groupBTicksPerRead = GroupBTicksPerRead(settingsA.intervalMs, settingsB.intervalMs);
    SetChartTimeAxis(panel, PANEL_CHART_B, groupBTicksPerRead * settingsA.intervalMs);
    if (DeferStartWhileConnecting(panel, &settingsA, &settingsB))
        return 0;

    /* A Start after one that ran out of memory would otherwise leak the tasks it replaces. */
    StopCallback(panel, control, UI_EVENT_COMMIT, NULL, 0, 0);

    int32_t status = CreateGroupAndAxis(panel, PANEL_CHART_A, &acquisitionState.groupA, &settingsA);
    if (status < 0)
        return status;
    status = CreateGroupAndAxis(panel, PANEL_CHART_B, &acquisitionState.groupB, &settingsB);
    if (status < 0)
        return status;

    UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_INTERVAL, IntervalSeconds(settingsA.intervalMs));
    if (!SetTraceCountsOrRefuse(panel, control))
        return status;
    SetChartRange(panel, PANEL_CHART_A, settingsA.minimum, settingsA.maximum);
    SetChartRange(panel, PANEL_CHART_B, settingsB.minimum, settingsB.maximum);
    if (!AllocateSampleBuffersOrReport(settingsA.intervalMs))
        return status;

    acquisitionState.groupBTicksPerRead = groupBTicksPerRead;
    acquisitionState.ticksUntilGroupBRead = 0;
    DaqStartTask(acquisitionState.groupA.taskHandle);
    UiSetAttribute(panel, PANEL_START, UI_ATTR_DIMMED, 1);
    UiSetAttribute(panel, PANEL_TIMER, UI_ATTR_ENABLED, 1);
    StartClockedGroupB();
    LabelRun(panel, &settingsA, &settingsB);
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
