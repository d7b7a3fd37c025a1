/* Reading one group's settings at Start and scaling its strip chart. */
#ifndef TOVANEK_CHART_SETUP_H
#define TOVANEK_CHART_SETUP_H

#include <stdint.h>

enum { CHANNEL_TEXT_SIZE = 256 };

typedef struct GroupControls {
    int channels;
    int minimum;
    int maximum;
    int interval;
    int chart;
} GroupControls;

extern const GroupControls groupAControls;
extern const GroupControls groupBControls;

typedef struct GroupSettings {
    char channels[CHANNEL_TEXT_SIZE];
    double minimum;
    double maximum;
    uint32_t intervalMs;
} GroupSettings;

GroupSettings ReadGroupSettings(int panel, const GroupControls *group);
void SetChartTimeAxis(int panel, int chart, uint32_t intervalMs);
void SetChartTraceCount(int panel, int chart, uint32_t count);
/* Leaves the y axis as it is unless maximum is above minimum: an empty, inverted or NaN range scales nothing. */
void SetChartRange(int panel, int chart, double minimum, double maximum);

/* Seconds per plotted point, and digits after the point of the x-axis labels. */
double IntervalSeconds(uint32_t intervalMs);
int32_t XAxisPrecision(uint32_t intervalMs);

#endif
