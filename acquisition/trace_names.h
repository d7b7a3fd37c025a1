/* Naming a chart's traces after the channels of its group's task. */
#ifndef TOVANEK_TRACE_NAMES_H
#define TOVANEK_TRACE_NAMES_H

#include <stdint.h>

/* Gives the chart's legend the task's channel names. A failure is no acquisition failure: the legend
 * then keeps its own numbering, so nothing is reported. */
void SetChartTraceNamesFromTask(int panel, int chart, uint32_t task);

#endif
