/* Recording rows of a tick when a group runs on the device's clock: every sample, at its own time. */
#ifndef TOVANEK_CLOCKED_RECORDING_H
#define TOVANEK_CLOCKED_RECORDING_H

#include <stdint.h>

#include "acquisition_state.h"

/* True when either group is on the device's clock, so that its rows need their own times. */
bool AnyGroupClocked(const ChannelGroup *groupA, const ChannelGroup *groupB);

/* One row per scan read on this tick, in time order: a clocked group's scan k at k / rate seconds, a
 * timer-paced group's one scan at `tickSeconds`; scans of both groups at the same time share a row.
 * A group not read on this tick is null. */
void RecordClockedRows(const ChannelGroup *groupA, const ChannelGroup *groupB, double tickSeconds);

/* The rate a file may store the group's samples at by their index alone: the group's rate when the file
 * begins with its sample 0, else 0, so that each scan carries its own time. */
double ClockIndexRate(const ChannelGroup *group);

/* Rows a second brings at most, for the size of the writer's queue. */
double ClockedRowsPerSecond(const ChannelGroup *groupA, const ChannelGroup *groupB, uint32_t tickMs);

#endif
