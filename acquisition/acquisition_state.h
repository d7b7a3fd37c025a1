/* The one process-wide record of the acquisition: the main panel and the two channel groups.
 *
 * Group A's task handle is the one marker of existing tasks: group B's task is created after it and
 * released with it. While the timer runs, both handles are non-zero and both sample buffers hold exactly
 * channelCount doubles of their group. Buffers outlive a stop; the next Start replaces them and main
 * frees them at exit.
 *
 * The timer runs at group A's interval; group B is read on the first tick and then on every
 * groupBTicksPerRead-th one, ticksUntilGroupBRead counting down to the next.
 *
 * A device-clocked group (sampleRate above 0) is read on every tick instead: all the scans that arrived,
 * which follow on from the ones read before, so that scan k of the task lies at k / sampleRate seconds. */
#ifndef TOVANEK_ACQUISITION_STATE_H
#define TOVANEK_ACQUISITION_STATE_H

#include <stdint.h>

#include "chart_setup.h"

typedef struct ChannelGroup {
    uint32_t taskHandle;   /* 0 = no task */
    double *sampleBuffer;  /* channelCount doubles per scan it holds; null = none */
    uint32_t channelCount; /* as the driver counts the task's channels */
    /* Device-clocked groups only; a timer-paced group has a rate of 0 and a buffer of one scan. */
    double sampleRate;      /* samples per second per channel, as the device keeps it */
    uint32_t scansPerRead;  /* scans the sample buffer holds */
    uint32_t scansHeld;     /* scans the latest read put in the buffer */
    uint64_t readPosition;  /* index of the first of them since the task started */
} ChannelGroup;

enum { RECORDING_FOLDER_SIZE = 4096 };

/* What the Record controls asked for and what the running acquisition was started with, so that Record
 * switched on while running can begin a file. The folder is empty for the default one. */
typedef struct RecordingControl {
    bool requested;    /* the Record toggle is on */
    bool active;       /* a file is taking this acquisition's scans */
    bool csv;          /* the next file is CSV rather than binary */
    char folder[RECORDING_FOLDER_SIZE];
    int64_t startNs;   /* monotonic time of the last Start */
    GroupSettings settingsA;
    GroupSettings settingsB;
} RecordingControl;

/* A Start waiting for remote machines that its channel lists name and that are still connecting. */
typedef struct DeferredStart {
    bool waiting;
    char channelsA[CHANNEL_TEXT_SIZE];
    char channelsB[CHANNEL_TEXT_SIZE];
} DeferredStart;

typedef struct AcquisitionState {
    int32_t panelHandle;
    ChannelGroup groupA;
    ChannelGroup groupB;
    RecordingControl recording;
    uint64_t groupBTicksPerRead; /* at least 1 while the timer runs */
    uint64_t ticksUntilGroupBRead;
    DeferredStart deferredStart;
} AcquisitionState;

extern AcquisitionState acquisitionState;

#endif
