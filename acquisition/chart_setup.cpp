// A group's settings as the operator left them at Start, and the chart scaling derived from them.
#include "chart_setup.h"

#include <math.h>

#include "control_catalogue.h"
#include "ui.h"

const GroupControls groupAControls = {PANEL_CHANNEL_A, PANEL_MIN_A, PANEL_MAX_A, PANEL_INTERVAL_A, PANEL_CHART_A,
                                    PANEL_RATE_A};
const GroupControls groupBControls = {PANEL_CHANNEL_B, PANEL_MIN_B, PANEL_MAX_B, PANEL_INTERVAL_B, PANEL_CHART_B,
                                    PANEL_RATE_B};

/* Whole milliseconds never need more than three decimals; an interval of 0 ms gets those three
 * instead of the logarithm of an infinite rate, whose conversion to an integer is undefined. */
enum { FINEST_PRECISION = 3 };

GroupSettings ReadGroupSettings(int panel, const GroupControls *group)
{
    GroupSettings settings = {};
    UiGetValue(panel, group->channels, settings.channels);
    UiGetValue(panel, group->minimum, &settings.minimum);
    UiGetValue(panel, group->maximum, &settings.maximum);
    UiGetValue(panel, group->interval, &settings.intervalMs);
    UiGetValue(panel, group->sampleRate, &settings.sampleRate);
    return settings;
}

double IntervalSeconds(uint64_t intervalMs)
{
    return (double)intervalMs / 1000.0;
}

int32_t XAxisPrecision(uint64_t intervalMs)
{
    if (intervalMs == 0)
        return FINEST_PRECISION;
    return (int32_t)log10(1000.0 / (double)intervalMs);
}

void SetChartTimeAxis(int panel, int chart, uint64_t intervalMs)
{
    UiSetAttribute(panel, chart, UI_ATTR_XAXIS_GAIN, IntervalSeconds(intervalMs));
    UiSetAttribute(panel, chart, UI_ATTR_XPRECISION, (int)XAxisPrecision(intervalMs));
}

int SetChartTraceCount(int panel, int chart, uint32_t count)
{
    return UiSetAttribute(panel, chart, UI_ATTR_NUM_TRACES, (int)count);
}

void SetChartRange(int panel, int chart, double minimum, double maximum)
{
    if (maximum > minimum)
        UiSetAxisRange(panel, chart, UI_YAXIS, UI_MANUAL, minimum, maximum);
}
