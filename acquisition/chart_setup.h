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
    int sampleRate;
} GroupControls;

extern const GroupControls groupAControls;
extern const GroupControls groupBControls;

typedef struct GroupSettings {
    char channels[CHANNEL_TEXT_SIZE];
    double minimum;
    double maximum;
    uint32_t intervalMs;
    double sampleRate; /* samples per second per channel on the device's clock; 0 = one scan per tick */
} GroupSettings;

/* The sample rate is read last, after the fields every Start has read from the beginning. */
GroupSettings ReadGroupSettings(int panel, const GroupControls *group);
/* 64 bits: group B's period is a whole number of group A's intervals and may exceed the 32 bits typed. */
void SetChartTimeAxis(int panel, int chart, uint64_t intervalMs);
/* The chart's answer: it refuses more traces than it can draw. */
int SetChartTraceCount(int panel, int chart, uint32_t count);
/* Leaves the y axis as it is unless maximum is above minimum: an empty, inverted or NaN range scales nothing. */
void SetChartRange(int panel, int chart, double minimum, double maximum);

/* Seconds per plotted point, and digits after the point of the x-axis labels. */
double IntervalSeconds(uint64_t intervalMs);
int32_t XAxisPrecision(uint64_t intervalMs);

#endif
