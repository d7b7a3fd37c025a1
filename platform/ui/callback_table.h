// The program's table of named callbacks, which panel files refer to by name.
#ifndef TOVANEK_UI_CALLBACK_TABLE_H
#define TOVANEK_UI_CALLBACK_TABLE_H

#include <string_view>

#include "ui.h"

namespace tovanek::ui {

void RegisterCallbackTable(const UiCallbackEntry *table);
// Null when the name is absent or registered as the other kind.
UiControlCallback FindControlCallback(std::string_view name);
UiPanelCallback FindPanelCallback(std::string_view name);

}  // namespace tovanek::ui

#endif
