// Which slot of its schedule the tick being delivered belongs to, so that what a tick appends to a chart
// lands at the tick's true time even after ticks were missed: the chart's own slot type, filled by the
// timer. Outside a tick's delivery it is not timed.
#ifndef TOVANEK_UI_TICK_STAMP_H
#define TOVANEK_UI_TICK_STAMP_H

#include "chart/point_slot.h"

namespace tovanek::ui {

const chart::PointSlot &CurrentTick();

}  // namespace tovanek::ui

#endif
