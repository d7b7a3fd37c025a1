// Ties between a panel's controls that its file declares, so that the program need not drive them:
//
// - `enabledWithTimer` (a timer's ctrlId) on a control: it can be used only while that timer runs.
// - `defaultButton` (a button's ctrlId) on a text field: Enter in the field presses that button, as a
//   click would, when the button can be used.
// - `pressKey` (a key sequence, "M") on a button: that key presses it at once, as a click would, wherever
//   the focus is in its window but in a field that takes typing, while the button can be used. (A button's
//   own shortcut would press it only a tenth of a second later, after its pressed look.)
// - `charts` (chart ctrlIds, comma-separated) on a marker list: it lists the first chart's markers and
//   jumps all of them.
#ifndef TOVANEK_UI_CONTROL_LINKS_H
#define TOVANEK_UI_CONTROL_LINKS_H

#include "panel/panel_registry.h"

namespace tovanek::ui {

// Ids that name no control of the right kind are passed over.
void LinkControls(Panel &panel);

}  // namespace tovanek::ui

#endif
