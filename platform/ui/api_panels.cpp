// UiLoadPanel, UiShowPanel and UiDiscardPanel.
#include <cstdio>

#include "panel/callback_dispatcher.h"
#include "chart_pacing.h"
#include "panel/panel_binding.h"
#include "panel/panel_file.h"
#include "review/review_setup.h"
#include "run_time.h"
#include "ui.h"

using namespace tovanek::ui;

namespace {

// Returns the error code as well as printing, so that each failing step can report and leave in
// one statement.
int ReportLoadFailure(const QString &path, int panelNumber, const QString &reason) {
    std::fprintf(stderr, "Tovanek: cannot load panel %d from %s: %s\n", panelNumber, path.toLocal8Bit().constData(),
                 reason.toLocal8Bit().constData());
    return UI_ERR_PANEL_FILE;
}

// Both steps that can report a failure come before the panel is registered, so a load that fails
// in them uses up no handle. Only the root is moved out of the form, so its path is still there
// for the second message.
int LoadPanel(RunTime &runTime, const char *fileName, int panelNumber) {
    LoadedForm form = ReadForm(QString::fromUtf8(fileName));
    if (!form.root) return ReportLoadFailure(form.path, panelNumber, form.error);
    QString error;
    std::unique_ptr<Panel> panel = DescribePanel(std::move(form.root), panelNumber, error);
    if (!panel) return ReportLoadFailure(form.path, panelNumber, error);
    // The registry owns the panel from here and the local pointer is empty, which is why the steps
    // below look it up again by its handle.
    const int handle = runTime.panels.Add(std::move(panel));
    ConnectPanelEvents(*runTime.panels.Find(handle));
    ConnectCharts(*runTime.panels.Find(handle)->root, runTime.framePacer.get());
    SetUpReview(*runTime.panels.Find(handle)->root);
    return handle;
}

}  // namespace

extern "C" int UiLoadPanel(int parent, const char *fileName, int panelNumber) {
    return Guarded([&] {
        RunTime *runTime = CurrentRunTime();
        if (!runTime) return UI_ERR_NOT_INITIALISED;
        if (parent != 0) return UI_ERR_BAD_PANEL;
        // A null name is reported as a failed load, with a line on standard error and
        // UI_ERR_PANEL_FILE, not as a bad value.
        if (!fileName) return ReportLoadFailure("(no file name)", panelNumber, "the file name is NULL");
        return LoadPanel(*runTime, fileName, panelNumber);
    });
}

extern "C" int UiShowPanel(int panel) {
    if (!CurrentRunTime()) return UI_ERR_NOT_INITIALISED;
    QWidget *root = FindPanelWidget(panel);
    if (!root) return UI_ERR_BAD_PANEL;
    root->show();
    root->raise();
    // Runs on each show, but the file on the command line is taken only once, so showing a panel
    // again does not open it again.
    OpenRecordingFromArguments(*root);
    return UI_SUCCESS;
}

// From inside a callback the window may be the very sender of the event, so it goes once control is
// back in the event loop; its handle is invalid from now on either way.
extern "C" int UiDiscardPanel(int panel) {
    RunTime *runTime = CurrentRunTime();
    if (!runTime) return UI_ERR_NOT_INITIALISED;
    std::unique_ptr<Panel> discarded = runTime->panels.Take(panel);
    if (!discarded) return UI_ERR_BAD_PANEL;
    discarded->root->hide();
    // Releasing the root keeps the panel's destructor from deleting the window here, and
    // deleteLater leaves that to the event loop. Outside a callback the root goes with the panel
    // when this function returns.
    if (InsideCallback()) discarded->root.release()->deleteLater();
    return UI_SUCCESS;
}
