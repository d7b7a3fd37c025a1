// Device-clocked groups: the driver's clock and buffer at Start, and reads of whatever arrived on a tick.
// Nothing here allocates; the sample buffer was sized at Start for the largest read.
#include "clocked_group.h"

#include <math.h>
#include <stdio.h>

#include "chart_setup.h"
#include "daq.h"
#include "ui.h"

/* The driver refuses a buffer of more samples than this over all its channels. */
static const double DRIVER_BUFFER_LIMIT = 134217728.0;
static const double SHORTEST_READ_SECONDS = 1.0;
/* Ticks a read should be able to catch up after a stall, relative to one tick's worth of samples. */
static const double TICKS_OF_HEADROOM = 4.0;
static const double MINIMUM_BUFFER_SCANS = 64.0;
enum { FINEST_CLOCKED_PRECISION = 9 };

bool IsClockedRate(double sampleRate)
{
    return sampleRate > 0 && isfinite(sampleRate);
}

static double ChannelsOf(const ChannelGroup *group)
{
    return group->channelCount > 0 ? (double)group->channelCount : 1.0;
}

/* A few seconds at the rate, but never more than the driver takes, so that a rate the device cannot keep
 * is refused for its rate and not for its buffer. */
static uint64_t DriverBufferScans(const ChannelGroup *group, double rate)
{
    const double wanted = fmax(ceil(rate * CLOCK_BUFFER_SECONDS), MINIMUM_BUFFER_SCANS);
    return (uint64_t)fmin(wanted, floor(DRIVER_BUFFER_LIMIT / ChannelsOf(group)));
}

int32_t ConfigureSampleClock(ChannelGroup *group, double requestedRate)
{
    int32_t status = DaqCfgSampleClock(group->taskHandle, requestedRate, DriverBufferScans(group, requestedRate));
    if (status < 0)
        return status;
    return DaqGetTaskAttribute(group->taskHandle, DAQ_ATTR_SAMPLE_RATE, &group->sampleRate);
}

/* At least a second, or a few ticks when ticks are slow, so that a stalled window catches up quickly;
 * never more than the driver buffers or than one append can count. */
uint32_t ScansPerRead(const ChannelGroup *group, uint32_t tickMs)
{
    if (!IsClockedRate(group->sampleRate))
        return 1;
    const double seconds = fmax(SHORTEST_READ_SECONDS, TICKS_OF_HEADROOM * tickMs / 1000.0);
    const double wanted = fmax(ceil(group->sampleRate * seconds), 1.0);
    const double limit = fmin((double)DriverBufferScans(group, group->sampleRate), 2147483647.0 / ChannelsOf(group));
    return (uint32_t)fmax(1.0, fmin(wanted, limit));
}

void SetClockedTimeAxis(int panel, int chart, double sampleRate)
{
    const double digits = ceil(log10(sampleRate));
    UiSetAttribute(panel, chart, UI_ATTR_XAXIS_GAIN, 1.0 / sampleRate);
    UiSetAttribute(panel, chart, UI_ATTR_XPRECISION, (int)fmin(fmax(digits, 0.0), FINEST_CLOCKED_PRECISION));
}

void DescribeClockedPace(double sampleRate, char *note, size_t noteSize)
{
    snprintf(note, noteSize, "device clock: %.9g S/s", sampleRate);
}

static int32_t CheckReadPosition(ChannelGroup *group, uint64_t expected, char *mismatch, uint32_t mismatchSize)
{
    int32_t status = DaqGetTaskAttribute(group->taskHandle, DAQ_ATTR_READ_POSITION, &group->readPosition);
    if (status >= 0 && group->readPosition != expected)
        snprintf(mismatch, mismatchSize,
                 "The device-clocked read of task %u began at sample %llu, but %llu samples per channel had been "
                 "read before it: samples would be shown at the wrong time. The acquisition was stopped.",
                 (unsigned)group->taskHandle, (unsigned long long)group->readPosition, (unsigned long long)expected);
    return status;
}

int32_t ReadAllAvailable(ChannelGroup *group, char *mismatch, uint32_t mismatchSize)
{
    const uint64_t expected = group->readPosition + group->scansHeld;
    int32_t scansRead = 0;
    int32_t status = DaqReadAnalog(group->taskHandle, DAQ_VAL_READ_ALL_AVAILABLE, 0.0, DAQ_VAL_GROUP_BY_SCAN_NUMBER,
                                   group->sampleBuffer, group->channelCount * group->scansPerRead, &scansRead, NULL);
    group->scansHeld = 0;
    if (status < 0)
        return status;
    group->scansHeld = scansRead > 0 ? (uint32_t)scansRead : 0;
    return CheckReadPosition(group, expected, mismatch, mismatchSize);
}
