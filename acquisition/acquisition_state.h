/* The one process-wide record of the acquisition: the main panel and the two channel groups.
 *
 * Group A's task handle is the one marker of existing tasks: group B's task is created after it and
 * released with it. While the timer runs, both handles are non-zero and both sample buffers hold exactly
 * channelCount doubles of their group. Buffers outlive a stop; the next Start replaces them and main
 * frees them at exit.
 *
 * The timer runs at group A's interval; group B is read on the first tick and then on every
 * groupBTicksPerRead-th one, ticksUntilGroupBRead counting down to the next. */
#ifndef TOVANEK_ACQUISITION_STATE_H
#define TOVANEK_ACQUISITION_STATE_H

#include <stdint.h>

typedef struct ChannelGroup {
    uint32_t taskHandle;   /* 0 = no task */
    double *sampleBuffer;  /* channelCount doubles, one scan; null = none */
    uint32_t channelCount; /* as the driver counts the task's channels */
} ChannelGroup;

typedef struct AcquisitionState {
    int32_t panelHandle;
    ChannelGroup groupA;
    ChannelGroup groupB;
    uint64_t groupBTicksPerRead; /* at least 1 while the timer runs */
    uint64_t ticksUntilGroupBRead;
} AcquisitionState;

extern AcquisitionState acquisitionState;

#endif
