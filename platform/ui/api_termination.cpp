// UiTerminationRequested: lets the close path tell a signal from the window being closed.
#include "run_time.h"
#include "ui.h"

using namespace tovanek::ui;

extern "C" int UiTerminationRequested(void) {
    const RunTime *runTime = CurrentRunTime();
    return runTime && runTime->terminationRequested ? 1 : 0;
}
