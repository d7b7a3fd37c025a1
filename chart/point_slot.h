// Which slot of a regular schedule the points being appended belong to, so that they land at their true
// time even after slots were missed. Whoever delivers the points (a timer, a device's clock) says so.
//
// Slot 1 is the schedule's first; a missed slot stays unused. Points appended outside any schedule have
// `timed` false and simply take the next index.
#ifndef TOVANEK_CHART_POINT_SLOT_H
#define TOVANEK_CHART_POINT_SLOT_H

#include <cstdint>

namespace tovanek::chart {

struct PointSlot {
    bool timed = false;
    uint64_t slot = 0;
    double intervalSeconds = 0.0;
    // slot × interval: the slot's nominal time since the schedule began.
    double NominalSeconds() const { return static_cast<double>(slot) * intervalSeconds; }
};

}  // namespace tovanek::chart

#endif
