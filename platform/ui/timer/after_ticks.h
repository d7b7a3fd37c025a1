// A hook run right after a wake-up's ticks were delivered: the moment the next tick is furthest away, so
// work done there (a chart's frame) delays no read.
#ifndef TOVANEK_UI_AFTER_TICKS_H
#define TOVANEK_UI_AFTER_TICKS_H

namespace tovanek::ui {

struct TicksDelivered {
    double intervalSeconds = 0;
};

using AfterTicksHandler = void (*)(const TicksDelivered &);

// One handler for the process; nullptr removes it.
void SetAfterTicksHandler(AfterTicksHandler handler);
void RunAfterTicks(const TicksDelivered &ticks);

}  // namespace tovanek::ui

#endif
