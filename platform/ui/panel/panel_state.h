// What a panel remembers between runs: the values of the controls its file flags with the dynamic
// property `remember`, and the window's geometry, in an INI file under the user's configuration folder.
#ifndef TOVANEK_UI_PANEL_STATE_H
#define TOVANEK_UI_PANEL_STATE_H

#include <QString>
#include <QWidget>

namespace tovanek::ui {

// $XDG_CONFIG_HOME/tovanek/settings.ini, or ~/.config/tovanek/settings.ini when that is unset or relative.
QString SettingsFilePath();

// PartlyRestored: some saved values were refused and those controls keep the panel file's values.
enum class StateStatus { Saved, Restored, PartlyRestored, NothingSaved, Unreadable, Unwritable };

// Each remembered control is keyed by its object name under `scope`; a value that is missing, of the
// wrong kind or outside the control's range leaves the control as the panel file made it.
StateStatus RestorePanelState(QWidget &root, const QString &scope);
StateStatus SavePanelState(const QWidget &root, const QString &scope);

}  // namespace tovanek::ui

#endif
