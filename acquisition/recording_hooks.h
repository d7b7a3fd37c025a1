/* Recording alongside the acquisition: every call comes after the acquisition's own calls of a Start, a
 * tick or a Stop, and does nothing on the platform while Record is off. */
#ifndef TOVANEK_RECORDING_HOOKS_H
#define TOVANEK_RECORDING_HOOKS_H

#include "acquisition_state.h"
#include "chart_setup.h"

/* Notes when the acquisition started and with what, and begins a file if Record is on. */
void RecordAcquisitionStart(const GroupSettings *settingsA, const GroupSettings *settingsB);
/* Begins a file for the running acquisition; false when none could be made (the poll shows why). */
bool BeginRecording(void);
/* The scans of a tick: one per group, or every scan a clocked group read; a group not read is null. */
void RecordScan(const ChannelGroup *groupA, const ChannelGroup *groupB);
/* Seconds since the running acquisition's Start, on the monotonic clock that times the file's rows. */
double SecondsSinceStart(void);
/* A marker at `seconds` since Start with its text, in the file if one is being written. */
void RecordMarker(double seconds, const char *text);
/* Ends the file, if any, with its last line saying how. */
void EndRecording(const char *how);

#endif
