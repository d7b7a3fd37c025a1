// Checks a loaded form's panel number, control ids and callback names, and wires its events.
#ifndef TOVANEK_UI_PANEL_BINDING_H
#define TOVANEK_UI_PANEL_BINDING_H

#include <QString>
#include <memory>

#include "panel/panel_registry.h"

namespace tovanek::ui {

// The panel, or null with `error` saying what is wrong with the form.
std::unique_ptr<Panel> DescribePanel(std::unique_ptr<QWidget> root, int panelNumber, QString &error);
// Connects buttons, timers and the close request of a registered panel to its callbacks.
void ConnectPanelEvents(Panel &panel);

}  // namespace tovanek::ui

#endif
