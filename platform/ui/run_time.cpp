// Lifetime of the run time's record: created by UiInit and kept until the process ends.
//
// The record is deliberately never destroyed. Qt creates many of its globals lazily, after our own
// statics, so they are torn down first at exit, and an application object destroyed after them
// crashes. The program discards its panels itself before it returns; the rest goes with the process.
#include "run_time.h"

#include <cstdio>

namespace tovanek::ui {
namespace {

RunTime *&Slot() {
    static RunTime *runTime = nullptr;
    return runTime;
}

}  // namespace

RunTime *CurrentRunTime() {
    RunTime *runTime = Slot();
    return runTime && runTime->application ? runTime : nullptr;
}

bool SentToStandardErrorOnTheWayOut(const char *title, const char *message) {
    const RunTime *runTime = CurrentRunTime();
    if (!runTime || !runTime->terminationRequested) return false;
    std::fprintf(stderr, "Tovanek: %s: %s\n", title, message);
    return true;
}

PanelRegistry *ActivePanels() {
    RunTime *runTime = CurrentRunTime();
    return runTime ? &runTime->panels : nullptr;
}

RunTime &StartRunTime() {
    if (!Slot()) Slot() = std::make_unique<RunTime>().release();
    return *Slot();
}

}  // namespace tovanek::ui
