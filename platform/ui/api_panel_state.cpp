// UiRestorePanelState and UiSavePanelState: remembered control values and window geometry.
#include <cstdio>

#include "panel/panel_registry.h"
#include "panel/panel_state.h"
#include "run_time.h"
#include "ui.h"

using namespace tovanek::ui;

namespace {

// One line: `before`, the settings file, `after`.
void Warn(const char *before, const char *after) {
    // The temporary QByteArray from toLocal8Bit lives until the end of this statement, so
    // constData stays valid for the whole call.
    std::fprintf(stderr, "Tovanek: %s%s%s\n", before, SettingsFilePath().toLocal8Bit().constData(), after);
}

// Both failures give the caller the same code, so only the line on standard error tells an
// unreadable file from a partly damaged one. Any other status counts as success and prints
// nothing.
int ReportRestore(StateStatus status) {
    switch (status) {
        case StateStatus::Unreadable:
            Warn("cannot read the saved settings in ", "; starting from the defaults");
            return UI_ERR_BAD_VALUE;
        case StateStatus::PartlyRestored:
            Warn("some settings saved in ", " are damaged or out of range; those start from the defaults");
            return UI_ERR_BAD_VALUE;
        default:
            return UI_SUCCESS;
    }
}

}  // namespace

extern "C" int UiRestorePanelState(int panel, const char *scope) {
    if (!CurrentRunTime()) return UI_ERR_NOT_INITIALISED;
    QWidget *root = FindPanelWidget(panel);
    if (!root) return UI_ERR_BAD_PANEL;
    // An empty scope is refused like a null one, and the null test has to come first because the
    // second test reads the text.
    if (!scope || !*scope) return UI_ERR_BAD_VALUE;
    return Guarded([&] { return ReportRestore(RestorePanelState(*root, QString::fromUtf8(scope))); });
}

extern "C" int UiSavePanelState(int panel, const char *scope) {
    if (!CurrentRunTime()) return UI_ERR_NOT_INITIALISED;
    const QWidget *root = FindPanelWidget(panel);
    if (!root) return UI_ERR_BAD_PANEL;
    if (!scope || !*scope) return UI_ERR_BAD_VALUE;
    return Guarded([&] {
        // Every status but Saved is a failure here, the reverse of ReportRestore, where only the
        // two named ones are.
        if (SavePanelState(*root, QString::fromUtf8(scope)) == StateStatus::Saved) return UI_SUCCESS;
        Warn("cannot save the settings in ", "");
        return UI_ERR_INTERNAL;
    });
}
