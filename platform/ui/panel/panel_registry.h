// The loaded panels by handle, and lookup of their controls by id, for the rest of platform/ and tests.
#ifndef TOVANEK_UI_PANEL_REGISTRY_H
#define TOVANEK_UI_PANEL_REGISTRY_H

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

#include "ui.h"

namespace tovanek::ui {

struct Panel {
    int handle = 0;
    std::unique_ptr<QWidget> root;
    UiPanelCallback callback = nullptr;
    std::map<int, QPointer<QWidget>> controls;
    std::map<int, UiControlCallback> controlCallbacks;
};

// Handles grow from 1 and are never reused, so a stale handle can never reach a newer panel.
class PanelRegistry {
public:
    int Add(std::unique_ptr<Panel> panel);
    Panel *Find(int handle) const;
    std::unique_ptr<Panel> Take(int handle);
    std::map<int, std::unique_ptr<Panel>> &All() { return panels_; }

private:
    std::map<int, std::unique_ptr<Panel>> panels_;
    int nextHandle_ = 1;
};

// The run time's panels, null before UiInit; the run time, which owns them, defines it.
PanelRegistry *ActivePanels();

struct ControlLookup {
    QWidget *widget = nullptr;
    int status = UI_SUCCESS;
};

// The panel's root widget, or null for an unknown handle or before UiInit.
QWidget *FindPanelWidget(int panel);
Panel *FindPanel(int panel);
// The widget and UI_SUCCESS, or null and the status that says which id was wrong.
ControlLookup FindControl(int panel, int control);

template <typename Widget>
Widget *FindControlAs(int panel, int control) {
    return qobject_cast<Widget *>(FindControl(panel, control).widget);
}

}  // namespace tovanek::ui

#endif
