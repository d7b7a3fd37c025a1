/* How often the tick reads group B, and what the panel says when that is not the interval typed. */
#ifndef TOVANEK_GROUP_B_PACE_H
#define TOVANEK_GROUP_B_PACE_H

#include <stdint.h>

enum { PACE_NOTE_SIZE = 96 };

/* Group B is read on every Nth tick of group A's timer: N = max(1, round(B / A)). */
uint64_t GroupBTicksPerRead(uint32_t intervalAMs, uint32_t intervalBMs);

/* The note beside group B's interval: empty when B is read at exactly the interval typed, else how
 * often and at what period it is read, e.g. "read every 3rd tick of group A: 30 ms". */
void DescribeGroupBPace(uint32_t intervalAMs, uint32_t intervalBMs, char note[PACE_NOTE_SIZE]);

#endif
