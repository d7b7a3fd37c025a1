// The one timer runs at group A's interval, so group B can only be read on whole ticks of it; its
// chart must then be scaled by the period actually used, not by the one typed.
#include "group_b_pace.h"

#include <inttypes.h>
#include <math.h>
#include <stdio.h>

uint64_t GroupBTicksPerRead(uint32_t intervalAMs, uint32_t intervalBMs)
{
    if (intervalAMs == 0)
        return 1;
    double ticks = round((double)intervalBMs / (double)intervalAMs);
    return ticks < 1.0 ? 1 : (uint64_t)ticks;
}

static const char *OrdinalSuffix(uint64_t number)
{
    uint64_t lastTwo = number % 100;
    if (lastTwo >= 11 && lastTwo <= 13)
        return "th";
    switch (number % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
    }
}

void DescribeGroupBPace(uint32_t intervalAMs, uint32_t intervalBMs, char note[PACE_NOTE_SIZE])
{
    uint64_t ticks = GroupBTicksPerRead(intervalAMs, intervalBMs);
    uint64_t periodMs = ticks * intervalAMs;
    if (periodMs == intervalBMs)
        snprintf(note, PACE_NOTE_SIZE, "%s", "");
    else if (ticks == 1)
        snprintf(note, PACE_NOTE_SIZE, "read on every tick of group A: %" PRIu64 " ms", periodMs);
    else
        snprintf(note, PACE_NOTE_SIZE, "read every %" PRIu64 "%s tick of group A: %" PRIu64 " ms", ticks,
                 OrdinalSuffix(ticks), periodMs);
}
