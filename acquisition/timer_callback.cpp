// One tick: a scan of group A, and of group B when its own interval has come round; every read comes
// before any plot, so that a failing read of group B leaves neither chart with a point of that tick.
// Nothing is allocated here.
#include <stddef.h>

#include "acquisition_callbacks.h"
#include "acquisition_state.h"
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

/* True on the ticks where group B's interval has come round: the first, then every Nth. */
static bool GroupBIsDue(void)
{
    bool due = acquisitionState.ticksUntilGroupBRead == 0;
    acquisitionState.ticksUntilGroupBRead = due ? acquisitionState.groupBTicksPerRead - 1
                                                : acquisitionState.ticksUntilGroupBRead - 1;
    return due;
}

static int32_t SampleAndPlot(int panel)
{
    bool readGroupB = GroupBIsDue();
    int32_t samplesRead = 0;
    int32_t status = ReadScan(&acquisitionState.groupA, &samplesRead);
    if (status < 0)
        return status;
    if (readGroupB) {
        status = ReadScan(&acquisitionState.groupB, &samplesRead);
        if (status < 0)
            return status;
    }
    PlotScan(panel, PANEL_CHART_A, &acquisitionState.groupA, samplesRead);
    if (readGroupB)
        PlotScan(panel, PANEL_CHART_B, &acquisitionState.groupB, samplesRead);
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
        callStatus = SampleAndPlot(panel);
    FailureExit(panel, control, callStatus, errBuff);
    return 0;
}
