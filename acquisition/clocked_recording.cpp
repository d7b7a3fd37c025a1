// Merges the scans of both groups of one tick into rows by time, so that the file reads forwards in time
// even when the groups keep different clocks.
#include "clocked_recording.h"

#include <math.h>
#include <stddef.h>

#include "clocked_group.h"
#include "recording.h"

using tovanek::recording::RecordingAddScan;

// A cursor over one group's scans of a tick: rows is fixed when it is made, next counts those
// already merged.
typedef struct RowSource {
    const ChannelGroup *group;
    uint32_t next;
    uint32_t rows;
    double tickSeconds;
} RowSource;

static bool IsClockedGroup(const ChannelGroup *group)
{
    return group != NULL && IsClockedRate(group->sampleRate);
}

static RowSource SourceOf(const ChannelGroup *group, double tickSeconds)
{
    // A group not read on this tick yields no rows. A clocked one may also yield none, when
    // nothing had arrived.
    uint32_t rows = group == NULL ? 0 : IsClockedGroup(group) ? group->scansHeld : 1;
    return RowSource{group, 0, rows, tickSeconds};
}

static bool HasRows(const RowSource *source)
{
    return source->next < source->rows;
}

static double RowTime(const RowSource *source)
{
    // Infinity makes a used-up source lose each comparison, so the other group's remaining rows
    // follow alone.
    if (!HasRows(source))
        return INFINITY;
    if (!IsClockedGroup(source->group))
        return source->tickSeconds;
    // With readPosition 3000, next 2 and a rate of 1000, the row lies at 3.002 s.
    return (double)(source->group->readPosition + source->next) / source->group->sampleRate;
}

static const double *RowValues(const RowSource *source)
{
    // The values of one scan lie side by side, so rows are channelCount doubles apart.
    return source->group->sampleBuffer + (size_t)source->next * source->group->channelCount;
}

static uint32_t RowWidth(const ChannelGroup *group)
{
    return group != NULL ? group->channelCount : 0;
}

bool AnyGroupClocked(const ChannelGroup *groupA, const ChannelGroup *groupB)
{
    return IsClockedGroup(groupA) || IsClockedGroup(groupB);
}

void RecordClockedRows(const ChannelGroup *groupA, const ChannelGroup *groupB, double tickSeconds)
{
    RowSource a = SourceOf(groupA, tickSeconds);
    RowSource b = SourceOf(groupB, tickSeconds);
    // Each pass writes the earlier row and advances its source; equal times advance both. With A
    // at 0.001 and 0.002 and B at 0.002, the file gets A alone, then one shared row.
    while (HasRows(&a) || HasRows(&b)) {
        const double timeA = RowTime(&a), timeB = RowTime(&b);
        const bool takeA = HasRows(&a) && timeA <= timeB;
        const bool takeB = HasRows(&b) && timeB <= timeA;
        RecordingAddScan(takeA ? timeA : timeB, takeA ? RowValues(&a) : NULL, RowWidth(groupA),
                         takeB ? RowValues(&b) : NULL, RowWidth(groupB));
        a.next += takeA ? 1 : 0;
        b.next += takeB ? 1 : 0;
    }
}

double ClockIndexRate(const ChannelGroup *group)
{
    // Once a read has delivered scans, a file begun now would miss sample 0, and times derived
    // from the index would be wrong.
    const bool nothingReadYet = group->readPosition == 0 && group->scansHeld == 0;
    return IsClockedGroup(group) && nothingReadYet ? group->sampleRate : 0.0;
}

double ClockedRowsPerSecond(const ChannelGroup *groupA, const ChannelGroup *groupB, uint32_t tickMs)
{
    // An interval of 0 counts as 1 ms, which avoids dividing by zero. The sum assumes no shared
    // rows: A clocked at 1000 and B on 100 ms ticks give 1010.
    const double ticks = 1000.0 / (tickMs > 0 ? tickMs : 1);
    return (IsClockedGroup(groupA) ? groupA->sampleRate : ticks) + (IsClockedGroup(groupB) ? groupB->sampleRate : ticks);
}
