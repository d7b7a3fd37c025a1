// UiRegisterCallbacks, UiInit, UiRun, UiQuit and UiMessageBox: bringing Qt up and running its loop.
#include <QDialog>
#include <QMessageBox>
#include <cstdio>
#include <vector>

#include "panel/callback_dispatcher.h"
#include "callback_table.h"
#include "display_probe.h"
#include "run_time.h"
#include "ui.h"

using namespace tovanek::ui;

namespace {

// Brings the Qt application up, runs its event loop and closes it down on a termination signal.
// UiInit checks the display, starts the run time, stores the arguments and then creates the
// application and its helpers; UiRun holds the loop until UiQuit ends it. The run time object is
// shared by all of these steps, and UiRun, UiQuit and UiMessageBox fail until it exists. The
// arguments are copied into it because QApplication keeps referring to argc and argv for as long
// as it lives.
void KeepArguments(RunTime &runTime, char **argv) {
    runTime.arguments.clear();
    for (char **argument = argv; argument && *argument; ++argument) runTime.arguments.emplace_back(*argument);
    if (runTime.arguments.empty()) runTime.arguments.emplace_back("tovanek");
    runTime.argv.clear();
    // Pointers are taken only after the last argument is in: adding another could move the
    // strings, and with them the characters that the pointers refer to.
    for (std::string &argument : runTime.arguments) runTime.argv.push_back(argument.data());
    // The closing null is not counted in argc: one argument gives argc 1 and two entries in argv.
    runTime.argv.push_back(nullptr);
    runTime.argc = static_cast<int>(runTime.arguments.size());
}

// A modal box holds the callback that opened it, and with it the close request queued behind that
// callback, so a signal dismisses the boxes first.
void DismissModalBoxes() {
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isModal()) continue;
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    }
}

// A signal asks every shown panel to close, as its window's close button would; a panel that nobody
// listens to is simply discarded and the loop ended.
void CloseShownPanels() {
    // Set before anything is closed, so that callbacks which resume or run because of the signal
    // already find it.
    CurrentRunTime()->terminationRequested = true;
    DismissModalBoxes();
    // Handles are collected first, because closing a panel can change the collection that the loop
    // above walks through.
    std::vector<int> shown;
    for (const auto &[handle, panel] : CurrentRunTime()->panels.All())
        if (panel->root->isVisible()) shown.push_back(handle);
    for (int handle : shown) {
        // Looked up afresh, since the callback of a panel closed earlier in this loop may have
        // discarded this one.
        const Panel *panel = FindPanel(handle);
        if (!panel) continue;
        if (panel->callback) {
            DeliverPanelEvent(handle, UI_EVENT_CLOSE);
        } else {
            UiDiscardPanel(handle);
            UiQuit(0);
        }
    }
}

int StartQt(char **argv) {
    // The probe has to come before QApplication, which ends the whole process when it cannot open
    // a display. Returning here also leaves no run time behind, so UiInit can be tried again
    // later.
    const DisplayProbe probe;
    if (!probe.Problem().empty()) {
        std::fprintf(stderr, "Tovanek: no display can be opened: %s\n", probe.Problem().c_str());
        return 0;
    }
    RunTime &runTime = StartRunTime();
    KeepArguments(runTime, argv);
    runTime.application = std::make_unique<QApplication>(runTime.argc, runTime.argv.data());
    // Closing or hiding the last window must not end the loop by itself; that is left to UiQuit.
    QApplication::setQuitOnLastWindowClosed(false);
    runTime.terminationSignals = std::make_unique<TerminationSignals>();
    runTime.framePacer = std::make_unique<tovanek::chart::FramePacer>();
    QObject::connect(runTime.terminationSignals.get(), &TerminationSignals::terminationRequested, CloseShownPanels);
    return 1;
}

}  // namespace

extern "C" void UiRegisterCallbacks(const UiCallbackEntry *table) { RegisterCallbackTable(table); }

extern "C" int UiInit(int, char **argv, int) {
    const int status = Guarded([&] { return CurrentRunTime() ? 1 : StartQt(argv); });
    // Guarded reports failure as a negative number, but UiInit's callers take any non-zero result
    // for success, so it becomes 0.
    return status < 0 ? 0 : status;
}

extern "C" int UiRun(void) {
    return Guarded([] {
        RunTime *runTime = CurrentRunTime();
        if (!runTime) return UI_ERR_NOT_INITIALISED;
        // Qt ignores an exit asked for before its loop runs, so a UiQuit made earlier, for
        // instance while panels are loaded, is remembered in quitRequested and the loop is
        // skipped. Clearing the flag afterwards lets a later UiRun start the loop again.
        if (!runTime->quitRequested) QApplication::exec();
        runTime->quitRequested = false;
        return UI_SUCCESS;
    });
}

extern "C" int UiQuit(int status) {
    RunTime *runTime = CurrentRunTime();
    if (!runTime) return UI_ERR_NOT_INITIALISED;
    runTime->quitRequested = true;
    QApplication::exit(status);
    return UI_SUCCESS;
}

extern "C" int UiMessageBox(const char *title, const char *message) {
    return Guarded([&] {
        if (!CurrentRunTime()) return UI_ERR_NOT_INITIALISED;
        if (!title || !message) return UI_ERR_BAD_VALUE;
        if (SentToStandardErrorOnTheWayOut(title, message)) return UI_SUCCESS;
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(title), QString::fromUtf8(message), QMessageBox::Ok);
        // Left to itself, Qt would guess the format and could take a message containing tags for
        // rich text.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return UI_SUCCESS;
    });
}
