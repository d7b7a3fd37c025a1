// The one process-wide record of the run time: the application object, the panels and the loop state.
#ifndef TOVANEK_UI_RUN_TIME_H
#define TOVANEK_UI_RUN_TIME_H

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "chart/frame_pacer.h"
#include "panel/panel_registry.h"
#include "termination_signals.h"

namespace tovanek::ui {

// A status for failures that are neither the caller's fault nor listed in ui.h (out of memory, say).
inline constexpr int kStatusInternalFailure = UI_ERR_INTERNAL;

struct RunTime {
    int argc = 0;
    std::vector<std::string> arguments;
    std::vector<char *> argv;
    std::unique_ptr<QApplication> application;
    std::unique_ptr<TerminationSignals> terminationSignals;
    // Paces the frames of every chart against the ticks of every timer.
    std::unique_ptr<chart::FramePacer> framePacer;
    PanelRegistry panels;
    bool quitRequested = false;
    // Set by SIGINT or SIGTERM: the program is on its way out through its close path.
    bool terminationRequested = false;
};

// Null until UiInit has succeeded.
RunTime *CurrentRunTime();
// Creates the record on first use; it lives until the process ends.
RunTime &StartRunTime();
// Once a signal asked the program to end, a message on screen would hold the close path up or go
// unread: it goes to standard error instead. True when it did.
bool SentToStandardErrorOnTheWayOut(const char *title, const char *message);

// Runs body and turns any exception into kStatusInternalFailure, so none leaves a C function.
template <typename Body>
int Guarded(Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return kStatusInternalFailure;
    }
}

}  // namespace tovanek::ui

#endif
