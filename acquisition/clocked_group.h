/* Groups on the device's own sample clock: configured at Start, read whole on every tick. */
#ifndef TOVANEK_CLOCKED_GROUP_H
#define TOVANEK_CLOCKED_GROUP_H

#include <stddef.h>
#include <stdint.h>

#include "acquisition_state.h"

/* Seconds of samples the driver keeps for a clocked group between two reads. */
#define CLOCK_BUFFER_SECONDS 4.0

/* True when the operator asked for a device clock: a rate above 0 (NaN is none). */
bool IsClockedRate(double sampleRate);

/* After the channels are added and before the task starts: gives the task its clock and reads back the
 * rate the device keeps into the group. Returns the status of the last driver call. */
int32_t ConfigureSampleClock(ChannelGroup *group, double requestedRate);

/* Scans the sample buffer must hold for the largest read of a tick at `tickMs` per tick: one for a
 * timer-paced group. */
uint32_t ScansPerRead(const ChannelGroup *group, uint32_t tickMs);

/* Each point of the group's chart is one sample period, and the labels resolve about one. */
void SetClockedTimeAxis(int panel, int chart, double sampleRate);

/* What the pace note beside a clocked group says: "device clock: 3000.03 S/s". */
void DescribeClockedPace(double sampleRate, char *note, size_t noteSize);

/* Takes every scan that has arrived into the group's buffer, without waiting, and checks that they follow
 * on from the ones before; a gap or overlap is reported into `mismatch` with a zero status. */
int32_t ReadAllAvailable(ChannelGroup *group, char *mismatch, uint32_t mismatchSize);

#endif
