// One tick: a scan of group A, and of group B when its own interval has come round; every read comes
// before any plot, so that a failing read of group B leaves neither chart with a point of that tick.
// A device-clocked group is read on every tick, all that arrived since the last. Nothing is allocated here.
#include <stddef.h>

#include "acquisition_callbacks.h"
#include "acquisition_state.h"
#include "clocked_group.h"
#include "control_catalogue.h"
#include "daq.h"
#include "failure_exit.h"
#include "recording_hooks.h"
#include "ui.h"

enum { SAMPLES_PER_CHANNEL = 1 };
static const double READ_TIMEOUT_SECONDS = 10.0;

static int32_t ReadScan(ChannelGroup *group, int32_t *samplesRead)
{
    return DaqReadAnalog(group->taskHandle, SAMPLES_PER_CHANNEL, READ_TIMEOUT_SECONDS, DAQ_VAL_GROUP_BY_SCAN_NUMBER,
                         group->sampleBuffer, group->channelCount, samplesRead, NULL);
}

/* The buffer holds one scan; a driver that claims more samples must not make the chart read past it. */
static void PlotScan(int panel, int chart, const ChannelGroup *group, int32_t samplesRead)
{
    if (samplesRead <= 0)
        return;
    UiAppendChartPoints(panel, chart, group->sampleBuffer, (int)group->channelCount, 0, 0, UI_VAL_DOUBLE);
}

/* The scans of a clocked read take the chart's next points, whenever the tick came. */
static void PlotClockedScans(int panel, int chart, const ChannelGroup *group)
{
    if (group->scansHeld == 0)
        return;
    UiAppendChartClockedPoints(panel, chart, group->sampleBuffer, (int)(group->channelCount * group->scansHeld), 0, 0,
                               UI_VAL_DOUBLE);
}

static void PlotGroup(int panel, int chart, const ChannelGroup *group, int32_t samplesRead)
{
    if (IsClockedRate(group->sampleRate))
        PlotClockedScans(panel, chart, group);
    else
        PlotScan(panel, chart, group, samplesRead);
}

static int32_t ReadGroup(ChannelGroup *group, int32_t *samplesRead, char mismatch[ERR_BUFF_SIZE])
{
    if (IsClockedRate(group->sampleRate))
        return ReadAllAvailable(group, mismatch, ERR_BUFF_SIZE);
    return ReadScan(group, samplesRead);
}

/* Samples out of place are no driver failure, so the text is ours; otherwise as the failure exit. */
static void ReportMismatch(int panel, int control, const char *mismatch)
{
    EndRecording(mismatch);
    StopCallback(panel, control, UI_EVENT_COMMIT, NULL, 0, 0);
    UiMessageBox("DAQ Error", mismatch);
}

/* True on the ticks where group B's interval has come round: the first, then every Nth; every tick
 * for a clocked group B. */
static bool GroupBIsDue(void)
{
    if (IsClockedRate(acquisitionState.groupB.sampleRate))
        return true;
    bool due = acquisitionState.ticksUntilGroupBRead == 0;
    acquisitionState.ticksUntilGroupBRead = due ? acquisitionState.groupBTicksPerRead - 1
                                                : acquisitionState.ticksUntilGroupBRead - 1;
    return due;
}

static int32_t SampleAndPlot(int panel, int control)
{
    bool readGroupB = GroupBIsDue();
    int32_t samplesRead = 0;
    char mismatch[ERR_BUFF_SIZE] = {0};
    int32_t status = ReadGroup(&acquisitionState.groupA, &samplesRead, mismatch);
    if (status < 0)
        return status;
    if (readGroupB && mismatch[0] == '\0') {
        status = ReadGroup(&acquisitionState.groupB, &samplesRead, mismatch);
        if (status < 0)
            return status;
    }
    if (mismatch[0] != '\0') {
        ReportMismatch(panel, control, mismatch);
        return 0;
    }
    PlotGroup(panel, PANEL_CHART_A, &acquisitionState.groupA, samplesRead);
    if (readGroupB)
        PlotGroup(panel, PANEL_CHART_B, &acquisitionState.groupB, samplesRead);
    RecordScan(&acquisitionState.groupA, readGroupB ? &acquisitionState.groupB : NULL);
    return status;
}

int TimerCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    int32_t callStatus = 0;
    char errBuff[ERR_BUFF_SIZE] = {0};
    if (event == UI_EVENT_TIMER_TICK)
        callStatus = SampleAndPlot(panel, control);
    FailureExit(panel, control, callStatus, errBuff);
    return 0;
}
