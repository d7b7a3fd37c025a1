// A checkable button commits on every change of its state, except the changes the program makes itself.
#include "panel/toggle_commit.h"

#include <QScopedValueRollback>

namespace tovanek::ui {
namespace {

// Only the user-interface thread sets toggles, and a quiet set cannot nest a commit inside it.
bool settingQuietly = false;

}  // namespace

void ConnectToggleCommit(QAbstractButton &button, std::function<void()> commit) {
    QObject::connect(&button, &QAbstractButton::toggled, &button, [commit = std::move(commit)] {
        if (!settingQuietly) commit();
    });
}

void SetToggleQuietly(QAbstractButton &button, bool checked) {
    const QScopedValueRollback quiet(settingQuietly, true);
    button.setChecked(checked);
}

}  // namespace tovanek::ui
