/*
 * Keeps a single process-wide function pointer; with none set, running the hook does nothing.
 */
#include "timer/after_ticks.h"

namespace tovanek::ui {
namespace {

AfterTicksHandler afterTicksHandler = nullptr;

}  // namespace

void SetAfterTicksHandler(AfterTicksHandler handler) { afterTicksHandler = handler; }

void RunAfterTicks(const TicksDelivered &ticks) {
    if (afterTicksHandler) afterTicksHandler(ticks);
}

}  // namespace tovanek::ui
