// Which slot of its schedule the tick being delivered belongs to, so that what a tick appends to a chart
// lands at the tick's true time even after ticks were missed.
//
// Slot 1 is the first expiry after the timer was armed; a missed tick leaves its slot unused. Outside a
// tick's delivery `active` is false.
#ifndef TOVANEK_UI_TICK_STAMP_H
#define TOVANEK_UI_TICK_STAMP_H

#include <cstdint>

namespace tovanek::ui {

struct TickStamp {
    bool active = false;
    uint64_t slot = 0;
    double intervalSeconds = 0.0;
    // slot × interval: the tick's nominal time since the timer was armed.
    double NominalSeconds() const { return static_cast<double>(slot) * intervalSeconds; }
};

const TickStamp &CurrentTick();

}  // namespace tovanek::ui

#endif
